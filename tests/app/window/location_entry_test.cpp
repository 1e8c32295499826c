/*
 * Drives the location entry and the location dialog inside real GTK windows, with synthetic keys
 * and clicks, and checks the text, the selection and the signals that come back. A test makes
 * folders on disk, shows one of them, moves the focus and sends keys, then reads the path entry
 * that sits inside the widget. The fixture for the entry collects the folders asked for through
 * "change-directory"; nothing acts on those requests, so the entry keeps showing the folder it was
 * given. Files are compared by pointer, which needs file_of() to hand back the object that the
 * widget uses for the same path.
 */
#include "app/window/location/location_entry.h"

#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/core/operations/application.h"
#include "app/window/location/location_dialog.h"
#include "app/window/location/path_entry.h"
#include "app/window/places_fixture.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class LocationEntry : public ModelTest {
protected:
    // The path entry is looked up inside the location entry by type, because the text, the
    // selection and the keyboard focus belong to that inner widget while the signals and
    // properties belong to the outer one.
    LocationEntry()
    {
        korvel_g_value_register_transforms();
        start_toolkit();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 500, -1);
        entry = korvel_location_entry_new();
        GtkWidget* box = gtk_vbox_new(FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
        // Something else to hold the focus at first.
        gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label("Other"), FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window), box);
        path_entry = find_widgets(entry, KORVEL_TYPE_PATH_ENTRY).at(0);
        requests = connect_signal(entry, "change-directory",
                                  [this](KorvelFile* folder) { requested.push_back(folder); });
    }
    ~LocationEntry() override
    {
        // The widgets go before the application reference does. The openers are emptied in
        // between, since a test may have installed its own.
        gtk_widget_destroy(window);
        korvel_application_set_openers({});
        program.reset();
    }

    // The initializer runs before the constructor's body, so the application is already held when
    // the first widget is made.
    Ref<KorvelApplication> program = korvel_application_get();

    void show_folder(const std::string& path)
    {
        // Kept in the fixture so that a test can compare the property with the very object that
        // was set.
        folder = file_of(path);
        g_object_set(entry, "current-directory", folder.get(), nullptr);
        show_and_focus(window);
    }

    std::string text() { return gtk_entry_get_text(GTK_ENTRY(path_entry)); }
    // Selection bounds count characters, not bytes, hence g_utf8_strlen(): a text of "é/" is three
    // bytes long but is fully selected at 0 to 2. An empty text never counts as selected, because
    // GTK reports no selection when both bounds are equal.
    bool all_selected()
    {
        int start = 0;
        int end = 0;
        return gtk_editable_get_selection_bounds(GTK_EDITABLE(path_entry), &start, &end) && start == 0 &&
               end == int(g_utf8_strlen(text().c_str(), -1));
    }
    int position() { return gtk_editable_get_position(GTK_EDITABLE(path_entry)); }
    // With null the entry keeps its text and selects it whole; with a string that text replaces
    // the old one and the cursor goes to its end.
    bool accept_focus(const char* initial_text)
    {
        return korvel_location_bar_accept_focus(KORVEL_LOCATION_BAR(entry), initial_text);
    }

    GtkWidget* window;
    GtkWidget* entry;
    GtkWidget* path_entry;
    Ref<KorvelFile> folder;
    // Plain pointers that hold no reference: they serve for comparison only.
    std::vector<KorvelFile*> requested;
    // Declared after `requested`, so it is destroyed before the vector that its handler fills.
    Connection requests;
};

TEST_F(LocationEntry, ShowsItsFolderAndKeepsNoSelection)
{
    show_folder(make_folder("shown"));
    // A folder is written with a final "/", which the path it was made from does not have.
    EXPECT_EQ(text(), home_path("shown/"));
    EXPECT_EQ(get_property<Ref<KorvelFile>>(entry, "current-directory"), folder);
    EXPECT_EQ(get_property<GList*>(entry, "selected-files"), nullptr);
    EXPECT_EQ(get_property<GtkUIManager*>(entry, "ui-manager"), nullptr);
    save_screenshot("location-entry");
}

TEST_F(LocationEntry, TakesTheFocusWithOrWithoutText)
{
    show_folder(make_folder("focus"));
    EXPECT_TRUE(accept_focus(nullptr));
    EXPECT_TRUE(gtk_widget_has_focus(path_entry));
    EXPECT_TRUE(all_selected());

    EXPECT_TRUE(accept_focus("typed"));
    EXPECT_EQ(text(), "typed");
    EXPECT_EQ(position(), 5);
}

TEST_F(LocationEntry, EscapeRestoresTheFolder)
{
    show_folder(make_folder("restore"));
    ASSERT_TRUE(accept_focus("/somewhere/else"));
    press_keys("Escape");
    EXPECT_EQ(text(), home_path("restore/"));
    EXPECT_TRUE(all_selected());
    // Escape changes the text only; it must not ask for the folder it goes back to.
    EXPECT_THAT(requested, IsEmpty());
}

TEST_F(LocationEntry, EnterGoesToATypedFolderAndResetsAfterAFile)
{
    show_folder(make_folder("start"));
    make_folder("target");
    // A type that has no application of its own goes to the Open With dialog.
    write_file("start/picture.png", "\x89PNG\r\n\x1a\n");
    // The opener below captures nothing, so it can reach this list only because the list is
    // static. A static keeps its content when the test is run again in the same process, hence the
    // clear().
    static std::vector<std::string> opened_with;
    opened_with.clear();
    korvel_application_set_openers({.open_with = [](gpointer, KorvelFile* file, bool) {
        opened_with.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(file)));
    }});

    ASSERT_TRUE(accept_focus(home_path("target/").c_str()));
    press_keys("Return");
    EXPECT_THAT(requested, ElementsAre(file_of(home_path("target")).get()));
    EXPECT_TRUE(gtk_widget_has_focus(path_entry));
    // The position counts characters and size() counts bytes, so the two agree only for an ASCII
    // path.
    EXPECT_EQ(position(), int(text().size()));

    requested.clear();
    ASSERT_TRUE(accept_focus(home_path("start/picture.png").c_str()));
    press_keys("Return");
    EXPECT_THAT(requested, IsEmpty());
    EXPECT_THAT(opened_with, ElementsAre(home_path("start/picture.png")));
    // The request for "target" did not move the entry, so "start" is still its folder and the text
    // falls back to that.
    EXPECT_EQ(text(), home_path("start/"));

    // A text that names nothing is left for the user to mend.
    ASSERT_TRUE(accept_focus(home_path("start/missing").c_str()));
    press_keys("Return");
    EXPECT_THAT(requested, IsEmpty());
    EXPECT_EQ(text(), home_path("start/missing"));
}

// The keys that follow Control+L within the same burst, before the entry has been given the focus, go to it
// and complete as they go: the typed folder is where Enter leads.
TEST_F(LocationEntry, KeysTypedRightAfterControlLReachTheEntryWhole)
{
    show_folder(make_folder("start"));
    // The names make completion stop on the way. The three "Scratch" folders share "Scratch-A",
    // then "b" leaves two that share "Scratch-Ab", and only the digit decides. "other" is also the
    // start of "others", so Enter must take the shorter name as typed.
    for (const char* name : {"other", "others", "Scratch-Ab1/home/other", "Scratch-Ab2", "Scratch-Ac"})
        make_folder(name);
    const Ref<GtkAccelGroup> keys = adopt(gtk_accel_group_new());
    // The leading plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // Its result tells GTK whether the accelerator was handled.
    const auto focus_entry =
        +[](GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer entry) -> gboolean {
        return korvel_location_bar_accept_focus(KORVEL_LOCATION_BAR(entry), nullptr);
    };
    gtk_accel_group_connect(keys.get(), GDK_l, GDK_CONTROL_MASK, GtkAccelFlags(0),
                            g_cclosure_new(G_CALLBACK(focus_entry), entry, nullptr));
    gtk_window_add_accel_group(GTK_WINDOW(window), keys.get());

    for (const std::string& typed :
         {home_path("other"), home_path("Scratch-Ab1/home/other"), home_path("others")}) {
        // Each round starts with the focus away from the entry, so that Control+L has to bring it
        // there. The entry has a toggle button of its own, which is a GtkButton too; back() picks
        // the one packed after it.
        gtk_widget_grab_focus(find_widgets(window, GTK_TYPE_BUTTON).back());
        requested.clear();
        // One xdotool call sends the shortcut and the text with no pause between them. The "--"
        // ends the options, so the path is taken as text to type.
        xdotool({"key", "ctrl+l", "type", "--delay", "0", "--", typed});
        EXPECT_EQ(text(), typed);
        press_keys("Return");
        EXPECT_THAT(requested, ElementsAre(file_of(typed).get())) << typed;
    }
}

TEST_F(LocationEntry, PassesOnTheRequestForTheFolderMenu)
{
    show_folder(make_folder("menu"));
    int menus = 0;
    const Connection popup = connect_signal(entry, "popup-folder-menu", [&] { ++menus; });
    // Emitted on the inner entry and expected on the outer one, which has to forward it.
    g_signal_emit_by_name(path_entry, "popup-folder-menu");
    EXPECT_EQ(menus, 1);
}

TEST_F(LocationEntry, TheDropDownListsTheShortcutsAndGoesToTheChosenOne)
{
    show_folder(make_folder("Start"));
    const std::string bookmarked = make_folder("Bookmarked place");
    write_file(".gtk-bookmarks", take_string(g_filename_to_uri(bookmarked.c_str(), nullptr, nullptr)) + "\n");
    std::string chosen;
    const Connection chosen_folder = connect_signal(entry, "change-directory", [&](KorvelFile* folder) {
        chosen = korvel_vfs_path_dup_string(korvel_file_get_path(folder));
    });
    std::vector<std::string> items;
    // Set up before the click, because the expectations follow the click without a wait: the menu
    // has to be read and answered before gtk_button_clicked() returns.
    const Source choose = when_shown(is_menu, [&](GtkWidget* menu) {
        items = label_texts(gtk_bin_get_child(GTK_BIN(menu)));
        save_screenshot("location-entry-menu");
        // The bookmark is the last item, so End reaches it.
        press_keys("End Return");
    });
    GtkButton* button = GTK_BUTTON(find_widgets(entry, GTK_TYPE_TOGGLE_BUTTON).at(0));
    gtk_button_clicked(button);
    EXPECT_THAT(items, testing::Contains("Bookmarked place"));
    EXPECT_EQ(chosen, bookmarked);
}

TEST_F(LocationEntry, AVolumeChosenInTheDropDownIsMountedFirstAndAFailedMountGoesNowhere)
{
    show_folder(make_folder("Start"));
    const std::string stick = make_folder("media/stick");
    const Ref<TestVolume> volume =
        test_volume_new(KORVEL_VFS_VOLUME_KIND_USBSTICK, KORVEL_VFS_VOLUME_STATUS_PRESENT);
    volume->state.name = "Stick";
    volume->state.mount_point = path_of(stick);
    // While this text is set, mounting fails with it; the second half of the test clears it to let
    // the same volume mount.
    volume->state.failure = "no medium";
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    auto* plain = reinterpret_cast<KorvelVfsVolume*>(volume.get());
    korvel_vfs_volume_manager_add(manager.get(), plain);
    std::vector<std::string> went;
    const Connection going = connect_signal(entry, "change-directory", [&](KorvelFile* folder) {
        went.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(folder)));
    });
    GtkButton* button = GTK_BUTTON(find_widgets(entry, GTK_TYPE_TOGGLE_BUTTON).at(0));
    const auto choose_stick = [&] {
        const Source choose = when_shown(is_menu, [](GtkWidget* toplevel) {
            GtkWidget* menu = gtk_bin_get_child(GTK_BIN(toplevel));
            for (GtkWidget* item :
                 take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
                // The item is found by its label, since its place depends on what else the menu
                // lists.
                if (label_texts(item) == std::vector<std::string>{"Stick"})
                    gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), item);
            }
            press_keys("Return");
        });
        gtk_button_clicked(button);
    };

    std::vector<std::string> message;
    // Waits from before the first choice, so that the error dialog is answered whenever it comes
    // up.
    const Source close_dialog = when_shown(is_dialog, [&](GtkWidget* dialog) {
        message = label_texts(dialog);
        press_keys("Return");
    });
    choose_stick();
    ASSERT_TRUE(wait_until([&] { return !message.empty(); }));
    EXPECT_THAT(message, testing::Contains(testing::HasSubstr("Failed to mount \"Stick\"")));
    // The failed attempt counts: mounting was tried once, and no folder was asked for.
    EXPECT_EQ(volume->state.mounts, 1);
    EXPECT_THAT(went, IsEmpty());

    volume->state.failure.clear();
    choose_stick();
    ASSERT_TRUE(wait_until([&] { return !went.empty(); }));
    EXPECT_THAT(went, ElementsAre(stick));
    EXPECT_TRUE(korvel_vfs_volume_is_mounted(plain));
    // The manager is the default one and not the test's own, so the volume is taken out again.
    korvel_vfs_volume_manager_remove(manager.get(), plain);
}

// Holds no dialog, as the tests differ in how theirs ends: one destroys it, the other closes it
// with a key.
class LocationDialog : public ModelTest {
protected:
    LocationDialog()
    {
        korvel_g_value_register_transforms();
        start_toolkit();
    }
};

TEST_F(LocationDialog, OpensOnlyWhatExists)
{
    make_folder("existing");
    GtkWidget* dialog = korvel_location_dialog_new();
    korvel_location_dialog_set_selected_file(KORVEL_LOCATION_DIALOG(dialog), file_of(home_path()).get());
    show_and_focus(dialog);
    GtkWidget* open = GTK_WIDGET(find_button(dialog, "Open"));
    GtkWidget* entry = find_widgets(dialog, KORVEL_TYPE_PATH_ENTRY).at(0);
    EXPECT_TRUE(gtk_widget_is_sensitive(open));
    EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(dialog))), "Open Location");
    EXPECT_THAT(label_texts(dialog), testing::Contains("Location:"));

    gtk_widget_grab_focus(entry);
    // -1 puts the cursor at the end, so the typed name is appended to the home folder's path
    // instead of replacing it.
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    type_text("nothing-here");
    run_pending();
    EXPECT_FALSE(gtk_widget_is_sensitive(open));
    EXPECT_EQ(korvel_location_dialog_get_selected_file(KORVEL_LOCATION_DIALOG(dialog)), nullptr);
    save_screenshot("location-dialog");

    gtk_entry_set_text(GTK_ENTRY(entry), "~/existing");
    // Checked without running the main loop: the button follows the text at once.
    EXPECT_TRUE(gtk_widget_is_sensitive(open));
    int response = GTK_RESPONSE_NONE;
    const Connection responded = connect_signal(dialog, "response", [&](int id) { response = id; });
    gtk_widget_grab_focus(entry);
    press_keys("Return");
    EXPECT_EQ(response, GTK_RESPONSE_ACCEPT);
    EXPECT_EQ(korvel_location_dialog_get_selected_file(KORVEL_LOCATION_DIALOG(dialog)),
              file_of(home_path("existing")).get());
    // The response does not destroy the dialog, so the test has to.
    gtk_widget_destroy(dialog);
}

TEST_F(LocationDialog, ControlWClosesItWhereTheEntryDoesNotTakeTheKeyForItself)
{
    make_folder("work");
    GtkWidget* dialog = korvel_location_dialog_new();
    korvel_location_dialog_set_selected_file(KORVEL_LOCATION_DIALOG(dialog),
                                             file_of(home_path("work")).get());
    show_and_focus(dialog);
    const WeakRef<GtkWidget> alive(dialog);
    GtkWidget* entry = find_widgets(dialog, KORVEL_TYPE_PATH_ENTRY).at(0);
    gtk_widget_grab_focus(entry);
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    press_keys("ctrl+w");
    // In the entry the key deletes the last path component, so "work/" goes and the home folder
    // with its "/" stays.
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry))), home_path() + "/");
    ASSERT_TRUE(alive);

    // With the focus on a button nothing takes the key first, so it reaches the dialog and
    // destroys it. That is why no gtk_widget_destroy() follows.
    gtk_widget_grab_focus(GTK_WIDGET(find_button(dialog, "Cancel")));
    press_keys("ctrl+w");
    EXPECT_FALSE(alive);
}

} // namespace
