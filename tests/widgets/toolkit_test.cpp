/*
 * Checks small helpers around GTK: activating a radio action by its value, destroying an object
 * from the main loop, and finding icons by their older names or by file path.
 */
#include "widgets/toolkit.h"

#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/wait.h"
#include "widgets/icon_names.h"

#include <gmock/gmock.h>

TEST(Toolkit, TheRadioMemberWithTheValueBecomesActive)
{
    start_toolkit();
    GSList* group = nullptr;
    std::vector<Ref<GtkRadioAction>> actions;
    for (int value : {10, 20, 30}) {
        actions.push_back(
            adopt(gtk_radio_action_new(std::to_string(value).c_str(), "x", nullptr, nullptr, value)));
        // A null group starts a new one. Joining changes the head of the list, so the group is
        // fetched again after each action and handed to the next.
        gtk_radio_action_set_group(actions.back().get(), group);
        group = gtk_radio_action_get_group(actions.back().get());
    }
    // Any member may be passed: the first action has the value 10, yet the call makes the one with
    // 20 active.
    vek_gtk_radio_action_set_current_value(actions[0].get(), 20);
    EXPECT_EQ(gtk_radio_action_get_current_value(actions[0].get()), 20);
    vek_gtk_radio_action_set_current_value(actions[2].get(), 30);
    EXPECT_EQ(gtk_radio_action_get_current_value(actions[0].get()), 30);
    // The toolkit keeps one member of a group active, whatever it is asked.
    vek_gtk_radio_action_set_current_value(actions[0].get(), 99);
    EXPECT_EQ(gtk_radio_action_get_current_value(actions[0].get()), 30);
}

TEST(Toolkit, AnObjectDestroyedLaterLivesUntilTheMainLoopRuns)
{
    start_toolkit();
    // The label is put into no container, so the delayed destroy is what ends its life.
    GtkWidget* label = gtk_label_new("floating");
    bool destroyed = false;
    // The swapped connection passes the address of the flag as first argument. The plus turns the
    // lambda into a plain function pointer, which G_CALLBACK can cast.
    g_signal_connect_swapped(label, "destroy", G_CALLBACK(+[](bool* flag) { *flag = true; }), &destroyed);
    vek_vek_object_destroy_later(label);
    // Without a turn of the main loop in between, the label must still be alive.
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(wait_until([&] { return destroyed; }));
}

TEST(Toolkit, IconsAreFoundByTheirTraditionalNames)
{
    start_toolkit();
    EXPECT_TRUE(vek_icon_theme_has_icon(nullptr, "gnome-fs-directory"));
    EXPECT_STREQ(vek_icon_theme_resolve(nullptr, "gnome-fs-directory"), "folder");
    EXPECT_TRUE(vek_icon_theme_load_icon(nullptr, "gnome-fs-home", 48));
    EXPECT_TRUE(vek_gtk_icon_is_loadable("gnome-fs-trash-full"));
    {
        const ExpectLog warning("Failed to load theme icon no-such-icon-anywhere");
        EXPECT_FALSE(vek_gtk_icon_is_loadable("no-such-icon-anywhere"));
    }
    const ExpectLog warning("Failed to load icon file " + home_path("missing.png"));
    // The other warning text shows that an absolute path is loaded as a file and not looked up in
    // the icon theme.
    EXPECT_FALSE(vek_gtk_icon_is_loadable(home_path("missing.png").c_str()));
}
