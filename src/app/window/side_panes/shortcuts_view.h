// The list of the shared shortcuts in the side pane: a click opens a place, mounting its volume first; the
// context menu mounts, ejects and unmounts volumes, empties the trash, offers the extensions' folder
// actions, and removes and renames bookmarks; bookmarks are reordered by dragging; folders dropped between
// rows become bookmarks and files dropped on a folder's row go into it. Main thread only.
//
// Signal: "shortcut-activated" (KorvelFile* file): the user opened that place; the handler borrows the file.
#pragma once

#include "app/core/model/file.h"

#include <gtk/gtk.h>

#include <vector>

#define KORVEL_TYPE_SHORTCUTS_VIEW (korvel_shortcuts_view_get_type())
DECLARE_TYPE(KorvelShortcutsView, korvel_shortcuts_view, KORVEL, SHORTCUTS_VIEW)

// A view of the shared shortcuts model.
GtkWidget* korvel_shortcuts_view_new();

// Selects the file's row alone, or nothing when it has none.
void korvel_shortcuts_view_select_by_file(KorvelShortcutsView* view, KorvelFile* file);

// The rules of dropping, apart from the widget.
//
// Where a bookmark goes when dropped on the row at `row` (none: -1), in its lower half or not: before that
// row, or before the next one, and never above the first bookmark. `bookmarks` tells for each row whether
// it is one.
int korvel_shortcuts_drop_index(const std::vector<bool>& bookmarks, int row, bool lower_half);
// The index that the bookmark at `from` takes when dropped at the insertion index `to`: the row itself
// leaves its place first when it moves down.
int korvel_shortcuts_move_target(int from, int to);
// Whether `y` is in the middle of a row's background, below its top sixth and above its bottom sixth, where
// files go into the row's folder rather than becoming bookmarks.
bool korvel_shortcuts_drop_into(int y, int top, int height);
