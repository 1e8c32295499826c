// The metadata that a JPEG thumbnail carries in place of PNG text keys: the URI, size and modification time
// of the file that it shows, as three Exif text tags. Any thread.
#pragma once

#include "base/ref.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A file whose thumbnails are stored, as the thumbnail cache knows it. The cache supplies both functions.
struct ThumbnailSource {
    // The cache's path of the file's thumbnail for a box, with its folder made, or none.
    std::function<std::optional<std::string>(int width, int height)> thumbnail_path;
    // Writes the file's thumbnail for a box to a path, in the format that the file's name calls for.
    std::function<bool(int width, int height, GdkPixbuf* pixbuf, const std::string& path)> store;
};

// What a JPEG thumbnail is made of and where it goes. Nothing here is owned by another.
struct KorvelVfsJpegMetaInfo {
    // Cleared once the thumbnail for the wanted box has been written there.
    std::optional<std::string> output_path;
    std::string uri;
    // In decimal.
    std::string size;
    std::string mtime;
    // Without it, nothing is stored.
    const ThumbnailSource* info = nullptr;
};

inline constexpr guint16 EXIF_TAG_THUMB_URI = 0xA001;
inline constexpr guint16 EXIF_TAG_THUMB_SIZE = 0xA002;
inline constexpr guint16 EXIF_TAG_THUMB_MTIME = 0xA003;

// The APP1 segment, marker included, that holds the three texts; none when they are too long for one.
std::optional<std::string> jpeg_meta_segment(std::string_view uri, std::string_view size,
                                             std::string_view mtime);

// The JPEG data with the segment placed before its first quantisation table; none when it has none.
std::optional<std::string> jpeg_insert_segment(std::string_view jpeg, std::string_view segment);

// Rewrites a JPEG file with the metadata in it. False, and the file as it was, when that cannot be done.
bool _korvel_vfs_jpeg_insert_meta(const char* path, const char* uri, const char* size, const char* mtime);

// Saves as JPEG of the default quality with the metadata. On failure nothing is left at the path.
bool _korvel_vfs_jpeg_save_with_meta(GdkPixbuf* pixbuf, const char* path, GError** error, const char* uri,
                                     const char* size, const char* mtime);

// False only when the thumbnail's metadata names another URI, size or time: one without metadata is valid.
bool _korvel_vfs_jpeg_check_thumbnail(const char* thumbnail_path, const KorvelVfsJpegMetaInfo* jmi);
