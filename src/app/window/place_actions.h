// What the window's places, the shortcuts pane, the folder tree and the path bar, do alike: the action with
// which a drag becomes a bookmark, and the extensions' actions for a folder in a context menu. Main thread
// only.
#pragma once

#include "app/core/model/file.h"

#include <gtk/gtk.h>

// Link when the drag suggests or offers it, else copy, else move; 0 when it offers none of them.
GdkDragAction korvel_place_bookmark_action(GdkDragAction suggested, GdkDragAction offered);

// Copies, moves or links the dropped paths into the folder, by the drag's suggested action; a suggested ask
// lets the user choose among the actions that the folder takes. True when an operation started. The
// question runs a loop of its own, in which the widget may go: the caller holds it.
bool korvel_place_drop_into(GtkWidget* widget, KorvelFile* folder, const KorvelVfsPathList& paths,
                            GdkDragContext* context, GdkDragAction suggested, guint32 time);

// Appends a menu item for each folder action of every extension menu provider, for that window and folder,
// and a separator after them when there was any. Returns how many actions were appended. The items hold
// their actions.
int korvel_place_append_folder_actions(GtkMenuShell* menu, GtkWindow* window, KorvelFile* folder);
