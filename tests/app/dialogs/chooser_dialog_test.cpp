/*
 * Works the dialog and the button for choosing an application with real clicks and keys, and
 * checks what they show and what they write to the user's files. Launchers and the mimeinfo.cache
 * that assigns them to the type application/x-note are written before a dialog or button is made.
 * shown_dialog then finds the open dialog and waits until its list has loaded. Menus and further
 * dialogs are handled by run_steps, where each step waits for a condition and then returns the
 * input to send.
 */
#include "app/dialogs/open_with/chooser_dialog.h"

#include "app/dialogs/open_with/chooser_button.h"
#include "app/dialogs/open_with/chooser_model.h"
#include "base/weak_ref.h"
#include "open_with_fixture.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class ChooserDialog : public OpenWithTest {
protected:
    // The type is described twice: in the package file, and in the file per type that
    // update-mime-database would normally make from it. The comment "Note" is the name that the
    // dialog's heading shows for the type.
    ChooserDialog()
    {
        write_file(
            ".local/share/mime/packages/note.xml",
            "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
            "<mime-type type=\"application/x-note\"><comment>Note</comment></mime-type></mime-info>\n");
        write_file(
            ".local/share/mime/application/x-note.xml",
            "<?xml version=\"1.0\"?>\n<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" "
            "type=\"application/x-note\"><comment>Note</comment></mime-type>\n");
    }

    // The dialog that the call showed, once its list has loaded.
    static KorvelChooserDialog* shown_dialog()
    {
        // Stays null when no dialog was mapped in time, so callers check the result before they
        // use it. A dialog whose list never finished loading is still returned, but the
        // expectation has failed by then.
        KorvelChooserDialog* found = nullptr;
        EXPECT_TRUE(wait_until([&] {
            GList* toplevels = gtk_window_list_toplevels();
            for (GList* node = toplevels; node; node = node->next) {
                if (KORVEL_IS_CHOOSER_DIALOG(node->data) && gtk_widget_get_mapped(GTK_WIDGET(node->data)))
                    found = KORVEL_CHOOSER_DIALOG(node->data);
            }
            // Only the list belongs to the caller, not the windows in it, so its elements are not
            // released.
            g_list_free(toplevels);
            // A mapped dialog may still be loading, and rows read too early could be missing.
            return found && !korvel_chooser_model_get_loading(model_of(found));
        }));
        if (found)
            show_and_focus(GTK_WIDGET(found));
        return found;
    }

    static GtkTreeView* tree_view_of(KorvelChooserDialog* dialog)
    {
        return GTK_TREE_VIEW(find_widgets(GTK_WIDGET(dialog), GTK_TYPE_TREE_VIEW).at(0));
    }

    // The cast relies on the view using the chooser model directly, with no sorting or filtering
    // model in between.
    static KorvelChooserModel* model_of(KorvelChooserDialog* dialog)
    {
        return KORVEL_CHOOSER_MODEL(gtk_tree_view_get_model(tree_view_of(dialog)));
    }

    // Gives the first widget of this type in the dialog. at() throws when there is none, so a
    // missing widget ends the test there.
    static GtkWidget* widget_of(KorvelChooserDialog* dialog, GType type)
    {
        return find_widgets(GTK_WIDGET(dialog), type).at(0);
    }

    // Where a row is on the screen: "0" is the first group, "0:1" its second row.
    static ScreenPoint row_point(KorvelChooserDialog* dialog, const char* row)
    {
        GtkTreeView* view = tree_view_of(dialog);
        GtkTreePath* path = gtk_tree_path_new_from_string(row);
        GdkRectangle area;
        // Without a column GTK fills in only the row's top and height and sets x to 0. The point
        // is therefore 60 pixels from the left edge and halfway down the row: a row at 24 with a
        // height of 20 gives y = 34.
        gtk_tree_view_get_cell_area(view, path, nullptr, &area);
        gtk_tree_path_free(path);
        int x = 0;
        int y = 0;
        // The cell area is measured in the view's inner window, which moves with scrolling, while
        // screen_point is given a position within the widget.
        gtk_tree_view_convert_bin_window_to_widget_coords(view, area.x + 60, area.y + area.height / 2, &x,
                                                          &y);
        return screen_point(GTK_WIDGET(view), x, y);
    }

    static std::string row_name(KorvelChooserDialog* dialog, const char* row)
    {
        GtkTreeModel* model = GTK_TREE_MODEL(model_of(dialog));
        GtkTreeIter iter;
        // A missing row has a text of its own, so that a test can wait for a row to go. A row
        // without a name gives an empty text instead.
        if (!gtk_tree_model_get_iter_from_string(model, &iter, row))
            return "<none>";
        char* name = nullptr;
        gtk_tree_model_get(model, &iter, KORVEL_CHOOSER_MODEL_COLUMN_NAME, &name, -1);
        std::string result = name ? name : "";
        g_free(name);
        return result;
    }

    static GtkWidget* menu_item(const std::string& text)
    {
        return visible_widget(GTK_TYPE_WINDOW, GTK_TYPE_MENU_ITEM, text);
    }

    static int width_of(GtkWidget* widget)
    {
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        return allocation.width;
    }

    // Takes any one item and lists the whole menu that it is in. A separator is a menu item
    // without a label and appears as "-".
    static std::vector<std::string> menu_texts(GtkWidget* item)
    {
        std::vector<std::string> texts;
        for (GtkWidget* each : find_widgets(gtk_widget_get_parent(item), GTK_TYPE_MENU_ITEM)) {
            const auto labels = label_texts(each);
            texts.push_back(labels.empty() ? "-" : labels.front());
        }
        return texts;
    }
};

} // namespace

TEST_F(ChooserDialog, ACustomCommandOpensTheFileAndBecomesItsDefault)
{
    // The characters & and < > have a meaning in markup, so the heading comes out right only if
    // the name is shown as plain text.
    const std::string note = write_file("a & <b>.note", "note\n");
    // The script adds each argument to the file "opened" on a line of its own. The space in its
    // folder's name means that the command works only when it is quoted.
    const std::string recorder =
        write_script("My Programs/recorder", "printf '%s\\n' \"$@\" >> \"$HOME/opened\"");
    // With true the dialog has an Open button that starts the program; the tests that pass false
    // look for OK instead.
    korvel_show_chooser_dialog(nullptr, file_of(note).get(), true);
    KorvelChooserDialog* dialog = shown_dialog();
    ASSERT_TRUE(dialog);
    // Taken while the dialog is alive, as the pointer itself must not be used after the response.
    const WeakRef<KorvelChooserDialog> alive(dialog);

    EXPECT_THAT(label_texts(GTK_WIDGET(dialog)),
                Contains("Open a & <b>.note and other files of type \"Note\" with:"));
    // No launcher is assigned to the type, so the group has just this placeholder row, and there
    // is nothing to open until a command is typed.
    EXPECT_EQ(row_name(dialog, "0:0"), "None available");
    GtkButton* open = find_button(GTK_WIDGET(dialog), "Open");
    EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(open)));

    click(center_of(widget_of(dialog, GTK_TYPE_EXPANDER)));
    GtkWidget* entry = widget_of(dialog, GTK_TYPE_ENTRY);
    ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(entry); }));
    // While the custom command is unfolded the list is switched off, so just one of the two can be
    // the choice.
    EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(tree_view_of(dialog))));
    // The dialog grows by the entry's height, and a click may come before the window manager has placed
    // the grown window.
    ASSERT_TRUE(wait_until([&] {
        click(center_of(entry));
        return gtk_widget_has_focus(entry);
    }));
    // The %f stands for the file, so the script gets two arguments: "--from-note" and the path of
    // the note.
    type_text("'" + recorder + "' --from-note %f");
    EXPECT_TRUE(gtk_widget_get_sensitive(GTK_WIDGET(open)));
    save_screenshot("open-with-custom-command");
    press_keys("Return");

    // The file exists before the program has written all of it.
    EXPECT_TRUE(wait_until([&] {
        return exists("opened") && read_file("opened") == "--from-note\n" + note + "\n";
    })) << read_file("opened");
    EXPECT_FALSE(alive) << "the dialog goes after its response";
    // The typed command is kept as a launcher of the user's own, named after the program
    // "recorder", and that launcher is entered as the default for the type.
    EXPECT_THAT(read_file(user_applications("recorder-usercreated.desktop")), HasSubstr("Exec='" + recorder));
    EXPECT_THAT(read_file(user_applications("defaults.list")),
                HasSubstr("application/x-note=recorder-usercreated.desktop"));
}

TEST_F(ChooserDialog, GroupsCannotBeSelectedButToggleWhenActivated)
{
    application(user_applications("viewer.desktop"), "Viewer", "application/x-note;");
    write_file(user_applications("mimeinfo.cache"), "[MIME Cache]\napplication/x-note=viewer.desktop;\n");
    korvel_show_chooser_dialog(nullptr, file_of(write_file("plan.note")).get(), false);
    KorvelChooserDialog* dialog = shown_dialog();
    ASSERT_TRUE(dialog);
    GtkTreeView* view = tree_view_of(dialog);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    GtkButton* ok = find_button(GTK_WIDGET(dialog), "OK");

    // A click on the group's row must select nothing, so OK stays off.
    click(row_point(dialog, "0"));
    EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), 0);
    EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(ok)));

    click(row_point(dialog, "0:0"));
    EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), 1);
    EXPECT_TRUE(gtk_widget_get_sensitive(GTK_WIDGET(ok)));
    // Selecting a row puts its command into the entry, even though the expander around the entry
    // has not been opened.
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(widget_of(dialog, GTK_TYPE_ENTRY))), "true Viewer %f");
    save_screenshot("open-with-list");

    GtkTreePath* group = gtk_tree_path_new_from_string("0");
    // A double click activates the row, which folds an open group; the second double click unfolds
    // it again. The change is awaited both times before going on.
    click(row_point(dialog, "0"), 1, 2);
    EXPECT_TRUE(wait_until([&] { return !gtk_tree_view_row_expanded(view, group); }));
    click(row_point(dialog, "0"), 1, 2);
    EXPECT_TRUE(wait_until([&] { return gtk_tree_view_row_expanded(view, group); }));
    gtk_tree_path_free(group);
}

TEST_F(ChooserDialog, OnlyTheUsersOwnLaunchersCanBeRemoved)
{
    // The two launchers differ in their folder and in the ending "-usercreated" of their names.
    // The cache names the installed one first, which gives the order of the rows below.
    application(user_applications("mine-usercreated.desktop"), "Mine", "application/x-note;");
    application(system_applications("installed.desktop"), "Installed", "application/x-note;");
    write_file(user_applications("mimeinfo.cache"),
               "[MIME Cache]\napplication/x-note=installed.desktop;mine-usercreated.desktop;\n");
    korvel_show_chooser_dialog(nullptr, file_of(write_file("plan.note")).get(), false);
    KorvelChooserDialog* dialog = shown_dialog();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(row_name(dialog, "0:0"), "Installed");
    ASSERT_EQ(row_name(dialog, "0:1"), "Mine");

    GtkWidget* item = nullptr;
    // Both start with the opposite of the expected value, so a step that never runs makes the test
    // fail.
    bool installed_removable = true;
    bool own_removable = false;
    std::vector<std::string> question;
    run_steps({
        {[] { return true; }, [&] { return click_at(row_point(dialog, "0:0"), 3); }},
        {[&] { return (item = menu_item("Remove Launcher")); },
         [&] {
             // The state is read while the menu is open; the returned key then closes it. The next
             // step waits until the item is gone, or it could take the first menu for the second.
             installed_removable = gtk_widget_get_sensitive(item);
             return std::vector<std::string>{"key", "Escape"};
         }},
        {[&] { return !menu_item("Remove Launcher"); },
         [&] { return click_at(row_point(dialog, "0:1"), 3); }},
        {[&] { return (item = menu_item("Remove Launcher")); },
         [&] {
             own_removable = gtk_widget_get_sensitive(item);
             return click_at(center_of(item));
         }},
        {[&] { return (item = visible_widget(GTK_TYPE_MESSAGE_DIALOG, GTK_TYPE_BUTTON, "Remove")); },
         [&] {
             // The question is read before Return is sent, since the answer closes the message
             // dialog.
             question = label_texts(gtk_widget_get_toplevel(item));
             return std::vector<std::string>{"key", "Return"};
         }},
    });
    EXPECT_FALSE(installed_removable);
    EXPECT_TRUE(own_removable);
    EXPECT_THAT(question, Contains("Are you sure that you want to remove \"Mine\"?"));
    // The launcher file and its row may go some time after the answer, so both are awaited. The
    // installed launcher must still be there.
    EXPECT_TRUE(wait_until([] { return !exists(user_applications("mine-usercreated.desktop")); }));
    EXPECT_TRUE(wait_until([&] { return row_name(dialog, "0:1") == "<none>"; }));
    EXPECT_TRUE(exists(system_applications("installed.desktop")));
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

TEST_F(ChooserDialog, TheButtonShowsTheDefaultAndMakesAnotherOneDefault)
{
    application(user_applications("viewer.desktop"), "Viewer", "application/x-note;");
    application(user_applications("editor.desktop"), "Editor", "application/x-note;");
    // The first launcher in the cache is the default as long as the user has chosen none, so the
    // button starts with "Viewer".
    write_file(user_applications("mimeinfo.cache"),
               "[MIME Cache]\napplication/x-note=viewer.desktop;editor.desktop;\n");
    const Ref<KorvelFile> file = file_of(write_file("plan.note"));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The window's width stretches the button, and the menu is later expected to be at least as
    // wide.
    gtk_window_set_default_size(GTK_WINDOW(window), 300, -1);
    GtkWidget* button = korvel_chooser_button_new();
    korvel_chooser_button_set_file(KORVEL_CHOOSER_BUTTON(button), file.get());
    gtk_container_add(GTK_CONTAINER(window), button);
    show_and_focus(window);
    EXPECT_THAT(label_texts(button), ElementsAre("Viewer"));
    save_screenshot("open-with-button");

    GtkWidget* editor = nullptr;
    std::vector<std::string> texts;
    int menu_width = 0;
    run_steps({
        {[] { return true; }, [&] { return click_at(center_of(button)); }},
        {[&] { return (editor = menu_item("Editor")); },
         [&] {
             // Texts, width and screenshot are taken before the click is sent, because choosing an
             // item closes the menu.
             texts = menu_texts(editor);
             menu_width = width_of(gtk_widget_get_parent(editor));
             save_screenshot("open-with-button-menu");
             return click_at(center_of(editor));
         }},
    });
    EXPECT_THAT(texts, ElementsAre("Viewer", "Editor", "-", "Other Application..."));
    EXPECT_GE(menu_width, width_of(button));
    // The button has to show the new default without being given the file again.
    EXPECT_TRUE(wait_until([&] { return label_texts(button) == std::vector<std::string>{"Editor"}; }));
    EXPECT_THAT(read_file(user_applications("defaults.list")),
                HasSubstr("application/x-note=editor.desktop"));
    gtk_widget_destroy(window);
}

TEST_F(ChooserDialog, BrowsingFindsTheTypedProgramAndInsertsTheChosenOneQuoted)
{
    // The name has a space and a percent sign, the two characters that need care in a command
    // line.
    const std::string tool = write_script("My Tools/100% tool", "exit 0");
    korvel_show_chooser_dialog(nullptr, file_of(write_file("plan.note")).get(), true);
    KorvelChooserDialog* dialog = shown_dialog();
    ASSERT_TRUE(dialog);
    click(center_of(widget_of(dialog, GTK_TYPE_EXPANDER)));
    GtkWidget* entry = widget_of(dialog, GTK_TYPE_ENTRY);
    ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(entry); }));
    // In a command a percent sign is written as "%%", since a single one starts a code such as %f.
    // The dialog has to undo this and the quotes to find the file, so the preselected path has one
    // percent sign again.
    gtk_entry_set_text(GTK_ENTRY(entry), ("\"" + home_path("My Tools/100%% tool") + "\" --new %f").c_str());

    std::string preselected;
    GtkWidget* chooser = nullptr;
    run_steps({
        {[] { return true; },
         [&] { return click_at(center_of(GTK_WIDGET(find_button(GTK_WIDGET(dialog), "Browse...")))); }},
        {[&] {
             GList* toplevels = gtk_window_list_toplevels();
             for (GList* node = toplevels; node; node = node->next) {
                 if (GTK_IS_FILE_CHOOSER_DIALOG(node->data) && gtk_widget_get_mapped(GTK_WIDGET(node->data)))
                     chooser = GTK_WIDGET(node->data);
             }
             g_list_free(toplevels);
             // The chooser may be mapped before it has a file selected and then gives null, so the
             // step waits for a name and not just for the window.
             char* filename = chooser ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)) : nullptr;
             preselected = filename ? filename : "";
             g_free(filename);
             return !preselected.empty();
         },
         [&] {
             save_screenshot("open-with-browse");
             return std::vector<std::string>{"key", "Return"};
         }},
    });
    EXPECT_EQ(preselected, tool);
    // The typed command began with a double quote, so a single quote at the start shows that the
    // entry has been replaced.
    EXPECT_TRUE(wait_until([&] {
        return std::string(gtk_entry_get_text(GTK_ENTRY(entry))) != "" &&
               gtk_entry_get_text(GTK_ENTRY(entry))[0] == '\'';
    }));
    // The chosen program replaces the whole command, "--new %f" included, with its percent sign
    // doubled again.
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(entry)), "'" + home_path("My Tools/100%% tool") + "'");
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

TEST_F(ChooserDialog, GoesWhenItsFileGoes)
{
    const Ref<KorvelFile> file = file_of(write_file("plan.note"));
    korvel_show_chooser_dialog(nullptr, file.get(), true);
    KorvelChooserDialog* dialog = shown_dialog();
    ASSERT_TRUE(dialog);
    const WeakRef<KorvelChooserDialog> alive(dialog);
    // The dialog must be gone when this call returns, as no main loop runs before the check.
    korvel_file_destroy(file.get());
    EXPECT_FALSE(alive);
}

TEST_F(ChooserDialog, ControlWClosesIt)
{
    korvel_show_chooser_dialog(nullptr, file_of(write_file("plan.note")).get(), true);
    KorvelChooserDialog* dialog = shown_dialog();
    ASSERT_TRUE(dialog);
    const WeakRef<KorvelChooserDialog> alive(dialog);
    press_keys("ctrl+w");
    EXPECT_FALSE(alive);
    // When the check has failed the dialog is still open. It is removed here because shown_dialog
    // in a later test could find it instead of its own.
    if (alive)
        gtk_widget_destroy(GTK_WIDGET(dialog));
}

TEST_F(ChooserDialog, TheButtonTellsWhyADefaultCouldNotBeSet)
{
    application(user_applications("viewer.desktop"), "Viewer", "application/x-note;");
    application(user_applications("editor.desktop"), "Editor", "application/x-note;");
    write_file(user_applications("mimeinfo.cache"),
               "[MIME Cache]\napplication/x-note=viewer.desktop;editor.desktop;\n");
    // The list of defaults cannot be written where a folder stands.
    make_folder(user_applications("defaults.list"));
    const Ref<KorvelFile> file = file_of(write_file("plan.note"));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* button = korvel_chooser_button_new();
    korvel_chooser_button_set_file(KORVEL_CHOOSER_BUTTON(button), file.get());
    gtk_container_add(GTK_CONTAINER(window), button);
    show_and_focus(window);

    GtkWidget* editor = nullptr;
    // Set by the last step, which finds the message dialog by its Close button; the button's
    // toplevel then gives all the texts.
    GtkWidget* close = nullptr;
    std::vector<std::string> shown;
    run_steps({
        {[] { return true; }, [&] { return click_at(center_of(button)); }},
        {[&] { return (editor = menu_item("Editor")); }, [&] { return click_at(center_of(editor)); }},
        {[&] { return (close = visible_widget(GTK_TYPE_MESSAGE_DIALOG, GTK_TYPE_BUTTON, "Close")); },
         [&] {
             shown = label_texts(gtk_widget_get_toplevel(close));
             return std::vector<std::string>{"key", "Return"};
         }},
    });
    // The texts are read by index below, so a wrong number must end the test here.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "Failed to set default application for \"plan.note\".");
    // Only the final full stop of the reason is checked, which leaves its wording open.
    EXPECT_THAT(shown[1], testing::EndsWith("."));
    EXPECT_EQ(shown[2], "Close");
    // The failed change must not show: "Editor" was chosen, but the default is still "Viewer".
    EXPECT_THAT(label_texts(button), ElementsAre("Viewer"));
    gtk_widget_destroy(window);
}
