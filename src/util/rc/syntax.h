// The lines of a settings file. Private to util/.
#pragma once

#include <string>
#include <string_view>
#include <variant>

struct RcHeader {
    std::string group;
};

struct RcAssignment {
    std::string key;
    // Empty for the plain value.
    std::string locale;
    std::string value;
};

// Reads one line, given with its line feed. A comment or a malformed line is neither kind.
std::variant<std::monostate, RcHeader, RcAssignment> parse_rc_line(std::string_view line);

// A value as it is written, so that it reads back unchanged.
std::string escape_rc_value(std::string_view value);
