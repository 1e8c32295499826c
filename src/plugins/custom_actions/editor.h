// The dialog that edits one custom action: its name, description, command and icon, and the patterns and
// kinds of file for which it is offered. Main thread only.
#pragma once

#include "base/object.h"
#include "extensions/provider_plugin.h"
#include "plugins/custom_actions/model.h"

#include <gtk/gtk.h>

#define KORVEL_UCA_TYPE_EDITOR (korvel_uca_editor_get_type())
DECLARE_TYPE(KorvelUcaEditor, korvel_uca_editor, KORVEL_UCA, EDITOR)
GType korvel_uca_editor_register_type(KorvelxProviderPlugin* plugin);

// Shows the row.
void korvel_uca_editor_load(KorvelUcaEditor* uca_editor, KorvelUcaModel* uca_model, GtkTreeIter* iter);
// Stores what the dialog shows into the row.
void korvel_uca_editor_save(KorvelUcaEditor* uca_editor, KorvelUcaModel* uca_model, GtkTreeIter* iter);

// An icon name, an absolute image path, or none.
void korvel_uca_editor_set_icon_name(KorvelUcaEditor* uca_editor, const char* icon_name);

// The command entry's text for a program that the user picked: one shell word, in which "%" stands for
// itself, followed by the first file's parameter.
std::string korvel_uca_editor_command_for_program(const std::string& program);
