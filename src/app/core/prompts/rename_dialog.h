// The dialog in which the user gives something a new name. Main thread only; each call runs a nested main
// loop, in which the parent may be destroyed.
#pragma once

#include "app/core/model/file.h"

#include <glib.h>

#include <optional>
#include <string>

// Asks for a new text in place of `text`, which starts out selected. None when the user cancels or leaves
// the text as it was.
std::optional<std::string> korvel_dialogs_show_rename_text(gpointer parent, const char* text);

// Asks for a new name of the file and renames it; a failure is shown to the user. Whether it was renamed.
bool korvel_dialogs_show_rename_file(gpointer parent, KorvelFile* file);

// How many characters of a file's name the dialog selects at first: its stem, up to the last "." that is
// not the first character. None for a folder, whose whole name is its stem.
glong korvel_dialogs_rename_selection(const char* name, bool directory);
