// The user's custom actions: one shared flat list model, read from "Korvel/uca.xml" when it is made and
// written back whole by korvel_uca_model_save(). The menu provider matches its rows against a selection and
// the chooser and editor change them. Main thread only.
#pragma once

#include "base/object.h"
#include "base/owned.h"
#include "extensions/file_info.h"
#include "extensions/provider_plugin.h"
#include "plugins/custom_actions/format.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#define KORVEL_UCA_TYPE_MODEL (korvel_uca_model_get_type())
DECLARE_TYPE(KorvelUcaModel, korvel_uca_model, KORVEL_UCA, MODEL)
GType korvel_uca_model_register_type(KorvelxProviderPlugin* plugin);

enum KorvelUcaModelColumn {
    // "" for an action without a name.
    KORVEL_UCA_MODEL_COLUMN_NAME,
    KORVEL_UCA_MODEL_COLUMN_DESCRIPTION,
    KORVEL_UCA_MODEL_COLUMN_ICON,
    KORVEL_UCA_MODEL_COLUMN_COMMAND,
    // Joined with ";".
    KORVEL_UCA_MODEL_COLUMN_PATTERNS,
    // KorvelUcaTypes, as an unsigned integer.
    KORVEL_UCA_MODEL_COLUMN_TYPES,
    // A stock id for the icon, made on first demand; none when the icon cannot be loaded.
    KORVEL_UCA_MODEL_COLUMN_STOCK_ID,
    // The name in bold over the description, as markup.
    KORVEL_UCA_MODEL_COLUMN_STOCK_LABEL,
    KORVEL_UCA_MODEL_N_COLUMNS,
};

// The shared model. The first call after the last reference went reads the file anew.
Ref<KorvelUcaModel> korvel_uca_model_get_default();

// An empty row at the end.
void korvel_uca_model_append(KorvelUcaModel* uca_model, GtkTreeIter* iter);
// Replaces every field of the row. Empty texts count as none; no patterns or empty ones mean "*".
void korvel_uca_model_update(KorvelUcaModel* uca_model, GtkTreeIter* iter, const char* name,
                             const char* description, const char* icon, const char* command,
                             const char* patterns, guint types);
void korvel_uca_model_remove(KorvelUcaModel* uca_model, GtkTreeIter* iter);
// Swaps the contents of two rows.
void korvel_uca_model_exchange(KorvelUcaModel* uca_model, GtkTreeIter* iter_a, GtkTreeIter* iter_b);

// Writes every row to the user's "Korvel/uca.xml". On failure the file on disk is as it was.
bool korvel_uca_model_save(KorvelUcaModel* uca_model, GError** error);

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

// The rows to offer for a selection, in model order. None for a selection with a trashed file.
std::vector<TreePath> korvel_uca_model_match(KorvelUcaModel* uca_model, FileInfoSpan files);

// The row's command for the selection, as an argument vector that runs it through the shell. Each file's
// name reaches the command as it stands, and never as a part of the command.
std::optional<std::vector<std::string>>
korvel_uca_model_parse_argv(KorvelUcaModel* uca_model, GtkTreeIter* iter, FileInfoSpan files, GError** error);
