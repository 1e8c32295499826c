// Command lines in desktop-entry syntax turned into argument vectors, and programs started on a screen.
// Everything that the file manager starts on the user's behalf goes through here. Main thread.
//
// File names and URIs are outside input: they reach a program as whole arguments and never become shell
// syntax, wherever the field code that brings them stands in the command.
#pragma once

#include "vfs/files/path_list.h"

#include <gdk/gdk.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The words of `command` with its field codes filled in from the paths, the icon, the name and the desktop
// file, and with a terminal in front when one is required. With `expand_variables`, "$NAME" and "${NAME}"
// are replaced by the environment's values, and a backslash makes the next character literal.
// None with the error set when a path has no local form or the result does not split by shell rules.
std::optional<std::vector<std::string>> korvel_vfs_exec_parse(const char* command, bool expand_variables,
                                                              std::span<const Ref<KorvelVfsPath>> paths,
                                                              const char* icon, const char* name,
                                                              const char* desktop_file,
                                                              bool requires_terminal, GError** error);

// Starts the program without waiting for it, with DISPLAY naming `screen` and without a startup id. A
// null environment is the process's own; `startup_notify` and `icon` are accepted for callers that have
// them. An internal command in argv[0] runs as this executable.
bool korvel_vfs_exec_on_screen(GdkScreen* screen, const char* working_directory,
                               std::span<const std::string> argv, const std::vector<std::string>* environment,
                               GSpawnFlags flags, bool startup_notify, const char* icon, GError** error);

// Runs the formatted command line and waits for it. A failed run's error output, trimmed, becomes the
// error's message. The caller quotes what it formats in.
bool korvel_vfs_exec_sync(const char* command_fmt, GError** error, ...) G_GNUC_PRINTF(1, 3);

// A program's full path in the search path.
std::optional<std::string> _korvel_vfs_exec_find_program(const char* name);

struct KorvelVfsExecTemplate {
    const char* program;
    const char* words;
};

// The template of a program, by its exact name.
const char* _korvel_vfs_exec_lookup_template(std::span<const KorvelVfsExecTemplate> table,
                                             const char* program);

// The preferred terminal: its full path and the option that makes it run a command.
std::optional<std::pair<std::string, std::string>> _korvel_vfs_exec_terminal();
// Appends the terminal's full path and option; false when there is no terminal.
bool _korvel_vfs_exec_terminal_argv(std::vector<std::string>& argv);
// The same as the text that starts a command line; none when there is no terminal.
std::optional<std::string> _korvel_vfs_exec_terminal_prefix();
