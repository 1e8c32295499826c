/*
 * Names, writes, checks and removes the cached thumbnails of files. The URI fixes a thumbnail's
 * file name and its format, and the requested size or a failure fixes its folder, so storing and
 * removing arrive at the same path independently. Each stored image carries the URI, size and
 * modification time of its source, in PNG text entries or in JPEG tags, and validation compares
 * these with the file to find stale ones. The last functions package the same steps for the JPEG
 * preview code.
 */
#include "vfs/thumbnails/cache.h"

#include "base/error.h"
#include "base/owned.h"
#include "base/replace_file.h"
#include "base/text.h"
#include "util/folders.h"
#include "vfs/thumbnails/exif.h"
#include "widgets/md5.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The "tEXt::" prefix makes gdk-pixbuf write these as PNG text entries, and the same keys read
// them back from a loaded image. Saving and validating must therefore use identical names.
static constexpr const char* uri_key = "tEXt::Thumb::URI";
static constexpr const char* size_key = "tEXt::Thumb::Size";
static constexpr const char* mtime_key = "tEXt::Thumb::MTime";
static constexpr const char* mime_type_key = "tEXt::Thumb::Mimetype";
static constexpr const char* software_key = "tEXt::Software";
static constexpr const char* software = "Korvel-VFS Thumbnail Factory";

// Kept from small to large, because the size search takes the first that fits. The enumerator is
// also the index into the folder names below and the shift that gives the side, so the values must
// run from 0 in this order.
static constexpr std::array<KorvelVfsThumbSize, 3> standard_sizes = {
    KORVEL_VFS_THUMB_SIZE_NORMAL, KORVEL_VFS_THUMB_SIZE_LARGE, KORVEL_VFS_THUMB_SIZE_LARGER};
static constexpr std::array<const char*, 3> size_folders = {"normal", "large", "larger"};

int korvel_vfs_thumb_size_side(KorvelVfsThumbSize size)
{
    // Doubles with each step: 128, 256, 512.
    return 128 << size;
}

std::optional<KorvelVfsThumbSize> korvel_vfs_thumb_size_class(int width, int height)
{
    for (const KorvelVfsThumbSize size : standard_sizes) {
        // A size class accepts up to one and a half times its side: 192, 384 and 768. A request
        // for 200x100 is therefore large, as 200 exceeds 192, and one beyond 768 on either side
        // has no class.
        const int limit = korvel_vfs_thumb_size_side(size) * 3 / 2;
        if (width <= limit && height <= limit)
            return size;
    }
    return std::nullopt;
}

// Goes by the name alone, whatever the file holds. The answer selects the thumbnail's suffix and
// its format, so both must be asked of the same URI.
bool korvel_vfs_thumb_uri_is_jpeg(const std::string& uri)
{
    const std::string folded = take_string(g_ascii_strdown(uri.c_str(), -1));
    return folded.ends_with(".jpg") || folded.ends_with(".jpeg");
}

static std::string uri_of(const KorvelVfsInfo* info)
{
    return korvel_vfs_path_dup_uri(info->path.get());
}

static std::string cache_folder(int width, int height, bool failed)
{
    const std::string root = join_path(yolm_get_homedir(), ".thumbnails");
    // Failures share one folder whatever size was asked for.
    if (failed)
        return root + "/fail/korvel-vfs";
    const std::optional<KorvelVfsThumbSize> size = korvel_vfs_thumb_size_class(width, height);
    // A size without a class gets a folder of its own, such as "800x600".
    return join_path(root, size ? size_folders[*size] : strprintf("%dx%d", width, height));
}

static std::string cache_name(const std::string& uri)
{
    // The hash depends on the URI only, so a file has the same thumbnail name in each size folder.
    // Validation relies on the ".jpeg" suffix to know where the tags are.
    return vek_str_get_md5_str(uri.c_str()) + (korvel_vfs_thumb_uri_is_jpeg(uri) ? ".jpeg" : ".png");
}

static std::optional<std::string> make_temporary(const std::string& path, GError** error)
{
    std::string name = path + ".XXXXXX";
    // Replaces the X's in the string itself and creates the file, so the name stays reserved after
    // the descriptor is closed. The empty file is then the caller's to fill or remove. It lies
    // beside the final path, where a rename stays within one file system.
    const int fd = g_mkstemp_full(name.data(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Saved first, because printing the message may change errno.
        const int errnum = errno;
        g_printerr("[failed to open tmp_fd %s]\n", name.c_str());
        set_errno_error(error, errnum);
        return std::nullopt;
    }
    close(fd);
    return name;
}

// One look suffices for a folder that is there, as it nearly always is.
static bool ensure_folder(const std::string& folder)
{
    struct stat status {};
    return (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) ||
           g_mkdir_with_parents(folder.c_str(), 0700) == 0;
}

// Creates the folder even when only a path is wanted, but does not look whether a thumbnail exists
// there.
std::optional<std::string> korvel_vfs_get_thumb_path(int width, int height, bool failed, bool temporary,
                                                     const KorvelVfsInfo* info, GError** error)
{
    g_return_val_if_fail(info != NULL, std::nullopt);
    const std::string folder = cache_folder(width, height, failed);
    if (!ensure_folder(folder)) {
        set_errno_error(error, errno);
        return std::nullopt;
    }
    const std::string path = join_path(folder, cache_name(uri_of(info)));
    return temporary ? make_temporary(path, error) : path;
}

// --- Storing

namespace {

// What ties a thumbnail to the state of its file.
struct Keys {
    std::string uri;
    std::string size;
    std::string mtime;
};

} // namespace

// Times and sizes are written as unsigned decimals; the checks further down must format or parse
// them the same way.
static Keys keys_of(const KorvelVfsInfo* info)
{
    return {uri_of(info), strprintf("%llu", static_cast<unsigned long long>(info->size)),
            strprintf("%lu", static_cast<unsigned long>(info->mtime))};
}

// Fully transparent, so that it shows nothing wherever it is drawn.
static Ref<GdkPixbuf> failure_mark()
{
    Ref<GdkPixbuf> mark = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, 1, 1));
    gdk_pixbuf_fill(mark.get(), 0);
    return mark;
}

static bool save_png(GdkPixbuf* image, const std::string& path, const Keys& keys, const KorvelVfsInfo* info,
                     GError** error)
{
    // The save call takes pairs of strings, so an unknown type is passed as an empty text, not as
    // null.
    const char* mime_type = info->mime_info ? korvel_vfs_mime_info_get_name(info->mime_info.get()) : "";
    gchar* bytes = nullptr;
    gsize length = 0;
    // The PNG is built in memory first, so a failed encoding leaves an existing file at the path
    // untouched.
    if (!gdk_pixbuf_save_to_buffer(image, &bytes, &length, "png", error, uri_key, keys.uri.c_str(), size_key,
                                   keys.size.c_str(), mtime_key, keys.mtime.c_str(), mime_type_key, mime_type,
                                   software_key, software, nullptr))
        return false;
    const Owned<gchar, g_free> content(bytes);
    // A thumbnail shows what its file holds, so it is the user's alone; it can be made again, so it need
    // not wait for the disk.
    if (const auto failure = replace_file(path, {content.get(), length}, {.mode = 0600, .durable = false})) {
        set_errno_error(error, failure->errnum);
        return false;
    }
    return true;
}

bool korvel_vfs_thumb_factory_store_thumbnail_at(int width, int height, GdkPixbuf* pixbuf,
                                                 const KorvelVfsInfo* info, const char* output_path,
                                                 GError** error)
{
    g_return_val_if_fail(pixbuf == NULL || GDK_IS_PIXBUF(pixbuf), false);
    g_return_val_if_fail(info != NULL, false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);

    std::optional<std::string> path = optional_string(output_path);
    // A null pixbuf records a failure, which is why its absence selects the failure folder. A path
    // given by the caller is used as it is, in either case.
    if (!path)
        path = korvel_vfs_get_thumb_path(width, height, !pixbuf, false, info, error);
    if (!path)
        return false;
    const Ref<GdkPixbuf> image = pixbuf ? retain(pixbuf) : failure_mark();
    const Keys keys = keys_of(info);
    // The source's URI decides the format, not the suffix of the output path. The JPEG branch
    // records no MIME type.
    if (!korvel_vfs_thumb_uri_is_jpeg(keys.uri))
        return save_png(image.get(), *path, keys, info, error);
    return _korvel_vfs_jpeg_save_with_meta(image.get(), path->c_str(), error, keys.uri.c_str(),
                                           keys.size.c_str(), keys.mtime.c_str());
}

void korvel_vfs_thumbnails_remove_for_path(KorvelVfsPath* path)
{
    g_return_if_fail(path != NULL);
    const std::string name = cache_name(korvel_vfs_path_dup_uri(path));
    for (const KorvelVfsThumbSize size : standard_sizes) {
        const int side = korvel_vfs_thumb_size_side(size);
        // The plain folder name is built here, so no folder is created just to delete from it. A
        // missing file is no error. Only the three standard folders are visited; failure marks and
        // odd sizes stay.
        unlink(join_path(cache_folder(side, side, false), name).c_str());
    }
}

Ref<GdkPixbuf> korvel_vfs_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height)
{
    const struct {
        int width;
        int height;
    } isize{width, height};
    g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
    // The clamp below needs limits of at least 1.
    g_return_val_if_fail(isize.width > 0 && isize.height > 0, nullptr);

    const double source_width = gdk_pixbuf_get_width(source);
    const double source_height = gdk_pixbuf_get_height(source);
    // The tighter side sets the ratio: 400x200 into 128x128 gives 0.32 and so 128x64. A smaller
    // source is enlarged.
    const double ratio = std::min(width / source_width, height / source_height);
    const auto side = [&](double length, int limit) {
        // A very flat image would round to nothing: 1000x2 into 128x128 gives a height of 0.256,
        // which is raised to 1. The upper bound guards against rounding past the limit.
        return std::clamp(static_cast<int>(std::lround(length * ratio)), 1, limit);
    };
    return adopt(gdk_pixbuf_scale_simple(source, side(source_width, width), side(source_height, height),
                                         GDK_INTERP_BILINEAR));
}

// --- Validating

static bool names_time(const char* text, gint64 mtime)
{
    char* end = nullptr;
    // The conversion sets errno on overflow but does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    const guint64 written = g_ascii_strtoull(text, &end, 10);
    // The whole text must be a number: an empty text or "12x" does not match. The comparison is
    // unsigned because the time was written that way.
    return end != text && *end == '\0' && errno == 0 && written == static_cast<guint64>(mtime);
}

// Read afresh, since the record may be older than the thumbnail. A file that cannot be examined matches.
static bool jpeg_tags_match_file(const std::string& thumbnail_path, const KorvelVfsInfo* info)
{
    const std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    struct stat status {};
    if (!local || stat(local->c_str(), &status) != 0)
        return true;
    const KorvelVfsJpegMetaInfo jmi{
        .uri = uri_of(info),
        .size = strprintf("%llu", static_cast<unsigned long long>(status.st_size)),
        .mtime = strprintf("%lu", static_cast<unsigned long>(status.st_mtime)),
    };
    return _korvel_vfs_jpeg_check_thumbnail(thumbnail_path.c_str(), &jmi);
}

bool korvel_vfs_thumb_is_valid(GdkPixbuf* thumbnail, const std::string& thumbnail_path,
                               const KorvelVfsInfo* info)
{
    g_return_val_if_fail(info != NULL, false);
    if (!thumbnail)
        return false;
    // A missing key passes here and below; only one that is present and differs rejects the
    // thumbnail. Whether the keys exist at all is a separate question, answered by the key check
    // further down.
    if (const char* made_of = gdk_pixbuf_get_option(thumbnail, uri_key); made_of && uri_of(info) != made_of)
        return false;
    if (const char* made_at = gdk_pixbuf_get_option(thumbnail, mtime_key);
        made_at && !names_time(made_at, info->mtime))
        return false;
    // The tag check reads the disk, so it comes last, after the comparisons in memory.
    return !thumbnail_path.ends_with(".jpeg") || jpeg_tags_match_file(thumbnail_path, info);
}

static bool has_jpeg_tags(const std::string& thumbnail_path)
{
    int found = 0;
    const auto count = [&](const ExifState&, const ExifEntry& entry) {
        // Adds 1 for an entry that is text and carries one of the three tags, otherwise 0.
        found += entry.type == EXIF_TYPE_ASCII &&
                 (entry.tag == EXIF_TAG_THUMB_URI || entry.tag == EXIF_TAG_THUMB_SIZE ||
                  entry.tag == EXIF_TAG_THUMB_MTIME);
        // False tells the scan that the rest of the file is not needed.
        return found < 3;
    };
    _korvel_vfs_jpeg_scan_file(thumbnail_path.c_str(), JPEG_MARKER_APP1, {}, count);
    return found == 3;
}

bool korvel_vfs_thumb_has_keys(GdkPixbuf* thumbnail, const std::string& thumbnail_path)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(thumbnail), false);
    const bool png_keys =
        gdk_pixbuf_get_option(thumbnail, uri_key) && gdk_pixbuf_get_option(thumbnail, mtime_key);
    // The thumbnail file is scanned only when the loaded image lacks one of the two PNG keys.
    return png_keys || has_jpeg_tags(thumbnail_path);
}

// --- For the JPEG previews

ThumbnailSource korvel_vfs_thumb_source(const KorvelVfsInfo* info)
{
    // Both functions hold the bare info pointer, so the info must outlive the returned source.
    // They pass no error on; a failure shows only in the result.
    return {
        .thumbnail_path =
            [info](int width, int height) {
                return korvel_vfs_get_thumb_path(width, height, false, false, info, nullptr);
            },
        .store =
            [info](int width, int height, GdkPixbuf* pixbuf, const std::string& path) {
                return korvel_vfs_thumb_factory_store_thumbnail_at(width, height, pixbuf, info, path.c_str(),
                                                                   nullptr);
            },
    };
}

KorvelVfsJpegMetaInfo korvel_vfs_thumb_jpeg_meta(const KorvelVfsInfo* info, const ThumbnailSource* source,
                                                 std::optional<std::string> output_path)
{
    Keys keys = keys_of(info);
    // The source is passed on as a pointer and is not copied here, so it must stay alive while the
    // result is in use.
    return {std::move(output_path), std::move(keys.uri), std::move(keys.size), std::move(keys.mtime), source};
}
