// The model behind the folder tree: folders only, below a fixed top level of the home folder, the trash, the
// removable volumes that are present and the file system root, in that order. Each row shows the subfolders
// of its folder. They are listed when the row's children are first shown, and released by the next clean-up
// after no view shows them; until then the row has one placeholder child, shown as "Loading...". The model
// follows the folders that it has listed and the file monitor.
//
// One model is shared by all tree views. Its iterators stay valid while their row lives. Property
// "case-sensitive" (boolean, default TRUE): how names are ordered; the default model follows the
// preference "misc-case-sensitive". Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_TREE_MODEL (korvel_tree_model_get_type())
DECLARE_TYPE(KorvelTreeModel, korvel_tree_model, KORVEL, TREE_MODEL)

enum KorvelTreeModelColumn {
    // The row's KorvelFile; none for a placeholder and for a volume that is not mounted.
    KORVEL_TREE_MODEL_COLUMN_FILE,
    // The volume's name, else the file's display name, else "Loading...".
    KORVEL_TREE_MODEL_COLUMN_NAME,
    // A PangoAttrList: bold for the top level, italic for placeholders, none otherwise.
    KORVEL_TREE_MODEL_COLUMN_ATTR,
    KORVEL_TREE_MODEL_COLUMN_VOLUME,
    KORVEL_TREE_MODEL_N_COLUMNS,
};

// Whether a folder gets a row. Folders that fail are remembered, so that a refilter can show them later.
using KorvelTreeModelVisibleFunc = gboolean (*)(KorvelTreeModel* model, KorvelFile* file, gpointer data);

// The shared model, made when nobody holds it.
Ref<KorvelTreeModel> korvel_tree_model_get_default();

// Null accepts every folder. The test is applied by the next insertion or refilter.
void korvel_tree_model_set_visible_func(KorvelTreeModel* model, KorvelTreeModelVisibleFunc func,
                                        gpointer data);
// Applies the test to every row below the top level, and gives rows to remembered folders that now pass.
void korvel_tree_model_refilter(KorvelTreeModel* model);
// Soon releases the listed folders of the rows that no view shows, and their child rows.
void korvel_tree_model_cleanup(KorvelTreeModel* model);

bool korvel_tree_model_get_case_sensitive(KorvelTreeModel* model);
void korvel_tree_model_set_case_sensitive(KorvelTreeModel* model, bool case_sensitive);
