/*
 * Attaches a lazily filled submenu to each menu item that stands for the action and turns choices
 * in it into the action's two signals. connect_proxy adds an empty menu whose "show" handler,
 * rebuild_menu, throws away the old items and reads the disk anew. fill_menu and folder_item call
 * each other to descend through the folders, sharing one Descent set that stops loops. Nothing
 * about the templates is kept in the action: each file's item carries its own record, which
 * template_activated passes on when the item is chosen.
 */
#include "app/views/templates_action.h"

#include "base/i18n.h"
#include "base/list.h"
#include "base/owned.h"
#include "base/signal.h"
#include "util/folders.h"
#include "vfs/files/path.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

struct KorvelTemplatesAction {
    GtkAction parent;
};

DEFINE_TYPE(KorvelTemplatesAction, korvel_templates_action, GTK_TYPE_ACTION)

static guint create_empty_file_signal;
static guint create_template_signal;

GtkAction* korvel_templates_action_new(const char* name, const char* label)
{
    g_return_val_if_fail(name != nullptr, nullptr);
    // The submenu is empty until it is first shown, and GTK by default hides the menu item of an
    // action whose menu is empty, so "hide-if-empty" must be off.
    return GTK_ACTION(g_object_new(KORVEL_TYPE_TEMPLATES_ACTION, "hide-if-empty", FALSE, "label", label,
                                   "name", name, nullptr));
}

std::optional<std::string> korvel_templates_action_folder()
{
    const char* home = yolm_get_homedir();
    const char* special = g_get_user_special_dir(G_USER_DIRECTORY_TEMPLATES);
    if (!special)
        return Owned<char, g_free>(g_build_filename(home, "Templates", nullptr)).get();
    // The user's set-up names the home folder where it means "none".
    const Owned<char, g_free> canonical_special(g_canonicalize_filename(special, nullptr));
    // Both paths are canonicalized so that spelling does not matter: "/home/u/" and "/home/u/."
    // both become "/home/u". Symbolic links are not resolved, so a link to the home folder does
    // not compare equal.
    const Owned<char, g_free> canonical_home(g_canonicalize_filename(home, nullptr));
    if (g_str_equal(canonical_special.get(), canonical_home.get()))
        return std::nullopt;
    return special;
}

namespace {

using Text = Owned<char, g_free>;

// One entry of a folder while its menu is being filled; the list is dropped afterwards, so an item
// that needs the record later takes its own reference.
struct Template {
    Ref<KorvelVfsInfo> info;
    bool folder;
    // Collation key of the case-folded display name, computed once per entry rather than at each
    // comparison of the sort.
    std::string key;
};

// The folders on the way from the templates folder to the one being filled, by device and inode: a link
// back to one of them would make the menu endless.
using Descent = std::set<std::pair<dev_t, ino_t>>;

} // namespace

// Returns an empty list when the folder cannot be opened, which callers treat like a folder
// without templates. Hidden names, entries whose record cannot be read, and anything that is
// neither a folder nor a regular file are left out.
static std::vector<Template> read_templates(const std::string& folder)
{
    std::vector<Template> templates;
    const Owned<GDir, g_dir_close> dir(g_dir_open(folder.c_str(), 0, nullptr));
    if (!dir)
        return templates;
    while (const char* name = g_dir_read_name(dir.get())) {
        if (name[0] == '.')
            continue;
        const Text filename(g_build_filename(folder.c_str(), name, nullptr));
        const Ref<KorvelVfsPath> path = korvel_vfs_path_new(filename.get(), nullptr);
        Ref<KorvelVfsInfo> info = path ? korvel_vfs_info_new_for_path(path.get(), nullptr) : nullptr;
        if (!info)
            continue;
        const bool is_folder = info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY;
        if (!is_folder && info->type != KORVEL_VFS_FILE_TYPE_REGULAR)
            continue;
        // The key must be made before the record is moved into the list below, since it reads the
        // display name.
        const Text folded(g_utf8_casefold(info->display_name.c_str(), -1));
        const Text key(g_utf8_collate_key(folded.get(), -1));
        templates.push_back({std::move(info), is_folder, key.get()});
    }
    // Folders come first, then names regardless of case: a folder "Web" precedes "apple.txt",
    // which precedes "Banana.txt".
    std::ranges::sort(templates, [](const Template& a, const Template& b) {
        return a.folder != b.folder ? a.folder : a.key < b.key;
    });
    return templates;
}

// The display name without its last extension.
static std::string template_label(const std::string& display_name)
{
    // Only the last dot counts: "report.tar.gz" becomes "report.tar", and a name without a dot
    // stays whole.
    const std::size_t dot = display_name.rfind('.');
    return dot == std::string::npos ? display_name : display_name.substr(0, dot);
}

// Returns null when the record has no MIME type or the type has no icon; the item then goes
// without an image.
static GtkWidget* image_for(KorvelVfsInfo* info, GtkWidget* menu)
{
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(menu));
    const char* icon =
        info->mime_info ? korvel_vfs_mime_info_lookup_icon_name(info->mime_info.get(), theme) : nullptr;
    return icon ? gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_MENU) : nullptr;
}

static void template_activated(GtkWidget* item, KorvelTemplatesAction* action)
{
    auto* info = static_cast<KorvelVfsInfo*>(g_object_get_data(G_OBJECT(item), "korvel-vfs-info"));
    g_signal_emit(action, create_template_signal, 0, info);
}

static bool fill_menu(KorvelTemplatesAction* action, GtkWidget* menu, const std::string& folder,
                      Descent& descent);

// Returns null, and so no menu item, when the folder cannot be examined, is already on the way
// down, or yields nothing to offer.
static GtkWidget* folder_item(KorvelTemplatesAction* action, GtkWidget* menu, const Template& entry,
                              Descent& descent)
{
    const std::string folder = korvel_vfs_path_dup_string(entry.info->path.get());
    struct stat status {};
    // The insertion doubles as the loop check. With "Templates/a/loop" linking back to
    // "Templates", the set holds "Templates" and "a", so inserting the link's target fails and the
    // entry is skipped. stat follows links, which is what makes the target's identity show.
    if (stat(folder.c_str(), &status) != 0 || !descent.insert({status.st_dev, status.st_ino}).second)
        return nullptr;
    // This reference keeps the menu alive while it is filled; the item takes its own when the
    // submenu is attached.
    const Ref<GtkWidget> submenu = sink(gtk_menu_new());
    // Set before filling, because image_for picks the icon theme by the screen of the menu it is
    // given.
    gtk_menu_set_screen(GTK_MENU(submenu.get()), gtk_widget_get_screen(menu));
    const bool filled = fill_menu(action, submenu.get(), folder, descent);
    // Removed again so that only ancestors block a folder: two sibling links to the same folder
    // both get a submenu.
    descent.erase({status.st_dev, status.st_ino});
    if (!filled) {
        gtk_widget_destroy(submenu.get());
        return nullptr;
    }
    GtkWidget* item = gtk_image_menu_item_new_with_label(entry.info->display_name.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu.get());
    return item;
}

static GtkWidget* file_item(KorvelTemplatesAction* action, const Template& entry)
{
    GtkWidget* item = gtk_image_menu_item_new_with_label(template_label(entry.info->display_name).c_str());
    // The item owns this reference and drops it when destroyed, so the record outlives the list it
    // came from.
    g_object_set_data_full(G_OBJECT(item), "korvel-vfs-info", korvel_vfs_info_ref(entry.info.get()),
                           [](gpointer info) { korvel_vfs_info_unref(static_cast<KorvelVfsInfo*>(info)); });
    // Connected through the action's lifetime: once the action is gone, the handler is no longer
    // called.
    g_signal_connect_object(item, "activate", G_CALLBACK(template_activated), action, GConnectFlags(0));
    return item;
}

// Whether anything was added.
static bool fill_menu(KorvelTemplatesAction* action, GtkWidget* menu, const std::string& folder,
                      Descent& descent)
{
    bool added = false;
    for (const Template& entry : read_templates(folder)) {
        GtkWidget* item = entry.folder ? folder_item(action, menu, entry, descent) : file_item(action, entry);
        if (!item)
            continue;
        if (GtkWidget* image = image_for(entry.info.get(), menu))
            gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), image);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
        added = true;
    }
    return added;
}

static void rebuild_menu(KorvelTemplatesAction* action, GtkWidget* menu)
{
    // The children come as a separate list, so destroying them does not disturb the loop.
    for (GtkWidget* child : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu))))
        gtk_widget_destroy(child);

    bool added = false;
    if (const std::optional<std::string> folder = korvel_templates_action_folder()) {
        Descent descent;
        struct stat status {};
        // The top folder goes in first, so that a link to it from further down is caught as well.
        if (stat(folder->c_str(), &status) == 0)
            descent.insert({status.st_dev, status.st_ino});
        added = fill_menu(action, menu, *folder, descent);
    }
    if (!added) {
        GtkWidget* none = gtk_menu_item_new_with_label(_("No Templates installed"));
        // The placeholder only informs, so it cannot be chosen.
        gtk_widget_set_sensitive(none, false);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), none);
        gtk_widget_show(none);
    }

    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
    gtk_widget_show(separator);
    GtkWidget* empty = gtk_image_menu_item_new_with_mnemonic(_("_Empty File"));
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(empty),
                                  gtk_image_new_from_stock(GTK_STOCK_NEW, GTK_ICON_SIZE_MENU));
    g_signal_connect_object(empty, "activate", G_CALLBACK(+[](GtkWidget*, KorvelTemplatesAction* action) {
                                g_signal_emit(action, create_empty_file_signal, 0);
                            }),
                            action, GConnectFlags(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), empty);
    gtk_widget_show(empty);
}

// Every menu item of the action gets its submenu, also when the UI manager has taken an earlier one away.
static void connect_proxy(GtkAction* action, GtkWidget* proxy)
{
    GTK_ACTION_CLASS(parent_class<KorvelTemplatesAction>)->connect_proxy(action, proxy);
    // Tool buttons and other proxies get no submenu, and an item that already has one keeps it.
    if (!GTK_IS_MENU_ITEM(proxy) || gtk_menu_item_get_submenu(GTK_MENU_ITEM(proxy)))
        return;
    GtkWidget* menu = gtk_menu_new();
    g_signal_connect_object(menu, "show", G_CALLBACK(+[](GtkWidget* menu, KorvelTemplatesAction* action) {
                                rebuild_menu(action, menu);
                            }),
                            action, GConnectFlags(0));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(proxy), menu);
}

static void korvel_templates_action_init(KorvelTemplatesAction*) {}

static void korvel_templates_action_class_init(KorvelTemplatesActionClass* klass)
{
    GTK_ACTION_CLASS(klass)->connect_proxy = connect_proxy;
    // Class initialization runs before the first instance exists, so both signal ids are set
    // before anything can emit them.
    create_empty_file_signal =
        add_signal(klass, "create-empty-file", {},
                   {.class_offset = G_STRUCT_OFFSET(KorvelTemplatesActionClass, create_empty_file)});
    create_template_signal =
        add_signal(klass, "create-template", {KORVEL_VFS_TYPE_INFO},
                   {.class_offset = G_STRUCT_OFFSET(KorvelTemplatesActionClass, create_template)});
}
