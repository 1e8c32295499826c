// The rules of the renamers that cut, insert, date, change case and number: plain functions of one name
// part and the settings. Texts are UTF-8, and positions count characters, not bytes. Any thread.
#pragma once

#include "plugins/renamers/enums.h"

#include <glib.h>

#include <string>
#include <string_view>

// An offset counted from one end of a name part.
struct SbrPosition {
    guint offset;
    KorvelSbrOffsetMode mode;
};

// Where the position lies in a text of `length` characters. The arithmetic is unsigned, so an offset from
// the back that exceeds the length lies past any text.
guint64 sbr_position_in(SbrPosition position, guint64 length);

// Without the characters from `start` up to `end`; unchanged unless start < end <= length.
std::string sbr_remove_characters(std::string_view text, SbrPosition start, SbrPosition end);
// Whether the two positions can remove anything, judged without a name: every position from the front comes
// before every position from the back.
bool sbr_removal_is_valid(SbrPosition start, SbrPosition end);

// With `insertion` put in at `at`, or written over as many characters as it has (at most all that follow).
// Unchanged when there is nothing to insert or the position lies past the text.
std::string sbr_insert_text(std::string_view text, std::string_view insertion, SbrPosition at,
                            KorvelSbrInsertMode mode);

// The local time, as strftime() writes it in the locale's encoding, in UTF-8. Empty when the format or the
// result does not convert, or the result is empty or does not fit 1024 bytes.
std::string sbr_format_time(const std::string& format, gint64 time);
// With the formatted time put in at `at`. Unchanged for an empty format, a time of 0, or a position past
// the text.
std::string sbr_insert_time(std::string_view text, const std::string& format, SbrPosition at, gint64 time);

// In lower case, in upper case, or with the first letter of each word (after white space) in upper case
// and all else in lower case.
std::string sbr_change_case(std::string_view text, KorvelSbrCaseRenamerMode mode);

struct SbrNumbering {
    KorvelSbrNumberMode mode;
    // A decimal number, or one ASCII letter for KORVEL_SBR_NUMBER_MODE_ABC.
    std::string start;
    std::string text;
    KorvelSbrTextMode text_mode;
};

bool sbr_numbering_is_valid(KorvelSbrNumberMode mode, const std::string& start);
// The name of the file at `index` of the list: its number (start + index, or the letter that many places
// on, but never past z), the text and the old name in the order of the text mode. Unchanged when the start
// is not valid.
std::string sbr_number(std::string_view text, guint index, const SbrNumbering& numbering);
