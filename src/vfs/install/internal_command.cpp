/*
 * Starts programs while treating the names in a registered table as programs too: such a name
 * becomes a call of this executable with internal_command_switch ahead of it. The spawn functions
 * make that change to an argument vector in resolve_argv(), internal_command_system() to a shell
 * line in resolve_line(). internal_command_run() is the other end and calls the handler in the
 * current process. The table is shared without a lock, so it has to be set before the first
 * lookup.
 */
#include "vfs/install/internal_command.h"

#include "base/text.h"
#include "vfs/install/prefix.h"

#include <algorithm>

#include <unistd.h>

// Above the 0 to 255 that a process can exit with, so that it cannot be taken for an ordinary exit
// status.
static constexpr int unknown_command_status = 1000;

// A view of the caller's array, not a copy. Until it is set it is empty, and every name counts as
// unknown.
static std::span<const InternalCommandEntry> commands;

void internal_command_set_table(std::span<const InternalCommandEntry> table)
{
    commands = table;
}

// Compares whole names, and the first of two equal ones wins. The result points into the
// registered table, so the caller must not free it.
const InternalCommandEntry* internal_command_lookup(const char* name)
{
    g_return_val_if_fail(name != NULL, nullptr);
    const auto found = std::ranges::find(commands, std::string_view(name), &InternalCommandEntry::name);
    return found == commands.end() ? nullptr : &*found;
}

bool internal_command_exists(const char* name)
{
    return internal_command_lookup(name) != nullptr;
}

int internal_command_run(const char* name, int argc, char** argv)
{
    const InternalCommandEntry* command = internal_command_lookup(name);
    return command ? command->handler(argc, argv) : unknown_command_status;
}

// The vector to hand to the system. It borrows from `argv`.
static std::vector<gchar*> resolve_argv(std::span<const std::string> argv)
{
    std::vector<gchar*> resolved = borrow_strv(argv);
    // With "foo" in the table, {"foo", "-x"} becomes {own path, "--internal-command", "foo",
    // "-x"}. The name stays in, since the handler expects it as its argv[0].
    if (internal_command_exists(resolved.front())) {
        resolved.insert(resolved.begin(), {const_cast<gchar*>(extra_resource_get_self_path()),
                                           const_cast<gchar*>(internal_command_switch)});
    }
    return resolved;
}

// True means that the program could be started and was waited for. Its exit status is not asked
// for, so a program that failed gives true as well.
bool internal_command_spawn_sync(std::span<const std::string> argv, GSpawnFlags flags)
{
    g_return_val_if_fail(!argv.empty(), false);
    return g_spawn_sync(nullptr, resolve_argv(argv).data(), nullptr, flags, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr);
}

bool internal_command_spawn_async(const char* working_directory, std::span<const std::string> argv,
                                  char** environment, GSpawnFlags flags, GPid* pid, GError** error)
{
    g_return_val_if_fail(!argv.empty(), false);
    return g_spawn_async(working_directory, resolve_argv(argv).data(), environment, flags, nullptr, nullptr,
                         pid, error);
}

bool internal_command_spawn_on_screen(GdkScreen*, const char* working_directory,
                                      std::span<const std::string> argv, char** environment,
                                      GSpawnFlags flags, GPid* pid, GError** error)
{
    return internal_command_spawn_async(working_directory, argv, environment, flags, pid, error);
}

InternalCommandKind internal_command_classify(const std::string& command_line)
{
    // Only a space ends the first word, and quotes are not interpreted. Without a space find()
    // gives npos, and substr() takes the whole line.
    const std::string program = command_line.substr(0, command_line.find(' '));
    if (internal_command_exists(program.c_str()))
        return INTERNAL_COMMAND_INTERNAL;
    return program.starts_with('/') || program.starts_with('.') ? INTERNAL_COMMAND_PATH
                                                                : INTERNAL_COMMAND_NAME;
}

// Only the folder or the executable's path is quoted; the line itself stays open to the shell,
// which splits it into arguments. "tool -a" becomes the quoted auxiliary folder followed by "/tool
// -a".
static std::string resolve_line(const std::string& command_line)
{
    switch (internal_command_classify(command_line)) {
    case INTERNAL_COMMAND_INTERNAL:
        return shell_quote(extra_resource_get_self_path()) + " " + internal_command_switch + " " +
               command_line;
    case INTERNAL_COMMAND_NAME:
        return shell_quote(extra_resource_get_install_dir(EXTRA_RESOURCE_LIBEXECDIR)) + "/" + command_line;
    default:
        return command_line;
    }
}

// Runs between fork and exec. A priority that cannot be changed is no reason not to run.
static void add_niceness(gpointer niceness)
{
    // nice() adds to the niceness inherited from this process, so 0 leaves it as it is.
    [[maybe_unused]] const int priority = nice(GPOINTER_TO_INT(niceness));
}

bool internal_command_system(const std::string& command_line, int niceness)
{
    const std::string argv[] = {"/bin/sh", "-c", resolve_line(command_line)};
    int status = 0;
    // Two things must hold: the shell could be started, and it ended normally with status 0. Death
    // by a signal gives false.
    return g_spawn_sync(nullptr, borrow_strv(argv).data(), nullptr, G_SPAWN_DEFAULT, add_niceness,
                        GINT_TO_POINTER(niceness), nullptr, nullptr, &status, nullptr) &&
           g_spawn_check_wait_status(status, nullptr);
}
