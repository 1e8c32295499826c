/*
 * Replaces text in names in two independent ways. The plain way walks the text character by
 * character, asks at each place for the byte length of an occurrence, and copies either the
 * replacement or the one character. The regular expression way compiles a pattern once, and each
 * replacement then runs it, keeps the offsets in a Match, expands the references against them and
 * joins the text before, the expansion and the text after. Offsets are in bytes throughout.
 */
#include "plugins/renamers/search.h"

#include "base/i18n.h"
#include "base/text.h"

#include <glib.h>

#include <vector>

// The whole match and up to 29 groups.
static constexpr size_t match_slots = 30;

// The step is read from the lead byte alone, so a character cut off at the end would lead past the
// text; the minimum keeps the result usable as an offset.
static size_t next_character(std::string_view text, size_t at)
{
    return std::min<size_t>(g_utf8_next_char(text.data() + at) - text.data(), text.size());
}

// Upper-casing maps one code point to one code point, so "ß" does not equal "SS".
static bool same_character(gunichar a, gunichar b, bool case_sensitive)
{
    return a == b || (!case_sensitive && g_unichar_toupper(a) == g_unichar_toupper(b));
}

// The length in bytes of the occurrence of the pattern at `at`; 0 when there is none.
static size_t match_at(std::string_view text, size_t at, std::string_view pattern, bool case_sensitive)
{
    // Text and pattern advance separately, because characters that are equal without regard to
    // case can differ in size: "ı" takes two bytes and matches the one-byte "i". The length
    // returned is therefore the text's, not the pattern's.
    size_t position = at;
    for (size_t p = 0; p < pattern.size(); p = next_character(pattern, p)) {
        if (position >= text.size() || !same_character(g_utf8_get_char(text.data() + position),
                                                       g_utf8_get_char(pattern.data() + p), case_sensitive))
            return 0;
        position = next_character(text, position);
    }
    return position - at;
}

std::string sbr_replace_all(std::string_view text, std::string_view pattern, std::string_view replacement,
                            bool case_sensitive)
{
    if (pattern.empty())
        return std::string(text);
    std::string result;
    // The search goes on behind each occurrence in the original text, so a replacement that
    // contains the pattern is not replaced again. Replacing "aa" by "b" in "aaa" matches at 0,
    // goes on at 2 and gives "ba".
    for (size_t position = 0; position < text.size();) {
        if (const size_t length = match_at(text, position, pattern, case_sensitive)) {
            result += replacement;
            position += length;
        } else {
            const size_t next = next_character(text, position);
            result += text.substr(position, next - position);
            position = next;
        }
    }
    return result;
}

static std::string compiler_message(int code, const regex_t* regex)
{
    // With no buffer, regerror() returns the size that the message needs, including its final zero
    // byte.
    const size_t size = regerror(code, regex, nullptr, 0);
    std::vector<char> buffer(size > 0 ? size : 256);
    regerror(code, regex, buffer.data(), buffer.size());
    std::string message = take_string(g_locale_to_utf8(buffer.data(), -1, nullptr, nullptr, nullptr));
    return message.empty() ? _("Invalid regular expression") : message;
}

std::unique_ptr<SbrRegex> SbrRegex::compile(const std::string& pattern, bool case_sensitive,
                                            std::string& message)
{
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<SbrRegex> expression(new SbrRegex);
    const int flags = REG_EXTENDED | (case_sensitive ? 0 : REG_ICASE);
    // On failure compiled_ stays false, so the destructor leaves alone a regex_t that regcomp()
    // did not set up. The message is made first, while the expression still exists.
    if (const int code = regcomp(&expression->regex_, pattern.c_str(), flags); code != 0) {
        message = compiler_message(code, &expression->regex_);
        return nullptr;
    }
    expression->compiled_ = true;
    return expression;
}

SbrRegex::~SbrRegex()
{
    if (compiled_)
        regfree(&regex_);
}

namespace {

// The slots of one search in the text that it searched.
struct Match {
    // A view: the searched text must outlive the match and all that its methods return.
    std::string_view text;
    regmatch_t slots[match_slots];

    // An offset of -1 marks a group that took no part in the match.
    std::string_view slot(size_t index) const
    {
        if (index >= match_slots || slots[index].rm_so < 0)
            return {};
        return text.substr(slots[index].rm_so, slots[index].rm_eo - slots[index].rm_so);
    }

    // Goes by number, not by place in the text: for "(a)|(b)" on "b", group 1 is unset and group 2
    // is returned. Stops before slot 0, so the whole match never counts as a group. A group that
    // matched nothing but took part still counts.
    std::string_view highest_group() const
    {
        for (size_t index = match_slots - 1; index > 0; --index) {
            if (slots[index].rm_so >= 0)
                return slot(index);
        }
        return {};
    }

    std::string_view before() const { return text.substr(0, slots[0].rm_so); }
    std::string_view after() const { return text.substr(slots[0].rm_eo); }
};

} // namespace

// The result points into the searched text or into `name`, so the caller must copy it while both
// exist. One digit names groups 0 to 9, and 0 is the whole match; higher groups are reached only
// by '+'.
static std::string_view reference(const Match& match, std::string_view name, char introducer)
{
    if (name.size() != 1)
        return {};
    const char c = name[0];
    if (c == '&')
        return match.slot(0);
    if (c == '`')
        return match.before();
    if (c == '\'')
        return match.after();
    if (c == '+')
        return match.highest_group();
    if (g_ascii_isdigit(c))
        return match.slot(c - '0');
    if (c == introducer)
        return name;
    return {};
}

static std::string expand(std::string_view replacement, const Match& match)
{
    std::string result;
    for (size_t position = 0; position < replacement.size();) {
        const char c = replacement[position];
        // An introducer at the very end has nothing to refer to and stays as it is. With groups
        // "a" and "b", "$2-$1$" gives "b-a$".
        if ((c != '$' && c != '\\') || position + 1 == replacement.size()) {
            result += c;
            ++position;
            continue;
        }
        // The reference is named by one whole character, so that dropping an unknown one splits none.
        const size_t end = next_character(replacement, position + 1);
        result += reference(match, replacement.substr(position + 1, end - position - 1), c);
        position = end;
    }
    return result;
}

// For example, "([a-z]+)_([0-9]+)" with "$2_$1" turns "img_12" into "12_img". Any failure of
// regexec(), not just a missing match, returns the text as it was.
std::string SbrRegex::replace_first(const std::string& text, std::string_view replacement) const
{
    Match match{text};
    if (regexec(&regex_, text.c_str(), match_slots, match.slots, 0) != 0)
        return text;
    std::string result = std::string(match.before()).append(expand(replacement, match)).append(match.after());
    if (!g_utf8_validate(result.data(), result.size(), nullptr))
        return text;
    return result;
}
