#include "view_fixture.h"

using testing::ElementsAre;

TEST_F(IconViewFixture, draws_icons_names_selection_and_band)
{
    fill(30);
    vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
    show();
    ASSERT_GT(columns(), 1);
    click(point_of(1));
    save_screenshot("icon-view-selected");

    // A band from the margin to the middle of the second row.
    const ScreenPoint corner = screen_point(GTK_WIDGET(view), 2, 2);
    drag_pointer(corner, point_of(columns() + 1, 0));
    save_screenshot("icon-view-band");
    release_button();
    EXPECT_THAT(selection(), ElementsAre(0, 1, columns(), columns() + 1));
}

TEST_F(IconViewFixture, a_view_without_a_model_requests_nothing)
{
    show_and_focus(GTK_WIDGET(window));
    GtkRequisition requisition;
    gtk_widget_size_request(GTK_WIDGET(view), &requisition);
    EXPECT_EQ(requisition.width, 0);
    EXPECT_EQ(requisition.height, 0);
}

TEST_F(IconViewFixture, columns_mode_fills_downwards_and_scrolls_sideways)
{
    fill(40);
    vek_icon_view_set_layout_mode(view, VEK_ICON_VIEW_LAYOUT_COLS);
    vek_icon_view_set_orientation(view, GTK_ORIENTATION_HORIZONTAL);
    vek_icon_view_set_item_width(view, -1);
    show();
    save_screenshot("icon-view-columns-horizontal");
    // Down the first column, then on to the next.
    EXPECT_EQ(item(1).area.x, item(0).area.x);
    EXPECT_GT(item(1).area.y, item(0).area.y);
    const int per_column = view->state.grid.first_line_count;
    ASSERT_GT(per_column, 1);
    EXPECT_GT(item(per_column).area.x, item(0).area.x);
    // The icon sits left of the name.
    EXPECT_LT(item(0).cells[0].box.x, item(0).cells[1].box.x);

    GtkAdjustment* horizontal = view->state.hadjustment.get();
    xdotool({"mousemove", std::to_string(point_of(0).x), std::to_string(point_of(0).y)});
    xdotool({"click", "5"});
    EXPECT_GT(gtk_adjustment_get_value(horizontal), 0);
}

TEST_F(IconViewFixture, right_to_left_mirrors_the_rows)
{
    fill(12);
    gtk_widget_set_direction(GTK_WIDGET(view), GTK_TEXT_DIR_RTL);
    vek_icon_view_set_orientation(view, GTK_ORIENTATION_HORIZONTAL);
    show();
    save_screenshot("icon-view-right-to-left");
    EXPECT_GT(item(0).area.x, item(1).area.x);
    // Beside its name, the icon is on the right.
    EXPECT_GT(item(0).cells[0].box.x, item(0).cells[1].box.x);
    press_keys("Right");
    EXPECT_EQ(cursor(), 0);
    press_keys("Right");
    EXPECT_EQ(cursor(), 1);
}
