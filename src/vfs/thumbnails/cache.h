// The per-user thumbnail cache under ".thumbnails" in the home folder: where the thumbnail and the failure
// mark of a file lie for a box, how they are written, and whether one that was found still belongs to the
// file. A thumbnail of a file whose name ends in ".jpg" or ".jpeg" is a JPEG file that carries the file's
// URI, size and modification time in Exif tags; any other is a PNG file with the same as text keys.
//
// Any thread: nothing here keeps state, and every file is replaced as a whole.
#pragma once

#include "base/ref.h"
#include "vfs/files/enums.h"
#include "vfs/files/info.h"
#include "vfs/thumbnails/jpeg_meta.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <optional>
#include <string>

// The side of the square that a standard size stands for: 128, 256 or 512.
int korvel_vfs_thumb_size_side(KorvelVfsThumbSize size);

// The first standard size whose square, half as large again, holds the box; none for a box beyond 768.
std::optional<KorvelVfsThumbSize> korvel_vfs_thumb_size_class(int width, int height);

// The thumbnail of the file for a box, or its failure mark, with the folder made. With `temporary`, a new
// empty file beside it with a unique name, whose name is answered instead. None with a file error when the
// folder or the temporary file cannot be made.
std::optional<std::string> korvel_vfs_get_thumb_path(int width, int height, bool failed, bool temporary,
                                                     const KorvelVfsInfo* info, GError** error);

// Whether the thumbnail path of a file's URI ends in ".jpeg": the URI ends in ".jpg" or ".jpeg".
bool korvel_vfs_thumb_uri_is_jpeg(const std::string& uri);

// Writes the thumbnail of the file for a box, or with a null pixbuf its failure mark, to `output_path`,
// else to its place in the cache, replacing what was there. False with the error set when it cannot.
bool korvel_vfs_thumb_factory_store_thumbnail_at(int width, int height, GdkPixbuf* pixbuf,
                                                 const KorvelVfsInfo* info, const char* output_path,
                                                 GError** error);

// Deletes the file's thumbnails of the three standard sizes. Failure marks and thumbnails of other boxes
// stay. For whoever deletes or moves the file.
void korvel_vfs_thumbnails_remove_for_path(KorvelVfsPath* path);

// Scaled up or down so that it fills the box in one dimension and keeps its proportions, each side at
// least 1 pixel.
Ref<GdkPixbuf> korvel_vfs_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height);

// Whether a thumbnail that was loaded from `thumbnail_path` still shows the file: its URI key names the
// file and its time key the file's modification time, where it has them, and a JPEG thumbnail's tags match
// the file as it is now on disk.
bool korvel_vfs_thumb_is_valid(GdkPixbuf* thumbnail, const std::string& thumbnail_path,
                               const KorvelVfsInfo* info);

// Whether a thumbnail file carries the keys that tie it to its file at all, as a program's output may not.
bool korvel_vfs_thumb_has_keys(GdkPixbuf* thumbnail, const std::string& thumbnail_path);

// The metadata of the file for a JPEG thumbnail, and the cache's ways to place and write its thumbnails,
// as the JPEG preview code needs them. The source refers to `info`, which must outlive it.
ThumbnailSource korvel_vfs_thumb_source(const KorvelVfsInfo* info);
KorvelVfsJpegMetaInfo korvel_vfs_thumb_jpeg_meta(const KorvelVfsInfo* info, const ThumbnailSource* source,
                                                 std::optional<std::string> output_path);
