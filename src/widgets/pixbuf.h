// Operations on 8-bit RGB images. None changes its source. Any thread.
#pragma once

#include "base/ref.h"

#include <gdk/gdk.h>

// Multiplied by a colour, as for a selected icon.
Ref<GdkPixbuf> vek_gdk_pixbuf_colorize(GdkPixbuf* src, const GdkColor* color);
// Brightened, as for an icon under the pointer.
Ref<GdkPixbuf> vek_gdk_pixbuf_spotlight(GdkPixbuf* src);
// With `percent` of its opacity, as for a cut file.
Ref<GdkPixbuf> vek_gdk_pixbuf_lucent(GdkPixbuf* src, int percent);

// With a border of the given widths around it, tiled from the border of `frame`.
Ref<GdkPixbuf> vek_gdk_pixbuf_frame(GdkPixbuf* src, GdkPixbuf* frame, int left, int top, int right,
                                    int bottom);

// Whether every pixel of the outer edge is opaque, so that the image looks right in a frame.
bool vek_gdk_pixbuf_has_opaque_edge(GdkPixbuf* src);

// Shrunk to fit into a box; the source itself when it fits already.
Ref<GdkPixbuf> vek_gdk_pixbuf_scale_down(GdkPixbuf* source, bool keep_proportions, int dest_width,
                                         int dest_height);
// Scaled up or down so that its longer side is `dest_size`.
Ref<GdkPixbuf> vek_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int dest_size);

// Decodes an image file straight to a size that fits into a box. Only a scalable image is enlarged.
Ref<GdkPixbuf> vek_gdk_pixbuf_new_from_file_at_max_size(const char* filename, int max_width, int max_height,
                                                        bool keep_proportions, GError** error);
