// Opening a file as a double click does: a folder in a window (or another process of the program), any other
// file with the default application of its type, or, when the type has none, through the Open With dialog.
// Main thread only.
#pragma once

#include "app/core/model/file.h"

#include <gtk/gtk.h>

// `parent` is a widget, a screen or null; its screen is used. False with the error when the default
// application cannot be started.
bool korvel_file_launch(KorvelFile* file, gpointer parent, GError** error);
