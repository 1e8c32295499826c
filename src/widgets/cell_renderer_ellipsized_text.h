// The toolkit's text cell renderer, which, with "follow-state" on, looks like the label of an icon: the
// selection is a rounded box and the focus a frame around the text itself, not the whole row. Main thread
// only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define VEK_TYPE_CELL_RENDERER_ELLIPSIZED_TEXT (vek_cell_renderer_ellipsized_text_get_type())
DECLARE_TYPE(VekCellRendererEllipsizedText, vek_cell_renderer_ellipsized_text, VEK,
             CELL_RENDERER_ELLIPSIZED_TEXT)

GtkCellRenderer* vek_cell_renderer_ellipsized_text_new();
