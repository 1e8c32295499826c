// A shell command line on its way from a template, which a user, a desktop file or a thumbnailer
// description wrote, to the shell. The line copies the template and follows its quoting as it goes, so
// that a value put in for a code reads back as itself and nothing else wherever the code stands: bare,
// alone in quotes, or within a longer quoted word that another shell reads as a script, as under
// `sh -c 'cat "%f"'`. Which codes there are, what they give and how several values are joined is the
// caller's. The line owns its text and borrows the template. Any thread.
#pragma once

#include "base/shell_quoting.h"

#include <string>
#include <string_view>

namespace shell {

// Where the values of a code go.
enum class Place {
    // Outside the template's quotes: each value is quoted as one word.
    bare,
    // Alone in the template's quotes: each value as it is, escaped for them.
    whole,
    // Within a longer quoted word, a script for another shell: quoted for that shell too where it needs it.
    script,
    // The same, inside quotes of the script's own: escaped for those as well.
    script_quoted,
};

class Line {
public:
    explicit Line(std::string_view command) : command_(command) {}

    std::string_view command() const { return command_; }
    // The template's quotes that are open, and those of the script within them.
    Quote quote() const { return quote_; }
    Quote script_quote() const { return script_.quote; }

    // Copies the template's character at `at`, following the quotes that it opens and closes.
    void copy(size_t at);
    // Copies a backslash at `at` that the shell takes for an escape, with the character that it escapes
    // (alone when it ends the template); returns the index of the last character taken.
    size_t copy_escape(size_t at);
    // The character as one that the shell takes literally, whatever it means to it.
    void add_literal(char c);
    // Text that stands for itself and opens or closes no quotes: a "%", a number, a variable's value.
    void add(std::string_view text) { text_ += text; }

    // Whether the values of a code of two characters at `at` will be all that its quotes hold: nothing has
    // been written since they opened, and the template closes them right after the code.
    bool code_fills_quotes(size_t at) const;

    // Readies the line for the values of a code, which fills its quotes when `whole`, and tells where they
    // go. A backslash that the script's shell would apply to the first value goes.
    Place begin_values(bool whole);
    // Writes one value as one word for the place; a "$" that the line ends in stays apart from it.
    void add_value(Place place, std::string_view value);

    std::string take() { return std::move(text_); }

private:
    std::string_view command_;
    std::string text_;
    Quote quote_ = Quote::none;
    // Where in the text the quotes that are open began.
    size_t quote_text_start_ = 0;
    // The quoted word as the script's shell reads it, and where in the text the backslash stands that
    // escapes its next character.
    Quoting script_;
    size_t script_escape_at_ = 0;
};

} // namespace shell
