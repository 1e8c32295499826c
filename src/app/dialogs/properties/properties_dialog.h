// The properties window of one file: its name, which the user may edit to rename the file, its icon (which
// the user may change for a writable launcher), kind, default application, link target, trash details,
// dates, size, volume and free space on the "General" page; its emblems and its permissions on pages of
// their own; and the pages that extensions provide for it. The window follows the file: every change of
// the file shows anew, and the window closes itself when the file goes away.
//
// Property "file" (KorvelFile, read-write). Action signal "reload" (F5 and Control+R) reads the file anew.
// Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "app/core/prompts/abstract_dialog.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_PROPERTIES_DIALOG (korvel_properties_dialog_get_type())
DECLARE_TYPE(KorvelPropertiesDialog, korvel_properties_dialog, KORVEL, PROPERTIES_DIALOG)

// A new window without a file; the caller sets the file and shows it.
GtkWidget* korvel_properties_dialog_new();
// Shows a dialog for the file, above the parent's window (when it has one) and destroyed with it; with
// `modal`, the parent's window waits for it.
void korvel_show_properties_dialog(GtkWidget* parent, KorvelFile* file, bool modal = false);
// Borrowed; null when none is shown.
KorvelFile* korvel_properties_dialog_get_file(KorvelPropertiesDialog* dialog);
void korvel_properties_dialog_set_file(KorvelPropertiesDialog* dialog, KorvelFile* file);
