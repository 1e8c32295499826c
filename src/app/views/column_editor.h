// The dialog "Configure Columns in the Detailed List View": the order and visibility of the detailed list's
// columns in the shared column model, and whether columns grow to fit their texts. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_COLUMN_EDITOR (korvel_column_editor_get_type())
DECLARE_TYPE(KorvelColumnEditor, korvel_column_editor, KORVEL, COLUMN_EDITOR)

GtkWidget* korvel_column_editor_new();

// Runs the editor until it is closed. On the screen of a parent that is a widget or a screen, else on the
// default screen; modal for the parent's window, if there is one.
void korvel_show_column_editor(gpointer parent);
