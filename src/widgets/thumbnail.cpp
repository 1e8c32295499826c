/*
 * Keeps thumbnails as PNG files below the home folder, named after the MD5 of the source's URI.
 * The URI and modification time are stored inside the image, and loading compares them with what
 * the caller expects. A request for a file tries the cache first, and otherwise decodes the file
 * and stores the result.
 */
#include "widgets/thumbnail.h"

#include "base/error.h"
#include "base/owned.h"
#include "base/replace_file.h"
#include "base/text.h"
#include "util/folders.h"
#include "widgets/md5.h"
#include "widgets/pixbuf.h"
#include "widgets/strings.h"

#include <cerrno>

#include <sys/stat.h>

// Saving and loading must use the same keys, or no stored thumbnail would be accepted.
static constexpr const char* uri_key = "tEXt::Thumb::URI";
static constexpr const char* mtime_key = "tEXt::Thumb::MTime";

static std::string cache_path(const char* uri, int size)
{
    // Exactly 128 selects "normal"; another size, such as 256, selects "large".
    return join_path(yolm_get_homedir(), strprintf(".thumbnails/%s/%s.png", size == 128 ? "normal" : "large",
                                                   vek_str_get_md5_str(uri).c_str()));
}

Ref<GdkPixbuf> vek_thumbnail_load_checked(const char* thumbnail_path, const char* uri, gint64 mtime,
                                          GError** error)
{
    Ref<GdkPixbuf> thumbnail = adopt(gdk_pixbuf_new_from_file(thumbnail_path, error));
    if (!thumbnail)
        return nullptr;

    const char* made_of = gdk_pixbuf_get_option(thumbnail.get(), uri_key);
    const char* made_at = gdk_pixbuf_get_option(thumbnail.get(), mtime_key);
    // An mtime of -1 skips the comparison, though the stored time must still exist. A mismatch is
    // reported like a missing file.
    if (vek_str_is_equal(made_of, uri) && made_at &&
        (mtime == -1 || g_ascii_strtoull(made_at, nullptr, 10) == static_cast<guint64>(mtime)))
        return thumbnail;
    set_errno_error(error, ENOENT);
    return nullptr;
}

Ref<GdkPixbuf> vek_thumbnail_get_for_uri(const char* uri, int size, GError** error)
{
    g_return_val_if_fail(uri != NULL, nullptr);
    // The source is not consulted here, so an outdated thumbnail is returned as well.
    return vek_thumbnail_load_checked(cache_path(uri, size).c_str(), uri, -1, error);
}

static bool store_thumbnail(GdkPixbuf* thumbnail, const std::string& path, const char* uri, gint64 mtime,
                            GError** error)
{
    gchar* bytes = nullptr;
    gsize size = 0;
    // The chain stops at the first step that fails, which has then set the error. The time is
    // written as unsigned, just as loading compares it, so a time before 1970 also matches.
    if (!yolm_mkdirhier(path_dirname(path).c_str(), 0700, error) ||
        !gdk_pixbuf_save_to_buffer(thumbnail, &bytes, &size, "png", error, uri_key, uri, mtime_key,
                                   std::to_string(static_cast<guint64>(mtime)).c_str(), "tEXt::Software",
                                   PACKAGE_NAME " " PACKAGE_VERSION, nullptr))
        return false;

    const Owned<gchar, g_free> png(bytes);
    const auto failure = replace_file(path, {png.get(), size}, {.mode = 0600, .durable = false});
    if (failure)
        set_errno_error(error, failure->errnum);
    return !failure;
}

Ref<GdkPixbuf> vek_thumbnail_get_for_file(const char* path, int size, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);

    struct stat status;
    if (stat(path, &status) != 0) {
        set_errno_error(error, errno);
        return nullptr;
    }
    // Fails for a relative path, as a file URI needs an absolute one.
    const std::optional<std::string> uri = take_optional_string(g_filename_to_uri(path, nullptr, error));
    if (!uri)
        return nullptr;

    const std::string cached = cache_path(uri->c_str(), size);
    // The error is dropped, because a missing or outdated thumbnail just means that a new one is
    // made.
    if (auto thumbnail = vek_thumbnail_load_checked(cached.c_str(), uri->c_str(), status.st_mtime, nullptr))
        return thumbnail;

    Ref<GdkPixbuf> thumbnail = vek_gdk_pixbuf_new_from_file_at_max_size(path, size, size, true, error);
    Error failure;
    // A failed save is only a warning: the caller still gets the image, and `error` stays unset.
    // The time was read before decoding, so if the file changes meanwhile, its newer time makes
    // the next request replace this thumbnail.
    if (thumbnail && !store_thumbnail(thumbnail.get(), cached, uri->c_str(), status.st_mtime, failure.out()))
        g_warning("Failed to save generated thumbnail for \"%s\" to \"%s\": %s", path, cached.c_str(),
                  failure.message());
    return thumbnail;
}
