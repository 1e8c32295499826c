/*
 * Tests the icon, compact and thumbnails views in two ways. The rules for opening, gestures and
 * zooming are plain functions, checked against tables of cases without any view. The rest runs in
 * a real window: a test calls `show` to create the view, finds items by probing the grid for hits,
 * and works them with pointer and keys. The window's actions only note their names in `activated`,
 * so a test sees what the view asked for without anything being opened.
 */
#include "app/core/icons/icon_renderer.h"
#include "app/core/model/value_transforms.h"
#include "app/views/compact_view.h"
#include "app/views/icon_view.h"
#include "app/views/thumbnails_view.h"
#include "base/property.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "view_window_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// Menus of the window that the views find their actions in, and what was activated of them.
constexpr const char* window_menus = R"(
<ui>
  <menubar name="main-menu">
    <menu action="go-menu">
      <menuitem action="open-parent-in-same-window"/>
      <menuitem action="back"/>
      <menuitem action="forward"/>
    </menu>
    <menu action="view-menu">
      <menuitem action="reload"/>
      <placeholder name="placeholder-view-items-actions"/>
    </menu>
  </menubar>
  <popup action="folder-context-menu">
    <placeholder name="placeholder-view-items-actions"/>
  </popup>
</ui>)";

class IconViews : public testing::Test {
protected:
    // Prepares the files, the window and the actions but no view, so that a test can choose its
    // kind or add more files before calling `show`.
    IconViews()
    {
        start_toolkit();
        korvel_vfs_init();
        // The preferences read their file back through these.
        korvel_g_value_register_transforms();
        make_folder("shown/folder");
        // Sorted by name without regard to case, the items are the folder at 0, alpha at 1, Beta
        // at 2 and bravo at 3. The tests rely on these indexes. The sizes differ as well.
        write_file("shown/Beta.txt", std::string(2000, 'b'));
        write_file("shown/bravo.txt", "b");
        write_file("shown/alpha.txt", std::string(1000, 'a'));
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 600, 400);

        ui_manager = adopt(gtk_ui_manager_new());
        const Ref<GtkActionGroup> group = adopt(gtk_action_group_new("window"));
        for (const char* name :
             {"open", "open-in-new-window", "open-in-same-window", "open-parent-in-same-window", "back",
              "forward", "reload", "go-menu", "view-menu", "folder-context-menu", "file-menu", "edit-menu",
              "empty-trash", "zoom-in", "zoom-out", "zoom-reset"}) {
            GtkAction* action = gtk_action_new(name, name, nullptr, GTK_STOCK_OPEN);
            // The fixture comes in as user data, because a lambda used as a C callback cannot
            // capture it.
            g_signal_connect(action, "activate", G_CALLBACK(+[](GtkAction* action, gpointer self) {
                                 static_cast<IconViews*>(self)->activated.emplace_back(
                                     gtk_action_get_name(action));
                             }),
                             this);
            gtk_action_group_add_action(group.get(), action);
            g_object_unref(action);
        }
        gtk_ui_manager_insert_action_group(ui_manager.get(), group.get(), -1);
        EXPECT_NE(gtk_ui_manager_add_ui_from_string(ui_manager.get(), window_menus, -1, nullptr), 0U);
    }
    ~IconViews() override { gtk_widget_destroy(window.get()); }

    // Creates a view of the given kind, points it at the folder, and connects it to the window's
    // actions before it is shown. It needs a window without a child, so a test that calls it again
    // has to destroy the earlier view first.
    void show(GType type, int flags = 3)
    {
        view = KORVEL_STANDARD_VIEW(g_object_new(type, "view-flags", flags, nullptr));
        gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
        const Ref<KorvelFile> directory =
            korvel_file_get_for_path(korvel_vfs_path_new(home_path("shown").c_str(), nullptr).get(), nullptr);
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(view), directory.get());
        korvel_component_set_ui_manager(KORVEL_COMPONENT(view), ui_manager.get());
        show_and_focus(window.get());
        // The folder is read and laid out while the main loop runs, so the items cannot be hit
        // right away.
        ASSERT_TRUE(wait_until([&] { return item_point(0).has_value(); }));
    }

    VekIconView* grid() { return VEK_ICON_VIEW(korvel_standard_view_get_child(view)); }

    // The screen point of an item's icon, once the grid has laid it out.
    std::optional<ScreenPoint> item_point(int index)
    {
        const TreePath path(gtk_tree_path_new_from_indices(index, -1));
        GtkWidget* widget = GTK_WIDGET(grid());
        // Probes the visible grid every 4 pixels, row by row from the top, until a point hits the
        // wanted item, and then goes 6 pixels further in, away from the edge. Empty space gives a
        // null path, which is tested before the comparison. An item not laid out yet, or scrolled
        // out of sight, gives no point.
        for (int y = 2; y < widget->allocation.height; y += 4)
            for (int x = 2; x < widget->allocation.width; x += 4)
                if (const TreePath hit{vek_icon_view_get_path_at_pos(grid(), x, y)};
                    hit && gtk_tree_path_compare(hit.get(), path.get()) == 0)
                    return screen_point(widget, x + 6, y + 6);
        return std::nullopt;
    }

    // How many pixels of the grid's first column of pixels an item covers at its left edge.
    int item_height(int index)
    {
        const TreePath path(gtk_tree_path_new_from_indices(index, -1));
        GtkWidget* widget = GTK_WIDGET(grid());
        int best = 0;
        // Tries a vertical line every 8 pixels and counts the pixels on it that hit the item,
        // keeping the highest count. With 30 hits on one line and 48 on the next, the result is
        // 48. An item out of sight gives 0, so waiting for a height also waits for the item to be
        // visible.
        for (int x = 2; x < widget->allocation.width; x += 8) {
            int height = 0;
            for (int y = 0; y < widget->allocation.height; ++y)
                if (const TreePath hit{vek_icon_view_get_path_at_pos(grid(), x, y)};
                    hit && gtk_tree_path_compare(hit.get(), path.get()) == 0)
                    ++height;
            best = std::max(best, height);
        }
        return best;
    }

    // Asks the view through its public interface, so the names are the ones that the rest of the
    // program would act on.
    std::vector<std::string> selection()
    {
        std::vector<std::string> names;
        for (auto* file : list_items<KorvelFile>(korvel_component_get_selected_files(KORVEL_COMPONENT(view))))
            names.emplace_back(korvel_file_get_display_name(file));
        return names;
    }

    int sort_column()
    {
        gint column = -1;
        gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), &column, nullptr);
        return column;
    }

    // Looks in the view's own group, which holds the sorting actions, and not among the window's
    // actions made by the fixture.
    GtkAction* action(const char* name)
    {
        return gtk_action_group_get_action(view->state.action_group.get(), name);
    }

    Ref<GtkWidget> window;
    Ref<GtkUIManager> ui_manager;
    KorvelStandardView* view = nullptr;
    std::vector<std::string> activated;
};

TEST(IconViewRules, FoldersOpenByGestureControlAndPreference)
{
    start_toolkit();
    korvel_vfs_init();
    // The references are kept for the whole test, since the table below holds bare pointers to the
    // files.
    const Ref<KorvelFile> folder =
        korvel_file_get_for_path(korvel_vfs_path_new(make_folder("rules").c_str(), nullptr).get(), nullptr);
    const Ref<KorvelFile> file = korvel_file_get_for_path(
        korvel_vfs_path_new(write_file("rules.txt").c_str(), nullptr).get(), nullptr);
    using enum KorvelOpenGesture;
    // For a folder, the middle button, the control key and the preference each swap the two ways
    // of opening. An odd number of them gives a new window: the middle button alone does, adding
    // control goes back to the same window, and all three give a new one again. A file is opened
    // plainly whatever is set.
    const struct {
        KorvelFile* file;
        KorvelOpenGesture gesture;
        bool control;
        bool always_new_window;
        std::string action;
    } cases[] = {
        {folder.get(), activation, false, false, "open-in-same-window"},
        {folder.get(), activation, true, false, "open-in-new-window"},
        {folder.get(), middle_click, false, false, "open-in-new-window"},
        {folder.get(), middle_click, true, false, "open-in-same-window"},
        {folder.get(), activation, false, true, "open-in-new-window"},
        {folder.get(), middle_click, false, true, "open-in-same-window"},
        {folder.get(), middle_click, true, true, "open-in-new-window"},
        {file.get(), middle_click, true, true, "open"},
        {file.get(), activation, false, false, "open"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(korvel_abstract_icon_view_open_action(example.file, example.gesture, example.control,
                                                        example.always_new_window),
                  example.action);
}

TEST(IconViewRules, GesturesGoStraightAtLeastFortyOnePixels)
{
    // A positive `dy` means upwards, as the gesture test below shows. One direction has to reach
    // 41 pixels while the other stays under 40, so 39 across and 41 up still counts, 40 across and
    // 41 up is too slanted, and 40 up alone is too short. A null action means no gesture.
    const struct {
        int dx;
        int dy;
        const char* action;
    } cases[] = {
        {0, 41, "/main-menu/go-menu/open-parent-in-same-window"},
        {40, 41, nullptr},
        {39, 41, "/main-menu/go-menu/open-parent-in-same-window"},
        {41, 0, "/main-menu/go-menu/back"},
        {-41, -39, "/main-menu/go-menu/forward"},
        {0, -41, "/main-menu/view-menu/reload"},
        {0, 40, nullptr},
        {0, 0, nullptr},
    };
    for (const auto& example : cases)
        EXPECT_STREQ(korvel_abstract_icon_view_gesture_action(example.dx, example.dy), example.action)
            << example.dx << "," << example.dy;
}

TEST(IconViewRules, ZoomLevelsChooseFontsAndWraps)
{
    // The normal level is listed twice to show that `beside` changes all three values on its own:
    // 10, 112 and 2 become 16, 208 and 0.
    const struct {
        KorvelZoomLevel level;
        bool beside;
        int font;
        int wrap;
        int margin;
    } cases[] = {
        {KORVEL_ZOOM_LEVEL_SMALLEST, false, 8, 48, 1}, {KORVEL_ZOOM_LEVEL_SMALL, false, 8, 72, 1},
        {KORVEL_ZOOM_LEVEL_NORMAL, false, 10, 112, 2}, {KORVEL_ZOOM_LEVEL_LARGEST, false, 10, 128, 2},
        {KORVEL_ZOOM_LEVEL_WAV, false, 14, 256, 2},    {KORVEL_ZOOM_LEVEL_WAV4, false, 20, 1024, 2},
        {KORVEL_ZOOM_LEVEL_NORMAL, true, 16, 208, 0},
    };
    for (const auto& example : cases) {
        const KorvelIconViewZoomSettings settings =
            korvel_icon_view_zoom_settings(example.level, example.beside);
        // The level is printed on failure, since the loop would not tell otherwise which case went
        // wrong.
        EXPECT_EQ(settings.font_points, example.font) << example.level;
        EXPECT_EQ(settings.wrap_width, example.wrap) << example.level;
        EXPECT_EQ(settings.margin, example.margin) << example.level;
    }
    EXPECT_EQ(korvel_compact_view_font_points(KORVEL_ZOOM_LEVEL_SMALLEST), 10);
    EXPECT_EQ(korvel_compact_view_font_points(KORVEL_ZOOM_LEVEL_LARGE), 18);
    // The compact view's text stops growing: the largest level tested has the same 18 points as
    // the large one.
    EXPECT_EQ(korvel_compact_view_font_points(KORVEL_ZOOM_LEVEL_WAV4), 18);
}

TEST_F(IconViews, TypeAheadKeysWithCapitalsMatchTheirCase)
{
    show(KORVEL_TYPE_ICON_VIEW);
    GtkTreeModel* model = GTK_TREE_MODEL(view->state.model.get());
    // Runs the search function over every row and gathers the names that it accepts. Like GTK's
    // own search functions it returns false for a match, hence the negation.
    const auto matches = [&](const char* key) {
        std::vector<std::string> names;
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
             valid = gtk_tree_model_iter_next(model, &iter))
            if (!korvel_abstract_icon_view_search_equal(model, KORVEL_COLUMN_NAME, key, &iter, view))
                names.emplace_back(korvel_file_get_display_name(
                    korvel_list_model_get_file(view->state.model.get(), &iter).get()));
        return names;
    };
    // A key in small letters ignores case, so it finds both names, while a capital must match
    // exactly and leaves out bravo.
    EXPECT_THAT(matches("b"), ElementsAre("Beta.txt", "bravo.txt"));
    EXPECT_THAT(matches("B"), ElementsAre("Beta.txt"));
    // The question mark stands for one character, so the key fits the start of "bravo" but not of
    // "Beta", whose third letter is a t. A key need not cover the whole name.
    EXPECT_THAT(matches("b?a"), ElementsAre("bravo.txt"));
    // The capitals make this key exact, and no name ends that way. In small letters it finds the
    // three files but not the folder.
    EXPECT_THAT(matches("*.TXT"), testing::IsEmpty());
    EXPECT_THAT(matches("*.txt"), ElementsAre("alpha.txt", "Beta.txt", "bravo.txt"));
}

TEST_F(IconViews, TheSortMenuAndTheModelFollowEachOther)
{
    show(KORVEL_TYPE_COMPACT_VIEW);
    // One direction: activating a menu item has to reach the model.
    gtk_action_activate(action("sort-by-size"));
    EXPECT_EQ(sort_column(), KORVEL_COLUMN_SIZE);
    gtk_action_activate(action("sort-descending"));
    GtkSortType order = GTK_SORT_ASCENDING;
    gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), nullptr, &order);
    EXPECT_EQ(order, GTK_SORT_DESCENDING);

    // As when the detailed list sorted by type, and then by a column that has no item here.
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), KORVEL_COLUMN_TYPE,
                                         GTK_SORT_ASCENDING);
    // The other direction: the model was sorted without the menu, and the marked items have to
    // move along.
    EXPECT_TRUE(gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(action("sort-by-type"))));
    EXPECT_TRUE(gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(action("sort-ascending"))));
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), KORVEL_COLUMN_OWNER,
                                         GTK_SORT_ASCENDING);
    // No menu item can be marked for the owner. The menu must not answer by sorting the model back
    // to a column that it does have.
    EXPECT_EQ(sort_column(), KORVEL_COLUMN_OWNER);
    EXPECT_EQ(get_property<KorvelColumn>(korvel_preferences_get().get(), "last-sort-column"),
              KORVEL_COLUMN_OWNER);
}

TEST_F(IconViews, MiddleClickOpensAFolderInANewWindowAndControlSwapsIt)
{
    show(KORVEL_TYPE_ICON_VIEW);
    // The point is found once and used for both clicks, as a middle click does not move the item.
    const ScreenPoint folder = *item_point(0);
    click(folder, 2);
    // The key stays down until the matching release, so leaving that out would turn the later
    // clicks into control clicks.
    xdotool({"keydown", "ctrl"});
    click(folder, 2);
    xdotool({"keyup", "ctrl"});
    click(*item_point(1), 2);
    EXPECT_THAT(activated, ElementsAre("open-in-new-window", "open-in-same-window", "open"));
    // The last click was on a file, and it replaced the folder in the selection.
    EXPECT_THAT(selection(), ElementsAre("alpha.txt"));
}

TEST_F(IconViews, RightClickWithControlAddsToTheSelection)
{
    show(KORVEL_TYPE_ICON_VIEW);
    std::vector<std::vector<std::string>> selected_at_menu;
    // Notes the selection at the moment a menu comes up. The menu's actions depend on it, so a
    // selection changed only afterwards would be too late, and a check at the end would not
    // notice.
    const MenuWatch menus(ui_manager.get(), [&] { selected_at_menu.push_back(selection()); });
    click(*item_point(1));
    xdotool({"keydown", "ctrl"});
    // With control held, the clicked item joins the one already selected.
    click(*item_point(2), 3);
    xdotool({"keyup", "ctrl"});
    EXPECT_THAT(selection(), ElementsAre("alpha.txt", "Beta.txt"));
    // Without control, a right click on an item outside the selection replaces it, so two items
    // become one.
    click(*item_point(3), 3);
    EXPECT_THAT(selection(), ElementsAre("bravo.txt"));
    EXPECT_THAT(selected_at_menu,
                ElementsAre(ElementsAre("alpha.txt", "Beta.txt"), ElementsAre("bravo.txt")));
}

TEST_F(IconViews, AMiddleButtonGestureUpOpensTheParent)
{
    show(KORVEL_TYPE_ICON_VIEW);
    GtkWidget* widget = GTK_WIDGET(grid());
    // Starts near the bottom edge, in the empty space below the four items, with room to move up.
    const ScreenPoint start =
        screen_point(widget, widget->allocation.width / 2, widget->allocation.height - 20);
    // Goes up by 41 pixels, the shortest distance that counts. The button stays down until
    // `release_button`, so the screenshot catches the gesture while it is under way.
    drag_pointer(start, {start.x, start.y - 41}, 2);
    save_screenshot("icon-view-gesture");
    release_button(2);
    EXPECT_THAT(activated, ElementsAre("open-parent-in-same-window"));

    // Emptied so that the second drag is judged by itself. It goes 40 pixels across and 41 up,
    // which is too slanted to count.
    activated.clear();
    drag_pointer(start, {start.x + 40, start.y - 41}, 2);
    release_button(2);
    EXPECT_THAT(activated, testing::IsEmpty());
}

TEST_F(IconViews, ReturnOpensTheSelection)
{
    show(KORVEL_TYPE_ICON_VIEW);
    // Nothing is selected yet, so the key has nothing to open.
    press_keys("Return");
    EXPECT_THAT(activated, testing::IsEmpty());
    click(*item_point(0));
    press_keys("Return ctrl+Return");
    // Selects all four items, one of them a folder. A selection of several gets the general
    // action, once, and not one action per item.
    press_keys("ctrl+a Return");
    EXPECT_THAT(activated, ElementsAre("open-in-same-window", "open-in-new-window", "open"));
}

TEST_F(IconViews, EachViewIsNamedForAssistiveTechnologies)
{
    const struct {
        GType type;
        const char* name;
    } cases[] = {{KORVEL_TYPE_ICON_VIEW, "Icon view"}, {KORVEL_TYPE_COMPACT_VIEW, "Compact view"}};
    for (const auto& example : cases) {
        // The widget never enters the window, so the fixture does not destroy it. The reference
        // taken here has to own it.
        const Ref<GtkWidget> widget = sink(GTK_WIDGET(g_object_new(example.type, nullptr)));
        AtkObject* accessible = gtk_widget_get_accessible(widget.get());
        EXPECT_STREQ(atk_object_get_name(accessible), example.name);
        EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_DIRECTORY_PANE);
    }
}

TEST_F(IconViews, ZoomingKeepsTheItemAtTheCentreInView)
{
    // Made before the view is shown, so the first listing has them. Starting at 1000 gives every
    // number four digits, which keeps the order by name the same as the order by number.
    for (int i = 0; i < 300; ++i)
        write_file("shown/many-" + std::to_string(1000 + i));
    show(KORVEL_TYPE_ICON_VIEW);
    GtkWidget* widget = GTK_WIDGET(grid());
    // The item on the middle line nearest to the centre.
    const auto centre = [&] {
        // Looks outwards from the centre, right and left in steps of 2, and returns the first item
        // hit. With a width of 600 it tries 300, then 302 and 298, and so on. The centre itself
        // may fall into a gap between items. If the whole line is empty the path is null.
        const int cx = widget->allocation.width / 2;
        for (int dx = 0; dx < cx; dx += 2)
            for (int x : {cx + dx, cx - dx})
                if (GtkTreePath* path =
                        vek_icon_view_get_path_at_pos(grid(), x, widget->allocation.height / 2))
                    return TreePath(path);
        return TreePath();
    };
    const TreePath middle(gtk_tree_path_new_from_indices(150, -1));
    vek_icon_view_scroll_to_path(grid(), middle.get(), TRUE, 0.5, 0.5);
    // Scrolling takes effect later, and until then the centre still shows items from the start of
    // the list. An index above 50 means that the view has moved.
    ASSERT_TRUE(wait_until([&] { return centre() && gtk_tree_path_get_indices(centre().get())[0] > 50; }));
    // The lambda below refers to this variable, so it follows each new target that the loop sets.
    TreePath target;
    const auto on_middle_line = [&] {
        for (int x = 0; x < widget->allocation.width; x += 4)
            if (const TreePath path{vek_icon_view_get_path_at_pos(grid(), x, widget->allocation.height / 2)};
                path && gtk_tree_path_compare(path.get(), target.get()) == 0)
                return true;
        return false;
    };
    for (KorvelZoomLevel level : {KORVEL_ZOOM_LEVEL_LARGEST, KORVEL_ZOOM_LEVEL_SMALLEST}) {
        // Taken before the zoom changes, as afterwards another item could be at the centre.
        target = centre();
        korvel_view_set_zoom_level(KORVEL_VIEW(view), level);
        // Once the grid has laid its items out at their new size.
        const int height = korvel_icon_renderer_box(korvel_zoom_level_to_icon_size(level)).height;
        EXPECT_TRUE(wait_until(
            [&] {
                const int index = gtk_tree_path_get_indices(target.get())[0];
                // The item has to be at least as tall as an icon of the new size and still cross
                // the middle line. It may have moved sideways, since another number of items fits
                // in a row.
                return item_height(index) >= height && on_middle_line();
            },
            std::chrono::seconds(5)))
            << level;
    }
}

TEST_F(IconViews, CompactRowsHaveNoSpacing)
{
    show(KORVEL_TYPE_COMPACT_VIEW);
    EXPECT_EQ(vek_icon_view_get_row_spacing(grid()), 0);
    EXPECT_EQ(vek_icon_view_get_column_spacing(grid()), 6);
}

// Every kind at a small, the normal and a large zoom level, with screenshots to be looked at.
TEST_F(IconViews, EveryKindTakesTheSizesOfItsZoomLevel)
{
    const struct {
        GType type;
        int flags;
        const char* name;
    } kinds[] = {{KORVEL_TYPE_ICON_VIEW, 3, "icon"},
                 {KORVEL_TYPE_COMPACT_VIEW, 3, "compact"},
                 {KORVEL_TYPE_THUMBNAILS_VIEW, 15, "thumbnails"}};
    for (const auto& kind : kinds) {
        // Uses the fixture's one window for every kind in turn.
        show(kind.type, kind.flags);
        for (KorvelZoomLevel level :
             {KORVEL_ZOOM_LEVEL_SMALLEST, KORVEL_ZOOM_LEVEL_NORMAL, KORVEL_ZOOM_LEVEL_LARGEST}) {
            korvel_view_set_zoom_level(KORVEL_VIEW(view), level);
            // The grid lays its items out again a little later.
            const int icon_size = korvel_icon_renderer_box(korvel_zoom_level_to_icon_size(level)).height;
            // Item 3 is the last of the four, so finding it means that the whole folder fits in
            // view. The first item's height shows whether the new icon size has been applied.
            EXPECT_TRUE(wait_until([&] { return item_point(3) && item_height(0) >= icon_size; }))
                << kind.name << " " << level;
            save_screenshot(std::string(kind.name) + "-view-zoom-" + std::to_string(level));
            // The compact view has its own rule for the text size, while the other two share one.
            const int points = kind.type == KORVEL_TYPE_COMPACT_VIEW
                                   ? korvel_compact_view_font_points(level)
                                   : korvel_icon_view_zoom_settings(level, false).font_points;
            EXPECT_EQ(pango_font_description_get_size(GTK_WIDGET(grid())->style->font_desc),
                      points * PANGO_SCALE)
                << kind.name << " " << level;
        }
        // A GTK window holds a single child, so this view has to go before the next one is added.
        gtk_widget_destroy(GTK_WIDGET(view));
    }
}

} // namespace
