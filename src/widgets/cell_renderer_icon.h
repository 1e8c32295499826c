// A cell renderer that draws a themed icon, or an image file given by its absolute path, at a fixed size and
// centred in its cell. Unless "follow-state" is off, a selected icon takes the selection's colour and one
// under the pointer is brightened. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#include <span>

#define VEK_TYPE_CELL_RENDERER_ICON (vek_cell_renderer_icon_get_type())
DECLARE_TYPE(VekCellRendererIcon, vek_cell_renderer_icon, VEK, CELL_RENDERER_ICON)

GtkCellRenderer* vek_cell_renderer_icon_new();

// The size at which to look up an icon of `size` pixels that a theme has at `theme_sizes`, where -1 marks a
// scalable image: `size` itself for a scalable or unlisted icon, else the largest listed size not above it,
// else `size` again.
int vek_cell_renderer_icon_lookup_size(std::span<const int> theme_sizes, int size);
