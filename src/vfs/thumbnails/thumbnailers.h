// Which program makes the thumbnails of which MIME type, and the command lines that start them. The table
// is gathered from the installed programs that are known to make thumbnails, the internal thumbnailer
// commands, and the thumbnailer description files ("thumbnailers/*.desktop") among the data folders.
// Any thread while the file-system layer is up.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// From a MIME type's name, aliases resolved, to a command template.
using ThumbnailerTable = std::unordered_map<std::string, std::string>;

ThumbnailerTable korvel_vfs_thumbnailers_load();

struct ThumbnailerFields {
    int width;
    int height;
    std::string input;
    std::string output;
    std::string input_uri;
};

// The command line for the shell: "%s" and "%h" give the width and height, "%i", "%o" and "%u" the input
// path, the output path and the input's URI, and "%%" a percent sign; other codes give nothing. The paths
// and the URI reach the program as they are, whatever quotes stand around their codes.
std::string korvel_vfs_thumbnailer_expand(std::string_view command, const ThumbnailerFields& fields);

// "$NAME" and "${NAME}" replaced by the environment's values, and backslash escapes undone.
std::string korvel_vfs_thumbnailer_expand_environment(std::string_view command);
