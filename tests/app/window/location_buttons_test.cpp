#include "app/window/location/location_buttons.h"

#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/core/operations/application.h"
#include "app/core/operations/clipboard.h"
#include "app/window/location/location_button.h"
#include "app/window/places_fixture.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <glib/gstdio.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class LocationButtons : public ModelTest {
protected:
    LocationButtons()
    {
        korvel_g_value_register_transforms();
        start_toolkit();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        bar = korvel_location_buttons_new();
        box = gtk_vbox_new(FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window), box);
        gtk_window_add_accel_group(GTK_WINDOW(window), gtk_ui_manager_get_accel_group(ui_manager.get()));
        korvel_component_set_ui_manager(KORVEL_COMPONENT(bar), ui_manager.get());
        requests = connect_signal(bar, "change-directory", [this](KorvelFile* folder) {
            requested.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(folder)));
        });
    }
    ~LocationButtons() override
    {
        gtk_widget_destroy(window);
        program.reset();
    }

    // The program holds it while it runs; it runs the file operations of drops.
    Ref<KorvelApplication> program = korvel_application_get();

    void show_folder(const std::string& path, int width = 900)
    {
        g_object_set(bar, "current-directory", file_of(path).get(), nullptr);
        gtk_window_resize(GTK_WINDOW(window), width, 1);
        show_and_focus(window);
        settle();
    }

    std::vector<KorvelLocationButton*> buttons()
    {
        std::vector<KorvelLocationButton*> result;
        for (GtkWidget* widget : find_widgets(bar, KORVEL_TYPE_LOCATION_BUTTON))
            result.push_back(KORVEL_LOCATION_BUTTON(widget));
        return result;
    }
    KorvelLocationButton* button_of(const std::string& path)
    {
        for (KorvelLocationButton* button : buttons()) {
            if (korvel_vfs_path_dup_string(korvel_file_get_path(korvel_location_button_get_file(button))) ==
                path)
                return button;
        }
        throw std::runtime_error("no button for " + path);
    }
    static bool shown(gpointer widget)
    {
        return gtk_widget_get_child_visible(GTK_WIDGET(widget)) && gtk_widget_get_mapped(GTK_WIDGET(widget));
    }
    // The folders of the buttons on the screen, from the root down, with the pressed one in brackets.
    std::vector<std::string> shown_buttons()
    {
        std::vector<std::string> result;
        for (KorvelLocationButton* button : buttons()) {
            if (!shown(button))
                continue;
            const std::string name = korvel_file_get_display_name(korvel_location_button_get_file(button));
            result.insert(result.begin(),
                          korvel_location_button_get_active(button) ? "[" + name + "]" : name);
        }
        return result;
    }
    std::vector<std::string> last_shown(size_t count)
    {
        std::vector<std::string> all = shown_buttons();
        return {all.end() - std::ptrdiff_t(std::min(count, all.size())), all.end()};
    }
    std::vector<GtkWidget*> sliders()
    {
        std::vector<GtkWidget*> result;
        for (GtkWidget* widget : find_widgets(bar, GTK_TYPE_BUTTON)) {
            if (gtk_widget_get_parent(widget) == bar && !KORVEL_IS_LOCATION_BUTTON(widget))
                result.push_back(widget);
        }
        return result;
    }

    const Ref<GtkUIManager> ui_manager = adopt(gtk_ui_manager_new());
    GtkWidget* window;
    GtkWidget* box;
    GtkWidget* bar;
    std::vector<std::string> requested;
    Connection requests;
};

TEST_F(LocationButtons, ShowsEveryFolderFromTheRootWithTheCurrentOnePressed)
{
    const std::string deepest = make_folder("Documents/Letters");
    show_folder(deepest);
    const std::vector<KorvelLocationButton*> all = buttons();
    ASSERT_GE(all.size(), 3u);
    EXPECT_THAT(last_shown(3),
                ElementsAre(home_path().substr(home_path().rfind('/') + 1), "Documents", "[Letters]"));

    // The root has an icon and no name; an ordinary folder a name and no icon.
    GtkWidget* root = GTK_WIDGET(all.back());
    EXPECT_THAT(label_texts(root), IsEmpty());
    EXPECT_TRUE(shown(find_widgets(root, GTK_TYPE_IMAGE).at(0)));
    EXPECT_FALSE(gtk_widget_get_visible(find_widgets(GTK_WIDGET(all.front()), GTK_TYPE_IMAGE).at(0)));
    for (GtkWidget* slider : sliders())
        EXPECT_FALSE(shown(slider));

    EXPECT_EQ(get_property<GList*>(bar, "selected-files"), nullptr);
    EXPECT_FALSE(korvel_location_bar_accept_focus(KORVEL_LOCATION_BAR(bar), "typed"));
    save_screenshot("path-bar");
}

TEST_F(LocationButtons, TheTrashShowsItsIconAndName)
{
    show_folder("trash:///");
    ASSERT_EQ(buttons().size(), 1u);
    GtkWidget* trash = GTK_WIDGET(buttons().front());
    EXPECT_THAT(label_texts(trash), ElementsAre("Trash"));
    EXPECT_TRUE(shown(find_widgets(trash, GTK_TYPE_IMAGE).at(0)));
}

TEST_F(LocationButtons, GoingUpKeepsTheDeeperFoldersAndAltDownWalksBack)
{
    const std::string deepest = make_folder("one/two/three");
    show_folder(deepest);
    const size_t count = buttons().size();

    g_object_set(bar, "current-directory", file_of(home_path("one")).get(), nullptr);
    settle();
    EXPECT_EQ(buttons().size(), count);
    EXPECT_THAT(last_shown(3), ElementsAre("[one]", "two", "three"));

    requested.clear();
    press_keys("alt+Down");
    EXPECT_THAT(requested, ElementsAre(home_path("one/two")));
    press_keys("alt+Down");
    EXPECT_THAT(requested, ElementsAre(home_path("one/two"), deepest));
    // The deepest button has nothing below it.
    press_keys("alt+Down");
    EXPECT_EQ(requested.size(), 2u);
    EXPECT_EQ(shown_buttons().back(), "[three]");

    // Another branch replaces the row.
    g_object_set(bar, "current-directory", file_of(make_folder("one/other")).get(), nullptr);
    settle();
    EXPECT_THAT(last_shown(2), ElementsAre("one", "[other]"));
}

TEST_F(LocationButtons, AClickGoesToTheButtonsFolder)
{
    const std::string deepest = make_folder("up/down");
    show_folder(deepest);
    click(center_of(GTK_WIDGET(button_of(home_path("up")))));
    EXPECT_THAT(requested, ElementsAre(home_path("up")));
    EXPECT_THAT(last_shown(2), ElementsAre("[up]", "down"));
}

TEST_F(LocationButtons, AFolderDeletedFromOutsideTakesItsButtonAndTheDeeperOnes)
{
    const std::string deepest = make_folder("keep/gone/deeper");
    show_folder(deepest);
    g_object_set(bar, "current-directory", file_of(home_path("keep")).get(), nullptr);
    const size_t count = buttons().size();
    ASSERT_EQ(g_rmdir(deepest.c_str()), 0);
    ASSERT_EQ(g_rmdir(home_path("keep/gone").c_str()), 0);
    ASSERT_TRUE(wait_until([&] { return buttons().size() == count - 2; }));
    EXPECT_EQ(shown_buttons().back(), "[keep]");
}

TEST_F(LocationButtons, AScrolledRowOutlivesTheDeletionOfItsFolders)
{
    const std::vector<std::string> names{"alpha-folder", "beta-folder", "gamma-folder", "delta-folder",
                                         "epsilon-folder"};
    std::string path;
    std::vector<std::string> folders;
    for (const std::string& name : names)
        folders.push_back(make_folder(path += (path.empty() ? "" : "/") + name));
    show_folder(folders.back(), 300);
    click(center_of(sliders().at(0)));
    settle();
    ASSERT_FALSE(shown(buttons().front()));

    const size_t count = buttons().size();
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        ASSERT_EQ(g_rmdir(folder->c_str()), 0);
    ASSERT_TRUE(wait_until([&] { return buttons().size() == count - names.size(); }));
    settle();
    EXPECT_EQ(last_shown(1), std::vector{home_path().substr(home_path().rfind('/') + 1)});
}

struct Direction {
    GtkTextDirection direction;
    const char* name;
};

class LocationButtonsSliders : public LocationButtons, public testing::WithParamInterface<Direction> {
protected:
    LocationButtonsSliders() { gtk_widget_set_default_direction(GetParam().direction); }
    ~LocationButtonsSliders() override { gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR); }
};

TEST_P(LocationButtonsSliders, ScrollTheRowBothWays)
{
    const std::string deepest =
        make_folder("alpha-folder/beta-folder/gamma-folder/delta-folder/epsilon-folder");
    show_folder(deepest, 300);
    const std::vector<GtkWidget*> slider = sliders();
    ASSERT_EQ(slider.size(), 2u);
    GtkWidget* up = slider[0];
    GtkWidget* down = slider[1];
    ASSERT_TRUE(shown(up) && shown(down));
    EXPECT_EQ(shown_buttons().back(), "[epsilon-folder]");
    EXPECT_FALSE(shown(buttons().back()));
    EXPECT_TRUE(gtk_widget_is_sensitive(up));
    EXPECT_FALSE(gtk_widget_is_sensitive(down));

    // The slider toward the root stands at the leading edge, the other at the trailing edge.
    const bool rtl = GetParam().direction == GTK_TEXT_DIR_RTL;
    EXPECT_EQ(center_of(up).x < center_of(down).x, !rtl);
    const int first_x = center_of(GTK_WIDGET(buttons().front())).x;
    EXPECT_EQ(center_of(up).x < first_x, !rtl);
    save_screenshot(std::string("path-bar-sliders-") + GetParam().name);

    for (int clicks = 0; gtk_widget_is_sensitive(up) && clicks < 10; ++clicks) {
        click(center_of(up));
        settle();
    }
    EXPECT_FALSE(gtk_widget_is_sensitive(up));
    EXPECT_TRUE(shown(buttons().back()));
    EXPECT_FALSE(shown(buttons().front()));
    EXPECT_TRUE(gtk_widget_is_sensitive(down));

    for (int clicks = 0; gtk_widget_is_sensitive(down) && clicks < 10; ++clicks) {
        click(center_of(down));
        settle();
    }
    EXPECT_FALSE(gtk_widget_is_sensitive(down));
    EXPECT_EQ(shown_buttons().back(), "[epsilon-folder]");
    EXPECT_THAT(requested, IsEmpty());
}

TEST_P(LocationButtonsSliders, HoldingASliderKeepsScrolling)
{
    show_folder(make_folder("alpha-folder/beta-folder/gamma-folder/delta-folder/epsilon-folder"), 300);
    GtkWidget* up = sliders().at(0);
    ASSERT_TRUE(gtk_widget_is_sensitive(up));
    move_pointer(center_of(up));
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(wait_until([&] { return !gtk_widget_is_sensitive(up); }));
    release_button();
    settle();
    EXPECT_TRUE(shown(buttons().back()));

    // Another branch starts anew from its deepest folder.
    show_folder(make_folder("other-branch/zeta-folder/eta-folder/theta-folder"), 300);
    EXPECT_EQ(shown_buttons().back(), "[theta-folder]");
    EXPECT_FALSE(gtk_widget_is_sensitive(sliders().at(1)));
}

INSTANTIATE_TEST_SUITE_P(, LocationButtonsSliders,
                         testing::Values(Direction{GTK_TEXT_DIR_LTR, "ltr"},
                                         Direction{GTK_TEXT_DIR_RTL, "rtl"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An area below the path bar that offers or accepts "text/uri-list".
class LocationButtonsDrags : public LocationButtons {
protected:
    LocationButtonsDrags()
    {
        area = gtk_event_box_new();
        gtk_widget_set_size_request(area, -1, 120);
        gtk_box_pack_start(GTK_BOX(box), area, FALSE, FALSE, 0);
    }

    GtkWidget* area;
};

const GtkTargetEntry uri_list[] = {{const_cast<char*>("text/uri-list"), 0, 0}};

TEST_F(LocationButtonsDrags, AButtonIsDraggedAsItsFoldersUri)
{
    const std::string deepest = make_folder("drag me");
    std::string received;
    gtk_drag_dest_set(area, GTK_DEST_DEFAULT_ALL, uri_list, 1, GDK_ACTION_LINK);
    const Connection data =
        connect_signal(area, "drag-data-received",
                       [&](GdkDragContext*, int, int, GtkSelectionData* selection, guint, guint) {
                           received = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
                       });
    show_folder(deepest);
    drag_pointer(center_of(GTK_WIDGET(button_of(deepest))), center_of(area));
    release_button();
    ASSERT_TRUE(wait_until([&] { return !received.empty(); }));
    EXPECT_EQ(received, korvel_file_dup_uri(file_of(deepest).get()) + "\r\n");
}

TEST_F(LocationButtonsDrags, ADragRestingOnAButtonOpensItsFolder)
{
    const std::string deepest = make_folder("spring/open");
    const std::string dragged = write_file("dragged.txt");
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, uri_list, 1, GDK_ACTION_COPY);
    const Connection data = connect_signal(
        area, "drag-data-get", [&](GdkDragContext*, GtkSelectionData* selection, guint, guint) {
            const std::string text = korvel_file_dup_uri(file_of(dragged).get()) + "\r\n";
            gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                                   reinterpret_cast<const guchar*>(text.c_str()), int(text.size()));
        });
    GdkDragContext* drag = nullptr;
    const Connection began =
        connect_signal(area, "drag-begin", [&](GdkDragContext* context) { drag = context; });
    bool ended = false;
    const Connection end = connect_signal(area, "drag-end", [&](GdkDragContext*) { ended = true; });
    show_folder(deepest);
    const ScreenPoint target = center_of(GTK_WIDGET(button_of(home_path("spring"))));
    drag_pointer(center_of(area), target);
    EXPECT_TRUE(wait_until([&] { return !requested.empty(); }));
    EXPECT_THAT(requested, ElementsAre(home_path("spring")));

    // Once the button knows what is dragged, it answers with the folder's suggestion.
    move_pointer({target.x + 2, target.y});
    ASSERT_TRUE(drag);
    EXPECT_TRUE(wait_until([&] { return gdk_drag_context_get_selected_action(drag) == GDK_ACTION_COPY; }));
    release_button();
    // The folder takes a copy.
    EXPECT_TRUE(wait_until([&] { return ended && exists(home_path("spring/dragged.txt")); }));
    EXPECT_TRUE(exists(dragged));
}

// The context menu of a button as the user sees it: "label" or "(label)" when insensitive. `keys` close it.
class LocationButtonsMenu : public LocationButtons {
protected:
    std::vector<std::string> context_menu(GtkWidget* button, const std::string& keys)
    {
        std::vector<std::string> items;
        const Source inspect = when_shown(is_menu, [&](GtkWidget* toplevel) {
            GtkWidget* menu = gtk_bin_get_child(GTK_BIN(toplevel));
            for (GtkWidget* item :
                 take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
                if (!gtk_widget_get_visible(item) || GTK_IS_SEPARATOR_MENU_ITEM(item))
                    continue;
                const std::string label = label_texts(item).at(0);
                items.push_back(gtk_widget_is_sensitive(item) ? label : "(" + label + ")");
            }
            save_screenshot("path-bar-context-menu");
            press_keys(keys);
        });
        click(center_of(button), 3);
        return items;
    }
};

TEST_F(LocationButtonsMenu, OffersTheButtonsFolder)
{
    const std::string deepest = make_folder("menu/inner");
    show_folder(deepest);
    EXPECT_THAT(context_menu(GTK_WIDGET(button_of(deepest)), "Escape"),
                ElementsAre("(Open)", "Open in New Window", "Create Folder...", "(Paste Into Folder)",
                            "Properties..."));
    GtkAction* open =
        gtk_ui_manager_get_action(ui_manager.get(), "/location-buttons-context-menu/location-buttons-open");
    EXPECT_EQ(get_property<std::string>(open, "tooltip"), "Open \"inner\" in this window");
    EXPECT_THAT(requested, IsEmpty());

    // Another folder can be opened from its menu.
    EXPECT_EQ(context_menu(GTK_WIDGET(button_of(home_path("menu"))), "Down Return").at(0), "Open");
    EXPECT_THAT(requested, ElementsAre(home_path("menu")));
}

TEST_F(LocationButtonsMenu, FitsTheFolder)
{
    const std::string locked = make_folder("locked");
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    show_folder(locked);
    EXPECT_THAT(context_menu(GTK_WIDGET(button_of(locked)), "Escape"),
                testing::Contains("(Create Folder...)"));

    // The trash offers to be emptied when it holds something, and no new folder.
    show_folder("trash:///");
    EXPECT_THAT(
        context_menu(GTK_WIDGET(buttons().front()), "Escape"),
        ElementsAre("(Open)", "Open in New Window", "(Empty Trash)", "(Paste Into Folder)", "Properties..."));
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
}

TEST_F(LocationButtonsMenu, PastesIntoTheButtonsFolderAndOpensItInNewWindows)
{
    const std::string deepest = make_folder("paste/inner");
    const Ref<KorvelFile> copied = file_of(write_file("copied.txt", "c"));
    const Ref<KorvelClipboardManager> clipboard =
        korvel_clipboard_manager_get_for_display(gdk_display_get_default());
    KorvelFile* files[] = {copied.get()};
    korvel_clipboard_manager_copy_files(clipboard.get(), files);
    ASSERT_TRUE(wait_until([&] { return korvel_clipboard_manager_get_can_paste(clipboard.get()); }));
    show_folder(deepest);
    EXPECT_THAT(context_menu(GTK_WIDGET(button_of(home_path("paste"))), "Down Down Down Down Return"),
                testing::Contains("Paste Into Folder"));
    EXPECT_TRUE(wait_until([] { return read_file("paste/copied.txt") == "c"; }));

    const std::vector<std::string>& opened = record_opened_folders();
    context_menu(GTK_WIDGET(button_of(home_path("paste"))), "Down Down Return");
    click(center_of(GTK_WIDGET(button_of(deepest))), 2);
    EXPECT_TRUE(wait_until([&] { return opened.size() == 2; }));
    EXPECT_THAT(opened, ElementsAre(home_path("paste"), deepest));
    korvel_application_set_openers({});
}

TEST_F(LocationButtonsMenu, CreatesAFolderInTheButtonsFolder)
{
    const std::string deepest = make_folder("parent/inner");
    show_folder(deepest);
    std::string title;
    const Source name_it = when_shown(
        [](GtkWidget* toplevel) { return is_dialog(toplevel) && gtk_window_is_active(GTK_WINDOW(toplevel)); },
        [&](GtkWidget* dialog) {
            title = gtk_window_get_title(GTK_WINDOW(dialog));
            type_text("made");
            press_keys("Return");
        });
    context_menu(GTK_WIDGET(button_of(home_path("parent"))), "Down Down Down Return");
    EXPECT_TRUE(wait_until([] {
        return list_folder("parent") == std::vector<std::string>{"inner", "made"};
    }));
    EXPECT_EQ(title, "Create New Folder");
}

} // namespace
