#include "app/core/prompts/help.h"

#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/install/prefix.h"
#include "vfs/programs/protocol.h"

#include <clocale>

#include <unistd.h>

std::vector<std::string> korvel_help_candidates(const std::string& data_folder, const std::string& locale,
                                                const std::string& page)
{
    const std::string language = locale.substr(0, locale.find('_'));
    std::vector<std::string> candidates;
    for (const std::string& name : {locale, language, std::string("C")})
        candidates.push_back(join_path(data_folder, "doc/Bravolen/html/" + name + "/" + page + ".html"));
    return candidates;
}

std::optional<std::string> korvel_help_lookup(const std::string& data_folder, const std::string& locale,
                                              const std::string& page)
{
    for (std::string& candidate : korvel_help_candidates(data_folder, locale, page)) {
        if (access(candidate.c_str(), R_OK) == 0)
            return std::move(candidate);
    }
    return std::nullopt;
}

void korvel_dialogs_show_help(gpointer parent, const char* page, const char* anchor)
{
    g_return_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent));
    const std::string name = page ? page : "index";
    const std::string locale = optional_string(setlocale(LC_ALL, nullptr)).value_or("C");
    const std::string data_folder = extra_resource_get_install_dir(EXTRA_RESOURCE_DATADIR);
    const std::optional<std::string> file = korvel_help_lookup(data_folder, locale, name);
    if (!file) {
        g_critical("Failed to access help file %s",
                   korvel_help_candidates(data_folder, "C", name).back().c_str());
        return;
    }
    korvel_help_open(parent, *file, anchor);
}

void korvel_help_open(gpointer parent, const std::string& file, const char* anchor)
{
    g_return_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent));
    std::string uri = take_string(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    if (anchor)
        uri += "#" + take_string(g_uri_escape_string(anchor, nullptr, false));
    GdkScreen* screen = korvel_util_parse_parent(parent, nullptr);
    if (!korvel_vfs_mime_open_URI_as(uri.c_str(), screen, "WebBrowser"))
        korvel_dialogs_show_error(parent, nullptr, _("Failed to open the documentation browser"));
}
