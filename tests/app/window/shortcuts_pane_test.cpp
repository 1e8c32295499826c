/*
 * Drives a shortcuts pane in a real window with pointer and keyboard input, and checks the outcome
 * in the bookmarks file, the emitted signals and the menus. A test calls `show` first, which
 * writes the bookmarks and builds the window, and then finds rows by name for its clicks and
 * drags. Handlers for menus and dialogs are armed before the input that raises them. Effects that
 * may come later are waited for before they are checked. The rules for drop positions are tested
 * apart, on plain numbers.
 */
#include "app/window/side_panes/shortcuts_pane.h"

#include "app/core/model/preferences.h"
#include "app/core/model/shortcuts_model.h"
#include "app/core/operations/application.h"
#include "app/core/toolkit.h"
#include "app/window/places_fixture.h"
#include "app/window/side_panes/shortcuts_view.h"
#include "app/window/side_panes/side_pane.h"
#include "base/list.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/volume.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// The pane in a window, on bookmarks that the test writes.
class ShortcutsPane : public PlacesTest {
protected:
    ShortcutsPane()
    {
        // GLib caches the special folders for the whole process, so the cache is reloaded once the
        // file is written; otherwise the folders of an earlier lookup would stay in use.
        write_file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        g_reload_user_special_dirs_cache();
    }
    ~ShortcutsPane() override
    {
        // The window is still null if the test never got to `show`. It is destroyed first, while
        // the application is still held, and then the openers that a test may have set are
        // cleared.
        if (window)
            gtk_widget_destroy(window);
        korvel_application_set_openers({});
        program.reset();
    }

    // The program holds it while it runs; it runs the file operations of drops.
    Ref<KorvelApplication> program = korvel_application_get();

    // Takes folder names, creates the folders and writes one URI per line. The file is complete
    // before the pane is created. It sets `window`, `pane` and `view`, so helpers that use the
    // view need this call first.
    void show(const std::vector<std::string>& folders)
    {
        std::string lines;
        for (const std::string& folder : folders)
            lines += uri(make_folder(folder)) + "\n";
        write_file(".gtk-bookmarks", lines);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 240, 480);
        pane = korvel_shortcuts_pane_new();
        gtk_container_add(GTK_CONTAINER(window), beside_source(pane));
        // `at` throws when the pane holds no such view, which fails the test here instead of at a
        // later use of a bad pointer.
        view = find_widgets(pane, KORVEL_TYPE_SHORTCUTS_VIEW).at(0);
        activations = connect_signal(view, "shortcut-activated", [this](KorvelFile* file) {
            activated.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(file)));
        });
        show_and_focus(window);
    }

    static std::string uri(const std::string& path) { return "file://" + path; }

    GtkTreeModel* model() { return gtk_tree_view_get_model(GTK_TREE_VIEW(view)); }

    // Counts rows from the top until the name matches. Moves and insertions shift the rows, so
    // callers look the index up again for each use. A missing name records a failure but still
    // returns 0, and the test goes on with the first row.
    int index_of(const std::string& name)
    {
        GtkTreeIter iter;
        int index = 0;
        for (bool valid = gtk_tree_model_get_iter_first(model(), &iter); valid;
             valid = gtk_tree_model_iter_next(model(), &iter), ++index) {
            gchar* text = nullptr;
            // The model hands out a copy of the string, which `take_string` takes over.
            gtk_tree_model_get(model(), &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_NAME, &text, -1);
            if (take_string(text) == name)
                return index;
        }
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    // A point of the row's background: at `fraction` of its height.
    ScreenPoint row_point(const std::string& name, double fraction = 0.5)
    {
        const TreePath path(gtk_tree_path_new_from_indices(index_of(name), -1));
        GdkRectangle area;
        // The area is relative to the tree view's inner window, so the point is converted to
        // widget and then to screen coordinates. With a row 24 pixels high, a fraction of 0.95
        // gives int(22.8) = 22 pixels below its top, close to the lower edge.
        gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path.get(), nullptr, &area);
        int x = 0;
        int y = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(view), area.x + area.width / 2,
                                                          area.y + int(area.height * fraction), &x, &y);
        return screen_point(view, x, y);
    }

    // The folder names of the bookmarks file, in its order.
    static std::vector<std::string> bookmarked()
    {
        std::vector<std::string> names;
        const std::string prefix = uri(home_path()) + "/";
        // Only the URI of the home folder is cut off, so a bookmark's own label stays in the
        // result: a line ending in "/b Work" gives "b Work". Lines from elsewhere are kept whole.
        for (const std::string& line : split_lines(read_file(home_path(".gtk-bookmarks"))))
            names.push_back(line.starts_with(prefix) ? line.substr(prefix.size()) : line);
        return names;
    }

    static std::vector<std::string> split_lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;
        // A line counts once its newline is found, so text after the last newline is left out:
        // "a\nb" gives just "a".
        for (auto end = text.find('\n'); end != std::string::npos;
             start = end + 1, end = text.find('\n', start))
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    void drag(ScreenPoint from, ScreenPoint to)
    {
        // The content is read before the drag starts and the wait ends when it differs, so this
        // helper suits only drags that change the bookmarks. One that leaves the file as it was
        // fails at the wait.
        const std::string before = read_file(home_path(".gtk-bookmarks"));
        drag_pointer(from, to);
        release_button();
        ASSERT_TRUE(wait_until([&] { return read_file(home_path(".gtk-bookmarks")) != before; }));
    }

    // Runs `act` on the context menu's items once it is up.
    void with_menu(const std::function<void(GtkWidget*)>& act)
    {
        // Call this before the click that opens the menu. The source is kept in a member so that
        // it outlives this call, and arming another one replaces it.
        menu_source =
            when_shown(is_menu, [act](GtkWidget* toplevel) { act(gtk_bin_get_child(GTK_BIN(toplevel))); });
    }

    // The labels of the menu's items, "-" before an insensitive one's; then closes it.
    void read_menu(std::vector<std::string>& labels)
    {
        // The list is captured by reference and filled while the menu is up, so it has to live
        // until then. The labels are read before Escape closes the menu.
        with_menu([&labels](GtkWidget* menu) {
            labels = menu_labels(menu);
            press_keys("Escape");
        });
    }

    GtkCellRenderer* text_renderer()
    {
        // Returns the first text cell of the first column, the one whose "editable" property shows
        // whether a name is being edited.
        GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0);
        for (GtkCellRenderer* cell :
             take_list_items<GtkCellRenderer>(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column)))) {
            if (GTK_IS_CELL_RENDERER_TEXT(cell))
                return cell;
        }
        return nullptr;
    }

    bool editable()
    {
        // The property belongs to the renderer and not to a row, so it tells that some name can be
        // edited, not which one.
        gboolean value = FALSE;
        g_object_get(text_renderer(), "editable", &value, nullptr);
        return value;
    }

    // These are plain pointers, null until `show`. The pane and the view sit inside the window and
    // go with it when the destructor destroys it.
    GtkWidget* window = nullptr;
    GtkWidget* pane = nullptr;
    GtkWidget* view = nullptr;
    // Paths from "shortcut-activated", in the order in which the signals came.
    std::vector<std::string> activated;
    Connection activations;
    Source menu_source;
};

} // namespace

TEST(ShortcutsDropRules, BookmarksGoBetweenRowsAndNeverAboveTheFirstBookmark)
{
    // Home, File System, the separator, then three bookmarks.
    const std::vector<bool> rows{false, false, false, true, true, true};
    struct Case {
        int row;
        bool lower_half;
        int index;
    };
    // With no row under the pointer the drop goes to the end, 6. The lower half adds one to the
    // row, so row 3 gives 4 and row 5 gives 6. Row 0 would give a place above the bookmarks and is
    // raised to 3, the first of them.
    for (const Case& c : {Case{-1, false, 6}, Case{0, false, 3}, Case{2, true, 3}, Case{3, false, 3},
                          Case{3, true, 4}, Case{5, true, 6}}) {
        EXPECT_EQ(korvel_shortcuts_drop_index(rows, c.row, c.lower_half), c.index)
            << c.row << (c.lower_half ? " lower" : " upper");
    }
    // Moving down, the row leaves its own place first; moving up, it does not.
    EXPECT_EQ(korvel_shortcuts_move_target(3, 6), 5);
    EXPECT_EQ(korvel_shortcuts_move_target(5, 3), 3);
    // A row dropped at its own place stays there, with nothing subtracted.
    EXPECT_EQ(korvel_shortcuts_move_target(4, 4), 4);
    // A row of 24 pixels from 100: its top and bottom four are between rows.
    EXPECT_FALSE(korvel_shortcuts_drop_into(104, 100, 24));
    EXPECT_TRUE(korvel_shortcuts_drop_into(105, 100, 24));
    EXPECT_TRUE(korvel_shortcuts_drop_into(119, 100, 24));
    // 119 is 19 pixels down and leaves 5 below it, so it is still inside the row; 120 leaves 4 and
    // belongs to the bottom edge.
    EXPECT_FALSE(korvel_shortcuts_drop_into(120, 100, 24));
}

TEST_F(ShortcutsPane, DraggingABookmarkMovesItInTheFileUpDownAndNoHigherThanTheFirst)
{
    show({"a", "b", "c"});
    // A point in the upper part of "b" means the place before it, so "c" lands between "a" and
    // "b".
    drag(row_point("c"), row_point("b", 0.2));
    EXPECT_THAT(bookmarked(), ElementsAre("a", "c", "b"));
    // The lower part of "c" means the place after it. "a" stands above and leaves its own place
    // first, so "c" moves up to the top.
    drag(row_point("a"), row_point("c", 0.8));
    EXPECT_THAT(bookmarked(), ElementsAre("c", "a", "b"));
    // "File System" is above the bookmarks, so the drop is moved down to the first bookmark's
    // place and "b" comes first.
    drag(row_point("b"), row_point("File System", 0.2));
    EXPECT_THAT(bookmarked(), ElementsAre("b", "c", "a"));
    save_screenshot("shortcuts-pane");
}

TEST_F(ShortcutsPane, FoldersDroppedBetweenRowsBecomeNewBookmarksInOrderUntilOneIsNoFolder)
{
    show({"a", "b"});
    for (const char* name : {"x", "y", "z"})
        make_folder(name);
    write_file("plain");
    // A "text/uri-list" ends its lines with CR LF. The list mixes new folders, the bookmarked "a"
    // and a plain file, with "z" after the file to show where adding stops.
    for (const char* name : {"x", "a", "y", "plain", "z"})
        dragged += uri(home_path(name)) + "\r\n";
    std::vector<std::string> message;
    // Armed before the drag because the dialog comes up in the course of the drop; Return
    // dismisses it and lets the drop finish.
    const Source close_dialog = when_shown(is_dialog, [&](GtkWidget* dialog) {
        message = label_texts(dialog);
        press_keys("Return");
    });
    drag(center_of(source), row_point("a", 0.1));
    // `drag` returns as soon as the bookmarks file has changed, which may be before the dialog was
    // seen, so the message gets a wait of its own.
    ASSERT_TRUE(wait_until([&] { return !message.empty(); }));
    EXPECT_THAT(message, testing::Contains(testing::HasSubstr("Failed to add new shortcut")));
    // "x" and "y" keep their order in front of "a", "a" is not added twice, and "plain" ends the
    // run, so "z" is missing.
    EXPECT_THAT(bookmarked(), ElementsAre("x", "y", "a", "b"));
}

TEST_F(ShortcutsPane, FilesDroppedOnTheMiddleOfAFolderRowGoIntoItNotIntoTheBookmarks)
{
    show({"a", "b"});
    dragged = uri(make_folder("x")) + "\r\n";
    int drags = 0;
    // Counts finished drags, so that the second drag starts after the first one is over.
    const Connection ended = connect_signal(source, "drag-end", [&](GdkDragContext*) { ++drags; });
    drag_pointer(center_of(source), row_point("b"));
    // Shown as a drop into the row.
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition position = GTK_TREE_VIEW_DROP_BEFORE;
    // Each successful query allocates a path. The wait stops at the first one, and `shown` below
    // takes it over.
    ASSERT_TRUE(wait_until([&] {
        gtk_tree_view_get_drag_dest_row(GTK_TREE_VIEW(view), &path, &position);
        return path != nullptr;
    }));
    const TreePath shown(path);
    EXPECT_EQ(gtk_tree_path_get_indices(shown.get())[0], index_of("b"));
    // The button is still down here; the highlight has to be read before the release ends the
    // drag.
    EXPECT_EQ(position, GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
    release_button();
    ASSERT_TRUE(wait_until([&] { return drags == 1 && exists("b/x"); }));
    // The source folder is still there, so the drop did not move it.
    EXPECT_TRUE(exists("x"));
    EXPECT_THAT(bookmarked(), ElementsAre("a", "b"));

    // Near the lower edge the same folder counts as dropped between rows, so it becomes a bookmark
    // after "b".
    drag(center_of(source), row_point("b", 0.95));
    EXPECT_THAT(bookmarked(), ElementsAre("a", "b", "x"));
}

TEST_F(ShortcutsPane, ClicksOpenThePlaceAndMountAVolumeFirst)
{
    const std::string stick = make_folder("media/stick");
    // The volume is present but not mounted, so activating its row has to mount it first.
    const Ref<TestVolume> volume =
        test_volume_new(KORVEL_VFS_VOLUME_KIND_USBSTICK, KORVEL_VFS_VOLUME_STATUS_PRESENT);
    volume->state.name = "Stick";
    volume->state.mount_point = path_of(stick);
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    korvel_vfs_volume_manager_add(manager.get(), reinterpret_cast<KorvelVfsVolume*>(volume.get()));
    show({"a"});

    click(row_point("a"));
    ASSERT_TRUE(wait_until([&] { return activated.size() == 1; }));
    click(row_point("Stick"));
    ASSERT_TRUE(wait_until([&] { return activated.size() == 2; }));
    // The volume's entry is its mount point, and the count of 1 below shows that the click mounted
    // it once.
    EXPECT_THAT(activated, ElementsAre(home_path("a"), stick));
    EXPECT_EQ(volume->state.mounts, 1);
    EXPECT_TRUE(korvel_vfs_volume_is_mounted(reinterpret_cast<KorvelVfsVolume*>(volume.get())));

    // The pane asks its window to go there.
    std::vector<std::string> requested;
    const Connection requests = connect_signal(pane, "change-directory", [&](KorvelFile* folder) {
        requested.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(folder)));
    });
    // End moves the cursor to the last row, the bookmark "a", and Return activates it from the
    // keyboard.
    press_keys("End Return");
    ASSERT_TRUE(wait_until([&] { return !requested.empty(); }));
    EXPECT_EQ(requested.back(), home_path("a"));
    // The test added its volume to the default manager, so it takes it out again for later users
    // of that manager.
    korvel_vfs_volume_manager_remove(manager.get(), reinterpret_cast<KorvelVfsVolume*>(volume.get()));
}

TEST_F(ShortcutsPane, RenamingFromTheContextMenuNamesTheBookmarkAndCancellingEndsEditing)
{
    show({"a", "b"});
    std::vector<std::string> items;
    // "n" is the mnemonic of "Re_name Shortcut" and picks that item. `label_texts` gives the
    // labels as displayed, without underscores.
    with_menu([&](GtkWidget* menu) {
        items = label_texts(menu);
        press_keys("n");
    });
    click(row_point("b"), 3);
    EXPECT_THAT(items, ElementsAre("Open", "Open in New Window", "Remove Shortcut", "Rename Shortcut"));
    ASSERT_TRUE(wait_until([&] { return editable(); }));
    // Selects the old name, so that the typed text replaces it instead of being added to it.
    press_keys("ctrl+a");
    type_text("Work");
    press_keys("Return");
    // The bookmarks file keeps a custom name after the URI, separated by a space, so the renamed
    // folder "b" reads "b Work".
    ASSERT_TRUE(wait_until([&] { return bookmarked().size() == 2 && bookmarked()[1] == "b Work"; }));
    EXPECT_FALSE(editable());

    with_menu([&](GtkWidget*) { press_keys("n"); });
    click(row_point("a"), 3);
    ASSERT_TRUE(wait_until([&] { return editable(); }));
    // Escape has to switch editing off again and leave the file as it was.
    press_keys("Escape");
    ASSERT_TRUE(wait_until([&] { return !editable(); }));
    EXPECT_THAT(bookmarked(), ElementsAre("a", "b Work"));
}

TEST_F(ShortcutsPane, OnlyBookmarksCanBeRemovedOrRenamed)
{
    show({"a", "b"});
    // "r" is the mnemonic of "_Remove Shortcut".
    with_menu([&](GtkWidget*) { press_keys("r"); });
    click(row_point("a"), 3);
    ASSERT_TRUE(wait_until([&] { return bookmarked().size() == 1; }));
    EXPECT_THAT(bookmarked(), ElementsAre("b"));

    std::vector<std::string> insensitive;
    with_menu([&](GtkWidget* menu) {
        for (GtkWidget* item : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
            if (!gtk_widget_is_sensitive(item))
                insensitive.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(item)));
        }
        press_keys("Escape");
    });
    click(row_point("File System"), 3);
    // These labels come straight from the items and so keep their underscores, unlike those from
    // `label_texts`.
    EXPECT_THAT(insensitive, ElementsAre("_Remove Shortcut", "Re_name Shortcut"));
    EXPECT_THAT(bookmarked(), ElementsAre("b"));
}

TEST_F(ShortcutsPane, SendToAddsTheSelectedFoldersThatAreNotBookmarkedYet)
{
    show({"a"});
    const Ref<GtkUIManager> manager = adopt(gtk_ui_manager_new());
    // Setting the manager is what makes the pane add its action, so the lookup comes after it.
    korvel_component_set_ui_manager(KORVEL_COMPONENT(pane), manager.get());
    GtkAction* action = korvel_gtk_ui_manager_get_action_by_name(manager.get(), "sendto-shortcuts");
    ASSERT_TRUE(action);
    // The list borrows its files. The vector holds the references until the call returns, and
    // `g_list_free` frees just the list's own nodes.
    const auto select = [&](std::vector<Ref<KorvelFile>> files) {
        GList* list = nullptr;
        for (const Ref<KorvelFile>& file : files)
            list = g_list_append(list, file.get());
        korvel_component_set_selected_files(KORVEL_COMPONENT(pane), list);
        g_list_free(list);
    };
    const auto label = [&] {
        gchar* text = nullptr;
        g_object_get(action, "label", &text, nullptr);
        return take_string(text);
    };

    // The one selected folder is a bookmark already, so the action stays visible but cannot be
    // used.
    select({file_of(home_path("a"))});
    EXPECT_EQ(label(), "Side Pane (Create Shortcut)");
    EXPECT_TRUE(gtk_action_get_visible(action));
    EXPECT_FALSE(gtk_action_get_sensitive(action));

    select({file_of(make_folder("b")), file_of(home_path("a")), file_of(make_folder("c"))});
    EXPECT_EQ(label(), "Side Pane (Create Shortcuts)");
    EXPECT_TRUE(gtk_action_get_sensitive(action));
    // Adds "b" and "c" and passes over "a". With the whole selection bookmarked, the action turns
    // insensitive at once.
    gtk_action_activate(action);
    EXPECT_THAT(bookmarked(), ElementsAre("a", "b", "c"));
    EXPECT_FALSE(gtk_action_get_sensitive(action));

    // One plain file in the selection is enough to hide the action, even next to a folder.
    select({file_of(home_path("a")), file_of(write_file("plain"))});
    EXPECT_FALSE(gtk_action_get_visible(action));
    EXPECT_FALSE(korvel_side_pane_get_show_hidden(KORVEL_SIDE_PANE(pane)));
    // Taking the manager away has to remove the action from it, as the lookup below confirms.
    korvel_component_set_ui_manager(KORVEL_COMPONENT(pane), nullptr);
    EXPECT_FALSE(korvel_gtk_ui_manager_get_action_by_name(manager.get(), "sendto-shortcuts"));
}

TEST_F(ShortcutsPane, TheContextMenuOffersWhatTheRowCanDo)
{
    const Ref<TestVolume> volume =
        test_volume_new(KORVEL_VFS_VOLUME_KIND_USBSTICK, KORVEL_VFS_VOLUME_STATUS_PRESENT);
    volume->state.name = "Stick";
    volume->state.mount_point = path_of(make_folder("media/stick"));
    // Makes the later attempt to mount fail. The menu does not depend on it and still offers to
    // mount.
    volume->state.failure = "no medium";
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    korvel_vfs_volume_manager_add(manager.get(), reinterpret_cast<KorvelVfsVolume*>(volume.get()));
    show({"a"});
    save_screenshot("shortcuts-pane-volume");

    std::vector<std::string> labels;
    read_menu(labels);
    click(row_point("Stick"), 3);
    // The volume is not mounted, so mounting is offered and unmounting is insensitive. The row is
    // no bookmark, so removing and renaming are insensitive too.
    EXPECT_THAT(labels, ElementsAre("_Open", "Open in New Window", "---", "_Mount Volume", "-_Unmount Volume",
                                    "---", "-_Remove Shortcut", "-Re_name Shortcut"));

    // A failed mount says so and opens nothing.
    std::vector<std::string> message;
    const Source close_dialog = when_shown(is_dialog, [&](GtkWidget* dialog) {
        message = label_texts(dialog);
        press_keys("Return");
    });
    click(row_point("Stick"));
    ASSERT_TRUE(wait_until([&] { return !message.empty(); }));
    EXPECT_THAT(message, testing::Contains(testing::HasSubstr("Failed to mount \"Stick\"")));
    EXPECT_TRUE(activated.empty());

    // Cleared so that the labels of the first menu cannot stand in for a second one that fails to
    // appear.
    labels.clear();
    read_menu(labels);
    click(row_point("Trash"), 3);
    // This test puts nothing in the trash, so there is nothing to empty and the item is
    // insensitive.
    EXPECT_THAT(labels, ElementsAre("_Open", "Open in New Window", "---", "-_Empty Trash", "---",
                                    "-_Remove Shortcut", "-Re_name Shortcut"));
    korvel_vfs_volume_manager_remove(manager.get(), reinterpret_cast<KorvelVfsVolume*>(volume.get()));
}

TEST_F(ShortcutsPane, TheMenuEmptiesTheTrashAndOpensAPlaceInANewWindow)
{
    // A trashed file is a pair: the content under "files" and a record of the same name under
    // "info". With it in place, the menu can offer to empty the trash.
    write_file(".local/share/Trash/files/old", "o");
    write_file(".local/share/Trash/info/old.trashinfo",
               "[Trash Info]\nPath=" + home_path("old") + "\nDeletionDate=2026-01-02T03:04:05\n");
    const std::vector<std::string>& opened = record_opened_folders();
    show({"a"});

    // The first Down reaches "Open" and the second "Open in New Window".
    with_menu([](GtkWidget*) { press_keys("Down Down Return"); });
    click(row_point("a"), 3);
    EXPECT_TRUE(wait_until([&] { return !opened.empty(); }));
    EXPECT_THAT(opened, ElementsAre(home_path("a")));

    // Emptying asks first.
    const Source answer = when_shown([](GtkWidget* toplevel) { return GTK_IS_MESSAGE_DIALOG(toplevel); },
                                     [](GtkWidget*) { press_keys("Return"); });
    // The third Down skips the separator and reaches "Empty Trash". The dialog's handler is
    // already armed, and as it takes message dialogs only, it does not react to the menu.
    with_menu([](GtkWidget*) { press_keys("Down Down Down Return"); });
    click(row_point("Trash"), 3);
    // Waits for the folder itself to become empty, which shows that the answer was accepted and
    // the file deleted.
    EXPECT_TRUE(wait_until([] { return list_folder(home_path(".local/share/Trash/files")).empty(); }));
}

TEST_F(ShortcutsPane, RowsFollowTheIconSizePreference)
{
    show({"a"});
    // Measures the row anew at each call, so it can be polled while the view takes up a new size.
    const auto row_height = [&] {
        const TreePath path(gtk_tree_path_new_from_indices(index_of("a"), -1));
        GdkRectangle area;
        gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path.get(), nullptr, &area);
        return area.height;
    };
    const int small = row_height();
    const Ref<KorvelPreferences> preferences = korvel_preferences_get();
    g_object_set(preferences.get(), "shortcuts-icon-size", KORVEL_ICON_SIZE_LARGE, nullptr);
    // A row must be at least as high as its icon, so the icon size is the lower bound; a failure
    // prints the starting height.
    ASSERT_TRUE(wait_until([&] { return row_height() >= KORVEL_ICON_SIZE_LARGE; })) << small;
    save_screenshot("shortcuts-pane-large-icons");
    g_object_set(preferences.get(), "shortcuts-icon-size", KORVEL_ICON_SIZE_SMALLER, nullptr);
    // Returning to the starting height shows that rows shrink again as well as grow.
    ASSERT_TRUE(wait_until([&] { return row_height() == small; }));
}
