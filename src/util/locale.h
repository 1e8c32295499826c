// Choosing among localised texts, and setting up translation.
#pragma once

#include <optional>
#include <string>

// The score of a candidate that is the user's locale itself. No other can do better.
inline constexpr int YOLM_LOCALE_FULL_MATCH = 50;

// How well the candidate `locale2` fits the user's `locale1`. Higher is better; 0 is not at all.
int yolm_locale_match(const char* locale1, const char* locale2);

// The locale of the process's messages; none when it is "C" or "POSIX".
std::optional<std::string> yolm_message_locale();

// Binds a translation domain and makes it the default one. The codeset defaults to UTF-8.
void yolm_textdomain(const char* package, const char* localedir, const char* codeset);

// Binds the program's domain to the system's locale folder, unless start-up has bound it already.
void yolm_util_i18n_init();
