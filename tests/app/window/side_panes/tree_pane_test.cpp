/*
 * Drives the tree side pane in real GTK windows with pointer and key input, then checks its rows,
 * its requests to change folder and the files left on disk. The fixture's show() builds a window
 * and points `pane`, `view` and `requests` at the new pane, so a test calls it before using any
 * helper that reads the tree. Folders are listed while the main loop runs, which is why row() and
 * the tests poll with wait_until instead of reading the model once. The TreeRules tests need no
 * window: they feed facts and positions to plain functions and compare the results.
 */
#include "app/window/side_panes/tree_pane.h"

#include "app/core/model/navigator.h"
#include "app/core/model/preferences.h"
#include "app/core/operations/application.h"
#include "app/core/toolkit.h"
#include "app/views/tree_model.h"
#include "app/window/places_fixture.h"
#include "app/window/side_panes/side_pane.h"
#include "app/window/side_panes/tree_view.h"
#include "base/list.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "plugins/custom_actions/module.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/volume.h"

#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <functional>
#include <optional>

using testing::ElementsAre;

namespace {

// The custom actions module, linked in rather than loaded, is where the "Tell" entry expected in a
// folder's menu comes from.
const KorvelxModuleEntryPoints modules[] = {
    {korvel_uca_extension_initialize, korvel_uca_extension_shutdown, korvel_uca_extension_list_types},
};

// Panes in windows, each beside a button from which files are dragged.
class TreePane : public PlacesTest {
protected:
    // Runs before the test body, so the modules are set before show() makes a pane.
    TreePane() { korvelx_provider_factory_set_builtin_modules(modules); }
    ~TreePane() override
    {
        // close_window() takes the windows it destroys off this list, so none is destroyed twice.
        for (GtkWidget* window : windows)
            gtk_widget_destroy(window);
    }

    // A new window with a pane; the last one made is the one the helpers work on.
    void show(int height = 480)
    {
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        windows.push_back(window);
        gtk_window_set_default_size(GTK_WINDOW(window), 260, height);
        pane = korvel_tree_pane_new();
        gtk_container_add(GTK_CONTAINER(window), beside_source(pane));
        view = GTK_TREE_VIEW(find_widgets(pane, KORVEL_TYPE_TREE_VIEW).at(0));
        // `requests` holds one connection, for the newest pane, while `requested` keeps the paths
        // in the order they were asked for and is not emptied by another show().
        requests = connect_signal(pane, "change-directory", [this](KorvelFile* folder) {
            requested.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(folder)));
        });
        show_and_focus(window);
    }

    // Takes down the newest window only. `pane` and `view` still point at its widgets afterwards,
    // so a test sets them to a surviving pane before it calls another helper.
    void close_window()
    {
        gtk_widget_destroy(windows.back());
        windows.pop_back();
    }

    // Asked of the view each time instead of being kept, so it follows `view` when a test points
    // that at another pane.
    GtkTreeModel* model() { return gtk_tree_view_get_model(view); }

    // Gives "" for a row without a file. Reading an object column hands the caller a reference,
    // and `held` gives it back when the function returns.
    std::string path_at(GtkTreeIter* iter)
    {
        KorvelFile* file = nullptr;
        gtk_tree_model_get(model(), iter, KORVEL_TREE_MODEL_COLUMN_FILE, &file, -1);
        const Ref<KorvelFile> held = adopt(file);
        return file ? korvel_vfs_path_dup_string(korvel_file_get_path(file)) : "";
    }

    // The row of a folder below a top-level entry, through the rows of the folders between, once they are
    // listed. Home's entry is its path; "/" stands for File System.
    TreePath row(const std::string& entry, const std::vector<std::string>& names = {})
    {
        // Goes down one level per name, matching whole paths: row(home, {"a", "inner"}) looks for
        // home, then home/a among its children, then home/a/inner among those. A level that is not
        // listed yet ends the round, and the next poll tries again.
        std::optional<GtkTreeIter> found;
        const auto child = [&](GtkTreeIter* parent, const std::string& wanted) {
            GtkTreeIter iter;
            for (bool valid = gtk_tree_model_iter_children(model(), &iter, parent); valid;
                 valid = gtk_tree_model_iter_next(model(), &iter)) {
                if (path_at(&iter) == wanted)
                    return std::optional<GtkTreeIter>(iter);
            }
            return std::optional<GtkTreeIter>();
        };
        // Each poll starts over from the top level, because rows come and go while the loop runs
        // and an iterator kept from an earlier round might no longer be valid.
        const bool listed = wait_until([&] {
            found = child(nullptr, entry);
            // With "/" the prefix starts empty, so that the first name gives "/tmp" and not
            // "//tmp".
            std::string path = entry == "/" ? "" : entry;
            for (const std::string& name : names) {
                if (!found)
                    return false;
                path += "/" + name;
                found = child(&*found, path);
            }
            return found.has_value();
        });
        // A row that never comes fails the test but does not stop it, and the caller gets an empty
        // TreePath. Tests also call row() and drop the result, just to wait until a folder has
        // been listed.
        EXPECT_TRUE(listed) << entry << " " << (names.empty() ? "" : names.back());
        return found ? TreePath(gtk_tree_model_get_path(model(), &*found)) : TreePath();
    }

    // FALSE opens this one row and not those below it. The children may still be unlisted on
    // return, so callers wait for them with row().
    void expand(const TreePath& path) { gtk_tree_view_expand_row(view, path.get(), FALSE); }

    // A point of the row's background at `fraction` of its width.
    ScreenPoint row_point(const TreePath& path, double fraction = 0.5)
    {
        // Scrolling comes first and is given time to settle, since the rectangles read below
        // depend on where the row ends up.
        gtk_tree_view_scroll_to_cell(view, path.get(), nullptr, FALSE, 0, 0);
        settle();
        GdkRectangle area;
        gtk_tree_view_get_background_area(view, path.get(), nullptr, &area);
        GdkRectangle cell;
        gtk_tree_view_get_cell_area(view, path.get(), nullptr, &cell);
        int x = 0;
        int y = 0;
        // The rectangles are in the coordinates of the view's inner window, which moves with the
        // scrolling; they are turned into widget coordinates before becoming a point on the
        // screen.
        gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x + int(cell.width * fraction),
                                                          area.y + area.height / 2, &x, &y);
        return screen_point(GTK_WIDGET(view), x, y);
    }

    // The middle of the row's expander: each level is indented by an expander's width.
    ScreenPoint expander_point(const TreePath& path)
    {
        // Called for its scrolling alone: the row has to be in view before its area is read.
        row_point(path);
        int expander_size = 0;
        gtk_widget_style_get(GTK_WIDGET(view), "expander-size", &expander_size, nullptr);
        // The tree view pads its expanders.
        const int indent = expander_size + 4;
        GdkRectangle area;
        gtk_tree_view_get_background_area(view, path.get(), nullptr, &area);
        int x = 0;
        int y = 0;
        // With an expander size of 12 the indent is 16: a top-level row, depth 1, has its
        // expander's middle at 0 * 16 + 8 = 8, and a row at depth 2 at 1 * 16 + 8 = 24.
        gtk_tree_view_convert_bin_window_to_widget_coords(
            view, area.x + (gtk_tree_path_get_depth(path.get()) - 1) * indent + indent / 2,
            area.y + area.height / 2, &x, &y);
        return screen_point(GTK_WIDGET(view), x, y);
    }

    // The path of the cursor row's folder, "" when none.
    std::string cursor()
    {
        // GTK hands out a copy of the path, or null without a cursor; `owned` frees it. The result
        // is also "" when the cursor is on a row that has no file.
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(view, &path, nullptr);
        const TreePath owned(path);
        GtkTreeIter iter;
        return path && gtk_tree_model_get_iter(model(), &iter, path) ? path_at(&iter) : "";
    }

    // Counts from 1 for a top-level row, so home/a/b/c is at depth 4 below Home's entry; 0 means
    // there is no cursor.
    int cursor_depth()
    {
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(view, &path, nullptr);
        const TreePath owned(path);
        return path ? gtk_tree_path_get_depth(path) : 0;
    }

    // The top-level index of the cursor's row.
    int cursor_entry()
    {
        // Gives -1 without a cursor. The tests count on Home at index 0, the trash at 1 and File
        // System last, with a volume in between.
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(view, &path, nullptr);
        const TreePath owned(path);
        return path ? gtk_tree_path_get_indices(path)[0] : -1;
    }

    // Plays the window's part by telling the pane which folder is current. The cursor may get
    // there later, once the rows on the way are listed, so tests wait on cursor() afterwards.
    void go_to(const std::string& folder)
    {
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(pane), file_of(folder).get());
    }

    // Whether the main loop runs dry, rather than being kept busy.
    static bool goes_idle()
    {
        // A call that does not block returns false once nothing is ready, which ends the loop
        // early. The limit of 1000 is needed because a source that keeps re-arming itself would
        // otherwise hang the test here.
        int dispatched = 0;
        while (g_main_context_iteration(nullptr, FALSE) && dispatched < 1000)
            ++dispatched;
        return dispatched < 1000;
    }

    // The labels of the row's context menu, "-" before an insensitive one's; then presses the keys in it.
    // The menu comes from a right click, or from the keyboard for the selected row.
    std::vector<std::string> read_menu(const TreePath& path, const std::string& keys = "Escape",
                                       bool from_keyboard = false)
    {
        std::vector<std::string> labels;
        // Set up before the menu is asked for, so that it is there when the menu appears. The
        // labels are read before the keys are pressed, as the keys close the menu; with the
        // default Escape nothing in it is chosen.
        const Source reader = when_shown(is_menu, [&labels, keys](GtkWidget* toplevel) {
            labels = menu_labels(gtk_bin_get_child(GTK_BIN(toplevel)));
            press_keys(keys);
        });
        // `path` plays no part on the keyboard's branch, so the caller has to select the row
        // first, as the renaming test does with a click.
        if (from_keyboard)
            press_keys("shift+F10");
        else
            click(row_point(path), 3);
        EXPECT_TRUE(wait_until([&] { return !labels.empty(); }));
        return labels;
    }

    // Refers to a list kept elsewhere. It is set up while the fixture is constructed, so the
    // recording is on before a test can open a window.
    std::vector<std::string>& opened_windows = record_opened_folders();
    // Oldest first: close_window() takes the last one.
    std::vector<GtkWidget*> windows;
    GtkWidget* pane = nullptr;
    GtkTreeView* view = nullptr;
    std::vector<std::string> requested;
    Connection requests;
};

} // namespace

// Checks which items appear, in what order, and which are sensitive. Across the cases Cut and
// Delete depend on the parent being writable, Create Folder and Rename on the folder itself, and
// Paste needs both a writable folder and something to paste: the second case can paste but is not
// writable, the fourth is writable but has nothing to paste, and both get it insensitive.
TEST(TreeRules, TheContextMenuOffersWhatTheRowCanDo)
{
    using enum KorvelTreeAction;
    // Reduces each item to its action and sensitivity, in menu order. Separators are items too and
    // count as sensitive.
    const auto menu = [](const KorvelTreeRowFacts& row) {
        std::vector<std::pair<KorvelTreeAction, bool>> items;
        for (const KorvelTreeMenuItem& item : korvel_tree_menu_items(row))
            items.emplace_back(item.action, item.sensitive);
        return items;
    };
    using Items = std::vector<std::pair<KorvelTreeAction, bool>>;

    // The trash root: no parent, nothing to create or rename, and nothing to empty.
    EXPECT_EQ(menu({.has_file = true,
                    .trash_root = true,
                    .trash_empty = true,
                    .in_trash = true,
                    .writable = true,
                    .can_paste = true}),
              (Items{{open, true},
                     {open_in_new_window, true},
                     {separator, true},
                     {empty_trash, false},
                     {separator, true},
                     {cut, false},
                     {copy, false},
                     {paste, true},
                     {remove, false},
                     {separator, true},
                     {properties, true}}));
    // A folder in a folder that the user may change, but not itself writable.
    EXPECT_EQ(menu({.has_file = true, .has_parent = true, .parent_writable = true, .can_paste = true}),
              (Items{{open, true},
                     {open_in_new_window, true},
                     {separator, true},
                     {create_folder, false},
                     {separator, true},
                     {cut, true},
                     {copy, true},
                     {paste, false},
                     {remove, true},
                     {separator, true},
                     {rename, false},
                     {separator, true},
                     {extensions, true},
                     {separator, true},
                     {properties, true}}));
    // A volume that is not mounted has no folder yet.
    EXPECT_EQ(menu({.is_volume = true}), (Items{{open, true},
                                                {open_in_new_window, true},
                                                {separator, true},
                                                {mount, true},
                                                {unmount, false},
                                                {separator, true},
                                                {properties, false}}));
    // A mounted one that can be ejected: its folder is not cut, deleted or renamed.
    EXPECT_EQ(menu({.has_file = true,
                    .is_volume = true,
                    .mounted = true,
                    .ejectable = true,
                    .writable = true,
                    .has_parent = true,
                    .parent_writable = true}),
              (Items{{open, true},
                     {open_in_new_window, true},
                     {separator, true},
                     {mount, false},
                     {eject, true},
                     {separator, true},
                     {create_folder, true},
                     {separator, true},
                     {paste, false},
                     {separator, true},
                     {extensions, true},
                     {separator, true},
                     {properties, true}}));
    // A placeholder's row offers nothing that acts.
    EXPECT_EQ(menu({}),
              (Items{{open, false}, {open_in_new_window, false}, {separator, true}, {properties, false}}));
}

TEST(TreeRules, TheDeleteKeysActOnlyWhereDeleteIsSensitive)
{
    // This set is complete: there is a folder, it has a parent, and the parent may be changed. The
    // cases below each break a condition: no parent although the folder itself is writable, a
    // parent that is not writable, a mounted volume's folder, and no folder at all.
    EXPECT_TRUE(korvel_tree_can_delete({.has_file = true, .has_parent = true, .parent_writable = true}));
    EXPECT_FALSE(korvel_tree_can_delete({.has_file = true, .writable = true}));
    EXPECT_FALSE(korvel_tree_can_delete({.has_file = true, .has_parent = true}));
    EXPECT_FALSE(korvel_tree_can_delete(
        {.has_file = true, .is_volume = true, .mounted = true, .has_parent = true, .parent_writable = true}));
    EXPECT_FALSE(korvel_tree_can_delete({.has_parent = true, .parent_writable = true}));
}

TEST(TreeRules, DragsScrollByHowDeepThePointerIsInTheBandAtAnEdge)
{
    struct Case {
        int y;
        int offset;
    };
    // The band is 40 pixels deep at either edge and the offset is the distance past its inner
    // border. In a height of 300, y = 10 gives 10 - 40 = -30, upwards, and y = 270 gives 270 - 260
    // = 10, downwards. The borders themselves, 40 and 260, give 0.
    for (const Case& c : {Case{0, -40}, Case{10, -30}, Case{40, 0}, Case{41, 0}, Case{259, 0}, Case{260, 0},
                          Case{270, 10}, Case{300, 40}}) {
        EXPECT_EQ(korvel_tree_autoscroll_offset(c.y, 300), c.offset) << c.y;
    }
}

TEST_F(TreePane, TheCursorFollowsTheCurrentFolderBelowHomeAndBelowTheRootAndStopsAtALink)
{
    const std::string deep = make_folder("a/b/c");
    const std::string outside = make_folder(scratch_path("outside/x"));
    show();
    save_screenshot("tree-pane");

    go_to(deep);
    ASSERT_TRUE(wait_until([&] { return cursor() == deep; }));
    // The home folder can also be reached from File System under the same paths, so cursor()
    // cannot tell which branch was taken; the top-level index can.
    EXPECT_EQ(cursor_entry(), 0) << "below Home";
    EXPECT_EQ(cursor_depth(), 4);
    // A pane that went on looking after the cursor had arrived would keep the loop busy.
    EXPECT_TRUE(goes_idle());
    save_screenshot("tree-pane-following");

    go_to(outside);
    ASSERT_TRUE(wait_until([&] { return cursor() == outside; }));
    EXPECT_EQ(cursor_entry(), gtk_tree_model_iter_n_children(model(), nullptr) - 1) << "below File System";

    // A folder made a moment ago has no row yet: the cursor goes on to it once it has.
    const std::string fresh = make_folder("fresh");
    go_to(fresh);
    ASSERT_TRUE(wait_until([&] { return cursor() == fresh; }));

    // A folder reached through a link has no row: the cursor rests on the nearest one.
    make_link("link", home_path("a"));
    go_to(home_path("link/b"));
    ASSERT_TRUE(wait_until([&] { return cursor() == home_path(); }));
    // The folder never gets the row that the pane would like to go to, so this is where endless
    // retrying would show. The cursor is read again afterwards, because the loop has run on and
    // could have moved it.
    EXPECT_TRUE(goes_idle());
    EXPECT_EQ(cursor(), home_path());
}

TEST_F(TreePane, AFolderMadeFromOutsideGetsItsRowAndAClickAsksTheWindowToGoThere)
{
    make_folder("a/inner");
    show();
    expand(row(home_path()));
    // Waits until Home is listed before "b" is made, so that the row for "b" comes from noticing
    // the change and not from the first listing.
    row(home_path(), {"a"});
    const std::string made = make_folder("b");
    const TreePath b = row(home_path(), {"b"});
    click(row_point(b));
    ASSERT_TRUE(wait_until([&] { return !requested.empty(); }));
    EXPECT_THAT(requested, ElementsAre(made));

    // The middle button opens the folder in a new window.
    click(row_point(row(home_path(), {"a"})), 2);
    ASSERT_TRUE(wait_until([&] { return !opened_windows.empty(); }));
    EXPECT_THAT(opened_windows, ElementsAre(home_path("a")));
    EXPECT_THAT(requested, ElementsAre(made));

    // Return opens the row and its folder.
    press_keys("Return");
    const TreePath a = row(home_path(), {"a"});
    ASSERT_TRUE(wait_until([&] { return requested.size() == 2; }));
    EXPECT_EQ(requested.back(), home_path("a"));
    row(home_path(), {"a", "inner"});
    EXPECT_TRUE(gtk_tree_view_row_expanded(view, a.get()));
}

TEST_F(TreePane, AClickOnAnExpanderOpensTheRowButGoesNowhere)
{
    make_folder("a/inner");
    const std::string b = make_folder("b");
    show();
    expand(row(home_path()));
    // Leaves one known request in `requested`. One wrongly sent by the expander would show up as a
    // second.
    click(row_point(row(home_path(), {"b"})));
    ASSERT_TRUE(wait_until([&] { return requested.size() == 1; }));

    const TreePath a = row(home_path(), {"a"});
    // The pointer gets there and the loop settles before the press, so the view has already seen
    // it over the expander.
    move_pointer(expander_point(a));
    settle();
    click(expander_point(a));
    ASSERT_TRUE(wait_until([&] { return gtk_tree_view_row_expanded(view, a.get()); }));
    // Waiting for the inner row also gives a stray request time to arrive before the list is
    // checked.
    row(home_path(), {"a", "inner"});
    EXPECT_THAT(requested, ElementsAre(b));
}

TEST_F(TreePane, HiddenFoldersShowOnTheWayToTheCurrentFolderOrWhenAsked)
{
    make_folder(".secret/.deeper/visible");
    make_folder(".other");
    make_folder("plain");
    show();
    expand(row(home_path()));
    row(home_path(), {"plain"});
    // Home's children as paths with the home folder cut off, such as "/.secret". A row without a
    // file has the path "", on which substr would throw, so "plain" is waited for before the first
    // use.
    const auto home_children = [&] {
        std::vector<std::string> names;
        const TreePath home = row(home_path());
        GtkTreeIter parent;
        gtk_tree_model_get_iter(model(), &parent, home.get());
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_iter_children(model(), &iter, &parent); valid;
             valid = gtk_tree_model_iter_next(model(), &iter))
            names.push_back(path_at(&iter).substr(home_path().size()));
        return names;
    };
    EXPECT_THAT(home_children(), ElementsAre("/plain"));

    go_to(home_path(".secret/.deeper/visible"));
    ASSERT_TRUE(wait_until([&] { return cursor() == home_path(".secret/.deeper/visible"); }));
    // Only the hidden folder on the way has appeared; "/.other" is still filtered out.
    EXPECT_THAT(home_children(), ElementsAre("/.secret", "/plain"));

    korvel_side_pane_set_show_hidden(KORVEL_SIDE_PANE(pane), true);
    // Two rows were there already, so a third shows that the new setting has taken effect. The
    // check below asks for a superset because the home folder may hold hidden folders that this
    // test did not make.
    ASSERT_TRUE(wait_until([&] { return home_children().size() > 2; }));
    EXPECT_THAT(home_children(), testing::IsSupersetOf({"/.other", "/.secret", "/plain"}));
    EXPECT_TRUE(std::ranges::is_sorted(home_children()));

    // Leaves the hidden branch first: while the current folder is inside it, "/.secret" would stay
    // visible even with hidden folders off.
    go_to(home_path("plain"));
    korvel_side_pane_set_show_hidden(KORVEL_SIDE_PANE(pane), false);
    EXPECT_THAT(home_children(), ElementsAre("/plain"));
}

TEST_F(TreePane, ClosingTheNewerWindowLeavesTheOlderOnesTestInTheModel)
{
    make_folder(".secret/inner");
    make_folder(".other");
    show();
    // The second show() overwrites both members, so the older pane is kept here and put back once
    // the newer window is gone.
    GtkTreeView* first = view;
    GtkWidget* first_pane = pane;
    show();
    close_window();
    view = first;
    pane = first_pane;

    go_to(home_path(".secret/inner"));
    ASSERT_TRUE(wait_until([&] { return cursor() == home_path(".secret/inner"); }));
    // The older view's test: hidden folders off the way stay hidden.
    const TreePath home = row(home_path());
    GtkTreeIter parent;
    gtk_tree_model_get_iter(model(), &parent, home.get());
    // The one child is ".secret", on the way to the current folder; a lost test would let ".other"
    // through as well.
    EXPECT_EQ(gtk_tree_model_iter_n_children(model(), &parent), 1);
    save_screenshot("tree-pane-hidden");
}

TEST_F(TreePane, TheTrashRootsMenuOffersEmptyingButNoCreatingRenamingOrCutting)
{
    show();
    // The trash root is addressed by its place right after Home; -1 ends the list of indices.
    // Nothing has been trashed in this test, hence the insensitive "Empty Trash".
    const TreePath trash(gtk_tree_path_new_from_indices(1, -1));
    EXPECT_THAT(read_menu(trash),
                ElementsAre("_Open", "Open in New Window", "---", "-_Empty Trash", "---", "-Cu_t", "-_Copy",
                            "-_Paste Into Folder", "-_Delete", "---", "P_roperties..."));
}

TEST_F(TreePane, AFoldersMenuHoldsTheExtensionsActionsAndDeletesIntoTheTrash)
{
    // Written before the pane exists, so the action is there when the menu is built. The pattern
    // matches any name and <directories/> makes the action apply to folders; its name becomes the
    // menu's label.
    write_file(".config/Korvel/uca.xml",
               "<actions><action><name>Tell</name><command>true %f</command><patterns>*</patterns>"
               "<directories/></action></actions>\n");
    make_folder("a");
    write_file("a/note", "kept");
    show();
    expand(row(home_path()));
    const TreePath a = row(home_path(), {"a"});
    EXPECT_THAT(read_menu(a), ElementsAre("_Open", "Open in New Window", "---", "Create _Folder...", "---",
                                          "Cu_t", "_Copy", "-_Paste Into Folder", "_Delete", "---",
                                          "_Rename...", "---", "Tell", "---", "P_roperties..."));

    // No other label in this menu has "d" as its mnemonic, so the key activates Delete at once.
    // The folder must turn up in the trash with its content, not just vanish from home.
    read_menu(a, "d");
    ASSERT_TRUE(wait_until([&] { return !exists(home_path("a")); }));
    EXPECT_EQ(read_tree(home_path(".local/share/Trash/files")),
              (Tree{{"a", "<folder>"}, {"a/note", "kept"}}));
}

TEST_F(TreePane, CopyAndPasteIntoFolderCopyTheFolderWithItsContent)
{
    make_folder("a");
    write_file("a/note", "kept");
    make_folder("b");
    show();
    expand(row(home_path()));
    read_menu(row(home_path(), {"a"}), "c");
    // The clipboard answers from the main loop.
    std::vector<std::string> labels;
    // Each round opens the menu, reads it and closes it with Escape, until the "-" in front of the
    // paste label is gone. That is why pasting needs one more menu below.
    ASSERT_TRUE(wait_until([&] {
        labels = read_menu(row(home_path(), {"b"}));
        return std::ranges::find(labels, "_Paste Into Folder") != labels.end();
    }));
    read_menu(row(home_path(), {"b"}), "p");
    ASSERT_TRUE(wait_until([&] { return exists(home_path("b/a/note")); }));
    EXPECT_EQ(read_tree(home_path("b")), (Tree{{"a", "<folder>"}, {"a/note", "kept"}}));
    // The original is still there, so this was a copy and not a move.
    EXPECT_EQ(read_file(home_path("a/note")), "kept");
}

TEST_F(TreePane, RenamingFromTheMenuRenamesTheFolderOnDisk)
{
    make_folder("a");
    show();
    expand(row(home_path()));
    // Waits for the dialog before the menu that leads to it is opened. ctrl+a selects what the
    // entry holds, so that the typed name replaces it.
    const Source answer = when_shown(is_dialog, [](GtkWidget*) {
        press_keys("ctrl+a");
        type_text("renamed");
        press_keys("Return");
    });
    const TreePath a = row(home_path(), {"a"});
    // Selects the row, which the menu opened from the keyboard then belongs to.
    click(row_point(a));
    // "Properties" shares the mnemonic, so the key only selects "Rename".
    read_menu(a, "r Return", true);
    ASSERT_TRUE(wait_until([&] { return exists(home_path("renamed")); }));
    EXPECT_FALSE(exists(home_path("a")));
    row(home_path(), {"renamed"});
}

TEST_F(TreePane, TheDeleteKeysTrashTheSelectedFolderAndLeaveTheFileSystemAlone)
{
    make_folder("a");
    write_file("keep");
    show();
    std::vector<std::vector<std::string>> dialogs;
    // Looks for dialogs during the whole test, notes their texts and dismisses them. An unexpected
    // question is thus reported at the end instead of blocking the keys that follow.
    const Source watcher = Source::timeout(20, [&] {
        for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
            if (GTK_IS_DIALOG(toplevel) && gtk_widget_get_mapped(toplevel)) {
                dialogs.push_back(label_texts(toplevel));
                press_keys("Escape");
            }
        }
        return true;
    });

    // Nothing would be left to delete for good: the root has no parent.
    click(row_point(row("/")));
    press_keys("shift+Delete");
    expand(row(home_path()));
    click(row_point(row(home_path(), {"a"})));
    press_keys("Delete");
    ASSERT_TRUE(wait_until([&] { return !exists(home_path("a")); }));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dialogs.empty()) << dialogs.front().front();
    EXPECT_TRUE(exists(home_path(".local/share/Trash/files/a")));
    EXPECT_TRUE(exists(home_path("keep")));
}

TEST_F(TreePane, WithAnAcceleratorForDeleteThePlainKeysGoOnToTheWindow)
{
    make_folder("a");
    show();
    // Gives the delete action an accelerator of its own, Ctrl+Delete. The pane then has to leave
    // the plain keys alone, and they reach the handler connected below.
    gtk_accel_map_add_entry("<Actions>/KorvelStandardView/delete", GDK_Delete, GDK_CONTROL_MASK);
    int passed_on = 0;
    const Connection keys = connect_signal(pane, "key-press-event", [&](GdkEventKey* event) -> gboolean {
        // Adds 1 for either delete key. Returning TRUE ends the handling of the event here.
        passed_on += event->keyval == GDK_Delete || event->keyval == GDK_KP_Delete;
        return TRUE;
    });
    expand(row(home_path()));
    click(row_point(row(home_path(), {"a"})));
    press_keys("Delete KP_Delete");
    ASSERT_TRUE(wait_until([&] { return passed_on == 2; }));
    EXPECT_TRUE(exists(home_path("a")));
    // The accelerator map belongs to the whole process, so the entry is cleared again for the
    // tests that run after this one.
    gtk_accel_map_change_entry("<Actions>/KorvelStandardView/delete", 0, GdkModifierType(0), TRUE);
}

TEST_F(TreePane, DraggingOverARowExpandsItAndFilesDroppedOnAFolderGoIntoIt)
{
    make_folder("a/inner");
    make_folder("b");
    // A text/uri-list ends each of its lines with CR LF.
    dragged = "file://" + write_file("dropped", "moved") + "\r\n";
    show();
    expand(row(home_path()));
    const TreePath a = row(home_path(), {"a"});
    int drags = 0;
    const Connection ended = connect_signal(source, "drag-end", [&](GdkDragContext*) { ++drags; });

    // The button stays down, so the pointer rests on "a" in mid-drag until the row opens by
    // itself.
    drag_pointer(center_of(source), row_point(a));
    ASSERT_TRUE(wait_until([&] { return gtk_tree_view_row_expanded(view, a.get()); }));
    // The point is worked out only now, because the opened "a" has pushed "b" further down.
    move_pointer(row_point(row(home_path(), {"b"})));
    settle();
    release_button();
    ASSERT_TRUE(wait_until([&] { return drags == 1; }));
    ASSERT_TRUE(wait_until([&] { return exists(home_path("b/dropped")); }));
    EXPECT_EQ(read_file(home_path("b/dropped")), "moved");
}

TEST_F(TreePane, HoveringNearTheBottomEdgeScrollsTheTree)
{
    // Sixty rows are far more than a window 300 pixels high can show, so there is room to scroll.
    // The last one is waited for below, so that the tree has its full length before the drag
    // starts.
    for (int index = 0; index < 60; ++index)
        make_folder(strprintf("folder %02d", index));
    dragged = "file://" + write_file("dropped") + "\r\n";
    show(300);
    expand(row(home_path()));
    row(home_path(), {"folder 59"});
    GtkAdjustment* adjustment = gtk_tree_view_get_vadjustment(view);
    const double start = gtk_adjustment_get_value(adjustment);
    GtkAllocation allocation;
    gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
    // Five pixels from the bottom edge is inside the band of 40, where the rule tested above gives
    // 35. The pointer then keeps still, so the scrolling has to go on without further motion; five
    // pixels from the top gives -35 and brings it back.
    drag_pointer(center_of(source),
                 screen_point(GTK_WIDGET(view), allocation.width / 2, allocation.height - 5));
    ASSERT_TRUE(wait_until([&] { return gtk_adjustment_get_value(adjustment) > start + 100; }));
    move_pointer(screen_point(GTK_WIDGET(view), allocation.width / 2, 5));
    const double scrolled = gtk_adjustment_get_value(adjustment);
    ASSERT_TRUE(wait_until([&] { return gtk_adjustment_get_value(adjustment) < scrolled - 100; }));
    // Cancels the drag before the button goes up, so that nothing is dropped on the row under the
    // pointer.
    press_keys("Escape");
    release_button();
}

TEST_F(TreePane, AVolumeIsMountedBeforeItsRowOpensAndAFailedMountKeepsItShut)
{
    const Ref<TestVolume> volume =
        test_volume_new(KORVEL_VFS_VOLUME_KIND_USBSTICK, KORVEL_VFS_VOLUME_STATUS_PRESENT);
    volume->state.name = "Stick";
    make_folder("media/stick/photos");
    volume->state.mount_point = path_of(home_path("media/stick"));
    // While this text is set, the test volume refuses to mount or unmount; clearing it lets the
    // next attempt through.
    volume->state.failure = "no medium";
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    auto* plain = reinterpret_cast<KorvelVfsVolume*>(volume.get());
    korvel_vfs_volume_manager_add(manager.get(), plain);
    show();
    // The volume's row comes after Home and the trash, at index 2.
    const TreePath stick(gtk_tree_path_new_from_indices(2, -1));

    std::vector<std::string> message;
    // In place before the row is expanded, so the dialog is answered whenever it comes up.
    const Source close_dialog = when_shown(is_dialog, [&](GtkWidget* dialog) {
        message = label_texts(dialog);
        press_keys("Return");
    });
    expand(stick);
    ASSERT_TRUE(wait_until([&] { return !message.empty(); }));
    EXPECT_THAT(message, testing::Contains(testing::HasSubstr("Failed to mount \"Stick\"")));
    EXPECT_FALSE(gtk_tree_view_row_expanded(view, stick.get()));

    volume->state.failure.clear();
    expand(stick);
    // Not waited for: when the expand call returns, the volume is mounted and the row is open.
    EXPECT_TRUE(korvel_vfs_volume_is_mounted(plain));
    EXPECT_TRUE(gtk_tree_view_row_expanded(view, stick.get()));
    row(home_path("media/stick"), {"photos"});
    // The failed attempt counts as well: one refused and one that worked.
    EXPECT_EQ(volume->state.mounts, 2);

    // Still holds the text of the mount failure, with which the wait below would end at once.
    message.clear();
    volume->state.failure = "in use";
    const Source close_again = when_shown(is_dialog, [&](GtkWidget* dialog) {
        message = label_texts(dialog);
        press_keys("Return");
    });
    read_menu(stick, "u");
    ASSERT_TRUE(wait_until([&] { return !message.empty(); }));
    EXPECT_THAT(message, testing::Contains(testing::HasSubstr("Failed to unmount \"Stick\"")));
    // Undoes the add above, so the default manager does not keep the test's volume.
    korvel_vfs_volume_manager_remove(manager.get(), plain);
}

TEST_F(TreePane, RowsFollowTheTreeIconSizePreference)
{
    show();
    const TreePath home = row(home_path());
    const auto row_height = [&] {
        GdkRectangle area;
        gtk_tree_view_get_background_area(view, home.get(), nullptr, &area);
        return area.height;
    };
    // The last check expects exactly this height at the smallest icon size, so the test relies on
    // the rows starting out that small.
    const int small = row_height();
    const Ref<KorvelPreferences> preferences = korvel_preferences_get();
    g_object_set(preferences.get(), "tree-icon-size", KORVEL_ICON_SIZE_LARGE, nullptr);
    // The enum's values are sizes in pixels, so they compare directly with a row's height: a row
    // is at least as tall as its icon.
    ASSERT_TRUE(wait_until([&] { return row_height() >= KORVEL_ICON_SIZE_LARGE; })) << small;
    save_screenshot("tree-pane-large-icons");
    g_object_set(preferences.get(), "tree-icon-size", KORVEL_ICON_SIZE_SMALLEST, nullptr);
    ASSERT_TRUE(wait_until([&] { return row_height() == small; }));
}

TEST_F(TreePane, ADropThatLeavesTheChoiceToUsAsksWhatToDo)
{
    make_folder("b");
    const std::string file = write_file("dropped", "linked");
    dragged = "file://" + file + "\r\n";
    show();
    // The middle button drags asking.
    const GtkTargetEntry uri_list{const_cast<char*>("text/uri-list"), 0, 0};
    // Replaces the source button's drag setup with one that also offers GDK_ACTION_ASK and starts
    // from button 2. GTK suggests asking for a drag with that button when the source allows it.
    gtk_drag_source_set(source, GdkModifierType(GDK_BUTTON1_MASK | GDK_BUTTON2_MASK), &uri_list, 1,
                        GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK));
    expand(row(home_path()));
    std::vector<std::string> offered;
    const Source answer = when_shown(is_menu, [&offered](GtkWidget* toplevel) {
        offered = label_texts(gtk_bin_get_child(GTK_BIN(toplevel)));
        press_keys("l");
    });
    drag_pointer(center_of(source), row_point(row(home_path(), {"b"})), 2);
    release_button(2);
    ASSERT_TRUE(wait_until([&] { return exists(home_path("b/dropped")); }));
    EXPECT_THAT(offered, testing::IsSupersetOf({"Copy here", "Move here", "Link here"}));
    // "-> " marks a link in the tree that was read, so the choice made a link to the dropped file
    // and not a copy of it.
    EXPECT_EQ(read_tree(home_path("b")), (Tree{{"dropped", "-> " + file}}));
}

TEST_F(TreePane, EmptyTrashInTheTrashRootsMenuEmptiesItAfterTheQuestion)
{
    make_folder("a");
    write_file("a/note", "gone");
    show();
    expand(row(home_path()));
    click(row_point(row(home_path(), {"a"})));
    press_keys("Delete");
    const std::string trashed = home_path(".local/share/Trash/files");
    ASSERT_TRUE(wait_until([&] { return exists(trashed + "/a/note"); }));

    const TreePath trash(gtk_tree_path_new_from_indices(1, -1));
    // Index 3 is the emptying item, after the two ways to open and a separator. The menu is opened
    // anew until the item has lost its "-", since the pane may learn of the trashed folder a
    // little later.
    ASSERT_TRUE(wait_until([&] { return read_menu(trash).at(3) == "_Empty Trash"; }));
    std::vector<std::string> question;
    const Source confirm = when_shown(is_dialog, [&question](GtkWidget* dialog) {
        question = label_texts(dialog);
        // The button is found by its label, so the test does not depend on which answer is the
        // default.
        gtk_button_clicked(find_button(dialog, "Empty Trash"));
    });
    read_menu(trash, "e");
    ASSERT_TRUE(wait_until([&] { return list_folder(trashed).empty(); }));
    EXPECT_THAT(question, testing::Contains("Remove all files and folders from the Trash?"));
}

TEST_F(TreePane, CreateFolderMakesTheFolderAndTheWindowGoesIntoIt)
{
    make_folder("a");
    show();
    expand(row(home_path()));
    // Ready before the menu is opened. The name the dialog suggests is selected and typed over.
    const Source answer = when_shown(is_dialog, [](GtkWidget*) {
        press_keys("ctrl+a");
        type_text("made");
        press_keys("Return");
    });
    read_menu(row(home_path(), {"a"}), "f");
    ASSERT_TRUE(wait_until([&] { return exists(home_path("a/made")); }));
    ASSERT_TRUE(wait_until([&] { return !requested.empty(); }));
    // Exactly one request: the right click that opened the menu did not ask the window to go to
    // "a".
    EXPECT_THAT(requested, ElementsAre(home_path("a/made")));
    EXPECT_EQ(read_tree(home_path("a")), (Tree{{"made", "<folder>"}}));
}
