// Running the program's modal dialogs. Main thread only.
#pragma once

#include "base/ref.h"

#include <gtk/gtk.h>

// Runs the dialog until it answers, and destroys it. The dialog may be destroyed meanwhile with its parent,
// which answers "none"; the reference held across the loop keeps the pointer good until then.
inline gint korvel_dialog_run_and_destroy(GtkDialog* dialog)
{
    const Ref<GtkDialog> alive = retain(dialog);
    const gint response = gtk_dialog_run(dialog);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    return response;
}
