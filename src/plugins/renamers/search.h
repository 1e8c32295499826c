// The rule of the search-and-replace renamer: a plain text replaced wherever it occurs, or the first match of
// a POSIX extended regular expression replaced by a text that may refer to the match. Texts are UTF-8. Any
// thread; one expression is used on one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <regex.h>

// Every occurrence of `pattern`, from left to right and without overlaps, replaced. Characters are equal
// when their code points are, or, without `case_sensitive`, their upper-case forms. Unchanged for an empty
// pattern.
std::string sbr_replace_all(std::string_view text, std::string_view pattern, std::string_view replacement,
                            bool case_sensitive);

class SbrRegex {
public:
    // None when the pattern is not a valid expression; `message` then says why, in UTF-8.
    static std::unique_ptr<SbrRegex> compile(const std::string& pattern, bool case_sensitive,
                                             std::string& message);

    SbrRegex(const SbrRegex&) = delete;
    SbrRegex& operator=(const SbrRegex&) = delete;
    ~SbrRegex();

    // The text with its first match replaced. In the replacement, '$' or '\' followed by '&' stands for the
    // match, by '`' for the text before it, by an apostrophe for the text after it, by a digit for that
    // group, by '+' for the highest group that matched, and by itself for itself; with any other character
    // both go. A group that did not match gives nothing. Unchanged without a match, or when the result is
    // not valid UTF-8 (a pattern can split a character where the locale's encoding is not UTF-8).
    std::string replace_first(const std::string& text, std::string_view replacement) const;

private:
    SbrRegex() = default;

    regex_t regex_;
    bool compiled_ = false;
};
