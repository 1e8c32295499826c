// The cell renderer of a file's icon or thumbnail, in the folder views, the shortcuts pane and the folder
// tree. It asks the icon factory of the widget's screen for the image, with a thumbnail queue about as long
// as the window has cells; dims hidden files; tints selected and highlighted icons when it follows the row
// state; greys out insensitive rows; and draws up to four emblems at the icon's corners. Main thread only.
//
// Properties:
//     "drop-file"     (KorvelFile)      the file under a drag: drawn as a drop target, highlighted
//     "file"          (KorvelFile)      the file to draw
//     "emblems"       (boolean, true)   whether emblems are drawn
//     "follow-state"  (boolean, false)  whether selected and highlighted rows tint the icon
//     "size"          (KorvelIconSize, 36)
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_ICON_RENDERER (korvel_icon_renderer_get_type())
DECLARE_TYPE(KorvelIconRenderer, korvel_icon_renderer, KORVEL, ICON_RENDERER)

GtkCellRenderer* korvel_icon_renderer_new();

// The box that an icon of `size` pixels is drawn into: a square up to 128, else four by three, and the
// thumbnails' 160 by 120 at 128.
GdkRectangle korvel_icon_renderer_box(int size);

// How many thumbnail requests are worth keeping for a window of that size with cells of that size.
int korvel_icon_renderer_queue_limit(int window_width, int window_height, int cell_width, int cell_height);

// The largest side that an emblem may have on an icon box of that width.
int korvel_icon_renderer_emblem_limit(int box_width);
