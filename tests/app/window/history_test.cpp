#include "app/window/history.h"

#include "app/core/model_fixture.h"
#include "base/list.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class History : public ModelTest {
protected:
    History()
    {
        start_toolkit();
        for (const char* name : {"a", "b", "c", "d", "e"})
            folders.push_back(file_of(make_folder(name)));
        group = adopt(gtk_action_group_new("KorvelWindow"));
        korvel_history_set_action_group(history.get(), group.get());
        requests = connect_signal(history.get(), "change-directory",
                                  [this](KorvelFile* folder) { requested.push_back(folder); });
    }

    KorvelFile* folder(char name) { return folders.at(name - 'a').get(); }

    void visit(std::string_view names)
    {
        for (char name : names)
            korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(history.get()), folder(name));
    }

    GtkAction* action(const char* name) { return gtk_action_group_get_action(group.get(), name); }
    bool sensitive(const char* name) { return gtk_action_get_sensitive(action(name)); }

    KorvelFile* current() { return korvel_navigator_get_current_directory(KORVEL_NAVIGATOR(history.get())); }

    // The folders of the action's drop-down menu, with the index that each item carries.
    std::vector<std::pair<std::string, int>> menu_of(const char* name)
    {
        GtkWidget* menu = gtk_menu_new();
        g_object_ref_sink(menu);
        g_signal_emit_by_name(action(name), "show-menu", menu);
        std::vector<std::pair<std::string, int>> entries;
        for (GtkWidget* item : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu))))
            entries.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(item)),
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "korvel-history-index")));
        items = take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)));
        menus.push_back(adopt(GTK_WIDGET(menu)));
        return entries;
    }

    std::vector<Ref<KorvelFile>> folders;
    Ref<KorvelHistory> history = korvel_history_new();
    Ref<GtkActionGroup> group;
    std::vector<KorvelFile*> requested;
    Connection requests;
    std::vector<GtkWidget*> items;
    std::vector<Ref<GtkWidget>> menus;
};

TEST_F(History, StartsWithBothActionsInTheGroupInsensitiveAndBoundToAltArrows)
{
    for (const auto& [name, accelerator] :
         {std::pair{"back", "<Alt>Left"}, std::pair{"forward", "<Alt>Right"}}) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_FALSE(sensitive(name)) << name;
        GtkAccelKey key;
        ASSERT_TRUE(gtk_accel_map_lookup_entry(gtk_action_get_accel_path(action(name)), &key)) << name;
        EXPECT_EQ(gtk_accelerator_name(key.accel_key, key.accel_mods), std::string(accelerator));
    }
    visit("a");
    EXPECT_FALSE(sensitive("back"));
}

TEST_F(History, VisitingAfterGoingBackForgetsTheForwardList)
{
    visit("abc");
    gtk_action_activate(action("back"));
    gtk_action_activate(action("back"));
    EXPECT_EQ(current(), folder('a'));
    EXPECT_THAT(requested, ElementsAre(folder('b'), folder('a')));
    EXPECT_TRUE(sensitive("forward"));

    visit("d");
    EXPECT_EQ(current(), folder('d'));
    EXPECT_FALSE(sensitive("forward"));
    EXPECT_THAT(menu_of("forward"), IsEmpty());
    EXPECT_THAT(menu_of("back"), ElementsAre(std::pair{std::string("a"), 1}));
}

TEST_F(History, VisitingTheNextFolderMovesForwardInstead)
{
    visit("ab");
    gtk_action_activate(action("back"));
    visit("b");
    EXPECT_EQ(current(), folder('b'));
    EXPECT_FALSE(sensitive("forward"));
    EXPECT_THAT(menu_of("back"), ElementsAre(std::pair{std::string("a"), 1}));

    // Moving forward asks the owner to go there as well, which comes back as a visit to the same folder.
    EXPECT_THAT(requested, ElementsAre(folder('a'), folder('b')));
}

TEST_F(History, ChoosingAMenuEntryJumpsOverTheFoldersBetween)
{
    visit("abcde");
    EXPECT_THAT(menu_of("back"), ElementsAre(std::pair{std::string("d"), 1}, std::pair{std::string("c"), 2},
                                             std::pair{std::string("b"), 3}, std::pair{std::string("a"), 4}));
    gtk_menu_item_activate(GTK_MENU_ITEM(items.at(2)));
    EXPECT_EQ(current(), folder('b'));
    EXPECT_THAT(requested, ElementsAre(folder('b')));
    EXPECT_THAT(menu_of("forward"),
                ElementsAre(std::pair{std::string("c"), 1}, std::pair{std::string("d"), 2},
                            std::pair{std::string("e"), 3}));

    gtk_menu_item_activate(GTK_MENU_ITEM(items.at(1)));
    EXPECT_EQ(current(), folder('d'));
    EXPECT_THAT(menu_of("back"), ElementsAre(std::pair{std::string("c"), 1}, std::pair{std::string("b"), 2},
                                             std::pair{std::string("a"), 3}));
}

TEST_F(History, StopsAtTheOldestFolder)
{
    visit("abc");
    // A count beyond the list, as from an entry of a menu that was built before the list shrank.
    menu_of("back");
    gtk_action_activate(action("back"));
    gtk_action_activate(action("back"));
    gtk_menu_item_activate(GTK_MENU_ITEM(items.at(1)));
    EXPECT_EQ(current(), folder('a'));
    EXPECT_FALSE(sensitive("back"));
    EXPECT_THAT(requested, ElementsAre(folder('b'), folder('a'), folder('a')));
}

TEST_F(History, KeepsEveryFolderOfALongWalk)
{
    const int count = 500;
    std::vector<Ref<KorvelFile>> walk;
    for (int index = 0; index < count; ++index) {
        walk.push_back(file_of(make_folder("walk/" + std::to_string(index))));
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(history.get()), walk.back().get());
    }
    EXPECT_EQ(menu_of("back").size(), size_t(count - 1));
    gtk_menu_item_activate(GTK_MENU_ITEM(items.back()));
    EXPECT_EQ(current(), walk.front().get());
    EXPECT_EQ(menu_of("forward").size(), size_t(count - 1));
}

TEST_F(History, MovesItsActionsToAnotherGroup)
{
    const Ref<GtkActionGroup> other = adopt(gtk_action_group_new("Other"));
    g_object_set(history.get(), "action-group", other.get(), nullptr);
    EXPECT_EQ(gtk_action_group_get_action(group.get(), "back"), nullptr);
    EXPECT_NE(gtk_action_group_get_action(other.get(), "back"), nullptr);
    EXPECT_NE(gtk_action_group_get_action(other.get(), "forward"), nullptr);
    g_object_set(history.get(), "action-group", nullptr, nullptr);
    EXPECT_EQ(gtk_action_group_get_action(other.get(), "forward"), nullptr);
}

TEST_F(History, ToolButtonOpensTheMenuOfReachableFolders)
{
    visit("abc");
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* toolbar = gtk_toolbar_new();
    gtk_toolbar_set_show_arrow(GTK_TOOLBAR(toolbar), FALSE);
    GtkWidget* button = gtk_action_create_tool_item(action("back"));
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar), GTK_TOOL_ITEM(button), -1);
    gtk_container_add(GTK_CONTAINER(window), toolbar);
    show_and_focus(window);

    // The arrow is the second of the button's two buttons.
    GtkWidget* arrow = find_widgets(button, GTK_TYPE_TOGGLE_BUTTON).at(0);
    click(center_of(arrow));
    GtkWidget* menu = gtk_menu_tool_button_get_menu(GTK_MENU_TOOL_BUTTON(button));
    ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(menu); }));
    save_screenshot("history-back-menu");
    const auto entries = take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)));
    ASSERT_EQ(entries.size(), 2u);
    click(center_of(entries.at(1)));
    ASSERT_TRUE(wait_until([&] { return current() == folder('a'); }));
    EXPECT_THAT(requested, ElementsAre(folder('a')));
    gtk_widget_destroy(window);
}

} // namespace
