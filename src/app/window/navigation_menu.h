// What a window's "Go" menu holds of the user's own folders: the standard folders (desktop, documents and
// the others) labelled in the language of the user's folder set-up, and the bookmarks with their actions,
// accelerators and context menu, rebuilt whenever the list of places changes. Opening goes through a
// callback of the window, which decides between this window and a new one. Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "app/core/model/shortcuts_model.h"
#include "base/ref.h"
#include "base/signal.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One of the user's standard folders, in the order of the toolkit's kinds of user folder.
struct KorvelSpecialFolder {
    GUserDirectory kind;
    const char* action;
    // The folder's name below the home folder when the user's set-up names none, and its translation key.
    const char* english_name;
    // The name under which it is made when it is opened and missing.
    const char* fallback_name;
};
std::span<const KorvelSpecialFolder> korvel_special_folders();

// Hides the actions of the standard folders that are the home folder or do not exist, and labels the
// others in the language of the user's folder set-up.
void korvel_special_folders_label_actions(GtkActionGroup* group);

// The folder to open for the action; it is made, with mode 0755, when it is missing. Null with the error
// set when it can be neither found nor made.
Ref<KorvelFile> korvel_special_folder_open(const KorvelSpecialFolder& folder, GError** error);

// The accelerator of the bookmark with this number (from 1): Control with the last digit for 1 to 10, Alt
// for 11 to 20, Control and Alt for 21 to 30, none above.
std::optional<std::string> korvel_bookmark_accelerator(unsigned number);
// The number that a keypad digit with these modifiers stands for; 0 for any other key.
unsigned korvel_bookmark_number_of_keypad(guint keyval, GdkModifierType modifiers);

// The bookmark items of one window's "Go" menu and the keypad accelerators that reach them. It adds its
// actions to the window's group and its items under "/main-menu/go-menu/placeholder-bookmarks", and takes
// them away again when it goes.
class KorvelBookmarkMenu {
public:
    using Opener = std::function<void(KorvelFile* folder)>;

    // Everything is borrowed and must outlive the menu.
    KorvelBookmarkMenu(GtkWindow* window, GtkActionGroup* group, GtkUIManager* manager, Opener open);
    KorvelBookmarkMenu(const KorvelBookmarkMenu&) = delete;
    ~KorvelBookmarkMenu();

    void rebuild();

    // The release of a mouse button on any of the window's menu items: the third button on a bookmark
    // shows its context menu. True when the release was taken.
    bool button_released(GtkWidget* item, const GdkEventButton* event);

private:
    struct Identity {
        std::string name;
        Ref<KorvelFile> file;
    };
    struct Bookmark {
        Ref<GtkAction> action;
        Identity identity;
    };

    void clear();
    void add_bookmark(const std::string& name, KorvelFile* file, unsigned number);
    bool keypad_pressed(guint keyval, GdkModifierType modifiers);
    void remove_bookmark(const Identity& identity);
    void rename_bookmark(const Identity& identity);

    GtkWindow* window_;
    GtkActionGroup* group_;
    GtkUIManager* manager_;
    Opener open_;
    Ref<KorvelShortcutsModel> shortcuts_;
    std::vector<Connection> shortcuts_changed_;
    guint merge_id_;
    Ref<GtkAccelGroup> keypad_;
    // The model's row of the first bookmark.
    int first_bookmark_row_ = 1;
    std::vector<Bookmark> bookmarks_;
};

// Adds the folder to the end of the bookmarks, unless it is among them already.
void korvel_bookmarks_add(KorvelFile* folder);

// Whether unmounting the volume takes away the folder: it lies on the volume's mount point or below.
bool korvel_volume_holds_folder(KorvelVfsVolume* volume, KorvelFile* folder);
