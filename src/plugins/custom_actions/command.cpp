#include "plugins/custom_actions/command.h"

#include "base/shell_quoting.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

using shell::literal_in;
using shell::Quote;
using shell::quote_character;
using ShellQuoting = shell::Quoting;

namespace {

// The line on its way to the shell, with the quoting of the command that it has copied so far.
struct Line {
    std::string_view command;
    std::string text;
    Quote quote = Quote::none;
    // Where in `text` the quotes that are open began.
    size_t quote_start = 0;
    // The quoted word as a shell that is handed it as a script reads it, and where in `text` a backslash
    // that escapes its next character stands.
    ShellQuoting inner;
    size_t inner_escape_at = 0;
};

} // namespace

bool uca_is_plain_word(std::string_view value)
{
    return shell::is_plain_word(value);
}

static void append_values(Line& line, size_t parameter_at, const std::vector<std::string>& values)
{
    const std::string_view command = line.command;
    const bool alone = line.quote != Quote::none && line.text.size() == line.quote_start + 1 &&
                       parameter_at + 2 < command.size() &&
                       command[parameter_at + 2] == quote_character(line.quote);
    // A backslash that the inner shell would apply to the first character of the value goes.
    if (line.quote != Quote::none && line.inner.escaped) {
        line.text.resize(line.inner_escape_at);
        line.inner.escaped = false;
    }
    const std::string reopen = {quote_character(line.quote), ' ', quote_character(line.quote)};
    // A "$" that the command puts right before the first value keeps to itself.
    const auto after = [&](Quote quote) { return std::string(shell::dollar_break(line.text, quote)); };
    for (size_t index = 0; index < values.size(); ++index) {
        const std::string& value = values[index];
        if (line.quote == Quote::none) {
            line.text += (index ? " " : after(Quote::none)) + shell_quote(value);
        } else if (alone) {
            // Each value a word of its own, in quotes of its own.
            line.text += (index ? reopen : "") + literal_in(line.quote, value);
        } else if (line.inner.quote != Quote::none) {
            const std::string inner_reopen = {quote_character(line.inner.quote), ' ',
                                              quote_character(line.inner.quote)};
            line.text += literal_in(line.quote, (index ? inner_reopen : after(line.inner.quote)) +
                                                    literal_in(line.inner.quote, value));
        } else {
            line.text += (index ? " " : "") +
                         literal_in(line.quote, (index ? "" : after(Quote::none)) +
                                                    (uca_is_plain_word(value) ? value : shell_quote(value)));
        }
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

// Copies one character of the command, following its quotes.
static void append_character(Line& line, size_t at)
{
    const char c = line.command[at];
    line.text += c;
    if (line.quote == Quote::none && (c == '\'' || c == '"')) {
        line.quote = c == '\'' ? Quote::single : Quote::twin;
        line.quote_start = line.text.size() - 1;
        line.inner = {};
    } else if (line.quote != Quote::none && c == quote_character(line.quote)) {
        line.quote = Quote::none;
    } else if (line.quote != Quote::none) {
        if (c == '\\' && !line.inner.escaped)
            line.inner_escape_at = line.text.size() - 1;
        line.inner.see(c);
    }
}

// A backslash outside single quotes at `at`; returns the index of the last character that it takes.
static size_t append_escape(Line& line, size_t at)
{
    const std::string_view command = line.command;
    // Before a parameter the backslash would take the first character of the value, so it goes.
    if (at + 2 < command.size() && command[at + 1] == '%')
        return at;
    if (at + 1 == command.size()) {
        line.text += '\\';
        return at;
    }
    const char next = command[at + 1];
    line.text += command.substr(at, 2);
    if (line.quote == Quote::twin) {
        // In double quotes only these lose their backslash; before anything else it stays for the script.
        if (!strchr("$`\"\\\n", next)) {
            line.inner_escape_at = line.text.size() - 2;
            line.inner.see('\\');
        } else if (next == '\\' && !line.inner.escaped) {
            line.inner_escape_at = line.text.size() - 2;
        }
        line.inner.see(next);
    }
    return at + 1;
}

std::optional<std::string> uca_expand_command(std::string_view command, std::span<const UcaTarget> targets,
                                              GError** error)
{
    Line line{command};
    for (size_t at = 0; at < command.size(); ++at) {
        if (command[at] == '%' && at + 1 < command.size()) {
            const char parameter = command[++at];
            if (parameter == '%') {
                line.text += '%';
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
        } else if (command[at] == '\\' && line.quote != Quote::single) {
            at = append_escape(line, at);
        } else {
            append_character(line, at);
        }
    }
    return std::move(line.text);
}
