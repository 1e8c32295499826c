// The dialog that lists the custom actions and adds, edits, deletes and reorders them. Every change is saved
// at once. Main thread only.
#pragma once

#include "base/object.h"
#include "extensions/provider_plugin.h"

#include <gtk/gtk.h>

#define KORVEL_UCA_TYPE_CHOOSER (korvel_uca_chooser_get_type())
DECLARE_TYPE(KorvelUcaChooser, korvel_uca_chooser, KORVEL_UCA, CHOOSER)
GType korvel_uca_chooser_register_type(KorvelxProviderPlugin* plugin);

// Makes the buttons fit the selected row.
void korvel_uca_chooser_selection_changed(KorvelUcaChooser* uca_chooser);
// Runs the editor on a new row, or with `edit` on the selected one.
void korvel_uca_chooser_open_editor(KorvelUcaChooser* uca_chooser, bool edit);
// Saves the model, and tells the user when that fails.
void korvel_uca_chooser_save(KorvelUcaChooser* uca_chooser);
