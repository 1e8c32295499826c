/*
 * Converts between a program's path and the command text that runs it, quoting before it doubles
 * "%" and undoing both on the way back.
 */
#include "app/dialogs/open_with/command.h"

#include "base/owned.h"

#include <glib.h>

#include <cstring>
#include <string_view>

static bool is_plain(const char* path)
{
    // An empty path is not plain, so it gets quoted and still forms a word.
    return *path &&
           std::strspn(path, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-,=:@") ==
               std::strlen(path);
}

static std::string replace_all(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text; otherwise "%" to "%%" would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string korvel_chooser_command_from_path(const char* path)
{
    const std::string quoted =
        is_plain(path) ? std::string(path) : Owned<char, g_free>(g_shell_quote(path)).get();
    return replace_all(quoted, "%", "%%");
}

std::optional<std::string> korvel_chooser_command_program(const char* command)
{
    int argc = 0;
    char** argv = nullptr;
    if (!g_shell_parse_argv(command, &argc, &argv, nullptr))
        return std::nullopt;
    std::string program = replace_all(argv[0], "%%", "%");
    g_strfreev(argv);
    return program;
}
