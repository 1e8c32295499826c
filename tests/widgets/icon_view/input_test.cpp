#include "base/text.h"
#include "view_fixture.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

struct Step {
    std::string action;
    std::vector<int> selection;
    int cursor;
};

std::vector<int> range(int first, int last)
{
    std::vector<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.push_back(number);
    return numbers;
}

} // namespace

class IconViewInput : public IconViewFixture {
protected:
    // "click 5", "shift+click 7", "ctrl+click 6", or "keys ctrl+a Down".
    void perform(const std::string& action)
    {
        const std::vector<std::string> words = split(action, " ");
        if (words[0] == "keys") {
            press_keys(action.substr(5));
            return;
        }
        const int index = std::stoi(words[1]);
        const std::vector<std::string> parts = split(words[0], "+");
        for (std::size_t part = 0; part + 1 < parts.size(); ++part)
            xdotool({"keydown", parts[part]});
        click(point_of(index));
        for (std::size_t part = 0; part + 1 < parts.size(); ++part)
            xdotool({"keyup", parts[part]});
    }

    int activations = 0;
    int last_activated = -1;
    void count_activations()
    {
        g_signal_connect_swapped(view, "item-activated",
                                 G_CALLBACK(+[](IconViewInput* test, GtkTreePath* path) {
                                     ++test->activations;
                                     test->last_activated = gtk_tree_path_get_indices(path)[0];
                                 }),
                                 this);
    }
};

TEST_F(IconViewInput, keys_and_clicks_move_the_cursor_and_select)
{
    fill(30);
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
    show();
    ASSERT_EQ(columns(), 4);
    count_activations();

    const Step steps[] = {
        {"click 5", {5}, 5},
        {"shift+click 7", {5, 6, 7}, 7},
        {"ctrl+click 6", {5, 7}, 6},
        {"keys Down", {10}, 10},
        // Shift extends from the anchor in model order, not as a rectangle.
        {"keys shift+Down", range(10, 14), 14},
        {"keys ctrl+Left", range(10, 14), 13},
        {"keys ctrl+space", {10, 11, 12, 14}, 13},
        {"keys ctrl+a", range(0, 29), 13},
        {"keys ctrl+shift+a", {}, 13},
        {"keys End", {29}, 29},
        {"keys Right", {29}, 29},
        {"keys Down", {29}, 29},
        {"keys Home", {0}, 0},
        {"keys Left", {0}, 0},
        // Control moves the cursor alone, also with its own keys for up and down; with Shift they are
        // unbound.
        {"keys ctrl+n", {0}, 4},
        {"keys ctrl+shift+n", {0}, 4},
        {"keys ctrl+p", {0}, 0},
        {"keys KP_Right", {1}, 1},
        {"keys shift+End", range(1, 29), 29},
        // A range towards the start of the model is the same as one towards its end.
        {"keys Home", {0}, 0},
        {"click 9", {9}, 9},
        {"shift+click 6", range(6, 9), 6},
    };
    for (const Step& step : steps) {
        perform(step.action);
        EXPECT_THAT(selection(), ElementsAreArray(step.selection)) << step.action;
        EXPECT_EQ(cursor(), step.cursor) << step.action;
    }
    EXPECT_EQ(activations, 0);
    press_keys("Return");
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(last_activated, 6);
}

TEST_F(IconViewInput, single_mode_keeps_one_item_and_browse_mode_keeps_it_selected)
{
    fill(8);
    show();
    int changes = 0;
    g_signal_connect_swapped(view, "selection-changed", G_CALLBACK(+[](int* count) { ++*count; }), &changes);
    click(point_of(1));
    click(point_of(2));
    EXPECT_THAT(selection(), ElementsAre(2));
    EXPECT_EQ(changes, 2);
    perform("ctrl+click 2");
    EXPECT_THAT(selection(), ElementsAre());

    vek_icon_view_set_selection_mode(view, GTK_SELECTION_BROWSE);
    click(point_of(3));
    perform("ctrl+click 3");
    vek_icon_view_unselect_all(view);
    const Owned<GtkTreePath, gtk_tree_path_free> path(gtk_tree_path_new_from_indices(3, -1));
    vek_icon_view_unselect_path(view, path.get());
    EXPECT_THAT(selection(), ElementsAre(3));
    // A click on empty space leaves a browse selection alone, and clears a single one.
    click(screen_point(GTK_WIDGET(view), 2, 2));
    EXPECT_THAT(selection(), ElementsAre(3));
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_SINGLE);
    click(screen_point(GTK_WIDGET(view), 2, 2));
    EXPECT_THAT(selection(), ElementsAre());
}

TEST_F(IconViewInput, page_keys_move_within_the_column_and_scroll)
{
    fill(200);
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
    show();
    click(point_of(1));
    press_keys("Page_Down");
    const int moved = cursor();
    EXPECT_GT(moved, 1 + columns());
    EXPECT_EQ(moved % columns(), 1);
    GtkAdjustment* vertical = view->state.vadjustment.get();
    const double value = gtk_adjustment_get_value(vertical);
    EXPECT_GT(value, 0);
    EXPECT_LE(item(moved).area.y + item(moved).area.height, value + gtk_adjustment_get_page_size(vertical));
    press_keys("Page_Up");
    EXPECT_EQ(cursor(), 1);
    press_keys("End");
    EXPECT_EQ(cursor(), 199);
    const double bottom = gtk_adjustment_get_value(vertical) + gtk_adjustment_get_page_size(vertical);
    EXPECT_LE(item(199).area.y + item(199).area.height, bottom);
    EXPECT_LE(bottom, gtk_adjustment_get_upper(vertical));
}

TEST_F(IconViewInput, single_click_activates_once_and_hover_selects)
{
    fill(8);
    vek_icon_view_set_single_click(view, TRUE);
    show();
    count_activations();

    click(point_of(2));
    EXPECT_EQ(activations, 1);
    click(point_of(3), 1, 2);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(last_activated, 3);
    perform("ctrl+click 4");
    EXPECT_EQ(activations, 2);

    // A press on one item and a release on another activates nothing.
    drag_pointer(point_of(5), point_of(6));
    release_button();
    EXPECT_EQ(activations, 2);

    vek_icon_view_set_single_click_timeout(view, 200);
    move_pointer(point_of(7));
    EXPECT_TRUE(wait_until([&] { return selection() == std::vector<int>{7}; }));
    EXPECT_EQ(cursor(), 7);
}

TEST_F(IconViewInput, hover_selection_waits_for_the_pointer_to_rest_and_takes_the_modifiers_held_then)
{
    fill(8);
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
    vek_icon_view_set_single_click(view, TRUE);
    show();
    click(point_of(0));
    ASSERT_THAT(selection(), ElementsAre(0));

    // Long enough for the moves below to come before it ends.
    vek_icon_view_set_single_click_timeout(view, 3000);
    const ScreenPoint target = point_of(3);
    move_pointer(target);
    xdotool({"keydown", "shift"});
    move_pointer({target.x + 2, target.y});
    // Shift extends the selection from the anchor that the click left.
    EXPECT_TRUE(wait_until([&] { return selection() == range(0, 3); }, std::chrono::seconds(10)));
    xdotool({"keyup", "shift"});
    EXPECT_EQ(cursor(), 3);
}

TEST_F(IconViewInput, a_rubber_band_scrolls_the_view_when_it_leaves_it)
{
    fill(200);
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
    show();
    GtkAdjustment* vertical = view->state.vadjustment.get();
    const GtkAllocation allocation = GTK_WIDGET(view)->allocation;
    drag_pointer(screen_point(GTK_WIDGET(view), 2, 2),
                 screen_point(GTK_WIDGET(view), allocation.width / 2, allocation.height + 40));
    EXPECT_TRUE(wait_until([&] { return gtk_adjustment_get_value(vertical) > 200; }));
    release_button();
    const std::vector<int> selected = selection();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front(), 0);
    EXPECT_GT(selected.size(), 10u);
    EXPECT_FALSE(view->state.scroll_timer.pending());
}

TEST_F(IconViewInput, typing_searches_and_arrows_go_through_the_matches)
{
    for (const char* name : {"apple", "banana", "cherry", "blueberry", "Bilberry", "date"})
        append(name);
    show();
    ASSERT_EQ(vek_icon_view_get_search_column(view), NAME);

    type_text("b");
    ASSERT_TRUE(view->state.search_window);
    EXPECT_TRUE(gtk_widget_get_visible(view->state.search_window));
    EXPECT_THAT(selection(), ElementsAre(1));
    EXPECT_EQ(cursor(), 1);
    press_keys("Down");
    EXPECT_THAT(selection(), ElementsAre(3));
    press_keys("Down Down");
    EXPECT_THAT(selection(), ElementsAre(4));
    press_keys("Up Up Up Up");
    EXPECT_THAT(selection(), ElementsAre(1));
    type_text("l");
    EXPECT_THAT(selection(), ElementsAre(3));
    press_keys("Escape");
    EXPECT_FALSE(gtk_widget_get_visible(view->state.search_window));
    EXPECT_THAT(selection(), ElementsAre(3));
}

TEST_F(IconViewInput, without_a_search_column_typing_opens_nothing)
{
    fill(3);
    show();
    vek_icon_view_set_search_column(view, -1);
    type_text("i");
    EXPECT_TRUE(!view->state.search_window || !gtk_widget_get_visible(view->state.search_window));
    EXPECT_THAT(selection(), ElementsAre());
}

TEST_F(IconViewInput, the_search_entry_stays_on_the_screen_below_a_low_window)
{
    fill(3);
    show();
    // The view's bottom edge 10 pixels above the screen's: too low for the entry to fit below it.
    const auto view_bottom = [&] {
        int x = 0;
        int y = 0;
        gdk_window_get_origin(GTK_WIDGET(view)->window, &x, &y);
        return y + GTK_WIDGET(view)->allocation.height;
    };
    int window_x = 0;
    int window_y = 0;
    gtk_window_get_position(window, &window_x, &window_y);
    const int target = window_y + screen_height - 10 - view_bottom();
    gtk_window_move(window, window_x, target);
    ASSERT_TRUE(wait_until([&] { return view_bottom() == screen_height - 10; }));
    type_text("i");
    ASSERT_TRUE(view->state.search_window && gtk_widget_get_visible(view->state.search_window));
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(view->state.search_window), &x, &y);
    GtkRequisition size;
    gtk_widget_size_request(view->state.search_window, &size);
    EXPECT_LE(y + size.height, screen_height);
    EXPECT_GE(x, 0);
}

TEST_F(IconViewInput, a_drag_held_near_the_bottom_edge_scrolls_the_view)
{
    fill(200);
    vek_icon_view_set_reorderable(view, TRUE);
    show();
    GtkAdjustment* vertical = view->state.vadjustment.get();
    const GtkAllocation allocation = GTK_WIDGET(view)->allocation;
    drag_pointer(point_of(0, 0),
                 screen_point(GTK_WIDGET(view), allocation.width / 2, allocation.height - 10));
    EXPECT_TRUE(wait_until([&] { return gtk_adjustment_get_value(vertical) > 100; }));
    // Near the top it scrolls back.
    move_pointer(screen_point(GTK_WIDGET(view), allocation.width / 2, 10));
    const double lowest = gtk_adjustment_get_value(vertical);
    EXPECT_TRUE(wait_until([&] { return gtk_adjustment_get_value(vertical) < lowest; }));
    xdotool({"key", "Escape"});
    release_button();
}

TEST_F(IconViewInput, packed_cells_take_the_focus_and_activate_before_the_item_does)
{
    fill(4);
    vek_icon_view_set_orientation(view, GTK_ORIENTATION_HORIZONTAL);
    GtkCellLayout* layout = GTK_CELL_LAYOUT(view);
    GtkCellRenderer* first = gtk_cell_renderer_toggle_new();
    GtkCellRenderer* second = gtk_cell_renderer_toggle_new();
    gtk_cell_layout_pack_start(layout, first, FALSE);
    gtk_cell_layout_pack_end(layout, second, FALSE);
    std::vector<std::string> toggled;
    for (GtkCellRenderer* cell : {first, second}) {
        g_signal_connect_swapped(
            cell, "toggled",
            G_CALLBACK(+[](std::vector<std::string>* log, const char* path) { log->push_back(path); }),
            &toggled);
    }
    show();
    ASSERT_EQ(view->state.cells.size(), 4u);
    // After the view's own pixbuf and text cells.
    const int first_position = 2;
    const int second_position = 3;

    click(point_of(2, first_position));
    EXPECT_THAT(toggled, ElementsAre("2"));
    EXPECT_EQ(cursor(), 2);

    // With the cells side by side, Right goes through the focusable cells of the item before the next item.
    press_keys("Right");
    EXPECT_EQ(cursor(), 2);
    EXPECT_EQ(view->state.cursor_cell, second_position);
    press_keys("space");
    EXPECT_THAT(toggled, ElementsAre("2", "2"));
    // On the next item the focus starts at its first focusable cell.
    press_keys("Right");
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(view->state.cursor_cell, first_position);
}
