// Opening a URI: a local file with the default application of its type, any other with the user's
// preferred program for its scheme, as "yolm4/helpers.rc" names it or as the first of a built-in list that
// is installed. Main thread.
#pragma once

#include "vfs/files/info.h"

#include <gdk/gdk.h>

#include <optional>
#include <string>

// The program for a URI scheme ("http", "mailto") or for a category ("WebBrowser", "MailReader",
// "TerminalEmulator"); none when there is none. The flag, when given, is set to false: the answer is
// never a desktop id.
std::optional<std::string> korvel_vfs_get_default_protocol_handler(const char* protocol, bool* is_desktop_id);

// Opens a local file by its "file:" URI or path with the default application of its type: 1 when that was
// started, 2 when the type has no default application, 0 with the error set when the file cannot be
// opened. A null info is read for the file.
int korvel_vfs_mime_handler_default_exec(const char* URI, KorvelVfsInfo* info, GdkScreen* screen,
                                         GError** error);

// Opens any URI; a null scheme is read from the URI. For a local file, the answer of the default exec
// above is passed on.
int korvel_vfs_mime_open_URI_as(const char* URI, GdkScreen* screen, const char* scheme);
int korvel_vfs_mime_open_URI(const char* URI, GdkScreen* screen);

// Starts the program on the URI, inside a terminal for the programs that need one, and with its mail
// composer's arguments for a "mailto:" URI.
bool _korvel_vfs_exec_protocol_program(GdkScreen* screen, const char* program, const char* URI);
