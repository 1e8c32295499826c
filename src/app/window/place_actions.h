// What the window's places, the shortcuts pane, the folder tree, the path bar and the location entry do
// alike: the dropped paths and the action with which a drag becomes a bookmark, mounting and unmounting a
// volume, and the extensions' actions for a folder in a context menu. Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "vfs/files/volume.h"

#include <gtk/gtk.h>

#include <optional>

// The paths of a drop's "text/uri-list" data; none when the data is not 8-bit text or is empty.
std::optional<KorvelVfsPathList> korvel_place_dropped_paths(GtkSelectionData* data);

// Link when the drag suggests or offers it, else copy, else move; 0 when it offers none of them.
GdkDragAction korvel_place_bookmark_action(GdkDragAction suggested, GdkDragAction offered);

// Copies, moves or links the dropped paths into the folder, by the drag's suggested action; a suggested ask
// lets the user choose among the actions that the folder takes. True when an operation started. The
// question runs a loop of its own, in which the widget may go: the caller holds it.
bool korvel_place_drop_into(GtkWidget* widget, KorvelFile* folder, const KorvelVfsPathList& paths,
                            GdkDragContext* context, GdkDragAction suggested, guint32 time);

// Mounts the volume unless it is mounted, with the widget's toplevel as the parent of what it asks; a failure
// is shown in the error dialog. Whether it is mounted now. The dialog runs a loop of its own, in which the
// widget may go: the caller holds it.
bool korvel_place_mount(GtkWidget* widget, KorvelVfsVolume* volume);

// Ejects or unmounts the volume, as above; a failure is shown in the error dialog.
void korvel_place_unmount(GtkWidget* widget, KorvelVfsVolume* volume, bool eject);

// Appends a menu item for each folder action of every extension menu provider, for that window and folder,
// and a separator after them when there was any. Returns how many actions were appended. The items hold
// their actions.
int korvel_place_append_folder_actions(GtkMenuShell* menu, GtkWindow* window, KorvelFile* folder);
