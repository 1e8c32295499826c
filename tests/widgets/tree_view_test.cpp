/*
 * Drives a tree view with real pointer and key input and checks what single-click mode, rubber
 * bands, drags and hovering do to its selection, cursor and activations. The fixture shows a
 * focused window with a flat list; its helpers turn row numbers into screen points and read the
 * widget's state back as row numbers. Pointer position, held keys and pressed buttons belong to
 * the display and outlast a step, so tests put them back before the next one.
 */
#include "widgets/tree_view.h"

#include "base/property.h"
#include "base/ref.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/logs.h"
#include "support/wait.h"
#include "widgets/cell_renderer_ellipsized_text.h"
#include "widgets/cell_renderer_icon.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using Rows = std::vector<int>;

static constexpr int row_count = 12;
static constexpr const char* icons[] = {"folder", "text-x-generic", "image-x-generic", "audio-x-generic"};

class TreeView : public testing::Test {
protected:
    void SetUp() override
    {
        start_toolkit();
        // A fixed theme keeps the icons the same whatever the desktop is set to.
        g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", "Adwaita", nullptr);
        // Parks the pointer in the corner, so that hovering starts only when a test moves it.
        move_pointer({0, 0});

        store = adopt(gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING));
        for (int row = 0; row < row_count; ++row) {
            // The names are wider than the 240 pixel window, so the text renderer has to shorten
            // them.
            const std::string name = "File number " + std::to_string(row) + " with a name too long to show";
            // The values follow as pairs of column and value, ended by -1. The icon names repeat
            // after four rows: row 5 gets icons[1].
            gtk_list_store_insert_with_values(store.get(), nullptr, row, 0, icons[row % 4], 1, name.c_str(),
                                              -1);
        }

        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 240, 400);
        tree = vek_tree_view_new();
        view = GTK_TREE_VIEW(tree);
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(store.get()));
        add_columns();
        selection = gtk_tree_view_get_selection(view);
        // Rubber banding works only in this selection mode.
        gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
        gtk_tree_view_set_rubber_banding(view, TRUE);
        gtk_container_add(GTK_CONTAINER(window.get()), tree);

        activated = connect_signal(tree, "row-activated", [this](GtkTreePath* path, GtkTreeViewColumn*) {
            // The list is flat, so the first index of a path is the row number.
            activations.push_back(gtk_tree_path_get_indices(path)[0]);
        });
        show_and_focus(window.get());
        gtk_widget_grab_focus(tree);
    }

    void TearDown() override
    {
        // A test that stops early may leave a key down. The display would keep it pressed and the
        // next test would see it.
        release_modifiers();
        gtk_widget_destroy(window.get());
    }

    void add_columns()
    {
        GtkTreeViewColumn* column = gtk_tree_view_column_new();
        gtk_tree_view_column_set_title(column, "Name");
        GtkCellRenderer* icon = vek_cell_renderer_icon_new();
        g_object_set(icon, "size", 16, nullptr);
        gtk_tree_view_column_pack_start(column, icon, FALSE);
        gtk_tree_view_column_add_attribute(column, icon, "icon", 0);
        GtkCellRenderer* text = vek_cell_renderer_ellipsized_text_new();
        g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
        gtk_tree_view_column_pack_start(column, text, TRUE);
        gtk_tree_view_column_add_attribute(column, text, "text", 1);
        gtk_tree_view_column_set_expand(column, TRUE);
        gtk_tree_view_append_column(view, column);
    }

    // Gives the screen position of a row's middle, 40 pixels in from the left edge; dy moves it up
    // or down within the row.
    ScreenPoint row_point(int row, int dy = 0)
    {
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        GdkRectangle area;
        // Without a column GTK fills in only the vertical extent. The area is relative to the bin
        // window, which starts below the column headers, so it has to be converted to widget
        // coordinates before it can become a screen point.
        gtk_tree_view_get_background_area(view, path, nullptr, &area);
        gtk_tree_path_free(path);
        int x = 0;
        int y = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(view, area.x + 40, area.y + area.height / 2 + dy,
                                                          &x, &y);
        return screen_point(tree, x, y);
    }

    // A point in the tree below its last row.
    ScreenPoint empty_point() { return screen_point(tree, 100, tree->allocation.height - 10); }

    // GTK walks the rows from top to bottom, so the result is in ascending order and can be
    // compared with a literal list.
    Rows selected()
    {
        Rows rows;
        GList* list = gtk_tree_selection_get_selected_rows(selection, nullptr);
        for (GList* node = list; node; node = node->next)
            rows.push_back(gtk_tree_path_get_indices(static_cast<GtkTreePath*>(node->data))[0]);
        // The caller owns both the list and its paths, so both are freed.
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
        return rows;
    }

    // Replaces the selection and leaves the cursor where it is.
    void select(const Rows& rows)
    {
        gtk_tree_selection_unselect_all(selection);
        for (int row : rows) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
    }

    void set_cursor_row(int row)
    {
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        // Setting the cursor also selects that row alone, so a test that needs another selection
        // has to call select afterwards.
        gtk_tree_view_set_cursor(view, path, nullptr, FALSE);
        gtk_tree_path_free(path);
    }

    std::optional<int> cursor_row()
    {
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(view, &path, nullptr);
        // The path is null as long as no row has the cursor.
        if (!path)
            return std::nullopt;
        const int row = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return row;
    }

    bool hand_cursor()
    {
        // The hand is looked for on the bin window, the one that holds the rows, and not on the
        // widget's outer window.
        GdkCursor* cursor = gdk_window_get_cursor(gtk_tree_view_get_bin_window(view));
        return cursor && gdk_cursor_get_cursor_type(cursor) == GDK_HAND2;
    }

    // Presses a modifier and remembers it, so that release_modifiers can let go of it later. An
    // empty name stands for no modifier, which lets tables of cases use it directly.
    void hold(const std::string& modifier)
    {
        if (modifier.empty())
            return;
        xdotool({"keydown", modifier});
        held.push_back(modifier);
    }

    void release_modifiers()
    {
        for (const std::string& modifier : held)
            xdotool({"keyup", modifier});
        held.clear();
    }

    // Leaves the button down; the test has to call release_button itself.
    void press(ScreenPoint point)
    {
        move_pointer(point);
        xdotool({"mousedown", "1"});
    }

    // Makes the tree draggable with the first button and counts the drags that begin. Tests that
    // skip this call see the tree without a drag source.
    void set_drag_source()
    {
        static const GtkTargetEntry targets[] = {{const_cast<char*>("text/uri-list"), 0, 0}};
        gtk_drag_source_set(tree, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
        drag_began = connect_signal(tree, "drag-begin", [this](GdkDragContext*) { ++drags; });
    }

    Ref<GtkListStore> store;
    Ref<GtkWidget> window;
    // The window owns the tree, and view is the same object under another type.
    GtkWidget* tree = nullptr;
    GtkTreeView* view = nullptr;
    GtkTreeSelection* selection = nullptr;
    Rows activations;
    Connection activated;
    int drags = 0;
    Connection drag_began;
    std::vector<std::string> held;
};

TEST_F(TreeView, ActivatesOnASingleClickOnlyInSingleClickMode)
{
    const struct {
        gboolean single_click;
        int clicks;
        Rows activations;
    } cases[] = {
        {TRUE, 1, {2}},
        // The second press of a double click is swallowed, and so is the third.
        {TRUE, 2, {2}},
        {TRUE, 3, {2}},
        {FALSE, 1, {}},
        {FALSE, 2, {2}},
    };
    for (const auto& [single_click, clicks, expected] : cases) {
        vek_tree_view_set_single_click(VEK_TREE_VIEW(tree), single_click);
        // The handler appends for the life of the fixture, so the list is emptied before each
        // case.
        activations.clear();
        click(row_point(2), 1, clicks);
        EXPECT_EQ(activations, expected) << single_click << " " << clicks;
        // Keeps the next click from making a double click with these.
        click(row_point(8));
    }
    save_screenshot("tree-view");
}

TEST_F(TreeView, ActivatesNothingWhenThePointerMovesAwayFromThePress)
{
    vek_tree_view_set_single_click(VEK_TREE_VIEW(tree), TRUE);
    move_pointer(row_point(1));
    EXPECT_TRUE(hand_cursor());
    // The button stays down after the move, so the cursor can be checked while the band is still
    // being drawn.
    drag_pointer(row_point(1), row_point(4));
    // The press started a rubber band, which has no hand.
    EXPECT_FALSE(hand_cursor());
    release_button();
    EXPECT_THAT(activations, ElementsAre());
    // The band selects the rows from the press to the pointer, and the release on another row
    // activates none of them.
    EXPECT_EQ(selected(), (Rows{1, 2, 3, 4}));
}

TEST_F(TreeView, KeepsTheSelectionThatAPressLandsOnUntilTheRelease)
{
    select({1, 3, 5});
    press(row_point(3));
    // The press alone must not reduce the selection, because a drag of all three rows could still
    // follow. The release without a drag settles it as a click, and only row 3 is left.
    EXPECT_EQ(selected(), (Rows{1, 3, 5}));
    release_button();
    EXPECT_EQ(selected(), (Rows{3}));
    EXPECT_EQ(cursor_row(), 3);

    // With a modifier the toolkit's own rules apply.
    select({1, 3, 5});
    hold("ctrl");
    click(row_point(3));
    // Control toggles the clicked row, so 3 leaves the selection and the other two stay. TearDown
    // lets go of the key.
    EXPECT_EQ(selected(), (Rows{1, 5}));
}

TEST_F(TreeView, DragsTheWholeSelectionButBandsFromElsewhere)
{
    set_drag_source();
    select({6, 8});
    // Row 6 is part of the selection, so the press starts a drag, and passing over other rows
    // changes nothing.
    drag_pointer(row_point(6), row_point(1));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(selected(), (Rows{6, 8}));
    release_button();
    press_keys("Escape");

    // Row 1 is not selected, so the same gesture draws a band: the selection becomes rows 1 to 4
    // and the count of drags stays at 1.
    drag_pointer(row_point(1), row_point(4));
    release_button();
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(selected(), (Rows{1, 2, 3, 4}));

    // The drag source works again after the band.
    drag_pointer(row_point(2), row_point(8));
    // Row 2 lies in the selection left by the band, so this press drags again.
    EXPECT_EQ(drags, 2);
    release_button();
    press_keys("Escape");
}

TEST_F(TreeView, BlocksNoOtherHandlersWhenItHasNoDragSource)
{
    int motions = 0;
    // Returning FALSE lets the event go on to the tree's own handling, which the band depends on.
    const Connection counter = connect_signal(tree, "motion-notify-event", [&](GdkEventMotion*) -> gboolean {
        ++motions;
        return FALSE;
    });
    drag_pointer(row_point(1), row_point(4));
    release_button();
    // No drag source was set here, and a handler connected from outside must still receive motion
    // events while the band is drawn.
    EXPECT_GT(motions, 0);
    EXPECT_EQ(selected(), (Rows{1, 2, 3, 4}));
}

TEST_F(TreeView, SelectsTheRowUnderARestingPointerAsAClickThereWould)
{
    // Each row gives the selection before and after the pointer rests on row 4, with the cursor
    // starting on row 1. Plain hovering turns {1} into {4} but keeps {1, 4}, as 4 is already
    // selected. Control toggles row 4, and Shift selects from the cursor, giving 1 to 4. In single
    // mode Control can empty the selection, in browse mode it leaves row 4 selected, and with no
    // selection mode nothing is selected.
    const struct {
        GtkSelectionMode mode;
        const char* modifier;
        Rows before;
        int hover;
        Rows after;
    } cases[] = {
        {GTK_SELECTION_MULTIPLE, "", {1}, 4, {4}},
        {GTK_SELECTION_MULTIPLE, "", {1, 4}, 4, {1, 4}},
        {GTK_SELECTION_MULTIPLE, "ctrl", {1}, 4, {1, 4}},
        {GTK_SELECTION_MULTIPLE, "ctrl", {1, 4}, 4, {1}},
        {GTK_SELECTION_MULTIPLE, "shift", {1}, 4, {1, 2, 3, 4}},
        {GTK_SELECTION_MULTIPLE, "shift", {1, 4}, 4, {1, 4}},
        {GTK_SELECTION_SINGLE, "", {1}, 4, {4}},
        {GTK_SELECTION_SINGLE, "ctrl", {1}, 4, {4}},
        {GTK_SELECTION_SINGLE, "ctrl", {4}, 4, {}},
        {GTK_SELECTION_BROWSE, "ctrl", {1}, 4, {4}},
        {GTK_SELECTION_NONE, "", {}, 4, {}},
    };
    vek_tree_view_set_single_click(VEK_TREE_VIEW(tree), TRUE);
    // A short timeout, so that resting on a row soon selects it.
    vek_tree_view_set_single_click_timeout(VEK_TREE_VIEW(tree), 10);
    for (const auto& [mode, modifier, before, hover, after] : cases) {
        // The order matters. The pointer leaves the rows first, so that entering row 4 counts as
        // new. Then the cursor is set, which selects row 1, and select puts the wanted rows in its
        // place.
        move_pointer(empty_point());
        gtk_tree_selection_set_mode(selection, mode);
        set_cursor_row(1);
        select(before);
        // The key goes down before the pointer moves, so it is already held when the timeout runs
        // out.
        hold(modifier);
        // The cursor follows the pointer, except where Shift extends the selection from it.
        const int cursor = std::string(modifier) == "shift" ? 1 : hover;
        move_pointer(row_point(hover));
        // The cursor is part of the condition because a case such as {1, 4} to {1, 4} would
        // otherwise be met before the hover had any effect.
        EXPECT_TRUE(wait_until([&] { return selected() == after && cursor_row() == cursor; }))
            << mode << " " << modifier << " " << testing::PrintToString(before) << " gave "
            << testing::PrintToString(selected());
        release_modifiers();
    }
}

TEST_F(TreeView, ShowsAHandOverRowsButSelectsNothingWithoutATimeout)
{
    move_pointer(row_point(4));
    // Outside single-click mode a row under the pointer gets no hand.
    EXPECT_FALSE(hand_cursor());

    vek_tree_view_set_single_click(VEK_TREE_VIEW(tree), TRUE);
    select({1});
    move_pointer(row_point(5));
    EXPECT_TRUE(hand_cursor());
    // Moves by two pixels inside the same row, so the tree sees another motion there. No timeout
    // was set, so the selection must still be row 1 after pending events have run.
    move_pointer(row_point(5, 2));
    run_pending();
    EXPECT_EQ(selected(), (Rows{1}));

    move_pointer(empty_point());
    // The hand goes away over the empty part of the tree, and further down also when the pointer
    // leaves the tree altogether.
    EXPECT_FALSE(hand_cursor());
    move_pointer(row_point(2));
    EXPECT_TRUE(hand_cursor());
    move_pointer({0, 0});
    EXPECT_FALSE(hand_cursor());
}

TEST_F(TreeView, ForgetsTheRowUnderThePointerWhenTheCursorMovesByKey)
{
    vek_tree_view_set_single_click(VEK_TREE_VIEW(tree), TRUE);
    // This timeout is far longer than the test, so hovering cannot move the cursor and spoil the
    // last check.
    vek_tree_view_set_single_click_timeout(VEK_TREE_VIEW(tree), 60000);
    set_cursor_row(0);
    move_pointer(row_point(6));
    EXPECT_TRUE(hand_cursor());
    press_keys("Down");
    // The pointer still rests on row 6, but the key press has made the tree forget that row. The
    // cursor goes from 0 to 1, counted from its own row and not from the pointer's.
    EXPECT_FALSE(hand_cursor());
    EXPECT_EQ(cursor_row(), 1);
}

TEST_F(TreeView, AnnouncesOnlyChangedProperties)
{
    auto* tree_view = VEK_TREE_VIEW(tree);
    std::vector<std::string> notified;
    const Connection connection =
        connect_signal(tree, "notify", [&](GParamSpec* property) { notified.emplace_back(property->name); });
    // FALSE and 0 are the values the tree starts with, so setting them again is silent. Of the
    // five calls, only the change to TRUE and the first change to 500 send a notification.
    vek_tree_view_set_single_click(tree_view, FALSE);
    vek_tree_view_set_single_click(tree_view, TRUE);
    vek_tree_view_set_single_click_timeout(tree_view, 0);
    // The value travels as a variable argument without conversion, so the suffix keeps it an
    // unsigned int.
    g_object_set(tree, "single-click-timeout", 500u, nullptr);
    vek_tree_view_set_single_click_timeout(tree_view, 500);
    EXPECT_THAT(notified, ElementsAre("single-click", "single-click-timeout"));
    EXPECT_TRUE(get_property<bool>(tree, "single-click"));
    EXPECT_EQ(vek_tree_view_get_single_click_timeout(tree_view), 500u);

    // Both calls fail the type check, one with null and one with a window passed under the wrong
    // type. The getter then falls back to FALSE.
    const ExpectLog log("VEK_IS_TREE_VIEW");
    EXPECT_FALSE(vek_tree_view_get_single_click(nullptr));
    vek_tree_view_set_single_click_timeout(reinterpret_cast<VekTreeView*>(window.get()), 1);
}
