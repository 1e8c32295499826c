/*
 * Changes the rows of a GtkListStore under a live icon view and checks how the view's cursor,
 * selection, layout, scroll position, cell editor and drop target follow. A test fills the store,
 * shows the window, edits rows directly in the store and then reads the view's public getters or
 * its internal state. Row changes reach the view through the model's signals at once, but geometry
 * is recomputed later by a timer, so positions are read after settle_layout.
 */
#include "base/text.h"
#include "support/logs.h"
#include "support/wait.h"
#include "view_fixture.h"

using testing::ElementsAre;

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

namespace {

// The -1 ends the index list, giving a path of depth one, which is what a flat list model uses.
// The caller owns the path, and a temporary lives until the end of the full call expression.
TreePath path_at(int index)
{
    return TreePath(gtk_tree_path_new_from_indices(index, -1));
}

// Reads the rows in model order, which shows what the store holds independently of the view.
// Column 1 is the fixture's NAME, whose enum is protected and out of reach for a free function.
std::vector<std::string> names(GtkTreeModel* model)
{
    std::vector<std::string> result;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        gchar* name = nullptr;
        gtk_tree_model_get(model, &iter, 1, &name, -1);
        // gtk_tree_model_get returns a newly allocated copy of the string, so it is handed over
        // here rather than just read.
        result.push_back(take_string(name));
    }
    return result;
}

} // namespace

class IconViewModel : public IconViewFixture {
protected:
    // A failed ASSERT leaves just this helper, not the calling test, but it does keep an invalid
    // iterator from reaching the store.
    void remove_row(int index)
    {
        GtkTreeIter iter;
        ASSERT_TRUE(gtk_tree_model_iter_nth_child(model(), &iter, nullptr, index));
        gtk_list_store_remove(store.get(), &iter);
    }

    void rename_row(int index, const char* name)
    {
        GtkTreeIter iter;
        ASSERT_TRUE(gtk_tree_model_iter_nth_child(model(), &iter, nullptr, index));
        gtk_list_store_set(store.get(), &iter, NAME, name, -1);
    }

    // Without a cell and with FALSE for editing, this moves the cursor and starts no edit.
    void set_cursor(int index) { vek_icon_view_set_cursor(view, path_at(index).get(), nullptr, FALSE); }
};

TEST_F(IconViewModel, a_removed_cursor_moves_to_the_next_item_or_the_one_before_the_last)
{
    fill(5);
    show();
    set_cursor(2);
    remove_row(2);
    // Row 3 has moved up to index 2, so an unchanged number means that the cursor passed to the
    // next item.
    EXPECT_EQ(cursor(), 2); // formerly item 3
    set_cursor(3);
    remove_row(3);
    // Four rows were left and index 3 was the last, so there is no next item and the cursor steps
    // back to 2.
    EXPECT_EQ(cursor(), 2);
    vek_icon_view_select_path(view, path_at(0).get());
    remove_row(0);
    // Unlike the cursor, a selection is not handed to a neighbour when its row goes.
    EXPECT_THAT(selection(), ElementsAre());
    EXPECT_EQ(view->state.items.size(), 2);
}

TEST_F(IconViewModel, a_removed_item_is_not_activated_by_the_release_that_follows)
{
    fill(5);
    vek_icon_view_set_single_click(view, TRUE);
    show();
    int activations = 0;
    // The swapped connection passes the counter as first argument, and the handler ignores the
    // rest. The plus turns the lambda into a function pointer, which G_CALLBACK needs for its
    // cast.
    g_signal_connect_swapped(view, "item-activated", G_CALLBACK(+[](int* count) { ++*count; }), &activations);
    move_pointer(point_of(2));
    // Press and release are sent separately so that the row can be removed while the button is
    // down.
    xdotool({"mousedown", "1"});
    // The server may hand the press over a little later when the machine is busy.
    ASSERT_TRUE(wait_until([&] { return view->state.pressed_button == 1; }));
    // The following row takes index 2, and the layout is settled before the release so that the
    // button comes up over the new arrangement.
    remove_row(2);
    settle_layout();
    release_button();
    EXPECT_EQ(activations, 0);
    // A full click afterwards must still activate, which shows that the removal cancelled one
    // press and did not leave the view stuck.
    click(point_of(3));
    EXPECT_EQ(activations, 1);
}

TEST_F(IconViewModel, rows_that_come_and_go_are_laid_out_once_the_changes_stop)
{
    fill(3);
    show();
    for (int index = 0; index < 20; ++index)
        append("More " + std::to_string(index));
    // The appends ran without returning to the main loop, so their layout is still waiting behind
    // the timer.
    EXPECT_TRUE(view->state.layout_timer.pending());
    settle_layout();
    // Three rows plus twenty make 23, with 22 as the last index.
    EXPECT_EQ(view->state.items.size(), 23);
    EXPECT_GT(item(22).area.y, item(0).area.y);
    EXPECT_EQ(vek_icon_view_get_path_at_pos(view, -100, -100), nullptr);

    // A change that keeps the item's size only redraws it.
    GtkTreeIter iter;
    gtk_tree_model_iter_nth_child(model(), &iter, nullptr, 1);
    // The new name is as long as "Item 1", so the item keeps its size and no layout is scheduled.
    gtk_list_store_set(store.get(), &iter, NAME, "Item 9", -1);
    EXPECT_FALSE(view->state.layout_timer.pending());
    // The height is copied now because the next layout overwrites the item's area.
    const int height = item(1).area.height;
    gtk_list_store_set(store.get(), &iter, NAME, "A name that needs a second line and then a third one", -1);
    EXPECT_TRUE(view->state.layout_timer.pending());
    settle_layout();
    EXPECT_GT(item(1).area.height, height);
}

TEST_F(IconViewModel, a_reordered_model_keeps_the_selection_on_its_rows)
{
    fill(4);
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
    show();
    vek_icon_view_select_path(view, path_at(0).get());
    vek_icon_view_select_path(view, path_at(3).get());
    // Each entry gives the old position of the row that moves there, and the array needs one entry
    // per row. This one reverses the list.
    gint new_order[] = {3, 2, 1, 0};
    gtk_list_store_reorder(store.get(), new_order);
    // Reversal swaps rows 0 and 3, so the selected pair reads the same, but index 0 now stands for
    // Item 3 and index 3 for Item 0.
    EXPECT_THAT(selection(), ElementsAre(0, 3));
    // Unselecting index 3 therefore drops Item 0 and leaves Item 3, which the name check on row 0
    // confirms.
    vek_icon_view_unselect_path(view, path_at(3).get());
    settle_layout();
    EXPECT_THAT(selection(), ElementsAre(0));
    EXPECT_EQ(names(model())[0], "Item 3");
}

TEST_F(IconViewModel, properties_announce_only_changes_and_refuse_wrong_columns)
{
    fill(2);
    show();
    int notifications = 0;
    // Connecting to "notify" without a property name counts the notifications of every property.
    g_signal_connect_swapped(view, "notify", G_CALLBACK(+[](int* count) { ++*count; }), &notifications);
    // The fixture has already set the width to 90. This and the following values equal the current
    // ones, so no notification may be sent.
    vek_icon_view_set_item_width(view, 90);
    vek_icon_view_set_columns(view, -1);
    g_object_set(view, "margin", 6, "spacing", 0, "single-click", FALSE, nullptr);
    EXPECT_EQ(notifications, 0);
    g_object_set(view, "row-spacing", 10, "layout-mode", VEK_ICON_VIEW_LAYOUT_COLS, nullptr);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(vek_icon_view_get_layout_mode(view), VEK_ICON_VIEW_LAYOUT_COLS);

    {
        // The block limits the expected message to this one call. NUMBER holds integers, so it is
        // refused as a text column and NAME stays in use.
        const ExpectLog refused("column_type == G_TYPE_STRING");
        vek_icon_view_set_text_column(view, NUMBER);
    }
    EXPECT_EQ(vek_icon_view_get_text_column(view), NAME);
    {
        const ExpectLog refused("VEK_IS_ICON_VIEW (icon_view)");
        // A getter called on null still has to return something, here -1.
        EXPECT_EQ(vek_icon_view_get_columns(nullptr), -1);
        vek_icon_view_set_spacing(nullptr, 4);
        vek_icon_view_set_markup_column(nullptr, NAME);
    }
    {
        const ExpectLog refused("LIST_ONLY");
        // A tree store can nest rows and so lacks the list-only flag; the view must refuse it and
        // keep its old model.
        const Ref<GtkTreeStore> tree = adopt(gtk_tree_store_new(1, G_TYPE_STRING));
        vek_icon_view_set_model(view, GTK_TREE_MODEL(tree.get()));
    }
    EXPECT_EQ(vek_icon_view_get_model(view), model());
}

TEST_F(IconViewModel, scrolling_to_a_row_before_the_layout_waits_for_it)
{
    fill(300);
    // The model is set by hand instead of through show, which would wait for the layout before the
    // scroll could be requested.
    vek_icon_view_set_model(view, model());
    vek_icon_view_scroll_to_path(view, path_at(250).get(), TRUE, 0.5, 0);
    show_and_focus(GTK_WIDGET(window));
    GtkAdjustment* vertical = view->state.vadjustment.get();
    // The value leaves 0 once the remembered scroll is carried out.
    ASSERT_TRUE(wait_until([&] { return gtk_adjustment_get_value(vertical) > 0; }));
    settle_layout();
    const double value = gtk_adjustment_get_value(vertical);
    const int middle = item(250).area.y + item(250).area.height / 2;
    // An alignment of 0.5 puts the item's middle, measured from the top of the visible part, at
    // half the view's height. One item height of deviation is allowed.
    EXPECT_NEAR(middle - value, GTK_WIDGET(view)->allocation.height / 2, item(250).area.height);
}

TEST_F(IconViewModel, the_scroll_anchor_keeps_the_top_item_in_place_when_the_width_changes)
{
    fill(300);
    show();
    GtkAdjustment* vertical = view->state.vadjustment.get();
    gtk_adjustment_set_value(vertical, 1000);
    settle();
    GtkTreePath* first = nullptr;
    ASSERT_TRUE(vek_icon_view_get_visible_range(view, &first, nullptr));
    // This picks an item one line below the first visible one and one place further on: first item
    // 40 with four columns gives 45.
    const int anchor = gtk_tree_path_get_indices(first)[0] + columns() + 1;
    gtk_tree_path_free(first);
    // The distance from the visible top is what must survive, since the item's own y changes when
    // the lines are refilled.
    const double offset = item(anchor).area.y - gtk_adjustment_get_value(vertical);

    gtk_window_resize(window, 600, 300);
    // Until the new width arrives no layout may be pending, and settle_layout alone could return
    // too early.
    ASSERT_TRUE(wait_until([&] { return GTK_WIDGET(view)->allocation.width > 500; }));
    settle_layout();
    EXPECT_NEAR(item(anchor).area.y - gtk_adjustment_get_value(vertical), offset, 1);
}

TEST_F(IconViewModel, editing_starts_with_the_edited_items_text)
{
    fill(4);
    show();
    GtkCellRenderer* text = view->state.text_cell;
    g_object_set(text, "editable", TRUE, nullptr);
    // Measuring the last item leaves its text in the cell.
    vek_icon_view_set_cursor(view, path_at(1).get(), text, TRUE);
    ASSERT_EQ(view->state.children.size(), 1u);
    // The editor is a child widget of the view, created while the cursor is set, so it can be read
    // without waiting.
    GtkWidget* editor = view->state.children.front().widget;
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(editor)), "Item 1");
    settle();
    save_screenshot("icon-view-editing");

    std::string edited;
    g_signal_connect_swapped(text, "edited",
                             G_CALLBACK(+[](std::string* result, const char* path, const char* value) {
                                 *result = std::string(path) + ":" + value;
                             }),
                             &edited);
    gtk_entry_set_text(GTK_ENTRY(editor), "Renamed");
    // Return commits the text, after which the view must drop the editor and take back the focus.
    press_keys("Return");
    EXPECT_EQ(edited, "1:Renamed");
    EXPECT_TRUE(view->state.children.empty());
    EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(view)));

    // Moving the cursor elsewhere cancels the edit while the editor has the focus: its text goes nowhere.
    vek_icon_view_set_cursor(view, path_at(2).get(), text, TRUE);
    ASSERT_EQ(view->state.children.size(), 1u);
    gtk_entry_set_text(GTK_ENTRY(view->state.children.front().widget), "Dropped");
    set_cursor(3);
    EXPECT_TRUE(view->state.children.empty());
    EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(view)));
    EXPECT_EQ(edited, "1:Renamed");
}

TEST_F(IconViewModel, an_edit_outlasts_changes_of_later_rows_and_moves_with_its_item)
{
    fill(12);
    show();
    // Four columns put item 5 in the second line, below item 0, which the height check further
    // down relies on.
    ASSERT_EQ(columns(), 4);
    GtkCellRenderer* text = view->state.text_cell;
    g_object_set(text, "editable", TRUE, nullptr);
    std::vector<std::string> edited;
    g_signal_connect_swapped(
        text, "edited", G_CALLBACK(+[](std::vector<std::string>* log, const char* path, const char* value) {
            log->push_back(std::string(path) + ":" + value);
        }),
        &edited);
    const auto editing = [&] { return !view->state.children.empty(); };
    // Returns null when no editor opened, so that callers can assert on it.
    const auto edit = [&](int index) {
        vek_icon_view_set_cursor(view, path_at(index).get(), text, TRUE);
        return view->state.children.empty() ? nullptr : view->state.children.front().widget;
    };

    GtkWidget* editor = edit(5);
    ASSERT_TRUE(editor);
    settle();
    // The editor need not start at the item's top edge, so its distance is recorded and compared
    // after the move.
    const int offset = editor->allocation.y - item(5).area.y;
    const int top = item(5).area.y;
    rename_row(4, "Item four");
    // Row 11 lies after the edited one and the insertion at 6 lands just behind it, so path 5
    // keeps naming the same row.
    remove_row(11);
    gtk_list_store_insert_with_values(store.get(), nullptr, 6, NAME, "Item six", -1);
    EXPECT_TRUE(editing());
    // A taller row above moves the edited item down, and the editor stays over it.
    rename_row(0, "A name that needs a second line and then a third one");
    settle_layout();
    ASSERT_TRUE(editing());
    EXPECT_GT(item(5).area.y, top);
    EXPECT_EQ(editor->allocation.y - item(5).area.y, offset);
    gtk_entry_set_text(GTK_ENTRY(editor), "Renamed");
    press_keys("Return");
    EXPECT_THAT(edited, ElementsAre("5:Renamed"));

    // The edit ends unfinished when its own row changes or goes, or when a row before it comes or goes and
    // the path that the editor would report names another row.
    const struct {
        const char* change;
        int row;
    } endings[] = {{"change", 5}, {"remove", 5}, {"remove", 2}, {"insert", 5}, {"insert", 0}};
    for (const auto& ending : endings) {
        // Each round starts a new edit. The twelve rows shrink to ten and grow back to twelve over
        // the rounds, so row 5 exists throughout.
        ASSERT_TRUE(edit(5));
        const std::string change = ending.change;
        if (change == "change")
            rename_row(ending.row, "Changed");
        else if (change == "remove")
            remove_row(ending.row);
        else
            gtk_list_store_insert_with_values(store.get(), nullptr, ending.row, NAME, "New", -1);
        EXPECT_FALSE(editing()) << change << " " << ending.row;
    }
    // The log still holds the one committed edit, so none of the forced endings reported a text.
    EXPECT_THAT(edited, ElementsAre("5:Renamed"));
}

TEST_F(IconViewModel, a_row_or_cell_can_be_edited_before_the_layout_has_seen_it)
{
    fill(3);
    show();
    GtkCellRenderer* text = view->state.text_cell;
    g_object_set(text, "editable", TRUE, nullptr);
    // The edit follows the insertion directly, before a layout could measure the new row. The old
    // Item 1 is now row 2.
    gtk_list_store_insert_with_values(store.get(), nullptr, 1, NAME, "New folder", -1);
    vek_icon_view_set_cursor(view, path_at(1).get(), text, TRUE);
    ASSERT_EQ(view->state.children.size(), 1u);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(view->state.children.front().widget)), "New folder");

    // A second editable cell, bound to the same column and added after the last layout, has no
    // measured box yet when its edit starts.
    GtkCellRenderer* note = gtk_cell_renderer_text_new();
    g_object_set(note, "editable", TRUE, nullptr);
    gtk_cell_layout_pack_end(GTK_CELL_LAYOUT(view), note, FALSE);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(view), note, "text", NAME);
    vek_icon_view_set_cursor(view, path_at(2).get(), note, TRUE);
    // The first editor is gone and the new one has taken its place, so the count stays at one.
    ASSERT_EQ(view->state.children.size(), 1u);
    GtkWidget* editor = view->state.children.front().widget;
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(editor)), "Item 1");
    settle_layout();
    // The boxes are read after the layout, when the added cell has one; its middle must lie under
    // the editor.
    const grid::Rect& box = item(2).cells.back().box;
    EXPECT_TRUE(grid::holds(
        {editor->allocation.x, editor->allocation.y, editor->allocation.width, editor->allocation.height},
        box.x + box.width / 2, box.y + box.height / 2));
}

TEST_F(IconViewModel, a_reorderable_view_moves_a_dragged_item)
{
    fill(4);
    vek_icon_view_set_reorderable(view, TRUE);
    show();
    // Cell 0 is the icon, so the drag starts and ends on icons rather than on the text.
    drag_pointer(point_of(0, 0), point_of(3, 0));
    release_button();
    // Drag and drop finishes through later events, so the test waits for the order to differ from
    // the initial one.
    EXPECT_TRUE(wait_until([&] {
        return names(model()) != std::vector<std::string>{"Item 0", "Item 1", "Item 2", "Item 3"};
    }));
    const std::vector<std::string> after = names(model());
    // Four rows mean that the item was moved, not copied. Item 1 in front shows that Item 0 left
    // its place, without fixing where it landed.
    EXPECT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], "Item 1");
}

TEST_F(IconViewModel, the_drop_target_follows_its_row)
{
    fill(4);
    show();
    vek_icon_view_set_drag_dest_item(view, path_at(2).get(), VEK_ICON_VIEW_DROP_INTO);
    settle();
    save_screenshot("icon-view-drop-target");
    GtkTreeIter iter;
    gtk_list_store_insert_with_values(store.get(), &iter, 0, NAME, "First", -1);
    GtkTreePath* target = nullptr;
    VekIconViewDropPosition position = VEK_ICON_VIEW_NO_DROP;
    vek_icon_view_get_drag_dest_item(view, &target, &position);
    ASSERT_TRUE(target);
    // The row inserted at 0 pushes the target from 2 to 3, while the drop position stays as it
    // was.
    EXPECT_EQ(gtk_tree_path_get_indices(target)[0], 3);
    EXPECT_EQ(position, VEK_ICON_VIEW_DROP_INTO);
    gtk_tree_path_free(target);
    remove_row(3);
    // With its row removed the target is cleared, so the getter overwrites the freed pointer with
    // null.
    vek_icon_view_get_drag_dest_item(view, &target, nullptr);
    EXPECT_EQ(target, nullptr);
}
