// The file manager window. It shows one folder through a folder view and surrounds it with a menu bar,
// an optional location toolbar, the location selectors, a side pane and a status bar. Every part that shows
// or picks a folder follows the window's "current-directory" and asks for a change through its own
// "change-directory", which the window answers by showing that folder.
//
// Properties: "current-directory" (KorvelFile), "show-hidden" (boolean, read-only), "ui-manager"
// (read-only), "zoom-level" (KorvelZoomLevel) and "desktop-window" (boolean, read-only). Key-binding signals:
// "back", "reload", "toggle-sidepane", "zoom-in", "zoom-out", "zoom-reset" and "go-up". Main thread only.
#pragma once

#include "app/core/model/enums.h"
#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_WINDOW (korvel_window_get_type())
DECLARE_TYPE(KorvelWindow, korvel_window, KORVEL, WINDOW)

// Borrowed; null before the first folder.
KorvelFile* korvel_window_get_current_directory(KorvelWindow* window);
void korvel_window_set_current_directory(KorvelWindow* window, KorvelFile* current_directory);

KorvelZoomLevel korvel_window_get_zoom_level(KorvelWindow* window);
void korvel_window_set_zoom_level(KorvelWindow* window, KorvelZoomLevel zoom_level);

void korvel_window_scroll_to_file(KorvelWindow* window, KorvelFile* file, bool select, bool use_align,
                                  float row_align, float col_align);

// The application's openers of browser windows, which start-up hands it.
// A new, unshown window on the screen (the default one when null) with the window role. The toolkit holds
// it until it is destroyed.
GtkWidget* korvel_window_new(GdkScreen* screen, const char* role);
// Shows the folder in a window made by korvel_window_new().
void korvel_window_show_folder(GtkWidget* window, KorvelFile* directory);
