// The dialog that tells what the program is, its version, its licence and who translated it. Main thread
// only.
#pragma once

#include <glib.h>

// Runs the dialog over `parent` (a widget, a screen or null) with the formatted comment, until it is closed.
void korvel_dialogs_show_about(gpointer parent, const char* program_name, const char* format, ...)
    G_GNUC_PRINTF(3, 4);
