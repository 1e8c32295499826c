// The toolkit's tree view, with two ways of working that a list of files needs.
//
// In single-click mode a click activates a row, and the row under a resting pointer is selected after
// "single-click-timeout" milliseconds (never with 0); a hand cursor shows which row a click would open.
// With multiple selection, pressing on a selected row keeps the whole selection so that it can be dragged,
// and only a release without a drag narrows it to that row; pressing elsewhere starts a rubber band, not a
// drag. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define VEK_TYPE_TREE_VIEW (vek_tree_view_get_type())
DECLARE_TYPE(VekTreeView, vek_tree_view, VEK, TREE_VIEW)

GtkWidget* vek_tree_view_new();

gboolean vek_tree_view_get_single_click(VekTreeView* tree_view);
void vek_tree_view_set_single_click(VekTreeView* tree_view, gboolean single_click);
guint vek_tree_view_get_single_click_timeout(VekTreeView* tree_view);
void vek_tree_view_set_single_click_timeout(VekTreeView* tree_view, guint single_click_timeout);
