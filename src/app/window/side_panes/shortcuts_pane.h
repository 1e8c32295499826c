// The side pane of shortcuts: the shortcuts view in a scrolled window. Opening a place there asks the window
// to go to it, and the pane adds "Send To > Side Pane" for the selected folders to the window's menus. The
// window owns the pane; the pane borrows its UI manager. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_SHORTCUTS_PANE (korvel_shortcuts_pane_get_type())
DECLARE_TYPE(KorvelShortcutsPane, korvel_shortcuts_pane, KORVEL, SHORTCUTS_PANE)

GtkWidget* korvel_shortcuts_pane_new();
