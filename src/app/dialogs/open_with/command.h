// The custom command of the Open With dialog as text: what a chosen program's path becomes in it, and
// which program a typed command names. Plain functions, for any thread.
#pragma once

#include <optional>
#include <string>

// The path as a command line that runs it: quoted for the shell when it holds anything but plain
// characters, and with each "%" doubled so that none is taken for a field code.
std::string korvel_chooser_command_from_path(const char* path);

// The command's first word by shell rules, with doubled "%" made single again; none when the command
// does not split.
std::optional<std::string> korvel_chooser_command_program(const char* command);
