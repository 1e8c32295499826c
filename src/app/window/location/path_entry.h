// The text entry in which the user types a path. As the text changes it names a current file (what the
// whole text names, when that exists) and a current folder (the folder part), completes names inline and
// in a drop-down list from the folder's contents, and shows the current file's icon at its leading edge,
// from which the file can be dragged and whose right click asks for the folder's menu. Control+W,
// BackSpace and Control+U delete by path components. Main thread only.
//
// Property "current-file" (KorvelFile). Style property "icon-size" (int): the icon's size in pixels.
// Signals:
//     "delete-slash-word", "delete-atom", "delete-line-to"   (-> gboolean) the key-bound deletions
//     "popup-folder-menu"  ()                                asks for the current folder's context menu
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_PATH_ENTRY (korvel_path_entry_get_type())
DECLARE_TYPE(KorvelPathEntry, korvel_path_entry, KORVEL, PATH_ENTRY)

struct KorvelPathEntryClass {
    GtkEntryClass parent;

    gboolean (*delete_slash_word)(KorvelPathEntry* entry);
    gboolean (*delete_atom)(KorvelPathEntry* entry);
    gboolean (*delete_line_to)(KorvelPathEntry* entry);
};

// A floating widget.
GtkWidget* korvel_path_entry_new();

// Borrowed; none when the text names nothing that exists.
KorvelFile* korvel_path_entry_get_current_file(KorvelPathEntry* entry);
// Writes the file's path as the text, with a "/" after a folder, or its URI where the path is not UTF-8 or
// lies in the trash; none empties it. The current file then follows from the text.
void korvel_path_entry_set_current_file(KorvelPathEntry* entry, KorvelFile* file);
