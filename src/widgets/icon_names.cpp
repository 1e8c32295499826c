/*
 * Finds icons under their traditional names in themes that know only newer ones. A name is
 * expanded to itself plus its substitutes from a table, and the first candidate the theme has is
 * used. The test for an icon, the resolving of a name and the loading all go through that search,
 * so they agree with each other.
 */
#include "widgets/icon_names.h"

#include <string_view>

namespace {

struct Alias {
    std::string_view traditional;
    // A null-terminated literal, so it can go to GTK as it is and lives as long as the program.
    const char* current;
};

} // namespace

// A name may have several rows, the best substitute first.
static constexpr Alias aliases[] = {
    {"emblem-noread", "emblem-unreadable"},
    {"emblem-nowrite", "emblem-readonly"},
    {"gnome-dev-harddisk", "drive-harddisk"},
    {"gnome-fs-blockdev", "drive-harddisk"},
    {"gnome-fs-chardev", "inode-chardevice"},
    {"gnome-fs-chardev", "application-x-generic"},
    {"gnome-fs-desktop", "user-desktop"},
    {"gnome-fs-directory", "folder"},
    {"gnome-fs-directory-accept", "folder-drag-accept"},
    {"gnome-fs-fifo", "inode-fifo"},
    {"gnome-fs-fifo", "application-x-generic"},
    {"gnome-fs-home", "user-home"},
    {"gnome-fs-loading-icon", "image-loading"},
    {"gnome-fs-regular", "text-x-generic"},
    {"gnome-fs-socket", "inode-socket"},
    {"gnome-fs-socket", "application-x-generic"},
    {"gnome-fs-trash-empty", "user-trash"},
    {"gnome-fs-trash-full", "user-trash-full"},
    {"gnome-mime-application-octet-stream", "application-x-generic"},
    {"stock_copy", "edit-copy"},
    {"stock_folder-copy", "edit-copy"},
    {"stock_mail-send", "mail-send"},
};

static GtkIconTheme* or_default(GtkIconTheme* theme)
{
    return theme ? theme : gtk_icon_theme_get_default();
}

// For "gnome-fs-fifo" the result is that name, "inode-fifo" and "application-x-generic". The first
// pointer is the caller's own, so the result must not outlive the name passed in.
std::vector<const char*> vek_icon_name_candidates(const char* name)
{
    g_return_val_if_fail(name != NULL, std::vector<const char*>());

    std::vector<const char*> candidates{name};
    for (const Alias& alias : aliases) {
        if (alias.traditional == name)
            candidates.push_back(alias.current);
    }
    return candidates;
}

static const char* find_in_theme(GtkIconTheme* theme, const char* name)
{
    // The vector ends with the loop, but the texts it points to do not belong to it, so a
    // candidate may be returned.
    for (const char* candidate : vek_icon_name_candidates(name)) {
        if (gtk_icon_theme_has_icon(or_default(theme), candidate))
            return candidate;
    }
    return nullptr;
}

const char* vek_icon_theme_resolve(GtkIconTheme* theme, const char* name)
{
    const char* found = find_in_theme(theme, name);
    // An unresolved name comes back unchanged.
    return found ? found : name;
}

bool vek_icon_theme_has_icon(GtkIconTheme* theme, const char* name)
{
    return find_in_theme(theme, name) != nullptr;
}

Ref<GdkPixbuf> vek_icon_theme_load_icon(GtkIconTheme* theme, const char* name, int size, int flags)
{
    // No error is collected, so a failed load shows only as GTK's null result.
    return adopt(gtk_icon_theme_load_icon(or_default(theme), vek_icon_theme_resolve(theme, name), size,
                                          static_cast<GtkIconLookupFlags>(flags), nullptr));
}
