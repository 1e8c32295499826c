// The "Open With" dialog: lists the recommended and the other installed applications for a file's type,
// or takes a custom command, which becomes a launcher of the user's own; it can make the choice the
// type's default, and with "open" it opens the file with it. Right-clicking a launcher that the user made
// offers to remove it. The dialog watches its file and goes when the file does. Main thread only.
//
// Properties: "file" (KorvelFile) and "open" (boolean, false at first).
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_CHOOSER_DIALOG (korvel_chooser_dialog_get_type())
DECLARE_TYPE(KorvelChooserDialog, korvel_chooser_dialog, KORVEL, CHOOSER_DIALOG)

GtkWidget* korvel_chooser_dialog_new();
// Borrowed.
KorvelFile* korvel_chooser_dialog_get_file(KorvelChooserDialog* dialog);
void korvel_chooser_dialog_set_file(KorvelChooserDialog* dialog, KorvelFile* file);
bool korvel_chooser_dialog_get_open(KorvelChooserDialog* dialog);
void korvel_chooser_dialog_set_open(KorvelChooserDialog* dialog, bool open);

// Shows a dialog for the file on the screen of `parent` (a widget, a screen, or null for the default
// screen); inside a toplevel window it is modal for that window and goes with it. The dialog destroys
// itself after its first response; the application keeps it among its windows meanwhile.
void korvel_show_chooser_dialog(gpointer parent, KorvelFile* file, bool open);
