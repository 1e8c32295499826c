/*
 * Finds a file's thumbnail in the cache and makes one when asked. A factory holds the box that
 * thumbnails are to fit and a table of thumbnailer programs by MIME type. Its checked lookups load
 * the cached file and accept it only while it still belongs to its source. Making tries the
 * built-in JPEG code first and a program second, gathers what they left in an Attempt, and then
 * keeps the output file, stores the image anew or stores a failure mark. While that mark matches
 * the file, korvel_vfs_thumb_factory_can_thumbnail() answers false.
 */
#include "vfs/thumbnails/factory.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"
#include "vfs/install/internal_command.h"
#include "vfs/thumbnails/exif.h"
#include "vfs/thumbnails/jpeg_preview.h"
#include "vfs/thumbnails/thumbnailers.h"
#include "widgets/pixbuf.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

struct KorvelVfsThumbFactory {
    GObject parent;

    // Functions below unpack this struct by position, so a new or moved member must be carried
    // into each of those bindings; width and height swapped would still compile.
    struct State {
        // The box that thumbnails are made to fit.
        int width = 0;
        int height = 0;
        ThumbnailerTable thumbnailers;
        bool internal_only = false;
    } state;
};

struct KorvelVfsThumbFactoryClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelVfsThumbFactory, korvel_vfs_thumb_factory, G_TYPE_OBJECT)

// Thumbnailer programs must not slow down the program that waits for them.
static constexpr int thumbnailer_niceness = 5;

// A box beyond every size class reads as the largest.
static KorvelVfsThumbSize get_size(KorvelVfsThumbFactory* factory)
{
    return korvel_vfs_thumb_size_class(factory->state.width, factory->state.height)
        .value_or(KORVEL_VFS_THUMB_SIZE_LARGER);
}

static void set_size(KorvelVfsThumbFactory* factory, KorvelVfsThumbSize size)
{
    // The box starts at 0 by 0, so the side of the size wins while the object is being built.
    const int side = korvel_vfs_thumb_size_side(size);
    factory->state.width = std::max(factory->state.width, side);
    factory->state.height = std::max(factory->state.height, side);
}

static void constructed(GObject* object)
{
    G_OBJECT_CLASS(parent_class<KorvelVfsThumbFactory>)->constructed(object);
    // Runs for each new factory, before the functions below set their own fields on it. The table
    // is not loaded again afterwards, so a factory keeps the programs it started with.
    KORVEL_VFS_THUMB_FACTORY(object)->state.thumbnailers = korvel_vfs_thumbnailers_load();
}

static void korvel_vfs_thumb_factory_class_init(KorvelVfsThumbFactoryClass* klass)
{
    G_OBJECT_CLASS(klass)->constructed = constructed;
    install_properties<KorvelVfsThumbFactory>(
        klass, {
                   property<get_size, set_size>(g_param_spec_enum(
                       "size", _("Size"), _("The desired thumbnail size"), KORVEL_VFS_TYPE_THUMB_SIZE,
                       KORVEL_VFS_THUMB_SIZE_NORMAL, param_construct_only)),
               });
}

static void korvel_vfs_thumb_factory_init(KorvelVfsThumbFactory*) {}

Ref<KorvelVfsThumbFactory> korvel_vfs_thumb_factory_new(KorvelVfsThumbSize size)
{
    return adopt(
        KORVEL_VFS_THUMB_FACTORY(g_object_new(KORVEL_VFS_TYPE_THUMB_FACTORY, "size", size, nullptr)));
}

Ref<KorvelVfsThumbFactory> korvel_vfs_thumb_factory_new_internal(KorvelVfsThumbSize size)
{
    Ref<KorvelVfsThumbFactory> factory = korvel_vfs_thumb_factory_new(size);
    factory->state.internal_only = true;
    return factory;
}

Ref<KorvelVfsThumbFactory> korvel_vfs_thumb_factory_new_for_dimensions(int width, int height, guint flags)
{
    g_return_val_if_fail(width > 0 && height > 0, nullptr);
    Ref<KorvelVfsThumbFactory> factory =
        adopt(KORVEL_VFS_THUMB_FACTORY(g_object_new(KORVEL_VFS_TYPE_THUMB_FACTORY, nullptr)));
    // Written directly over the box of the default size: set_size() keeps the larger value and
    // would not let a box of 64 by 64 through.
    factory->state.width = width;
    factory->state.height = height;
    factory->state.internal_only = flags & KORVEL_VFS_THUMB_FACTORY_INTERNAL_ONLY;
    return factory;
}

// Both pointers are written without a test, so neither may be null.
void korvel_vfs_thumb_factory_get_box(KorvelVfsThumbFactory* factory, int* width, int* height)
{
    g_return_if_fail(KORVEL_VFS_IS_THUMB_FACTORY(factory));
    *width = factory->state.width;
    *height = factory->state.height;
}

// --- Finding

// Thumbnails are small, so the whole file is read before the keys are looked at.
static Ref<GdkPixbuf> load_valid(const std::string& path, const KorvelVfsInfo* info)
{
    Ref<GdkPixbuf> thumbnail = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    return korvel_vfs_thumb_is_valid(thumbnail.get(), path, info) ? thumbnail : nullptr;
}

// Asked for neither a check nor an image, it answers where the thumbnail belongs, whether or not a
// file is there. Asking for an image loads and validates it whatever `check` says. When nothing
// valid is found, `pixbuf` is left as it was.
std::optional<std::string> korvel_vfs_thumb_factory_lookup_thumbnail_any(KorvelVfsThumbFactory* factory,
                                                                         const KorvelVfsInfo* info,
                                                                         bool check, Ref<GdkPixbuf>* pixbuf)
{
    g_return_val_if_fail(KORVEL_VFS_IS_THUMB_FACTORY(factory), std::nullopt);
    g_return_val_if_fail(info != NULL, std::nullopt);

    const auto& [width, height, thumbnailers, internal_only] = factory->state;
    std::optional<std::string> path = korvel_vfs_get_thumb_path(width, height, false, false, info, nullptr);
    if (!path || (!check && !pixbuf))
        return path;
    const Ref<GdkPixbuf> thumbnail = load_valid(*path, info);
    if (!thumbnail)
        return std::nullopt;
    if (pixbuf)
        *pixbuf = vek_gdk_pixbuf_scale_down(thumbnail.get(), true, width, height);
    return path;
}

std::optional<std::string>
korvel_vfs_thumb_factory_lookup_thumbnail_with_pixbuf(KorvelVfsThumbFactory* factory,
                                                      const KorvelVfsInfo* info, Ref<GdkPixbuf>* pixbuf)
{
    return korvel_vfs_thumb_factory_lookup_thumbnail_any(factory, info, true, pixbuf);
}

std::optional<std::string> korvel_vfs_thumb_factory_lookup_thumbnail(KorvelVfsThumbFactory* factory,
                                                                     const KorvelVfsInfo* info)
{
    return korvel_vfs_thumb_factory_lookup_thumbnail_any(factory, info, true, nullptr);
}

std::optional<std::string> korvel_vfs_thumb_factory_lookup_thumbnail_path(KorvelVfsThumbFactory* factory,
                                                                          const KorvelVfsInfo* info)
{
    return korvel_vfs_thumb_factory_lookup_thumbnail_any(factory, info, false, nullptr);
}

// A failure mark is validated like a thumbnail, so one whose keys no longer match does not count,
// and a changed file gets another attempt.
bool korvel_vfs_thumb_factory_has_failed_thumbnail(KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_THUMB_FACTORY(factory), false);
    g_return_val_if_fail(info != NULL, false);
    const std::optional<std::string> path =
        korvel_vfs_get_thumb_path(factory->state.width, factory->state.height, true, false, info, nullptr);
    return path && load_valid(*path, info);
}

// Thumbnails of thumbnails would never end.
static bool lies_in_thumbnail_cache(KorvelVfsPath* path)
{
    // Tests the path's own name and then each folder above it, so that files in subfolders of the
    // cache are caught too.
    for (; path; path = korvel_vfs_path_get_parent(path)) {
        const char* name = korvel_vfs_path_get_name(path);
        if (g_str_equal(name, ".thumbnails") || g_str_equal(name, ".thumblocal"))
            return true;
    }
    return false;
}

// The answer points into the factory's table and must not outlive it. Null when the file has no
// MIME information or its type has no program.
static const std::string* thumbnailer_of(const KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info)
{
    if (!info->mime_info)
        return nullptr;
    const auto found = factory->state.thumbnailers.find(korvel_vfs_mime_info_get_name(info->mime_info.get()));
    return found == factory->state.thumbnailers.end() ? nullptr : &found->second;
}

bool korvel_vfs_thumb_factory_can_thumbnail(KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_THUMB_FACTORY(factory), false);
    g_return_val_if_fail(info != NULL, false);
    // The failure mark is tested last, because that means loading an image from disk. A name that
    // ends in ".jpg" or ".jpeg" passes without a program, since the built-in code can try it.
    if (info->type != KORVEL_VFS_FILE_TYPE_REGULAR || lies_in_thumbnail_cache(info->path.get()))
        return false;
    if (!korvel_vfs_thumb_uri_is_jpeg(korvel_vfs_path_dup_uri(info->path.get())) &&
        !thumbnailer_of(factory, info))
        return false;
    return !korvel_vfs_thumb_factory_has_failed_thumbnail(factory, info);
}

// --- Making

namespace {

// What the attempts to make a thumbnail have left in the output file.
struct Attempt {
    // Null while nothing has worked; storing a null image writes the failure mark.
    Ref<GdkPixbuf> pixbuf;
    bool written = false;
    bool program_ran = false;
    // Whether what was written ties itself to the file, as a program's output need not.
    bool keyed = true;
};

} // namespace

static void try_jpeg_loader(const KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info,
                            const std::string& source, const std::string& output,
                            std::span<guint8> image_info, Attempt& attempt)
{
    // Read apart from the thumbnail, so that the caller can get the image's numbers even when no
    // thumbnail comes of it.
    if (!image_info.empty())
        _korvel_vfs_jpeg_read_image_info(source.c_str(), image_info);
    // `cache` refers to `info`, and `jmi` is given the address of `cache`, so it must live until
    // the load has returned.
    const ThumbnailSource cache = korvel_vfs_thumb_source(info);
    KorvelVfsJpegMetaInfo jmi = korvel_vfs_thumb_jpeg_meta(info, &cache, output);
    attempt.pixbuf = _korvel_vfs_jpeg_load_thumbnail(
        source.c_str(), factory->state.width, factory->state.height, !factory->state.internal_only, &jmi);
    // A path that is gone from `jmi` after the call is the sign that the loader has written the
    // output file.
    attempt.written = !jmi.output_path;
}

static void try_program(const std::string& command, const KorvelVfsThumbFactory* factory,
                        const std::string& source, const std::string& output, Attempt& attempt)
{
    const ThumbnailerFields fields{factory->state.width, factory->state.height, source, output,
                                   take_string(g_filename_to_uri(source.c_str(), nullptr, nullptr))};
    // Set before the program starts, so that keep_result() also clears away what a failed program
    // left behind.
    attempt.program_ran = true;
    if (!internal_command_system(korvel_vfs_thumbnailer_expand(command, fields), thumbnailer_niceness))
        return;
    attempt.pixbuf = adopt(gdk_pixbuf_new_from_file(output.c_str(), nullptr));
    // Success of the command is not enough: its output counts as written only when it loads as an
    // image. One without keys is still used, but keep_result() stores it anew.
    attempt.written = bool(attempt.pixbuf);
    attempt.keyed = attempt.pixbuf && korvel_vfs_thumb_has_keys(attempt.pixbuf.get(), output);
}

// The output becomes the thumbnail as it is when it was written into a file of our own and carries its
// keys; anything else is stored anew, or a failure mark in its place.
static void keep_result(const KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info,
                        const char* output_path, const std::string& output, const Attempt& attempt)
{
    const auto& [width, height, thumbnailers, internal_only] = factory->state;
    const bool temporary = !output_path;
    if (temporary && attempt.written && attempt.pixbuf && attempt.keyed) {
        const std::optional<std::string> final_path =
            korvel_vfs_get_thumb_path(width, height, false, false, info, nullptr);
        // The temporary file lies beside the final one, so the rename replaces an older thumbnail
        // in one step and a reader sees either the old file or the new one. If it fails, nothing
        // new is cached.
        if (!final_path || rename(output.c_str(), final_path->c_str()) != 0)
            unlink(output.c_str());
        return;
    }
    // A program's output is deleted even at the caller's path, since the store below writes that
    // file again from the image in memory. A temporary file that was not written is only an empty
    // placeholder. What the JPEG loader wrote at the caller's path is finished and stays.
    if (attempt.program_ran || (temporary && !attempt.written))
        unlink(output.c_str());
    else if (attempt.written)
        return;
    // A null image becomes the failure mark here. Errors are dropped, so the caller still gets its
    // image when it cannot be stored.
    korvel_vfs_thumb_factory_store_thumbnail_at(width, height, attempt.pixbuf.get(), info, output_path,
                                                nullptr);
}

Ref<GdkPixbuf> korvel_vfs_thumb_factory_generate_thumbnail_wmeta_at(KorvelVfsThumbFactory* factory,
                                                                    const KorvelVfsInfo* info,
                                                                    const char* output_path,
                                                                    std::span<guint8> image_info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_THUMB_FACTORY(factory), nullptr);
    g_return_val_if_fail(info != NULL, nullptr);

    // Cleared first, so that the buffer holds zeros on the early returns below and for files that
    // the JPEG code is not tried on.
    std::ranges::fill(image_info, 0);
    const std::optional<std::string> source =
        _korvel_vfs_path_translate_dup_string(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    // A file without a local path leaves no failure mark, since nothing was tried.
    if (!source)
        return nullptr;
    const auto& [width, height, thumbnailers, internal_only] = factory->state;
    std::optional<std::string> output = optional_string(output_path);
    if (!output)
        output = korvel_vfs_get_thumb_path(width, height, false, true, info, nullptr);
    if (!output)
        return nullptr;

    Attempt attempt;
    // The name decides on the JPEG code and the MIME type on the program, so a file that is a JPEG
    // by name alone can still get its thumbnail from a program.
    if (korvel_vfs_thumb_uri_is_jpeg(korvel_vfs_path_dup_uri(info->path.get())))
        try_jpeg_loader(factory, info, *source, *output, image_info, attempt);
    if (!attempt.pixbuf && !internal_only) {
        if (const std::string* command = thumbnailer_of(factory, info))
            try_program(*command, factory, *source, *output, attempt);
    }
    // Images less than one and a half times the box on both sides are left alone. For a box of 128
    // by 128, a square image of 191 gives 382 against 384 and stays; one of 192 gives 384 and is
    // scaled. This comes before keep_result(), so that an image stored anew has the size that is
    // returned.
    if (attempt.pixbuf && (gdk_pixbuf_get_width(attempt.pixbuf.get()) * 2 >= width * 3 ||
                           gdk_pixbuf_get_height(attempt.pixbuf.get()) * 2 >= height * 3))
        attempt.pixbuf = korvel_vfs_gdk_pixbuf_scale_ratio(attempt.pixbuf.get(), width, height);
    keep_result(factory, info, output_path, *output, attempt);
    return attempt.pixbuf;
}

Ref<GdkPixbuf> korvel_vfs_thumb_factory_generate_thumbnail_wmeta(KorvelVfsThumbFactory* factory,
                                                                 const KorvelVfsInfo* info,
                                                                 const char* output_path)
{
    // The empty span skips the separate reading of the image information.
    return korvel_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory, info, output_path, {});
}

Ref<GdkPixbuf> korvel_vfs_thumb_factory_generate_thumbnail(KorvelVfsThumbFactory* factory,
                                                           const KorvelVfsInfo* info)
{
    return korvel_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory, info, nullptr, {});
}

// A null pixbuf is let through and stores a failure mark for the factory's box.
bool korvel_vfs_thumb_factory_store_thumbnail(KorvelVfsThumbFactory* factory, GdkPixbuf* pixbuf,
                                              const KorvelVfsInfo* info, GError** error)
{
    g_return_val_if_fail(KORVEL_VFS_IS_THUMB_FACTORY(factory), false);
    return korvel_vfs_thumb_factory_store_thumbnail_at(factory->state.width, factory->state.height, pixbuf,
                                                       info, nullptr, error);
}
