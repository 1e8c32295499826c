/*
 * Turns single lines of a settings file into headers or assignments, and values into their written
 * form. Reading trims a value first and undoes its escapes afterwards, so writing must protect
 * blanks at the ends as well as line feeds and backslashes. Both directions share the two tables
 * below, whose positions must correspond.
 */
#include "util/rc/syntax.h"

#include "base/text.h"

#include <optional>

// Each character of the first is written as a backslash and the character below it in the second.
static constexpr std::string_view special_characters = " \\\n\r\t";
static constexpr std::string_view escape_letters = " \\nrt";

static bool ends_in_escape(std::string_view text)
{
    // Backslashes pair up from the left, so an odd number at the end leaves one that escapes what
    // follows: two are one escaped backslash, three leave one over. For text made of backslashes
    // alone, npos + 1 wraps to 0 and all are counted.
    const size_t backslashes = text.size() - (text.find_last_not_of('\\') + 1);
    return backslashes % 2 == 1;
}

static std::string_view trim_value(std::string_view text)
{
    const std::string_view trimmed = trim(text);
    const std::string_view after = text.substr(trimmed.data() + trimmed.size() - text.data());
    // Trimming would tear the blank from a final escape. The one blank after the backslash is put
    // back, so that unescape can turn the pair into a space.
    const bool keeps_one_blank = !after.empty() && after.front() != '\r' && ends_in_escape(trimmed);
    return {trimmed.data(), trimmed.size() + keeps_one_blank};
}

static std::string unescape(std::string_view text)
{
    std::string value;
    for (size_t at = 0; at < text.size(); ++at) {
        // An unknown escape such as \q, or a backslash at the very end, is kept as it stands.
        const bool is_escape = text[at] == '\\' && at + 1 < text.size();
        const size_t letter = is_escape ? escape_letters.find(text[at + 1]) : text.npos;
        if (letter == text.npos) {
            value += text[at];
        } else {
            value += special_characters[letter];
            ++at;
        }
    }
    return value;
}

std::string escape_rc_value(std::string_view value)
{
    // Spaces need a backslash only at the ends, where reading would trim them.
    const std::string_view inner = trim(value);
    const size_t first_kept = value.find_first_not_of(' ');
    // For " a b " the kept range is 1 to 4, so the space at 2 stays plain while those at 0 and 4
    // get a backslash. A value of blanks alone has the end 0, and each is escaped.
    const size_t end_kept = inner.empty() ? 0 : inner.data() + inner.size() - value.data();

    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        const size_t special = special_characters.find(value[at]);
        if (special == value.npos || (value[at] == ' ' && at >= first_kept && at < end_kept))
            text += value[at];
        else
            text += {'\\', escape_letters[special]};
    }
    return text;
}

static std::optional<RcAssignment> parse_assignment(std::string_view line)
{
    const size_t equals = line.find('=', 1);
    if (equals == line.npos)
        return std::nullopt;
    std::string_view key = trim(line.substr(0, equals));
    // Keys of a single character are refused, as is an empty key.
    if (key.size() < 2)
        return std::nullopt;

    std::string_view locale;
    if (key.ends_with(']')) {
        const size_t bracket = key.rfind('[');
        // For "Name[de]" the bracket is at 4 and the size is 8, which gives the 2 characters "de".
        // An empty pair as in "Name[]" makes the line malformed.
        if (bracket == key.npos || bracket + 2 == key.size())
            return std::nullopt;
        locale = key.substr(bracket + 1, key.size() - bracket - 2);
        key = key.substr(0, bracket);
    }
    return RcAssignment{std::string(key), std::string(locale), unescape(trim_value(line.substr(equals + 1)))};
}

std::variant<std::monostate, RcHeader, RcAssignment> parse_rc_line(std::string_view line)
{
    // What follows a null byte is ignored, since the values are later stored as C strings.
    line = line.substr(0, line.find('\0'));
    line.remove_prefix(trim(line).data() - line.data());

    if (line.starts_with('[')) {
        // Text after the first closing bracket is ignored. Without a closing bracket the line is
        // neither kind, even if it contains an equals sign.
        if (const size_t end = line.find(']'); end != line.npos)
            return RcHeader{std::string(line.substr(1, end - 1))};
    } else if (!line.starts_with('#')) {
        if (std::optional<RcAssignment> assignment = parse_assignment(line))
            return std::move(*assignment);
    }
    return {};
}
