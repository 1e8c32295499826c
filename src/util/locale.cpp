/*
 * Scores locale names against the user's, reads the message locale and binds translation domains.
 * One atomic flag records that the program's own domain is taken care of, so the fallback does not
 * replace start-up's choice.
 */
#include "util/locale.h"

#include "base/i18n.h"

#include <atomic>
#include <clocale>
#include <string_view>

static std::atomic<bool> own_domain_bound = false;

// The candidate must be a prefix, and the character behind it decides. For "de_DE.UTF-8", "de"
// stops at '_' and scores 1, "de_DE" stops at '.' and scores 2, and "d" scores 0.
int yolm_locale_match(const char* locale1, const char* locale2)
{
    g_return_val_if_fail(locale1 != NULL, 0);
    g_return_val_if_fail(locale2 != NULL, 0);

    if (!std::string_view(locale1).starts_with(locale2))
        return 0;

    // The more of language_TERRITORY.codeset@modifier the candidate names, the better it fits.
    switch (locale1[strlen(locale2)]) {
    case '\0':
        return YOLM_LOCALE_FULL_MATCH;
    case '@':
        return 3;
    case '.':
        return 2;
    case '_':
        return 1;
    default:
        return 0;
    }
}

std::optional<std::string> yolm_message_locale()
{
    const char* name = setlocale(LC_MESSAGES, nullptr);
    if (!name || g_str_equal(name, "C") || g_str_equal(name, "POSIX"))
        return std::nullopt;
    return name;
}

static void bind_domain(const char* package, const char* localedir, const char* codeset)
{
    bindtextdomain(package, localedir);
    bind_textdomain_codeset(package, codeset);
}

void yolm_textdomain(const char* package, const char* localedir, const char* codeset)
{
    g_return_if_fail(package != NULL);
    g_return_if_fail(localedir != NULL);

    if (g_str_equal(package, GETTEXT_PACKAGE))
        own_domain_bound = true;
    bind_domain(package, localedir, codeset ? codeset : "UTF-8");
    textdomain(package);
}

void yolm_util_i18n_init()
{
    // exchange() sets and tests in one step, so only one caller ever binds here.
    if (!own_domain_bound.exchange(true))
        bind_domain(GETTEXT_PACKAGE, "/usr/share/locale", "UTF-8");
}
