// Finds, makes and stores the thumbnails of files for one box in the user's thumbnail cache. It knows which
// program makes the thumbnails of which MIME type and runs it, at a lowered priority, in a process of its
// own; it remembers failures, so that a file whose thumbnail cannot be made is not tried again until it
// changes. JPEG photographs are served from their embedded previews where they can be.
//
// The application's thumbnail generators keep one factory per size; the image thumbnailer uses one in
// internal-only mode, which decodes JPEG files itself and runs no program. A factory never changes after
// construction and is used by one thread at a time; programs run synchronously on that thread.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "vfs/files/enums.h"
#include "vfs/files/info.h"
#include "vfs/thumbnails/cache.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <optional>
#include <span>
#include <string>

#define KORVEL_VFS_TYPE_THUMB_FACTORY (korvel_vfs_thumb_factory_get_type())
DECLARE_TYPE(KorvelVfsThumbFactory, korvel_vfs_thumb_factory, KORVEL_VFS, THUMB_FACTORY)

enum KorvelVfsThumbFactoryFlags : guint {
    // JPEG files are decoded whole rather than from their previews, and no thumbnailer program is run.
    KORVEL_VFS_THUMB_FACTORY_INTERNAL_ONLY = 1 << 0,
};

// A factory for the square of a standard size. The property "size" reads the size class of the box.
Ref<KorvelVfsThumbFactory> korvel_vfs_thumb_factory_new(KorvelVfsThumbSize size);
Ref<KorvelVfsThumbFactory> korvel_vfs_thumb_factory_new_internal(KorvelVfsThumbSize size);
// A factory for any box, whose thumbnails lie in the folder of its size class, or in one named by the box.
Ref<KorvelVfsThumbFactory> korvel_vfs_thumb_factory_new_for_dimensions(int width, int height, guint flags);
// The box that the factory's thumbnails are made to fit.
void korvel_vfs_thumb_factory_get_box(KorvelVfsThumbFactory* factory, int* width, int* height);

// The path of the file's thumbnail for the factory's box. With `check` or `pixbuf`, only when the thumbnail
// loads and still belongs to the file; `pixbuf` then receives it, scaled down to fit the box.
std::optional<std::string> korvel_vfs_thumb_factory_lookup_thumbnail_any(KorvelVfsThumbFactory* factory,
                                                                         const KorvelVfsInfo* info,
                                                                         bool check, Ref<GdkPixbuf>* pixbuf);
std::optional<std::string>
korvel_vfs_thumb_factory_lookup_thumbnail_with_pixbuf(KorvelVfsThumbFactory* factory,
                                                      const KorvelVfsInfo* info, Ref<GdkPixbuf>* pixbuf);
std::optional<std::string> korvel_vfs_thumb_factory_lookup_thumbnail(KorvelVfsThumbFactory* factory,
                                                                     const KorvelVfsInfo* info);
// Whether or not a thumbnail is there.
std::optional<std::string> korvel_vfs_thumb_factory_lookup_thumbnail_path(KorvelVfsThumbFactory* factory,
                                                                          const KorvelVfsInfo* info);

// Whether a thumbnail may be attempted: a regular file outside the thumbnail caches, of a type that some
// program can show, without a failure mark that still holds.
bool korvel_vfs_thumb_factory_can_thumbnail(KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info);
bool korvel_vfs_thumb_factory_has_failed_thumbnail(KorvelVfsThumbFactory* factory, const KorvelVfsInfo* info);

// Makes the file's thumbnail and stores it, into `output_path` when one is given, else into the cache; when
// none can be made, a failure mark is stored instead. `image_info` is cleared and, for a JPEG file, filled
// with its image information. The thumbnail, or none.
Ref<GdkPixbuf> korvel_vfs_thumb_factory_generate_thumbnail_wmeta_at(KorvelVfsThumbFactory* factory,
                                                                    const KorvelVfsInfo* info,
                                                                    const char* output_path,
                                                                    std::span<guint8> image_info);
Ref<GdkPixbuf> korvel_vfs_thumb_factory_generate_thumbnail_wmeta(KorvelVfsThumbFactory* factory,
                                                                 const KorvelVfsInfo* info,
                                                                 const char* output_path);
Ref<GdkPixbuf> korvel_vfs_thumb_factory_generate_thumbnail(KorvelVfsThumbFactory* factory,
                                                           const KorvelVfsInfo* info);

// Stores a thumbnail, or with a null pixbuf a failure mark, for the factory's box.
bool korvel_vfs_thumb_factory_store_thumbnail(KorvelVfsThumbFactory* factory, GdkPixbuf* pixbuf,
                                              const KorvelVfsInfo* info, GError** error);
