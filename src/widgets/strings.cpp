/*
 * Compares, edits and copies strings, and formats times with padding flags of its own. For a time,
 * the format is converted to the locale's encoding, expanded code by code through strftime(), and
 * converted back as a whole.
 */
#include "widgets/strings.h"

#include "base/text.h"

#include <cstring>

bool vek_str_is_equal(const char* a, const char* b)
{
    return g_strcmp0(a, b) == 0;
}

std::string vek_str_elide_underscores(const char* text)
{
    g_return_val_if_fail(text != NULL, std::string());

    std::string result;
    for (; *text; ++text) {
        // The character after a mark is taken as it is, so "__" yields one underscore and "a__b_c"
        // becomes "a_bc". A mark at the very end must leave the loop, or the increment would step
        // past the terminator.
        if (*text == '_' && !*++text)
            break;
        result += *text;
    }
    return result;
}

std::string vek_str_replace(const char* str, const char* pattern, const char* replacement)
{
    g_return_val_if_fail(str != NULL, std::string());
    g_return_val_if_fail(pattern != NULL, std::string());
    g_return_val_if_fail(replacement != NULL, std::string());
    // Inserted text is not searched again, so a replacement may contain the pattern.
    return join(split(str, pattern), replacement);
}

std::vector<std::string> vek_strndupv(const char* const* strv, int num)
{
    g_return_val_if_fail(strv != NULL, std::vector<std::string>());
    g_return_val_if_fail(num >= 0, std::vector<std::string>());
    // Takes exactly `num` entries without looking for a terminating null, so none of them may be
    // null.
    return {strv, strv + num};
}

// Consumes the next character if it is one of `choices`.
static char take_one_of(const char*& format, const char* choices)
{
    // strchr() also finds the terminating null, so without the first test the pointer could move
    // past the end.
    return *format && strchr(choices, *format) ? *format++ : '\0';
}

static std::string format_conversion(char modifier, char conversion, const std::tm* time)
{
    if (!strchr("aAbBcdHIjmMpSUwWxXyYZ", conversion))
        g_warning("vek_strdup_strftime does not support non-standard escape code %%%c", conversion);

    const std::string code = modifier ? std::string{'%', modifier, conversion} : std::string{'%', conversion};
    char buffer[512];
    // strftime() returns 0 when the text does not fit, which gives an empty piece.
    return {buffer, strftime(buffer, sizeof buffer, code.c_str(), time)};
}

static void apply_padding(std::string& piece, char padding, char conversion)
{
    if (!strchr("dHIjmMSUwWyY", conversion))
        g_warning("vek_strdup_strftime does not support modifier for non-numeric escape code %%%c%c", padding,
                  conversion);

    size_t zeros = 0;
    // A zero counts only if a digit follows, so "00" keeps its last one.
    while (piece[zeros] == '0' && g_ascii_isdigit(piece[zeros + 1]))
        ++zeros;
    // "05" becomes "5" with "-" and " 5" with "_".
    piece.replace(0, zeros, padding == '_' ? zeros : 0, ' ');
}

// Expands what follows a "%", and moves `format` past it.
static std::string expand_code(const char*& format, const std::tm* time)
{
    if (take_one_of(format, "%"))
        return "%";

    // The order is fixed: padding, then modifier, then conversion, as in "%-Ey".
    const char padding = take_one_of(format, "-_");
    const char modifier = take_one_of(format, "EO");
    if (!*format && (modifier || padding)) {
        g_warning("Unfinished %%%c modifier passed to vek_strdup_strftime", modifier ? modifier : padding);
        return "";
    }
    if (!*format) {
        g_warning("Trailing %% passed to vek_strdup_strftime");
        return "%";
    }

    const char conversion = *format++;
    std::string piece = format_conversion(modifier, conversion, time);
    if (padding)
        apply_padding(piece, padding, conversion);
    return piece;
}

std::optional<std::string> vek_strdup_strftime(const char* format, const std::tm* time)
{
    g_return_val_if_fail(format != NULL, std::nullopt);
    g_return_val_if_fail(time != NULL, std::nullopt);

    // strftime() writes in the locale's encoding, so the literal text around the codes must be in
    // it too.
    const auto local_format = take_optional_string(g_locale_from_utf8(format, -1, nullptr, nullptr, nullptr));
    if (!local_format)
        return std::nullopt;

    std::string text;
    for (const char* rest = local_format->c_str(); *rest;) {
        if (take_one_of(rest, "%"))
            text += expand_code(rest, time);
        else
            text += *rest++;
    }
    return take_optional_string(g_locale_to_utf8(text.c_str(), -1, nullptr, nullptr, nullptr));
}
