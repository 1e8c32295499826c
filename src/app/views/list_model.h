// The flat, sorted list of one folder's files that every folder view shows, and that the path entry's
// completion uses. It is a tree model of one level whose columns are those of KorvelColumn, and it sorts
// itself: by one column, ascending or descending, with folders optionally first. Hidden files are held
// apart while they are not shown. The model follows the folder's "files-added" and "files-removed" and
// the file monitor's "files-changed", and it writes the texts of the window's status bar.
//
// A listing's records know only names and types, so sorting by any other column first reads the rows'
// records with stat; the names and the folder's own order never do.
//
// Each row holds a reference to its file. Iterators stay valid for as long as their row exists, across
// every reordering. Main thread only.
//
// Signal "error" (const GError* error): the folder failed; the model has no folder any more.
#pragma once

#include "app/core/model/enums.h"
#include "app/core/model/file.h"
#include "app/core/model/folder.h"
#include "base/list.h"
#include "base/object.h"
#include "base/owned.h"

#include <gtk/gtk.h>

#include <span>
#include <string>
#include <vector>

#define KORVEL_TYPE_LIST_MODEL (korvel_list_model_get_type())
DECLARE_TYPE(KorvelListModel, korvel_list_model, KORVEL, LIST_MODEL)

struct KorvelListModelClass {
    GObjectClass parent;

    void (*error)(KorvelListModel* model, const GError* error);
};

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

Ref<KorvelListModel> korvel_list_model_new();
Ref<KorvelListModel> korvel_list_model_new_with_folder(KorvelFolder* folder);

// Borrowed; none when the model shows no folder.
KorvelFolder* korvel_list_model_get_folder(KorvelListModel* model);
// Takes the folder's files at once and follows it from then on. None empties the model.
void korvel_list_model_set_folder(KorvelListModel* model, KorvelFolder* folder);

bool korvel_list_model_get_case_sensitive(KorvelListModel* model);
void korvel_list_model_set_case_sensitive(KorvelListModel* model, bool case_sensitive);
KorvelDateStyle korvel_list_model_get_date_style(KorvelListModel* model);
// Every row is announced as changed, since the date columns read differently.
void korvel_list_model_set_date_style(KorvelListModel* model, KorvelDateStyle date_style);
bool korvel_list_model_get_folders_first(KorvelListModel* model);
void korvel_list_model_set_folders_first(KorvelListModel* model, bool folders_first);
bool korvel_list_model_get_show_hidden(KorvelListModel* model);
void korvel_list_model_set_show_hidden(KorvelListModel* model, bool show_hidden);

Ref<KorvelFile> korvel_list_model_get_file(KorvelListModel* model, GtkTreeIter* iter);
guint korvel_list_model_get_num_files(KorvelListModel* model);
// While "row-deleted" is emitted, the file whose row went, borrowed; it may be finalized already unless the
// caller holds it. Otherwise none.
KorvelFile* korvel_list_model_get_deleted_file(KorvelListModel* model);

// The paths of the rows that show these files, the last row first.
std::vector<TreePath> korvel_list_model_get_paths_for_files(KorvelListModel* model,
                                                            RefSpan<KorvelFile> files);
// The paths of the rows whose whole display name matches the shell-style pattern ("*" and "?"), the last
// row first.
std::vector<TreePath> korvel_list_model_get_paths_for_pattern(KorvelListModel* model, const char* pattern);

// What the status bar says of the folder, or of the selected rows when there are any. The folder's total of
// sizes is gathered in idle time after each change of the rows, and is left out until it is in; "num-files"
// is notified once more when it is, so that the text is asked for again.
std::string korvel_list_model_get_statusbar_text(KorvelListModel* model,
                                                 std::span<GtkTreePath* const> selected_paths);

// The scrolled window whose child shows this model. Switching to the folder's own order hands that child no
// model for the while, so that it need not follow every row's move.
void korvel_list_model_set_view(KorvelListModel* model, GtkScrolledWindow* view);
