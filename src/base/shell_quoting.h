// Reading and writing the quoting of a shell's command line, and reading the variables that it names, for
// code that puts values into a line that the user or a desktop file wrote, so that each value reads back
// as itself and nothing else. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace shell {

enum class Quote { none, single, twin };

// The quoting of a text as a shell reads it, character by character.
struct Quoting {
    Quote quote = Quote::none;
    bool escaped = false;

    void see(char c);
};

char quote_character(Quote quote);

// Text that the shell, inside the quotes that are open, reads as `value` and nothing else.
std::string literal_in(Quote quote, std::string_view value);

// What goes between text that ends in "$" and a value that follows it, inside the given quotes, so that
// the two never read as one expansion: "$HOME" or, in shells that have them, quotes of the "$'\n'" kind,
// which would read escapes in the value. An empty pair of quotes, which means nothing else there; nothing
// when the text ends otherwise, or in single quotes, where "$" is an ordinary character.
std::string_view dollar_break(std::string_view text, Quote quote);

// Whether the value reads as itself without any quotes: letters, digits and "@%+=:,./-_".
bool is_plain_word(std::string_view value);

// A reference to an environment variable at the "$" at `at`, "$NAME" or "${NAME}" with a name of letters,
// digits and "_": the variable's value, borrowed from the environment (none when it is unset or the name
// is empty), and the index of the reference's last character.
struct Variable {
    const char* value;
    size_t last;
};
Variable variable_at(std::string_view text, size_t at);

} // namespace shell
