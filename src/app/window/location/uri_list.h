// The text of the drag target "text/uri-list": one URI a line, each ended by CR LF. Any thread.
#pragma once

#include "vfs/files/path_list.h"

#include <string>

std::string korvel_uri_list_to_string(const KorvelVfsPathList& paths);
