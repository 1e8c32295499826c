// The auxiliary programs that the executable carries, and ways to start a program that accept their names
// wherever an installed program's would do. Any thread, once the table is set.
#pragma once

#include <gdk/gdk.h>

#include <span>
#include <string>

// The first argument by which the executable is told to be one of its internal commands.
inline constexpr const char* internal_command_switch = "--internal-command";

struct InternalCommandEntry {
    const char* name;
    // Like main(), with the command's name as argv[0].
    int (*handler)(int argc, char** argv);
};

// Called at start-up, since the commands belong to higher layers. The table must stay valid.
void internal_command_set_table(std::span<const InternalCommandEntry> table);

const InternalCommandEntry* internal_command_lookup(const char* name);
bool internal_command_exists(const char* name);
// Runs the command in this process and returns its status, or 1000 when there is no such command.
int internal_command_run(const char* name, int argc, char** argv);

// As GLib's spawn functions. A null folder or environment is inherited.
bool internal_command_spawn_sync(std::span<const std::string> argv, GSpawnFlags flags);
bool internal_command_spawn_async(const char* working_directory, std::span<const std::string> argv,
                                  char** environment, GSpawnFlags flags, GPid* pid, GError** error);
// The screen is not looked at: a caller names it in the environment.
bool internal_command_spawn_on_screen(GdkScreen* screen, const char* working_directory,
                                      std::span<const std::string> argv, char** environment,
                                      GSpawnFlags flags, GPid* pid, GError** error);

// What the first word of a command line is.
enum InternalCommandKind { INTERNAL_COMMAND_INTERNAL, INTERNAL_COMMAND_NAME, INTERNAL_COMMAND_PATH };
InternalCommandKind internal_command_classify(const std::string& command_line);

// Runs a line through the shell and waits; true when it exited with 0. The caller quotes what it inserts.
// A plain name is a program in the auxiliary-programs folder, not in the search path.
bool internal_command_system(const std::string& command_line, int niceness);
