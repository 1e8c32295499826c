// The rows of the bulk renamer: the files to rename in the user's order, the new name of each as the active
// renamer makes it from the chosen part of the name, and marks on the names that would clash in a folder.
// It serves the dialog's list as a flat GtkTreeModel whose iterators stay valid while their row exists.
//
// Every change only marks rows; an idle callback computes the marked rows in slices, from a cursor before
// which no row is marked, so that a long list never blocks the window. The model follows its files through
// the file monitor: a file that changes is computed again, one that is destroyed leaves the list.
//
// Properties: "can-rename" (read-only: a renamer is set, nothing is frozen or pending, and at least one row
// and no clash stand in the list), "frozen", "mode" (KorvelRenamerMode) and "renamer" (KorvelxRenamer).
// Main thread only.
#pragma once

#include "app/core/model/enums.h"
#include "app/core/model/file.h"
#include "base/object.h"
#include "base/ref.h"
#include "extensions/renamer.h"

#include <gtk/gtk.h>

#include <optional>
#include <span>
#include <string>

#define KORVEL_TYPE_RENAMER_MODEL (korvel_renamer_model_get_type())
DECLARE_TYPE(KorvelRenamerModel, korvel_renamer_model, KORVEL, RENAMER_MODEL)

enum KorvelRenamerModelColumn {
    // Whether the row's resulting name clashes with another row's.
    KORVEL_RENAMER_MODEL_COLUMN_CONFLICT,
    KORVEL_RENAMER_MODEL_COLUMN_FILE,
    // The new name; without one, the current name for a row in conflict, else the empty text.
    KORVEL_RENAMER_MODEL_COLUMN_NEWNAME,
    KORVEL_RENAMER_MODEL_COLUMN_OLDNAME,
    KORVEL_RENAMER_MODEL_N_COLUMNS,
};

Ref<KorvelRenamerModel> korvel_renamer_model_new();

bool korvel_renamer_model_get_can_rename(KorvelRenamerModel* model);
bool korvel_renamer_model_get_frozen(KorvelRenamerModel* model);
// While frozen nothing is computed; thawing computes every row again.
void korvel_renamer_model_set_frozen(KorvelRenamerModel* model, bool frozen);
KorvelRenamerMode korvel_renamer_model_get_mode(KorvelRenamerModel* model);
void korvel_renamer_model_set_mode(KorvelRenamerModel* model, KorvelRenamerMode mode);
// Borrowed; may be null.
KorvelxRenamer* korvel_renamer_model_get_renamer(KorvelRenamerModel* model);
void korvel_renamer_model_set_renamer(KorvelRenamerModel* model, KorvelxRenamer* renamer);

// A negative or too large position appends. A file that is listed already is left where it is.
void korvel_renamer_model_insert(KorvelRenamerModel* model, KorvelFile* file, int position);
// Moves the rows, in their order, to stand before the row now at `position`; -1 is the end.
void korvel_renamer_model_reorder(KorvelRenamerModel* model, std::span<GtkTreePath* const> paths,
                                  int position);
void korvel_renamer_model_remove(KorvelRenamerModel* model, GtkTreePath* path);
// Removes several rows at once, which costs one pass over the list.
void korvel_renamer_model_remove_paths(KorvelRenamerModel* model, std::span<GtkTreePath* const> paths);
void korvel_renamer_model_clear(KorvelRenamerModel* model);

// How a mode cuts a name: the renamer changes `text`, and the new name is `before`, the result, `after`.
struct KorvelRenamerNameParts {
    std::string before;
    std::string text;
    std::string after;
};

// The suffix starts at the last dot that is neither the first nor the last character. None when the mode
// changes the suffix of a name that has none.
std::optional<KorvelRenamerNameParts> korvel_renamer_split_name(const std::string& name,
                                                                KorvelRenamerMode mode);
