// The text of the drag target "text/uri-list": one URI a line, each ended by CR LF, as other programs read
// it. The text is made on any thread; drag data is set on the main thread.
#pragma once

#include "vfs/files/path_list.h"

#include <gtk/gtk.h>

#include <string>

std::string korvel_uri_list_to_string(const KorvelVfsPathList& paths);

// Sets the drag data, of whichever target it asks for, to that text as 8-bit data.
void korvel_uri_list_set_selection(GtkSelectionData* data, const KorvelVfsPathList& paths);
