// The one list of places that the side pane, the location entry's menu and the bookmark menu share: the home
// folder, the trash, the desktop folder and the file system, the removable volumes that are present, a
// separator, and the user's bookmarks. It is a flat GtkTreeModel whose iterators stay valid while their row
// lives, and a drag source for the bookmark rows.
//
// The bookmarks are those of ".gtk-bookmarks" in the home folder, one a line: a folder's URI, and after a
// blank the bookmark's name, if it has one. Every change rewrites the file whole; whatever another program
// writes there is read again. Lines that name no place of ours, such as other programs' remote folders, are
// written back where they stood, but not shown. Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_SHORTCUTS_MODEL (korvel_shortcuts_model_get_type())
DECLARE_TYPE(KorvelShortcutsModel, korvel_shortcuts_model, KORVEL, SHORTCUTS_MODEL)

enum KorvelShortcutsModelColumn {
    // The volume's name, else the bookmark's, else the file's display name; "" for the separator.
    KORVEL_SHORTCUTS_MODEL_COLUMN_NAME,
    // The place's KorvelFile; for a volume, that of its mount point while it is mounted.
    KORVEL_SHORTCUTS_MODEL_COLUMN_FILE,
    KORVEL_SHORTCUTS_MODEL_COLUMN_VOLUME,
    // Whether the row is a bookmark, which the user may move, rename and remove.
    KORVEL_SHORTCUTS_MODEL_COLUMN_MUTABLE,
    KORVEL_SHORTCUTS_MODEL_COLUMN_SEPARATOR,
    KORVEL_SHORTCUTS_MODEL_N_COLUMNS,
};

// The shared model, made when nobody holds it.
Ref<KorvelShortcutsModel> korvel_shortcuts_model_get_default();

// The first row of the file, or the row of the mounted volume whose mount point it is.
bool korvel_shortcuts_model_iter_for_file(KorvelShortcutsModel* model, KorvelFile* file, GtkTreeIter* iter);
// Whether a dragged folder may become a bookmark at `path`: past the last row, or at a bookmark.
bool korvel_shortcuts_model_drop_possible(KorvelShortcutsModel* model, GtkTreePath* path);

// These change the bookmarks, and save them.
//
// Inserts a bookmark before the row at `path`, unless a row shows the file already.
void korvel_shortcuts_model_add(KorvelShortcutsModel* model, GtkTreePath* path, KorvelFile* file);
// Moves the row at `from` so that it ends at the index of `to`.
void korvel_shortcuts_model_move(KorvelShortcutsModel* model, GtkTreePath* from, GtkTreePath* to);
// Removes the row at `path` when it is a bookmark.
void korvel_shortcuts_model_remove(KorvelShortcutsModel* model, GtkTreePath* path);
// A null or empty name gives the bookmark the folder's own name again.
void korvel_shortcuts_model_rename(KorvelShortcutsModel* model, GtkTreeIter* iter, const char* name);
