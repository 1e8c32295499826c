// The window's status bar: one line that says what the view shows or what is selected, written through the
// write-only property "text". Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_STATUSBAR (korvel_statusbar_get_type())
DECLARE_TYPE(KorvelStatusbar, korvel_statusbar, KORVEL, STATUSBAR)

// A floating widget.
GtkWidget* korvel_statusbar_new();
// Replaces the text that the bar shows in its main context; null shows none.
void korvel_statusbar_set_text(KorvelStatusbar* statusbar, const char* text);
