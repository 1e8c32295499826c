// The side pane of the folder tree: the tree view in a scrolled window. It passes the window's folder and
// its "show-hidden" on to the view, and the view's requests to go to a folder on to the window. It has no
// selection and merges nothing into the window's menus. The window owns the pane. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_TREE_PANE (korvel_tree_pane_get_type())
DECLARE_TYPE(KorvelTreePane, korvel_tree_pane, KORVEL, TREE_PANE)

GtkWidget* korvel_tree_pane_new();
