// The program's help pages: HTML files below the installation's data folder, in "doc/Bravolen/html/", one
// folder a language, shown in the user's web browser. Main thread only.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

// The files in which a page is looked for under `locale`, best first: for the whole locale name, for its
// language alone (the part before the first "_"), and for "C".
std::vector<std::string> korvel_help_candidates(const std::string& data_folder, const std::string& locale,
                                                const std::string& page);

// The first candidate that can be read, or none.
std::optional<std::string> korvel_help_lookup(const std::string& data_folder, const std::string& locale,
                                              const std::string& page);

// Shows a help file, at an anchor if one is given, with the preferred web browser on the parent's screen.
// A browser that cannot be started is shown as an error.
void korvel_help_open(gpointer parent, const std::string& file, const char* anchor);

// Opens a page ("index" when null), at an anchor if one is given, on the parent's screen. A page that is
// missing in every language is logged as a critical.
void korvel_dialogs_show_help(gpointer parent, const char* page, const char* anchor);
