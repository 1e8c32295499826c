#include "base/shell_line.h"

#include "base/text.h"

#include <cstring>

namespace shell {

void Line::copy(size_t at)
{
    const char c = command_[at];
    text_ += c;
    if (quote_ == Quote::none && (c == '\'' || c == '"')) {
        quote_ = c == '\'' ? Quote::single : Quote::twin;
        quote_text_start_ = text_.size() - 1;
        script_ = {};
    } else if (quote_ != Quote::none && c == quote_character(quote_)) {
        quote_ = Quote::none;
    } else if (quote_ != Quote::none) {
        if (c == '\\' && !script_.escaped)
            script_escape_at_ = text_.size() - 1;
        script_.see(c);
    }
}

size_t Line::copy_escape(size_t at)
{
    if (at + 1 == command_.size()) {
        text_ += '\\';
        return at;
    }
    const char next = command_[at + 1];
    text_ += command_.substr(at, 2);
    if (quote_ == Quote::twin) {
        // In double quotes only these lose their backslash; before anything else it stays for the script.
        if (!strchr("$`\"\\\n", next)) {
            script_escape_at_ = text_.size() - 2;
            script_.see('\\');
        } else if (next == '\\' && !script_.escaped) {
            script_escape_at_ = text_.size() - 2;
        }
        script_.see(next);
    }
    return at + 1;
}

void Line::add_literal(char c)
{
    const std::string character(1, c);
    if (c == '\\' && !script_.escaped)
        script_escape_at_ = text_.size();
    text_ += quote_ == Quote::none ? shell_quote(character) : literal_in(quote_, character);
    script_.see(c);
}

bool Line::code_fills_quotes(size_t at) const
{
    // Judged by what has been written, not by the template: a backslash that went or a code that gave
    // nothing leaves the quotes as empty as if they had never stood there.
    const size_t after = at + 2;
    return quote_ != Quote::none && text_.size() == quote_text_start_ + 1 && after < command_.size() &&
           command_[after] == quote_character(quote_);
}

Place Line::begin_values(bool whole)
{
    if (quote_ == Quote::none)
        return Place::bare;
    if (script_.escaped) {
        text_.resize(script_escape_at_);
        script_.escaped = false;
    }
    if (whole)
        return Place::whole;
    return script_.quote == Quote::none ? Place::script : Place::script_quoted;
}

void Line::add_value(Place place, std::string_view value)
{
    const std::string word(value);
    switch (place) {
    case Place::bare:
        text_ += std::string(dollar_break(text_, Quote::none)) + shell_quote(word);
        break;
    case Place::whole:
        text_ += literal_in(quote_, word);
        break;
    case Place::script:
        text_ += literal_in(quote_, std::string(dollar_break(text_, Quote::none)) +
                                        (is_plain_word(word) ? word : shell_quote(word)));
        break;
    case Place::script_quoted:
        text_ += literal_in(quote_, std::string(dollar_break(text_, script_.quote)) +
                                        literal_in(script_.quote, word));
        break;
    }
}

} // namespace shell
