// Thumbnails of JPEG photographs: from the small preview that cameras embed in the Exif or Multi-Picture
// data, or from the whole image, turned upright by the Exif orientation, and stored at the wanted size and at
// a ladder of other useful sizes at once. Whichever thread makes thumbnails.
#pragma once

#include "base/ref.h"
#include "vfs/thumbnails/jpeg_meta.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

// The further boxes, largest first, at which a decoded image is stored as well.
inline constexpr int korvel_vfs_thumb_ladder[][2] = {{1920, 1080}, {512, 512}, {160, 120}};

// The Exif orientation, 1 to 8, applied: a rotation counter-clockwise and then a mirror left to right.
Ref<GdkPixbuf> _korvel_vfs_pixbuf_apply_orientation(GdkPixbuf* pixbuf, int orientation);

// The thumbnail of a JPEG file for a box. With `use_preview`, from its embedded preview only, and none when
// it has none that will do; else from the whole image. The result is stored through the metadata's source.
Ref<GdkPixbuf> _korvel_vfs_jpeg_load_thumbnail(const char* path, int width, int height, bool use_preview,
                                               KorvelVfsJpegMetaInfo* jmi);

// Stores an image for the wanted box into the output path, and at the one ladder size that suits it, and
// answers what to show; none when the image is too small for the box. `stored` tells whether it went into
// the output path.
Ref<GdkPixbuf> korvel_vfs_store_thumbnail_at_optimal_size(GdkPixbuf* pixbuf, KorvelVfsJpegMetaInfo* jmi,
                                                          const char* output_path, int width, int height,
                                                          bool* stored);

// Stores an image for a box into a path, shrunk first when it is much too large for the box. False without a
// path.
bool korvel_vfs_thumb_store_thumbnail_at_size(int width, int height, GdkPixbuf* pixbuf,
                                              const ThumbnailSource* info, const char* path);
