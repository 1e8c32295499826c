#include "plugins/custom_actions/command.h"

#include "base/shell_line.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool uca_is_plain_word(std::string_view value)
{
    return shell::is_plain_word(value);
}

// Each value a word of its own: where the parameter is in quotes, in quotes of its own.
static void append_values(shell::Line& line, size_t parameter_at, const std::vector<std::string>& values)
{
    const shell::Place place = line.begin_values(line.code_fills_quotes(parameter_at));
    const auto reopen = [](shell::Quote quote) {
        return std::string{shell::quote_character(quote), ' ', shell::quote_character(quote)};
    };
    for (size_t index = 0; index < values.size(); ++index) {
        if (index > 0 && place == shell::Place::whole)
            line.add(reopen(line.quote()));
        else if (index > 0 && place == shell::Place::script_quoted)
            line.add(shell::literal_in(line.quote(), reopen(line.script_quote())));
        else if (index > 0)
            line.add(" ");
        line.add_value(place, values[index]);
    }
}

static std::optional<std::string> local_path(const UcaTarget& target, GError** error)
{
    gchar* path = g_filename_from_uri(target.uri.c_str(), nullptr, error);
    return path ? std::optional(take_string(path)) : std::nullopt;
}

// The values of a parameter: of the first file for a lower-case letter, of every file for a capital.
static std::optional<std::vector<std::string>> values_of(char parameter, std::span<const UcaTarget> targets,
                                                         GError** error)
{
    const auto files =
        g_ascii_isupper(parameter) ? targets : targets.first(std::min<size_t>(targets.size(), 1));
    std::vector<std::string> values;
    for (const UcaTarget& target : files) {
        const char kind = g_ascii_tolower(parameter);
        if (kind == 'n') {
            values.push_back(target.name);
        } else if (kind == 'u') {
            values.push_back(target.uri);
        } else {
            std::optional<std::string> path = local_path(target, error);
            if (!path)
                return std::nullopt;
            values.push_back(kind == 'f' ? *path : path_dirname(*path));
        }
    }
    return values;
}

// A backslash outside single quotes at `at`; returns the index of the last character that it takes.
static size_t append_escape(shell::Line& line, size_t at)
{
    const std::string_view command = line.command();
    // Before a parameter the backslash would take the first character of the value, so it goes.
    if (at + 2 < command.size() && command[at + 1] == '%')
        return at;
    return line.copy_escape(at);
}

std::optional<std::string> uca_expand_command(std::string_view command, std::span<const UcaTarget> targets,
                                              GError** error)
{
    shell::Line line(command);
    for (size_t at = 0; at < command.size(); ++at) {
        if (command[at] == '%' && at + 1 < command.size()) {
            const char parameter = command[++at];
            if (parameter == '%') {
                line.add("%");
            } else if (strchr("fFdDnNuU", parameter)) {
                std::optional<std::vector<std::string>> values = values_of(parameter, targets, error);
                if (!values)
                    return std::nullopt;
                append_values(line, at - 1, *values);
            } else {
                // Any other character goes with the "%", all of its bytes.
                while (at + 1 < command.size() && (command[at + 1] & 0xc0) == 0x80)
                    ++at;
            }
        } else if (command[at] == '\\' && line.quote() != shell::Quote::single) {
            at = append_escape(line, at);
        } else {
            line.copy(at);
        }
    }
    return line.take();
}
