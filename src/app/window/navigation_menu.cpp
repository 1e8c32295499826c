/*
 * Finds and opens the user's special folders, keeps the bookmark part of the go menu, and has
 * helpers that add a bookmark and match a folder to a volume. The bookmark menu mirrors the
 * shortcuts model: a change there makes it drop its actions, items and keypad shortcuts and build
 * them again from the rows. The number given to a row in that pass ties its accelerator, its
 * keypad key and its place in the model together, so building and key lookup must count rows
 * alike. Removing and renaming find the row by name and file instead, since rows can move
 * meanwhile.
 */
#include "app/window/navigation_menu.h"

#include "app/core/model/user_dirs.h"
#include "app/core/prompts/rename_dialog.h"
#include "app/core/toolkit.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/path.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>

#include <algorithm>

#include <sys/stat.h>

// The two names at the end of a row differ only for the download folder, so callers choose which
// one to pass on.
static constexpr KorvelSpecialFolder special_folders[] = {
    {G_USER_DIRECTORY_DESKTOP, "open-desktop", "Desktop", "Desktop"},
    {G_USER_DIRECTORY_DOCUMENTS, "open-documents", "Documents", "Documents"},
    {G_USER_DIRECTORY_DOWNLOAD, "open-downloads", "Download", "Downloads"},
    {G_USER_DIRECTORY_MUSIC, "open-music", "Music", "Music"},
    {G_USER_DIRECTORY_PICTURES, "open-pictures", "Pictures", "Pictures"},
    {G_USER_DIRECTORY_PUBLIC_SHARE, "open-public", "Public", "Public"},
    {G_USER_DIRECTORY_TEMPLATES, "open-templates", "Templates", "Templates"},
    {G_USER_DIRECTORY_VIDEOS, "open-videos", "Videos", "Videos"},
};

std::span<const KorvelSpecialFolder> korvel_special_folders()
{
    return special_folders;
}

static std::string special_folder_path(const KorvelSpecialFolder& folder, const char* name_below_home)
{
    // The folder that the user has configured wins; the given name below home serves only when
    // none is set.
    if (const char* path = g_get_user_special_dir(folder.kind))
        return path;
    return join_path(g_get_home_dir(), name_below_home);
}

void korvel_special_folders_label_actions(GtkActionGroup* group)
{
    for (const KorvelSpecialFolder& folder : special_folders) {
        GtkAction* action = gtk_action_group_get_action(group, folder.action);
        // A group need not have an action for every folder; those it lacks are skipped.
        if (!action)
            continue;
        const std::string path = special_folder_path(folder, folder.english_name);
        struct stat status;
        // A special folder that is set to the home folder itself is hidden, just like one that is
        // missing or is not a directory.
        const bool shown =
            path != g_get_home_dir() && g_stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        gtk_action_set_visible(action, shown);
        if (shown)
            g_object_set(action, "label", korvel_user_dirs_translate(folder.english_name).c_str(), nullptr);
    }
}

Ref<KorvelFile> korvel_special_folder_open(const KorvelSpecialFolder& folder, GError** error)
{
    const std::string path = special_folder_path(folder, folder.fallback_name);
    const Ref<KorvelVfsPath> vfs_path = korvel_vfs_path_new(path.c_str(), error);
    if (!vfs_path)
        return nullptr;
    // The first lookup's error stays local: a missing folder is no failure yet, and the caller's
    // error must still be unset when a later step fills it.
    Error missing;
    if (Ref<KorvelFile> file = korvel_file_get_for_path(vfs_path.get(), missing.out()))
        return file;
    // Only a missing folder leads on to creation; other failures go to the caller as they are.
    if (!g_error_matches(missing.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
        g_propagate_error(error, missing.release());
        return nullptr;
    }
    // This makes one level only, so a missing parent folder ends in an error here.
    if (g_mkdir(path.c_str(), 0755) != 0) {
        // Saved at once, because later calls may change errno.
        const int errnum = errno;
        g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errnum), "%s", g_strerror(errnum));
        return nullptr;
    }
    return korvel_file_get_for_path(vfs_path.get(), error);
}

// Ten bookmarks share a modifier, the tenth on key 0: 1 gives "<control>1", 10 gives "<control>0",
// 11 gives "<alt>1" and 30 gives "<control><alt>0". Other numbers have no accelerator.
std::optional<std::string> korvel_bookmark_accelerator(unsigned number)
{
    static constexpr const char* modifiers[] = {"<control>", "<alt>", "<control><alt>"};
    if (number < 1 || number > 30)
        return std::nullopt;
    return strprintf("%s%u", modifiers[(number - 1) / 10], number % 10);
}

// The reverse of the keypad shortcut that add_bookmark() connects, with 0 for no bookmark. Alt
// with keypad 0 gives 10 + 10 = 20.
unsigned korvel_bookmark_number_of_keypad(guint keyval, GdkModifierType modifiers)
{
    if (keyval < GDK_KP_0 || keyval > GDK_KP_9)
        return 0;
    const unsigned digit = keyval == GDK_KP_0 ? 10 : keyval - GDK_KP_0;
    // Shift and the lock keys are masked out, so they do not change the number.
    switch (modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) {
    case GDK_CONTROL_MASK:
        return digit;
    case GDK_MOD1_MASK:
        return digit + 10;
    case GDK_CONTROL_MASK | GDK_MOD1_MASK:
        return digit + 20;
    default:
        return 0;
    }
}

// ---- The bookmark menu

static constexpr const char* bookmark_file_key = "korvel-window-bookmark-file";
// Set on the menu item rather than the action, because button_released() is given the widget.
static constexpr const char* bookmark_identity_key = "korvel-window-bookmark-item-identity";
static constexpr const char* bookmarks_placeholder = "/main-menu/go-menu/placeholder-bookmarks";

KorvelBookmarkMenu::KorvelBookmarkMenu(GtkWindow* window, GtkActionGroup* group, GtkUIManager* manager,
                                       Opener open)
    : window_(window), group_(group), manager_(manager), open_(std::move(open)),
      shortcuts_(korvel_shortcuts_model_get_default()), merge_id_(gtk_ui_manager_new_merge_id(manager))
{
    // Any of these changes can shift the numbers of later bookmarks, so the whole menu is built
    // again rather than patched.
    for (const char* signal : {"row-changed", "row-deleted", "row-inserted", "rows-reordered"})
        shortcuts_changed_.push_back(connect_signal(shortcuts_.get(), signal, [this] { rebuild(); }));
    rebuild();
}

KorvelBookmarkMenu::~KorvelBookmarkMenu()
{
    // The actions and the keypad closures hold a bare pointer to this object, so they are taken
    // out before it goes.
    clear();
}

void KorvelBookmarkMenu::clear()
{
    // The accel group also marks that a menu has been built; the constructor's first rebuild()
    // finds none and skips this.
    if (keypad_) {
        // Takes out all items added under this id in one go; the next rebuild() uses the same id
        // again.
        gtk_ui_manager_remove_ui(manager_, merge_id_);
        gtk_window_remove_accel_group(window_, keypad_.get());
        keypad_ = nullptr;
    }
    for (const Bookmark& bookmark : bookmarks_)
        gtk_action_group_remove_action(group_, bookmark.action.get());
    bookmarks_.clear();
}

void KorvelBookmarkMenu::rebuild()
{
    clear();
    // Ends up as the row after the separator: with three places in rows 0 to 2, the separator is
    // row 3 and this becomes 4.
    first_bookmark_row_ = 1;
    keypad_ = adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window_, keypad_.get());

    GtkTreeModel* model = GTK_TREE_MODEL(shortcuts_.get());
    GtkTreeIter iter;
    // Stays 0 until the separator is reached, then holds the number for the next bookmark row.
    unsigned number = 0;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        gchar* name = nullptr;
        KorvelFile* file = nullptr;
        gboolean separator = false;
        gtk_tree_model_get(model, &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_NAME, &name,
                           KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, &file, KORVEL_SHORTCUTS_MODEL_COLUMN_SEPARATOR,
                           &separator, -1);
        // The model gives out a copy of the name and a new reference to the file; both are taken
        // over here so that each round releases them.
        const std::string text = take_string(name);
        const Ref<KorvelFile> held = adopt(file);
        // Places come before the separator; a volume that is not mounted has no file but is one of them.
        if (number == 0) {
            if (separator)
                number = 1;
            else
                ++first_bookmark_row_;
        } else if (!file) {
            // A row without a file gets no item but still uses up its number. If the second
            // bookmark has none, the third stays number 3, and keypad_pressed() still finds its
            // row by counting.
            ++number;
        } else {
            add_bookmark(text, file, number++);
        }
    }
    // GTK would otherwise build the items later from an idle call, and the lookups below would
    // find no widgets.
    gtk_ui_manager_ensure_update(manager_);
    for (const Bookmark& bookmark : bookmarks_) {
        const std::string path =
            std::string(bookmarks_placeholder) + "/" + gtk_action_get_name(bookmark.action.get());
        // Each item owns its copy of the identity, which is freed along with the item.
        if (GtkWidget* item = gtk_ui_manager_get_widget(manager_, path.c_str()))
            g_object_set_data_full(G_OBJECT(item), bookmark_identity_key, new Identity(bookmark.identity),
                                   [](gpointer identity) { delete static_cast<Identity*>(identity); });
    }
}

// Makes the action, the menu item and the two shortcuts of one bookmark. The number is part of the
// action's name, so two bookmarks with the same name still get different actions.
void KorvelBookmarkMenu::add_bookmark(const std::string& name, KorvelFile* file, unsigned number)
{
    // A "/" would read as a step of the menu path.
    std::string action_name = strprintf("open-bookmark-%s-%u", name.c_str(), number);
    std::replace(action_name.begin(), action_name.end(), '/', '_');
    std::string label;
    // GTK reads a single "_" in a label as the mark of a mnemonic, so "my_dir" becomes "my__dir"
    // to show as written.
    for (const char c : name)
        label += c == '_' ? std::string("__") : std::string(1, c);
    const std::string tooltip = strprintf(_("Open the \"%s\" directory"), korvel_file_dup_uri(file).c_str());

    const Ref<GtkAction> action =
        adopt(gtk_action_new(action_name.c_str(), label.c_str(), tooltip.c_str(), GTK_STOCK_DIRECTORY));
    // The action holds its own reference, so the file is still there when the callback reads it
    // back.
    g_object_set_data_full(G_OBJECT(action.get()), bookmark_file_key, g_object_ref(file), g_object_unref);
    g_signal_connect_data(
        action.get(), "activate", G_CALLBACK(+[](GtkAction* action, KorvelBookmarkMenu* menu) {
            menu->open_(static_cast<KorvelFile*>(g_object_get_data(G_OBJECT(action), bookmark_file_key)));
        }),
        this, nullptr, GConnectFlags(0));
    const std::optional<std::string> accelerator = korvel_bookmark_accelerator(number);
    // An empty string means no accelerator, whereas null would ask for the one of the stock item.
    gtk_action_group_add_action_with_accel(group_, action.get(), accelerator ? accelerator->c_str() : "");
    gtk_ui_manager_add_ui(manager_, merge_id_, bookmarks_placeholder, action_name.c_str(),
                          action_name.c_str(), GTK_UI_MANAGER_MENUITEM, false);
    bookmarks_.push_back({action, {name, retain(file)}});

    if (!accelerator)
        return;
    // Must keep the order of the prefixes in korvel_bookmark_accelerator(), or the keypad and the
    // main digits would open different bookmarks.
    static constexpr GdkModifierType modifiers[] = {GDK_CONTROL_MASK, GDK_MOD1_MASK,
                                                    GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK)};
    GClosure* closure = g_cclosure_new(G_CALLBACK(+[](GtkAccelGroup*, GObject*, guint keyval,
                                                      GdkModifierType modifiers, KorvelBookmarkMenu* menu) {
                                           return gboolean(menu->keypad_pressed(keyval, modifiers));
                                       }),
                                       this, nullptr);
    // The action's accelerator covers only the main digit key, so the keypad digit is connected on
    // its own: bookmark 12 is Alt with keypad 2.
    gtk_accel_group_connect(keypad_.get(), GDK_KP_0 + number % 10, modifiers[(number - 1) / 10],
                            GtkAccelFlags(0), closure);
}

bool KorvelBookmarkMenu::keypad_pressed(guint keyval, GdkModifierType modifiers)
{
    const unsigned number = korvel_bookmark_number_of_keypad(keyval, modifiers);
    GtkTreeIter iter;
    // With the first bookmark in row 4, number 2 is row 4 + 2 - 1 = 5. The first bookmark row is
    // at least 1, so even number 0 gives no negative index before it is turned down.
    const TreePath path(gtk_tree_path_new_from_indices(int(number) + first_bookmark_row_ - 1, -1));
    if (number == 0 || !gtk_tree_model_get_iter(GTK_TREE_MODEL(shortcuts_.get()), &iter, path.get()))
        return false;
    KorvelFile* file = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(shortcuts_.get()), &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, &file,
                       -1);
    const Ref<KorvelFile> held = adopt(file);
    // The row may have no file; false then tells GTK that the key was not handled.
    if (!file)
        return false;
    open_(file);
    return true;
}

// Shows the context menu for a right click on a bookmark's item. It answers true for every right
// click, even when there is no menu to show, and false for the other buttons.
bool KorvelBookmarkMenu::button_released(GtkWidget* item, const GdkEventButton* event)
{
    if (event->button != 3)
        return false;
    const auto* found =
        static_cast<const Identity*>(g_object_get_data(G_OBJECT(item), bookmark_identity_key));
    if (!found)
        return true;
    GtkWidget* popup = gtk_ui_manager_get_widget(manager_, "/bookmark-context-menu");
    if (!GTK_IS_MENU(popup))
        return true;
    const std::vector<GtkWidget*> children = [&] {
        GList* list = gtk_container_get_children(GTK_CONTAINER(popup));
        std::vector<GtkWidget*> widgets;
        for (GList* link = list; link; link = link->next)
            widgets.push_back(GTK_WIDGET(link->data));
        // Only the list is freed here; the widgets belong to the popup.
        g_list_free(list);
        return widgets;
    }();
    // The entries are known by position, the first as remove and the second as rename, so the
    // menu's definition must keep that order.
    if (children.size() < 2)
        return true;
    // A copy: removing or renaming rebuilds the menu, which frees the item's own.
    const Identity identity = *found;
    // Both handlers refer to the local identity, so they must not outlive this call.
    const Connection remove =
        connect_signal(children[0], "activate", [this, &identity] { remove_bookmark(identity); });
    const Connection rename =
        connect_signal(children[1], "activate", [this, &identity] { rename_bookmark(identity); });
    const Ref<GtkWidget> held = retain(popup);
    gtk_widget_show_all(popup);
    korvel_gtk_menu_run(GTK_MENU(popup), window_, nullptr, nullptr, event->button, event->time);
    return true;
}

// The row of the bookmark that the identity names, by its file and its name.
static std::optional<GtkTreeIter> find_bookmark(KorvelShortcutsModel* model, const std::string& name,
                                                KorvelFile* file)
{
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model), &iter); valid;
         valid = gtk_tree_model_iter_next(GTK_TREE_MODEL(model), &iter)) {
        gchar* row_name = nullptr;
        KorvelFile* row_file = nullptr;
        gtk_tree_model_get(GTK_TREE_MODEL(model), &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_NAME, &row_name,
                           KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, &row_file, -1);
        const std::string text = take_string(row_name);
        const Ref<KorvelFile> held = adopt(row_file);
        // Name and file must both match; among equal rows the first one is taken.
        if (row_file == file && text == name)
            return iter;
    }
    return std::nullopt;
}

void KorvelBookmarkMenu::remove_bookmark(const Identity& identity)
{
    // The open menus are closed first, while the items that the removal replaces still exist.
    if (GtkWidget* menu_bar = gtk_ui_manager_get_widget(manager_, "/main-menu"))
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu_bar));
    if (std::optional<GtkTreeIter> iter =
            find_bookmark(shortcuts_.get(), identity.name, identity.file.get())) {
        const TreePath path(gtk_tree_model_get_path(GTK_TREE_MODEL(shortcuts_.get()), &*iter));
        korvel_shortcuts_model_remove(shortcuts_.get(), path.get());
        rebuild();
    }
}

void KorvelBookmarkMenu::rename_bookmark(const Identity& identity)
{
    const std::optional<std::string> name = korvel_dialogs_show_rename_text(window_, identity.name.c_str());
    // A cancelled dialog or an unchanged name leaves the model alone, so nothing is rebuilt.
    if (!name || *name == identity.name)
        return;
    // Looked up only after the dialog, because the rows may have changed while it was open.
    if (std::optional<GtkTreeIter> iter = find_bookmark(shortcuts_.get(), identity.name, identity.file.get()))
        korvel_shortcuts_model_rename(shortcuts_.get(), &*iter, name->c_str());
}

void korvel_bookmarks_add(KorvelFile* folder)
{
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    GtkTreeIter iter;
    // A folder that already has a row is not added a second time.
    if (korvel_shortcuts_model_iter_for_file(model.get(), folder, &iter))
        return;
    const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model.get()), nullptr);
    // An index equal to the row count lies just past the last row, so the bookmark goes to the
    // end.
    const TreePath path(gtk_tree_path_new_from_indices(rows, -1));
    korvel_shortcuts_model_add(model.get(), path.get(), folder);
}

bool korvel_volume_holds_folder(KorvelVfsVolume* volume, KorvelFile* folder)
{
    KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(volume);
    // A volume without a mount point holds nothing, and neither does any volume when no folder is
    // given.
    if (!mount_point || !folder)
        return false;
    KorvelFile* mounted = korvel_file_cache_lookup(mount_point);
    if (!mounted)
        return false;
    KorvelVfsPath* path = korvel_file_get_path(folder);
    // The mount point itself counts as held, not just the folders below it.
    return mounted == folder || korvel_vfs_path_is_ancestor(path, korvel_file_get_path(mounted));
}
