/*
 * Checks a status bar whose "text" property drives the messages it shows, and the action that
 * opens the trash. Both tests start the toolkit first and read the results back through GTK calls
 * and properties.
 */
#include "app/window/statusbar.h"

#include "app/core/model_fixture.h"
#include "app/window/trash_action.h"
#include "base/property.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

namespace {

// The text that the bar shows.
std::string shown_text(GtkWidget* statusbar)
{
    // at(0) throws when the bar holds no label, so a missing label fails the test.
    return gtk_label_get_text(GTK_LABEL(find_widgets(statusbar, GTK_TYPE_LABEL).at(0)));
}

TEST(Statusbar, KeepsOneMessageOfItsMainContext)
{
    start_toolkit();
    const Ref<GtkWidget> widget = sink(korvel_statusbar_new());
    GtkStatusbar* statusbar = GTK_STATUSBAR(widget.get());
    const guint main_text = gtk_statusbar_get_context_id(statusbar, "Main text");
    // This message of another context goes in first, so it shows through whenever the main context
    // is empty.
    gtk_statusbar_push(statusbar, gtk_statusbar_get_context_id(statusbar, "Menu tooltip"), "Hovered");

    g_object_set(widget.get(), "text", "12 items", nullptr);
    EXPECT_EQ(shown_text(widget.get()), "12 items");
    g_object_set(widget.get(), "text", "3 items selected", nullptr);
    EXPECT_EQ(shown_text(widget.get()), "3 items selected");

    // Under the one main message lies the other context's.
    gtk_statusbar_pop(statusbar, main_text);
    // Two texts were set, yet one pop is enough: had the second been stacked on the first, "12
    // items" would show here.
    EXPECT_EQ(shown_text(widget.get()), "Hovered");
    g_object_set(widget.get(), "text", "12 items", nullptr);
    // Setting null takes the main message away and puts nothing in its place.
    g_object_set(widget.get(), "text", nullptr, nullptr);
    EXPECT_EQ(shown_text(widget.get()), "Hovered");
    EXPECT_TRUE(gtk_statusbar_get_has_resize_grip(statusbar));
}

class TrashAction : public ModelTest {};

TEST_F(TrashAction, IsTheTrashOpenerOfTheWindow)
{
    start_toolkit();
    const Ref<GtkAction> action = korvel_trash_action_new();
    EXPECT_STREQ(gtk_action_get_name(action.get()), "open-trash");
    EXPECT_EQ(get_property<std::string>(action.get(), "label"), "T_rash");
    EXPECT_EQ(get_property<std::string>(action.get(), "tooltip"), "Display the contents of the trash can");
    EXPECT_EQ(get_property<std::string>(action.get(), "stock-id"), "korvel-trash-full");
}

} // namespace
