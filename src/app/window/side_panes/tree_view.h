// The folder tree beside a window's folder view, over the shared folder tree model. It follows the window's
// folder, expanding the rows down to it and putting the cursor on it; a click asks the window to go to a
// row's folder, the middle button opens it in a new window; the context menu holds the folder and volume
// operations and the extensions' folder actions; the delete keys trash or delete the selected folder; files
// dropped on a row go into its folder, and a drag that hovers over a row expands it and near an edge
// scrolls. Main thread only.
//
// As a KorvelNavigator it has "current-directory" and "change-directory". Property "show-hidden" (boolean,
// false): whether hidden folders get rows; without it only those on the way to the current folder do.
// Signal "delete-selected-files" () -> gboolean: the action bound to the delete keys.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#include <vector>

#define KORVEL_TYPE_TREE_VIEW (korvel_tree_view_get_type())
DECLARE_TYPE(KorvelTreeView, korvel_tree_view, KORVEL, TREE_VIEW)

GtkWidget* korvel_tree_view_new();

// The rules of the view, apart from the widget.

// What a row is, as far as its context menu cares.
struct KorvelTreeRowFacts {
    bool has_file = false;
    bool is_volume = false;
    bool mounted = false;
    bool ejectable = false;
    bool trash_root = false;
    bool trash_empty = false;
    bool in_trash = false;
    bool writable = false;
    bool has_parent = false;
    bool parent_writable = false;
    bool can_paste = false;
};

enum class KorvelTreeAction {
    separator,
    open,
    open_in_new_window,
    mount,
    unmount,
    eject,
    empty_trash,
    create_folder,
    cut,
    copy,
    paste,
    remove,
    rename,
    // Where the extensions' folder actions go.
    extensions,
    properties,
};

struct KorvelTreeMenuItem {
    KorvelTreeAction action;
    bool sensitive = true;
};

// The items of a row's context menu, in their order.
std::vector<KorvelTreeMenuItem> korvel_tree_menu_items(const KorvelTreeRowFacts& row);
// Whether the delete keys act on the row: only where the menu's "_Delete" would be sensitive.
bool korvel_tree_can_delete(const KorvelTreeRowFacts& row);

// How far a drag at height `y` in a view `height` pixels high scrolls: up within 40 pixels of the top, down
// within 40 of the bottom, by how deep the pointer is in that band; 0 elsewhere.
int korvel_tree_autoscroll_offset(int y, int height);
