#include "app/core/model/user_dirs.h"

#include "base/fd.h"
#include "base/text.h"
#include "util/resource.h"

#include <clocale>

#include <libintl.h>

namespace {

constexpr const char* domain = "xdg-user-dirs";

// Switches the message locale for the length of a scope.
class MessageLocale {
public:
    explicit MessageLocale(const std::string& locale)
        : previous_(optional_string(setlocale(LC_MESSAGES, nullptr)).value_or("C"))
    {
        // A locale that the system lacks would leave the program's own in place: the names stay English.
        if (!setlocale(LC_MESSAGES, locale.c_str()))
            setlocale(LC_MESSAGES, "C");
    }
    MessageLocale(const MessageLocale&) = delete;
    ~MessageLocale() { setlocale(LC_MESSAGES, previous_.c_str()); }

private:
    std::string previous_;
};

} // namespace

std::string korvel_user_dirs_locale()
{
    const std::optional<std::string> file =
        yolm_resource_save_location(YOLM_RESOURCE_CONFIG, "user-dirs.locale", false);
    const std::optional<std::string> content = file ? read_regular_file(file->c_str()) : std::nullopt;
    const std::string_view locale = content ? trim(*content) : std::string_view();
    return locale.empty() ? "C" : std::string(locale);
}

std::string korvel_user_dirs_translate(const char* english_name)
{
    g_return_val_if_fail(english_name != NULL, std::string());
    static const bool bound = [] {
        bindtextdomain(domain, "/usr/share/locale");
        bind_textdomain_codeset(domain, "UTF-8");
        return true;
    }();
    (void)bound;
    const MessageLocale locale(korvel_user_dirs_locale());
    return dgettext(domain, english_name);
}
