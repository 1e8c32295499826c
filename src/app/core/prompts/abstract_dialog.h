// The base of most of the program's dialogs. It adds Control+W, which closes the dialog as the window's own
// close button would. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_ABSTRACT_DIALOG (korvel_abstract_dialog_get_type())
DECLARE_TYPE(KorvelAbstractDialog, korvel_abstract_dialog, KORVEL, ABSTRACT_DIALOG)

struct KorvelAbstractDialog {
    GtkDialog parent;
};

struct KorvelAbstractDialogClass {
    GtkDialogClass parent;
};
