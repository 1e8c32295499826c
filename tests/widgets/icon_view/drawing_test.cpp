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
