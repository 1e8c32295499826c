// The dialog that asks for a location when no location selector of the window takes the focus: a path
// entry, whose current file it answers with, and Open, which is sensitive only while the text names a file
// that exists. Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_LOCATION_DIALOG (korvel_location_dialog_get_type())
DECLARE_TYPE(KorvelLocationDialog, korvel_location_dialog, KORVEL, LOCATION_DIALOG)

// A floating widget.
GtkWidget* korvel_location_dialog_new();
// Borrowed; none while the text names nothing.
KorvelFile* korvel_location_dialog_get_selected_file(KorvelLocationDialog* dialog);
void korvel_location_dialog_set_selected_file(KorvelLocationDialog* dialog, KorvelFile* file);
