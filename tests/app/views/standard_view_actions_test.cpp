/*
 * Checks which actions a folder view offers, how they are worded, and what its menus and keys do,
 * for different folders and selections. The fixture builds a small work folder; a test shows it,
 * selects files by name and then reads the state of the actions or sends real pointer and key
 * input. Menus and dialogs are observed through watchers that are set up before the input that
 * opens them. Results of input that arrive later through the main loop are waited for, while
 * action states are read directly after a selection changes.
 */
#include "app/core/model/preferences.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "app/views/standard_view_private.h"
#include "base/list.h"
#include "base/property.h"
#include "support/display.h"
#include "support/wait.h"
#include "view_window_fixture.h"
#include "widgets/icon_view/icon_view.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

class ViewActions : public ViewWindow {
protected:
    ViewActions()
    {
        // Three files and two folders make five entries, a number that the select-all test relies
        // on. Each file contains its own name.
        for (const char* name : {"a.txt", "b.txt", "c.log"})
            write_file(std::string("work/") + name, name);
        make_folder("work/sub");
        make_folder("work/other");
    }

    bool sensitive(const char* name) { return gtk_action_is_sensitive(action(name)); }
    bool visible(const char* name) { return gtk_action_is_visible(action(name)); }
    std::string label(const char* name) { return get_property<std::string>(action(name), "label"); }
    std::string tooltip(const char* name) { return get_property<std::string>(action(name), "tooltip"); }

    // The names of the sensitive actions among those that depend on the folder and the selection.
    std::vector<std::string> sensitive_actions()
    {
        // The result keeps the order of the list below, and the tests compare whole vectors, so
        // expected names must be written in that same order.
        std::vector<std::string> names;
        for (const char* name :
             {"create-folder", "create-document", "cut", "copy", "paste", "paste-links", "delete",
              "duplicate", "make-link", "rename", "add-folder-bookmark", "restore"})
            if (sensitive(name))
                names.emplace_back(name);
        return names;
    }
};

TEST_F(ViewActions, WhatCanBeDoneFollowsTheFolderAndTheSelection)
{
    make_folder("locked");
    write_file("locked/kept.txt");
    // Mode 0555 leaves the folder readable but lets nothing be added, renamed or removed in it.
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0555), 0);
    // Each row is a complete list, so it also states what is insensitive: paste, paste-links and
    // restore are in no row. Selecting two folders adds the bookmark action, and in the locked
    // folder copy alone remains, as it changes neither the folder nor the file.
    const struct {
        const char* folder;
        std::vector<std::string> selected;
        std::vector<std::string> sensitive;
    } cases[] = {
        {"work", {}, {"create-folder", "create-document"}},
        {"work",
         {"a.txt"},
         {"create-folder", "create-document", "cut", "copy", "delete", "duplicate", "make-link", "rename"}},
        {"work",
         {"sub", "other"},
         {"create-folder", "create-document", "cut", "copy", "delete", "duplicate", "make-link", "rename",
          "add-folder-bookmark"}},
        {"locked", {"kept.txt"}, {"copy"}},
    };
    for (const auto& example : cases) {
        show_folder(example.folder);
        select(example.selected);
        EXPECT_EQ(sensitive_actions(), example.sensitive) << example.folder << " " << example.selected.size();
        EXPECT_TRUE(visible("rename"));
        EXPECT_FALSE(visible("restore"));
    }
    // Gives write permission back, without which kept.txt could not be deleted from the folder.
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0755), 0);
}

TEST_F(ViewActions, TextsAreSingularForOneFileAndPluralOtherwise)
{
    show_folder("work");
    select({"a.txt"});
    // The label is read as stored, with the underscore that marks its mnemonic letter.
    EXPECT_EQ(label("make-link"), "Ma_ke Link");
    EXPECT_EQ(tooltip("delete"), "Delete the selected file");
    EXPECT_EQ(tooltip("duplicate"), "Duplicate the selected file");
    select({"a.txt", "b.txt"});
    EXPECT_EQ(label("make-link"), "Ma_ke Links");
    EXPECT_EQ(tooltip("delete"), "Delete the selected files");
    EXPECT_EQ(tooltip("duplicate"), "Duplicate each selected file");
    EXPECT_EQ(tooltip("cut"), "Prepare the selected files to be moved with a Paste command");
}

TEST_F(ViewActions, PasteIntoFolderIsOfferedForOneWritableFolderOnly)
{
    show_folder("work");
    // One folder shows the action; two folders, a plain file and an empty selection hide it.
    // Visibility is what counts here, not sensitivity.
    const struct {
        std::vector<std::string> selected;
        bool visible;
    } cases[] = {{{"sub"}, true}, {{"sub", "other"}, false}, {{"a.txt"}, false}, {{}, false}};
    for (const auto& example : cases) {
        select(example.selected);
        EXPECT_EQ(visible("paste-into-folder"), example.visible) << example.selected.size();
    }
}

TEST_F(ViewActions, InTheTrashOnlyRestoreAltersTheSelection)
{
    // A trashed file consists of two parts with matching names: the content under files and a
    // .trashinfo entry under info that records where it came from.
    write_file(".local/share/Trash/files/old.txt", "old");
    write_file(".local/share/Trash/info/old.txt.trashinfo",
               "[Trash Info]\nPath=" + home_path("work/old.txt") + "\nDeletionDate=2026-01-02T03:04:05\n");
    show_directory(file("trash:///").get());
    folder = "trash:///";
    // The file is selected by its URI in the trash, whose last part differs from the name that
    // selection() reports.
    korvel_component_set_selected_files(KORVEL_COMPONENT(view),
                                        borrow_list(std::vector{file("trash:///0-old.txt")}).get());
    ASSERT_THAT(selection(), ElementsAre("old.txt"));
    EXPECT_TRUE(visible("restore"));
    EXPECT_TRUE(sensitive("restore"));
    // Renaming and creating disappear from the trash altogether, while duplicating and linking are
    // merely insensitive.
    for (const char* hidden : {"rename", "create-folder", "create-document"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_FALSE(sensitive("duplicate"));
    EXPECT_FALSE(sensitive("make-link"));
}

TEST_F(ViewActions, RightButtonMenusShowTheSelectionsActionsOrTheFolders)
{
    show_folder("work");
    const MenuWatch menus(ui_manager.get());
    // The click lands on a file that is not selected yet, so it has to select the file before the
    // menu is built for it.
    click(item_point("a.txt"), 3);
    ASSERT_TRUE(wait_until([&] { return menus.shown().size() == 1; }));
    EXPECT_EQ(menus.shown()[0].path, "/file-context-menu");
    EXPECT_THAT(menus.shown()[0].labels, Contains("Count 1"));
    EXPECT_THAT(menus.shown()[0].labels, Contains("_Rename..."));
    EXPECT_THAT(selection(), ElementsAre("a.txt"));

    click(empty_point(), 3);
    // The watcher keeps the first menu in its list, so the second is awaited as a count of 2 and
    // read at index 1. The click on empty space must also have cleared the selection.
    ASSERT_TRUE(wait_until([&] { return menus.shown().size() == 2; }));
    EXPECT_EQ(menus.shown()[1].path, "/folder-context-menu");
    EXPECT_THAT(menus.shown()[1].labels, Contains("Create _Folder..."));
    EXPECT_THAT(menus.shown()[1].labels, Contains("Here"));
    EXPECT_THAT(menus.shown()[1].labels, Not(Contains("Count 1")));
    EXPECT_THAT(selection(), IsEmpty());
}

TEST_F(ViewActions, AFolderMenuOverASelectionDescribesTheFolderUntilItCloses)
{
    show_folder("work");
    select({"a.txt", "b.txt"});
    std::vector<std::string> while_shown;
    // The callback reads the actions while the menu is up, since their state changes back once it
    // closes. The plural label would also fit the two selected files; it is the insensitive delete
    // that shows the selection being left out.
    const MenuWatch menus(ui_manager.get(), [&] {
        while_shown = {label("make-link"), sensitive("delete") ? "delete" : "no delete"};
    });
    korvel_standard_view_popup_folder_menu(view);
    // No wait is needed, because the menu has been shown by the time the call returns.
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_EQ(menus.shown()[0].path, "/folder-context-menu");
    EXPECT_THAT(while_shown, ElementsAre("Ma_ke Links", "no delete"));
    EXPECT_TRUE(sensitive("delete"));
    EXPECT_THAT(selection(), ElementsAre("a.txt", "b.txt"));
}

TEST_F(ViewActions, WithMouseUpMenusTheMenuWaitsForTheReleaseAndAMoveDragsInstead)
{
    korvel_preferences_set_boolean("mouseup-menu", true);
    show_folder("work");
    const MenuWatch menus(ui_manager.get());
    int drags = 0;
    const Connection dragged =
        connect_signal(korvel_standard_view_get_child(view), "drag-begin", [&](GdkDragContext*) { ++drags; });

    const ScreenPoint point = item_point("b.txt");
    move_pointer(point);
    xdotool({"mousedown", "3"});
    // Lets the view handle the press alone: the file is selected at once, but the menu must not
    // appear before the release.
    run_pending();
    EXPECT_THAT(menus.shown(), IsEmpty());
    EXPECT_THAT(selection(), ElementsAre("b.txt"));
    xdotool({"mouseup", "3"});
    ASSERT_TRUE(wait_until([&] { return menus.shown().size() == 1; }));
    EXPECT_EQ(menus.shown()[0].path, "/file-context-menu");

    // Moving 40 pixels each way with the button held turns the press into a drag. Escape cancels
    // it, and the release that follows must not open a menu, so the count stays at the 1 from the
    // first click.
    drag_pointer(point, {point.x + 40, point.y + 40}, 3);
    ASSERT_TRUE(wait_until([&] { return drags == 1; }));
    press_keys("Escape");
    release_button(3);
    EXPECT_EQ(menus.shown().size(), 1u);
}

TEST_F(ViewActions, SelectingAllByPatternAndInverting)
{
    show_folder("work");
    const DialogScript script({[](GtkWindow* dialog) {
        EXPECT_EQ(gtk_window_get_title(dialog), std::string("Select by Pattern"));
        type_text("*.txt");
        press_keys("Return");
    }});
    // Starts from a selection that the pattern does not match, which shows that matching files
    // replace the selection instead of joining it.
    select({"sub"});
    press_keys("ctrl+s");
    ASSERT_TRUE(wait_until([&] { return script.done(); }));
    EXPECT_TRUE(wait_until([&] { return selection() == std::vector<std::string>{"a.txt", "b.txt"}; }));

    gtk_action_activate(action("invert-selection"));
    // The inverse of the two text files is the other three entries, with the folders listed before
    // c.log.
    EXPECT_THAT(selection(), ElementsAre("other", "sub", "c.log"));
    gtk_action_activate(action("select-all-files"));
    EXPECT_EQ(selection().size(), 5u);
    EXPECT_TRUE(gtk_widget_is_focus(korvel_standard_view_get_child(view)));
}

} // namespace

TEST_F(ViewActions, AltReturnShowsThePropertiesOfTheOneSelectedFileOrOfTheFolder)
{
    show_folder("work");
    // Returns the name of the file whose properties Alt+Return shows, or a marker when the action
    // is insensitive. If no dialog appears, the wait fails and the name stays empty.
    const auto shown_file = [&](const std::vector<std::string>& selected) -> std::string {
        select(selected);
        if (!gtk_action_is_sensitive(action("properties")))
            return "(insensitive)";
        std::string name;
        // Marks the windows that exist before the key press, so that only a dialog opened by it is
        // accepted below.
        for (GtkWindow* before : take_list_items<GtkWindow>(gtk_window_list_toplevels()))
            g_object_set_data(G_OBJECT(before), "seen", GINT_TO_POINTER(1));
        press_keys("alt+Return");
        EXPECT_TRUE(wait_until([&] {
            for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels())) {
                if (KORVEL_IS_PROPERTIES_DIALOG(window) && !g_object_get_data(G_OBJECT(window), "seen")) {
                    name = korvel_file_get_display_name(
                        korvel_properties_dialog_get_file(KORVEL_PROPERTIES_DIALOG(window)));
                    EXPECT_EQ(gtk_window_get_transient_for(window),
                              GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
                    // Closes the dialog so that the next call starts without it, and leaves the
                    // loop at once because the list was taken before the window went away.
                    gtk_widget_destroy(GTK_WIDGET(window));
                    return true;
                }
            }
            return false;
        }));
        return name;
    };
    EXPECT_EQ(shown_file({"a.txt"}), "a.txt");
    EXPECT_EQ(shown_file({}), "work");
    EXPECT_EQ(shown_file({"a.txt", "b.txt"}), "(insensitive)");
}

TEST_F(ViewActions, AChosenEmblemIsDrawnOnTheFilesIcon)
{
    show_folder("work");
    // The position is taken once, so both pictures show the same square of the screen, 32 pixels
    // to each side of this point.
    const ScreenPoint at = item_point("a.txt");
    const auto icon_pixels = [&] {
        // Drawing has to finish first, or a half-drawn icon could count as a difference.
        settle();
        const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_get_from_drawable(
            nullptr, gdk_get_default_root_window(), nullptr, at.x - 32, at.y - 32, 0, 0, 64, 64));
        return std::string(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(image.get())),
                           gdk_pixbuf_get_rowstride(image.get()) * 64);
    };
    const std::string plain = icon_pixels();
    korvel_file_set_emblem_names(file("work/a.txt").get(), {"emblem-shared"});
    EXPECT_TRUE(wait_until([&] { return icon_pixels() != plain; }));
    save_screenshot("view-emblem");
}
