// The one dialog through which failures reach the user. Main thread only.
#pragma once

#include <glib.h>

// Shows a modal error message over `parent` (a widget, a screen or null) and returns when it is closed.
// The formatted text names the failed action, the error's message, when there is an error, says why; a
// full stop follows each, so neither ends with one. Texts that come from outside, such as file names, go
// in as arguments, never as the format.
void korvel_dialogs_show_error(gpointer parent, const GError* error, const char* format, ...)
    G_GNUC_PRINTF(3, 4);
