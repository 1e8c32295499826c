/*
 * Checks the bookmarks in the "Go" menu against a real window, a real bookmarks file and GTK's own
 * actions and UI manager. The fixture's show() makes the folders, writes the file and only then
 * builds the menu, which adds one action per bookmark and calls back with the folder when an item
 * is chosen. Keys and changes to the file take effect through the main loop, so the tests wait for
 * the labels, the file or the list of opened folders to reach the expected state. The mapping of
 * accelerators and the standard folders are tested here too.
 */
#include "app/window/navigation_menu.h"

#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/core/prompts_fixture.h"
#include "base/list.h"
#include "base/source.h"
#include "base/text.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <cstdio>

using testing::ElementsAre;

namespace {

// Elements without a name take that of their action, which gives paths such as
// "/main-menu/go-menu". The placeholder marks where the bookmark items appear. The order of the
// popup's items matters to the tests, which reach them with the Down key.
constexpr const char* menus = R"(<ui>
  <menubar name="main-menu">
    <menu action="go-menu">
      <placeholder name="placeholder-bookmarks"/>
    </menu>
  </menubar>
  <popup action="bookmark-context-menu">
    <menuitem action="remove-this-bookmark"/>
    <menuitem action="rename-this-bookmark"/>
  </popup>
</ui>)";

// A window with a "Go" menu of bookmarks that the test writes, and a record of what was opened.
class NavigationMenu : public ModelTest {
protected:
    NavigationMenu()
    {
        korvel_g_value_register_transforms();
        start_toolkit();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        group = adopt(gtk_action_group_new("KorvelWindow"));
        // The UI definition refers to actions by name, so each of them has to be in the group for
        // its item to be built.
        for (const char* name :
             {"go-menu", "bookmark-context-menu", "remove-this-bookmark", "rename-this-bookmark"})
            gtk_action_group_add_action(group.get(),
                                        adopt(gtk_action_new(name, name, nullptr, nullptr)).get());
        manager = adopt(gtk_ui_manager_new());
        gtk_ui_manager_insert_action_group(manager.get(), group.get(), 0);
        gtk_ui_manager_add_ui_from_string(manager.get(), menus, -1, nullptr);
        // Without this the accelerators of the items would not react to keys pressed in the
        // window.
        gtk_window_add_accel_group(GTK_WINDOW(window), gtk_ui_manager_get_accel_group(manager.get()));
        gtk_container_add(GTK_CONTAINER(window), gtk_ui_manager_get_widget(manager.get(), "/main-menu"));
    }
    ~NavigationMenu() override
    {
        // Goes first, since it was built on the window, the group and the manager.
        menu.reset();
        gtk_widget_destroy(window);
    }

    // Makes folders b1 to b`count` and bookmarks them in that order. A name, if given, follows the
    // first URI after a space: show(2, "x") writes a line ending in "/b1 x" and one ending in
    // "/b2".
    void show(int count, const std::string& first_name = "")
    {
        std::string lines;
        for (int index = 1; index <= count; ++index) {
            lines += uri(make_folder(strprintf("b%d", index)));
            lines += index == 1 && !first_name.empty() ? " " + first_name + "\n" : "\n";
        }
        write_file(".gtk-bookmarks", lines);
        // Built after the file is written, so that its first reading finds the bookmarks.
        menu.emplace(GTK_WINDOW(window), group.get(), manager.get(), [this](KorvelFile* folder) {
            // Records the folder's own name, not the bookmark's: the one labelled "Fresh" is
            // recorded as "new".
            opened.push_back(korvel_vfs_path_get_name(korvel_file_get_path(folder)));
        });
        show_and_focus(window);
    }

    std::vector<GtkAction*> bookmark_actions() const
    {
        std::vector<GtkAction*> actions;
        for (GtkAction* action : take_list_items<GtkAction>(gtk_action_group_list_actions(group.get()))) {
            // The group also holds the actions of the menu itself; those of bookmarks are told
            // apart by the file attached to them. The order of this list means nothing, so
            // item_labels() is the one to ask for the order.
            if (g_object_get_data(G_OBJECT(action), "korvel-window-bookmark-file"))
                actions.push_back(action);
        }
        return actions;
    }

    std::vector<std::string> item_labels() const
    {
        GtkWidget* go = gtk_ui_manager_get_widget(manager.get(), "/main-menu/go-menu");
        std::vector<std::string> labels;
        for (GtkWidget* item : take_list_items<GtkWidget>(
                 gtk_container_get_children(GTK_CONTAINER(gtk_menu_item_get_submenu(GTK_MENU_ITEM(go)))))) {
            // GtkUIManager keeps hidden helper items in its menus, such as the separators around a
            // placeholder, and they must not count.
            if (gtk_widget_get_visible(item))
                labels.push_back(label_texts(item).at(0));
        }
        return labels;
    }

    // Finds the action by its folder, so the test need not know how actions are named, and then
    // the item by its path in the UI. Null if no bookmark leads to such a folder.
    GtkWidget* item_of(const std::string& folder) const
    {
        for (GtkAction* action : bookmark_actions()) {
            auto* file =
                static_cast<KorvelFile*>(g_object_get_data(G_OBJECT(action), "korvel-window-bookmark-file"));
            if (korvel_vfs_path_get_name(korvel_file_get_path(file)) == folder)
                return gtk_ui_manager_get_widget(
                    manager.get(),
                    strprintf("/main-menu/go-menu/placeholder-bookmarks/%s", gtk_action_get_name(action))
                        .c_str());
        }
        return nullptr;
    }

    // Releases the third button on the item, and runs `act` on the context menu once it is up.
    void release_on(GtkWidget* item, const std::function<void()>& act)
    {
        // Nothing here waits after the release, so the menu has to be answered while
        // button_released() runs; the timer is therefore started first.
        const Source popup = Source::timeout(20, [act] {
            for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
                // A menu on screen sits in a toplevel window of its own, as its only child. One
                // that has been closed may still be listed, hence the check for mapped.
                if (gtk_widget_get_mapped(toplevel) && GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(toplevel)))) {
                    act();
                    // False ends the timer, so `act` runs once; true below keeps it looking.
                    return false;
                }
            }
            return true;
        });
        GdkEventButton event{};
        event.type = GDK_BUTTON_RELEASE;
        event.button = 3;
        event.time = GDK_CURRENT_TIME;
        EXPECT_TRUE(menu->button_released(item, &event));
    }

    // Nothing is escaped, so this suits only paths of plain ASCII letters, digits and the like.
    static std::string uri(const std::string& path) { return "file://" + path; }

    // The last step of each bookmark's folder, in the file's order.
    static std::vector<std::string> bookmarked()
    {
        std::vector<std::string> names;
        for (const std::string& line : split(read_file(home_path(".gtk-bookmarks")), "\n")) {
            // Everything after the last "/" is taken, so a bookmark with a name would give "b3
            // Third". The tests call this only while no line has one.
            if (!line.empty())
                names.push_back(line.substr(line.rfind('/') + 1));
        }
        return names;
    }

    GtkWidget* window;
    Ref<GtkActionGroup> group;
    Ref<GtkUIManager> manager;
    // Empty until show() is called, because the file has to exist first.
    std::optional<KorvelBookmarkMenu> menu;
    std::vector<std::string> opened;
};

} // namespace

TEST(BookmarkAccelerators, ControlThenAltThenBothWithTheLastDigitAndNoneAboveThirty)
{
    // Numbers go in tens: (number - 1) / 10 picks the modifiers and number % 10 the digit. 20
    // gives 1 and 0, so Alt with 0; 21 gives 2 and 1, so both modifiers with 1.
    const struct {
        unsigned number;
        std::optional<std::string> accelerator;
        guint keypad;
        GdkModifierType modifiers;
    } cases[] = {
        {1, "<control>1", GDK_KP_1, GDK_CONTROL_MASK},
        {10, "<control>0", GDK_KP_0, GDK_CONTROL_MASK},
        {11, "<alt>1", GDK_KP_1, GDK_MOD1_MASK},
        {20, "<alt>0", GDK_KP_0, GDK_MOD1_MASK},
        {21, "<control><alt>1", GDK_KP_1, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK)},
        {30, "<control><alt>0", GDK_KP_0, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK)},
        {31, std::nullopt, 0, GdkModifierType(0)},
    };
    for (const auto& [number, accelerator, keypad, modifiers] : cases) {
        EXPECT_EQ(korvel_bookmark_accelerator(number), accelerator) << number;
        // 31 has no key, so there is nothing to map back.
        if (keypad) {
            // Shift is added to show that it makes no difference to the number found.
            EXPECT_EQ(korvel_bookmark_number_of_keypad(keypad, GdkModifierType(modifiers | GDK_SHIFT_MASK)),
                      number);
        }
    }
    // Zero means no bookmark: a keypad digit needs a modifier, and a digit of the main row is not
    // a keypad key.
    EXPECT_EQ(korvel_bookmark_number_of_keypad(GDK_KP_5, GdkModifierType(0)), 0u);
    EXPECT_EQ(korvel_bookmark_number_of_keypad(GDK_5, GDK_CONTROL_MASK), 0u);
}

TEST_F(NavigationMenu, EachBookmarkIsAnItemWithItsNameAndTheKeysReachThem)
{
    // Twelve bookmarks run past the first ten, so that both Control and Alt are needed.
    show(12, "my_notes");
    EXPECT_EQ(bookmark_actions().size(), 12u);
    const std::vector<std::string> labels = item_labels();
    ASSERT_EQ(labels.size(), 12u) << testing::PrintToString(labels);
    // The underscore is a character of the name, not a mnemonic.
    EXPECT_EQ(labels[0], "my_notes");
    EXPECT_EQ(labels[11], "b12");

    press_keys("ctrl+2");
    press_keys("alt+1");
    // The keypad's 0 stands for the tenth bookmark, as the digit 0 does.
    press_keys("ctrl+KP_0");
    ASSERT_TRUE(wait_until([&] { return opened.size() == 3; }));
    EXPECT_THAT(opened, ElementsAre("b2", "b11", "b10"));
}

TEST_F(NavigationMenu, TheMenuFollowsTheBookmarksFile)
{
    show(2);
    write_file(".gtk-bookmarks", uri(make_folder("b2")) + "\n" + uri(make_folder("new")) + " Fresh\n" +
                                     uri(make_folder("b1")) + "\n");
    ASSERT_TRUE(wait_until([&] { return item_labels() == std::vector<std::string>{"b2", "Fresh", "b1"}; }));
    // Control+2 belonged to "b2" before the change and now has to lead to the new second line.
    press_keys("ctrl+2");
    ASSERT_TRUE(wait_until([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0], "new");

    // Other programs replace the file with a new one, twice; the keys follow the latest.
    for (const char* first : {"r1", "r2"}) {
        write_file(".gtk-bookmarks.new", uri(make_folder(first)) + "\n" + uri(make_folder("b1")) + "\n");
        // rename() puts a different file in place of the watched one. The second round shows that
        // the menu still follows after the first replacement.
        ASSERT_EQ(rename(home_path(".gtk-bookmarks.new").c_str(), home_path(".gtk-bookmarks").c_str()), 0);
        ASSERT_TRUE(wait_until([&] { return item_labels() == std::vector<std::string>{first, "b1"}; }));
    }
    press_keys("ctrl+1");
    ASSERT_TRUE(wait_until([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[1], "r2");
}

TEST_F(NavigationMenu, TheContextMenuRemovesAndRenamesTheBookmarkOfTheItem)
{
    show(3);
    // One Down reaches the first item of the popup, which removes; two reach the second, which
    // renames.
    release_on(item_of("b2"), [] { press_keys("Down Return"); });
    ASSERT_TRUE(wait_until([&] { return bookmarked() == std::vector<std::string>{"b1", "b3"}; }));
    // The file changes first and the menu follows it, so each is waited for.
    ASSERT_TRUE(wait_until([&] { return item_labels().size() == 2; }));

    // In place before the menu is opened, since it has to answer the dialog that renaming brings
    // up.
    const DialogScript rename({[](GtkWindow*) {
        press_keys("ctrl+a");
        type_text("Third");
        press_keys("Return");
    }});
    release_on(item_of("b3"), [] { press_keys("Down Down Return"); });
    ASSERT_TRUE(wait_until([&] { return item_labels() == std::vector<std::string>{"b1", "Third"}; }));
    EXPECT_THAT(read_file(home_path(".gtk-bookmarks")), testing::HasSubstr("/b3 Third\n"));

    // A menu item that stands for no bookmark takes the release and shows nothing.
    GtkWidget* other = gtk_menu_item_new_with_label("Other");
    GdkEventButton event{};
    event.button = 3;
    EXPECT_TRUE(menu->button_released(other, &event));
    event.button = 1;
    // Any other button is left to GTK, which activates the item. The item is still found under
    // "b3", because renaming changes the label and not the folder.
    EXPECT_FALSE(menu->button_released(item_of("b3"), &event));
    gtk_widget_destroy(other);
}

TEST_F(NavigationMenu, StandardFoldersShowWhenTheyExistAndAreMadeWhenOpened)
{
    make_folder("Docs");
    // Documents is a folder that exists, the desktop is set to the home folder itself, and music
    // is not mentioned: only the first may show.
    write_file(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n");
    // GLib caches these folders, so without the reload it could still answer from before the file
    // was written.
    g_reload_user_special_dirs_cache();
    // The label "?" is a dummy, so the "Documents" found later must have been set by the labelling
    // call.
    for (const KorvelSpecialFolder& folder : korvel_special_folders())
        gtk_action_group_add_action(group.get(),
                                    adopt(gtk_action_new(folder.action, "?", nullptr, nullptr)).get());
    korvel_special_folders_label_actions(group.get());
    const auto visible = [&](const char* name) {
        return bool(gtk_action_get_visible(gtk_action_group_get_action(group.get(), name)));
    };
    EXPECT_TRUE(visible("open-documents"));
    EXPECT_FALSE(visible("open-desktop"));
    EXPECT_FALSE(visible("open-music"));
    EXPECT_STREQ(gtk_action_get_label(gtk_action_group_get_action(group.get(), "open-documents")),
                 "Documents");

    // A missing one is made when it is opened.
    Error error;
    // The index depends on the order of the table; the check of the name "Music" at the end would
    // show a shift.
    const KorvelSpecialFolder& music = korvel_special_folders()[3];
    const Ref<KorvelFile> folder = korvel_special_folder_open(music, error.out());
    ASSERT_TRUE(folder) << error.message();
    EXPECT_TRUE(korvel_file_is_directory(folder.get()));
    EXPECT_EQ(korvel_vfs_path_get_name(korvel_file_get_path(folder.get())), std::string("Music"));
}

TEST_F(NavigationMenu, AFolderIsBookmarkedOnceAtTheEnd)
{
    show(2);
    const Ref<KorvelFile> folder = file_of(make_folder("added"));
    korvel_bookmarks_add(folder.get());
    // The second call must find the folder already listed and leave the file as it is.
    korvel_bookmarks_add(folder.get());
    ASSERT_TRUE(wait_until([&] { return bookmarked() == std::vector<std::string>{"b1", "b2", "added"}; }));
}
