/*
 * Follows the quoting of a command line one character at a time, and writes values so that they
 * stay literal inside the quotes that are open. The state that see() keeps uses the same Quote
 * values that literal_in() and dollar_break() choose by. variable_at() is independent of it and
 * reads the process environment.
 */
#include "base/shell_quoting.h"

#include <glib.h>

#include <algorithm>

namespace shell {

void Quoting::see(char c)
{
    if (escaped) {
        escaped = false;
    } else if (quote == Quote::none) {
        escaped = c == '\\';
        quote = c == '\'' ? Quote::single : c == '"' ? Quote::twin : Quote::none;
    } else if (quote == Quote::single) {
        // A backslash is ordinary inside single quotes, so this branch leaves `escaped` alone.
        quote = c == '\'' ? Quote::none : quote;
    } else {
        escaped = c == '\\';
        quote = c == '"' ? Quote::none : quote;
    }
}

char quote_character(Quote quote)
{
    return quote == Quote::single ? '\'' : '"';
}

std::string literal_in(Quote quote, std::string_view value)
{
    std::string text;
    for (const char c : value) {
        // Nothing can be escaped inside single quotes, so they are closed, an escaped quote is
        // added and they are opened again: it's becomes it'\''s.
        if (quote == Quote::single && c == '\'')
            text += "'\\''";
        else if (quote == Quote::twin && (c == '"' || c == '\\' || c == '$' || c == '`'))
            text += {'\\', c};
        else
            text += c;
    }
    return text;
}

std::string_view dollar_break(std::string_view text, Quote quote)
{
    if (!text.ends_with('$') || quote == Quote::single)
        return "";
    return quote == Quote::twin ? "\"\"" : "''";
}

bool is_plain_word(std::string_view value)
{
    constexpr std::string_view punctuation = "@%+=:,./-_";
    // all_of is true for an empty value, which without quotes would vanish from the line, hence
    // the separate test.
    return !value.empty() && std::ranges::all_of(value, [&](char c) {
        return g_ascii_isalnum(c) || punctuation.find(c) != std::string_view::npos;
    });
}

static bool is_name_character(char c)
{
    return g_ascii_isalnum(c) || c == '_';
}

Variable variable_at(std::string_view text, size_t at)
{
    const bool braced = at + 1 < text.size() && text[at + 1] == '{';
    const size_t start = at + 1 + braced;
    size_t end = start;
    while (end < text.size() && is_name_character(text[end]))
        ++end;
    const char* value =
        end > start ? g_getenv(std::string(text.substr(start, end - start)).c_str()) : nullptr;
    // `end` is one past the name: "${HOME}" at 0 gives end 6 and last 6, its brace; "$HOME" gives
    // 5 and 4; a lone "$" gives 1 and 0.
    return {value, end - 1 + (braced && end < text.size() && text[end] == '}')};
}

} // namespace shell
