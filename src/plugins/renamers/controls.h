// What the simple renamers' pages share: controls bound both ways to a renamer's settings, labels that
// name them, the marking of settings that cannot give a result, and the announcing of a changed setting.
// Main thread only.
#pragma once

#include "extensions/renamer.h"

#include <gtk/gtk.h>

#include <string>
#include <string_view>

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

// Stores a setting's new value. False when it is the value already held, which then needs no announcing.
template <typename T, typename U>
bool sbr_store_setting(T& setting, const U& value)
{
    if (setting == value)
        return false;
    setting = value;
    return true;
}

// A text setting; a missing text counts as empty.
inline bool sbr_store_setting(std::string& setting, const char* value)
{
    return sbr_store_setting(setting, std::string_view(value ? value : ""));
}

// Tells the rename model that the renamer's results may differ now, then notifies the property.
void sbr_announce_setting(gpointer renamer, const char* property);
