// A dialog that picks an icon: a named icon of the current theme, browsed by context, or an image file.
// Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#define VEK_TYPE_ICON_CHOOSER_DIALOG (vek_icon_chooser_dialog_get_type())
DECLARE_TYPE(VekIconChooserDialog, vek_icon_chooser_dialog, VEK, ICON_CHOOSER_DIALOG)

// The buttons follow as pairs of a text and a response id, ended by a null text.
GtkWidget* vek_icon_chooser_dialog_new(const char* title, GtkWindow* parent, const char* first_button_text,
                                       ...) G_GNUC_NULL_TERMINATED;

// The chosen icon's name, or the absolute path of the chosen image file; none when nothing usable is chosen.
std::optional<std::string> vek_icon_chooser_dialog_get_icon(VekIconChooserDialog* icon_chooser_dialog);
// Shows an icon name or an absolute image path as the choice. Returns whether it could.
bool vek_icon_chooser_dialog_set_icon(VekIconChooserDialog* icon_chooser_dialog, const char* icon);
