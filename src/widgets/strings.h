// String functions. Any thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

// Either may be null; two nulls are equal.
bool vek_str_is_equal(const char* a, const char* b);

// A label without its mnemonic marks.
std::string vek_str_elide_underscores(const char* text);

std::string vek_str_replace(const char* str, const char* pattern, const char* replacement);

// Copies of the first `num` strings.
std::vector<std::string> vek_strndupv(const char* const* strv, int num);

// strftime() in UTF-8, where "%-d" drops leading zeros and "%_d" turns them into spaces.
// None when the text cannot be converted to or from the locale's encoding.
std::optional<std::string> vek_strdup_strftime(const char* format, const std::tm* time);
