/*
 * Works out new names from old ones, in functions that keep no state between calls. Offsets and
 * lengths count characters while a std::string_view counts bytes, so a position goes through
 * sbr_position_in and then byte_at before the text is cut. Where a rule cannot be applied, because
 * a position lies outside the text or a start does not suit its mode, the old text comes back
 * unchanged.
 */
#include "plugins/renamers/rules.h"

#include "base/text.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

static guint64 length_of(std::string_view text)
{
    return g_utf8_strlen(text.data(), text.size());
}

// The byte at which the character at `position` begins; the end of the text for a position at or past it.
static size_t byte_at(std::string_view text, guint64 position)
{
    // In "né", position 1 is byte 1 and position 2 is byte 3, the end.
    const char* character = text.data();
    const char* end = text.data() + text.size();
    for (; position > 0 && character < end; --position)
        character = g_utf8_next_char(character);
    // A cut-off last character can carry the step beyond the end; substr would throw for such a
    // value.
    return std::min<size_t>(character - text.data(), text.size());
}

static void append_character(std::string& text, gunichar character)
{
    // g_unichar_to_utf8 writes up to 6 bytes, adds no terminator and returns their count.
    char bytes[6];
    text.append(bytes, g_unichar_to_utf8(character, bytes));
}

guint64 sbr_position_in(SbrPosition position, guint64 length)
{
    // An offset from the right that exceeds the length wraps round to a huge unsigned number, so
    // callers detect it by comparing with the length: 5 from the right of 3 characters comes out
    // far above 3.
    return position.mode == KORVEL_SBR_OFFSET_MODE_LEFT ? position.offset : length - position.offset;
}

std::string sbr_remove_characters(std::string_view text, SbrPosition start, SbrPosition end)
{
    const guint64 length = length_of(text);
    const guint64 from = sbr_position_in(start, length);
    const guint64 to = sbr_position_in(end, length);
    // In "holiday", 1 from the left to 2 from the right means 1 to 5 and leaves "hay". The start
    // needs no range test of its own: if it lies past the text, then the end is either not behind
    // it or outside too.
    if (from >= to || to > length)
        return std::string(text);
    return std::string(text.substr(0, byte_at(text, from))).append(text.substr(byte_at(text, to)));
}

// Offsets from the back count down from the largest offset, so they compare in reverse order.
static guint64 order_key(SbrPosition position)
{
    // 2 from the left gives 2 and 3 from the right gives 4294967292, so a start on the left and an
    // end on the right pass for ordinary offsets, whatever the length of a name.
    return position.mode == KORVEL_SBR_OFFSET_MODE_LEFT ? position.offset : G_MAXUINT - position.offset;
}

bool sbr_removal_is_valid(SbrPosition start, SbrPosition end)
{
    return order_key(end) > order_key(start);
}

// The text with `insertion` at character `position`, which lies within it, after skipping `skipped`
// characters from there.
static std::string splice(std::string_view text, guint64 position, std::string_view insertion,
                          guint64 skipped)
{
    const size_t head = byte_at(text, position);
    const std::string_view rest = text.substr(head);
    return std::string(text.substr(0, head)).append(insertion).append(rest.substr(byte_at(rest, skipped)));
}

std::string sbr_insert_text(std::string_view text, std::string_view insertion, SbrPosition at,
                            KorvelSbrInsertMode mode)
{
    const guint64 length = length_of(text);
    const guint64 position = sbr_position_in(at, length);
    // A position equal to the length is allowed and appends.
    if (insertion.empty() || position > length)
        return std::string(text);
    // Overwriting with "XY" at 1 turns "abcdef" into "aXYdef"; inserting gives "aXYbcdef". If
    // fewer characters remain than are to be skipped, byte_at stops at the end and the name grows.
    const guint64 skipped = mode == KORVEL_SBR_INSERT_MODE_OVERWRITE ? length_of(insertion) : 0;
    return splice(text, position, insertion, skipped);
}

std::string sbr_format_time(const std::string& format, gint64 time)
{
    // strftime works in the locale's encoding, so the format is converted on the way in and the
    // result on the way out.
    const std::string locale_format =
        take_string(g_locale_from_utf8(format.c_str(), -1, nullptr, nullptr, nullptr));
    if (locale_format.empty())
        return {};
    const time_t seconds = time;
    struct tm broken_down;
    if (!localtime_r(&seconds, &broken_down))
        return {};
    char buffer[1024];
    const size_t length = strftime(buffer, sizeof buffer, locale_format.c_str(), &broken_down);
    // strftime also returns 0 when the text does not fit, and the buffer's contents are then
    // undefined.
    if (length == 0)
        return {};
    return take_string(g_locale_to_utf8(buffer, length, nullptr, nullptr, nullptr));
}

std::string sbr_insert_time(std::string_view text, const std::string& format, SbrPosition at, gint64 time)
{
    const guint64 length = length_of(text);
    const guint64 position = sbr_position_in(at, length);
    // A time of 0 counts as no time and leaves the name alone.
    if (format.empty() || time == 0 || position > length)
        return std::string(text);
    return splice(text, position, sbr_format_time(format, time), 0);
}

static std::string camel_case(std::string_view text)
{
    std::string result;
    bool word_start = true;
    for (const char* c = text.data(); c < text.data() + text.size(); c = g_utf8_next_char(c)) {
        gunichar character = g_utf8_get_char(c);
        if (g_unichar_isspace(character)) {
            // Only white space opens a new word, so "2nd old-song" becomes "2Nd Old-song".
            word_start = true;
        } else if (word_start && g_unichar_isalpha(character)) {
            character = g_unichar_toupper(character);
            word_start = false;
        } else {
            // A digit or a sign keeps the word open for its first letter.
            character = g_unichar_tolower(character);
        }
        append_character(result, character);
    }
    return result;
}

std::string sbr_change_case(std::string_view text, KorvelSbrCaseRenamerMode mode)
{
    switch (mode) {
    case KORVEL_SBR_CASE_RENAMER_MODE_LOWER:
        return take_string(g_utf8_strdown(text.data(), text.size()));
    case KORVEL_SBR_CASE_RENAMER_MODE_UPPER:
        return take_string(g_utf8_strup(text.data(), text.size()));
    case KORVEL_SBR_CASE_RENAMER_MODE_CAMEL:
        return camel_case(text);
    }
    return std::string(text);
}

// The start as the C library reads a decimal number, provided that it reads all of it.
static std::optional<unsigned long> decimal_start(const std::string& start)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(start.c_str(), &end, 10);
    // Rejects an empty start, where nothing was read, and one such as "12a", where reading stopped
    // early.
    if (end == start.c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

static bool is_letter_start(const std::string& start)
{
    return start.size() == 1 && g_ascii_isalpha(start[0]);
}

bool sbr_numbering_is_valid(KorvelSbrNumberMode mode, const std::string& start)
{
    return mode == KORVEL_SBR_NUMBER_MODE_ABC ? is_letter_start(start) : decimal_start(start).has_value();
}

static std::optional<std::string> number_of(guint index, KorvelSbrNumberMode mode, const std::string& start)
{
    if (mode == KORVEL_SBR_NUMBER_MODE_ABC) {
        if (!is_letter_start(start))
            return std::nullopt;
        const char last = g_ascii_islower(start[0]) ? 'z' : 'Z';
        // Letters stop at the end of the alphabet: from "y", indexes 0, 1 and 2 give y, z and z.
        return std::string(1, char(std::min<guint64>(guint64(start[0]) + index, last)));
    }
    const std::optional<unsigned long> first = decimal_start(start);
    if (!first)
        return std::nullopt;
    // The number has at least as many digits as the mode shows: 1, 01, 001 or 0001.
    const int width = int(mode) + 1;
    // The width comes from the mode's numeric value, so reordering the enum would change the
    // padding. With width 3, start "9" and index 1 give "010".
    return strprintf("%0*u", width, guint32(*first + index));
}

std::string sbr_number(std::string_view text, guint index, const SbrNumbering& numbering)
{
    const std::optional<std::string> number = number_of(index, numbering.mode, numbering.start);
    if (!number)
        return std::string(text);
    const std::string old_name(text);
    // For "song", number 3 and text ". ", the cases give "song. 3", "3. song", ". 3" and "3. " in
    // this order.
    switch (numbering.text_mode) {
    case KORVEL_SBR_TEXT_MODE_OTN:
        return old_name + numbering.text + *number;
    case KORVEL_SBR_TEXT_MODE_NTO:
        return *number + numbering.text + old_name;
    case KORVEL_SBR_TEXT_MODE_TN:
        return numbering.text + *number;
    case KORVEL_SBR_TEXT_MODE_NT:
        return *number + numbering.text;
    }
    return old_name;
}
