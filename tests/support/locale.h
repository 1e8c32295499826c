// Real locales for tests that choose among translations. The machine need not have them installed.
#pragma once

#include <string>

// Builds the locale, such as "de_DE.UTF-8", in the scratch folder and makes it that of the process's
// messages. False when the system cannot build it.
[[nodiscard]] bool use_message_locale(const std::string& name);
