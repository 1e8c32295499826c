// The default-application button of a file's properties: shows the application that opens the file's
// type, and offers the type's other applications and the Open With dialog in a menu. It holds its file
// and follows the file's changes. Main thread only.
//
// Property: "file" (KorvelFile).
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_CHOOSER_BUTTON (korvel_chooser_button_get_type())
DECLARE_TYPE(KorvelChooserButton, korvel_chooser_button, KORVEL, CHOOSER_BUTTON)

GtkWidget* korvel_chooser_button_new();
// Borrowed.
KorvelFile* korvel_chooser_button_get_file(KorvelChooserButton* chooser_button);
void korvel_chooser_button_set_file(KorvelChooserButton* chooser_button, KorvelFile* file);
