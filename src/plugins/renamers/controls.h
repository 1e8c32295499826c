// What the simple renamers' pages share: controls bound both ways to a renamer's settings, labels that
// name them, and the marking of settings that cannot give a result. Main thread only.
#pragma once

#include "extensions/renamer.h"

#include <gtk/gtk.h>

// A label whose mnemonic focuses `control`, and which accessibility tools know as the control's label.
GtkWidget* sbr_label_new(const char* mnemonic, GtkWidget* control, float xalign = 0.0f);

// A spin button for an offset setting: any unsigned number, typed as digits only.
GtkWidget* sbr_offset_spin_button_new(KorvelxRenamer* renamer, const char* property);
// A combo box that lists the translated nicks of the setting's enumeration in value order.
GtkWidget* sbr_enum_combo_box_new(KorvelxRenamer* renamer, const char* property);
// An entry for a text setting, which activates the dialog's default button.
GtkWidget* sbr_entry_new(KorvelxRenamer* renamer, const char* property);
GtkWidget* sbr_check_button_new(KorvelxRenamer* renamer, const char* property, const char* mnemonic);

// Gives a realized control the colours of a setting that cannot give a result, or the theme's again.
void sbr_mark_invalid(GtkWidget* control, bool invalid);
