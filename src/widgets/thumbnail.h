// The user's thumbnail cache, as far as a file chooser needs it. A size of 128 is "normal", any other
// "large".
#pragma once

#include "base/ref.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

// Loads a thumbnail file if it was made of this URI and, unless `mtime` is -1, at this modification time.
Ref<GdkPixbuf> vek_thumbnail_load_checked(const char* thumbnail_path, const char* uri, gint64 mtime,
                                          GError** error);

// The cached thumbnail of a URI, however old.
Ref<GdkPixbuf> vek_thumbnail_get_for_uri(const char* uri, int size, GError** error);

// The up-to-date thumbnail of a local image, which is made and cached if need be.
Ref<GdkPixbuf> vek_thumbnail_get_for_file(const char* path, int size, GError** error);
