/*
 * Drives the action chooser and editor with real clicks and key presses, then checks the shared
 * model, the saved file and the actions offered for files. Dialogs run main loops of their own, so
 * a WhenShown watcher is set up before the click that opens its window, and it does its work from
 * inside that loop. The watcher's scope ends after the click, which is where a window that never
 * came is reported. The fixture makes a fresh chooser for each test and reads results from the
 * default model, which the dialogs also change.
 */
#include "base/list.h"
#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "custom_actions_fixture.h"
#include "extensions/menu_provider.h"
#include "plugins/custom_actions/chooser.h"
#include "plugins/custom_actions/editor.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "widgets/icon_chooser_dialog.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Runs `act` once a window with this title is shown and has the focus, from inside whatever main loop is
// running then: dialogs run loops of their own.
class WhenShown {
public:
    // Looks at the toplevel windows every 10 ms until one matches. Mapped alone is not enough:
    // synthetic keys go to the focused window, so acting before the window is active would type
    // into another one. The callback captures this, so the watcher must stay where it was built.
    WhenShown(std::string title, std::function<void(GtkWindow*)> act)
        : watch_(Source::timeout(10, [this, title = std::move(title), act = std::move(act)] {
              for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
                  GtkWindow* window = GTK_WINDOW(toplevel);
                  if (gtk_widget_get_mapped(toplevel) && gtk_window_is_active(window) &&
                      vek_str(gtk_window_get_title(window)) == title) {
                      done_ = true;
                      // GTK's toplevel list holds no references to its windows, and the action may
                      // well close some. So the callback leaves at once and touches nothing from
                      // the list afterwards; returning false also ends the timer.
                      act(window);
                      return false;
                  }
              }
              return true;
          }))
    {}
    // Without this check a dialog that failed to open would go unnoticed, because the checks
    // inside the action would simply not run.
    ~WhenShown() { EXPECT_TRUE(done_) << "a window never showed"; }

private:
    // GTK returns null for a window without a title. Reading that as an empty string lets a
    // watcher made with "" catch untitled windows, as the tests do for the delete question and the
    // save failure.
    static std::string vek_str(const char* text) { return text ? text : ""; }

    bool done_ = false;
    // Declared after the flag, so it is created after it and destroyed before it; the callback
    // writes to that flag.
    Source watch_;
};

GtkWidget* button_with_tooltip(GtkWidget* root, const std::string& tooltip)
{
    for (GtkWidget* button : find_widgets(root, GTK_TYPE_BUTTON)) {
        const std::string text = take_string(gtk_widget_get_tooltip_text(button));
        if (text == tooltip)
            return button;
    }
    // Throwing gives the test a failure that names the tooltip, where a null widget would only
    // fail later inside a GTK call.
    throw std::runtime_error("No button has the tooltip: " + tooltip);
}

GtkWidget* label_with_text(GtkWidget* root, const std::string& text)
{
    for (GtkWidget* label : find_widgets(root, GTK_TYPE_LABEL)) {
        // gtk_label_get_text leaves out markup and mnemonic underscores, so callers pass the text
        // as it is seen on screen.
        if (gtk_label_get_text(GTK_LABEL(label)) == text)
            return label;
    }
    throw std::runtime_error("No label has the text: " + text);
}

// The field that a label names, as its mnemonic finds it.
GtkWidget* field(GtkWidget* root, const std::string& label)
{
    // Null when the label has no mnemonic widget; the callers use the result directly, so each
    // label they name must have one.
    return gtk_label_get_mnemonic_widget(GTK_LABEL(label_with_text(root, label)));
}

std::vector<std::string> entry_texts(GtkWidget* root)
{
    std::vector<std::string> texts;
    // The result keeps this order, and the test compares it by position: name, description,
    // command, pattern.
    for (const char* label : {"Name:", "Description:", "Command:", "File Pattern:"})
        texts.emplace_back(gtk_entry_get_text(GTK_ENTRY(field(root, label))));
    return texts;
}

void click_widget(GtkWidget* widget)
{
    click(center_of(widget));
}

} // namespace

// The base class has already loaded the module and its provider when this part is built, and it
// takes them down only after the members here have released the model.
class CustomActionsDialogsTest : public CustomActionsTest {
protected:
    CustomActionsDialogsTest()
    {
        // The toolkit has to be running before any widget or the default settings are used. The
        // icon theme is then fixed, so that icons do not depend on the theme of the machine.
        start_toolkit();
        g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", "Adwaita", nullptr);
        chooser = GTK_WIDGET(g_object_new(KORVEL_UCA_TYPE_CHOOSER, nullptr));
        weak_chooser.reset(chooser);
    }
    ~CustomActionsDialogsTest() override
    {
        // GTK itself holds a reference to a toplevel window, so it has to be destroyed explicitly.
        // A test may already have closed the chooser, and the raw pointer would then dangle, so
        // the weak reference decides.
        if (weak_chooser)
            gtk_widget_destroy(chooser);
    }

    // Puts a row straight into the model without the editor: no description, the pattern "*" and
    // text files only. In the saved file that becomes an empty description, then
    // <patterns>*</patterns><text-files/>.
    void add_row(const char* name, const char* command, const char* icon = nullptr)
    {
        GtkTreeIter iter;
        korvel_uca_model_append(model.get(), &iter);
        korvel_uca_model_update(model.get(), &iter, name, nullptr, icon, command, "*",
                                KORVEL_UCA_TYPE_TEXT_FILES);
    }

    // With times set to 2 both presses land on the same point, which makes the double click that
    // activates a row.
    void select_row(int index, int times = 1) { click(row_point(index), 1, times); }

    ScreenPoint row_point(int index)
    {
        GtkTreeView* view = GTK_TREE_VIEW(find_widgets(chooser, GTK_TYPE_TREE_VIEW).at(0));
        const TreePath path(gtk_tree_path_new_from_indices(index, -1));
        GdkRectangle cell;
        // With no column given, GTK fills in only the vertical position and height and sets x and
        // width to 0, so the horizontal offset below counts from the left edge.
        gtk_tree_view_get_cell_area(view, path.get(), nullptr, &cell);
        int x = 0;
        int y = 0;
        // Clicks in one place would make a double click, which edits the row.
        clicks = (clicks + 1) % 8;
        // The counter moves each click 30 pixels from the last, well past GTK's default
        // double-click distance. The first click of a test lands at x = 70, the seventh at 250,
        // and the eighth wraps to 40. Cell areas are relative to the scrolled inner window, hence
        // the conversion before the screen position is worked out.
        gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x + 40 + 30 * clicks,
                                                          cell.y + cell.height / 2, &x, &y);
        return screen_point(GTK_WIDGET(view), x, y);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const RowSummary& row : summarise(model.get()))
            result.push_back(row.name);
        return result;
    }

    bool sensitive(const std::string& tooltip)
    {
        return gtk_widget_get_sensitive(button_with_tooltip(chooser, tooltip));
    }

    // Asks the provider as a file manager would, with the whole selection at once. The raw
    // pointers are only borrowed, and the caller's list keeps the files alive during the call. An
    // empty result means that no action fits every file.
    std::vector<std::string> labels_for(std::initializer_list<Ref<KorvelxFileInfo>> files)
    {
        std::vector<KorvelxFileInfo*> selection;
        for (const auto& file : files)
            selection.push_back(file.get());
        std::vector<std::string> result;
        for (const Ref<GtkAction>& action : korvelx_menu_provider_get_file_actions(
                 KORVELX_MENU_PROVIDER(provider.get()), GTK_WINDOW(chooser), selection))
            result.emplace_back(gtk_action_get_label(action.get()));
        return result;
    }

    // The buttons are looked up by these texts, so they must match the tooltips in the chooser to
    // the letter.
    static constexpr const char* add_tip = "Add a new custom action.";
    static constexpr const char* edit_tip = "Edit the currently selected action.";
    static constexpr const char* delete_tip = "Delete the currently selected action.";
    static constexpr const char* up_tip = "Move the currently selected action up by one row.";
    static constexpr const char* down_tip = "Move the currently selected action down by one row.";

    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    GtkWidget* chooser = nullptr;
    int clicks = 0;
    // Becomes empty once the chooser is gone, which is also how a test can see that the window
    // really closed.
    WeakRef<GtkWidget> weak_chooser;
};

TEST_F(CustomActionsDialogsTest, AnActionMadeInTheEditorIsSavedOfferedForMatchingFilesAndRunsOnThem)
{
    // The script ends each argument with a NUL byte, so the record shows exactly where one
    // argument stops and the next begins, whatever characters the paths contain.
    const std::string recorder = write_script("bin/record", "printf '%s\\0' \"$@\" > " + home_path("record"));
    show_and_focus(chooser);
    EXPECT_THAT(label_texts(chooser),
                testing::Contains("You can configure custom actions that will appear in the\n"
                                  "file managers context menus for certain kinds of files."));
    {
        WhenShown editor("Create Action", [&](GtkWindow* window) {
            GtkWidget* dialog = GTK_WIDGET(window);
            // Typing starts without a click because the name field has the focus when the editor
            // opens; each Tab then moves on to the description and the command.
            type_text("Count words");
            press_keys("Tab");
            type_text("Counts the words of text files");
            press_keys("Tab");
            type_text(recorder + " %F");
            save_screenshot("custom-actions-editor-basic");
            // The pattern field is on another page, which has to be showing before the field can
            // be clicked.
            click_widget(label_with_text(dialog, "Appearance Conditions"));
            click_widget(field(dialog, "File Pattern:"));
            // The field starts out as "*", so the old text is selected first and the typing
            // replaces it.
            press_keys("ctrl+a");
            type_text("*.txt;*.md");
            // Only this box is clicked. Text files are ticked from the start, which is why the
            // saved action below has both <other-files/> and <text-files/>.
            click_widget(GTK_WIDGET(find_button(dialog, "Other Files")));
            save_screenshot("custom-actions-editor-conditions");
            click_widget(GTK_WIDGET(find_button(dialog, "OK")));
        });
        click_widget(button_with_tooltip(chooser, add_tip));
    }
    // Fatal on failure, because the rest of the test needs the saved action.
    ASSERT_TRUE(wait_until([&] { return names().size() == 1; }));
    save_screenshot("custom-actions-chooser");
    EXPECT_EQ(
        read_file(user_actions_path()),
        "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions><action><icon></icon><name>Count words</name>"
        "<command>" +
            recorder +
            " %F</command><description>Counts the words of text files</description>"
            "<patterns>*.txt;*.md</patterns><other-files/><text-files/></action></actions>\n");

    const Ref<KorvelxFileInfo> text = local_file(write_file("files/a.txt", "one two\n"));
    const Ref<KorvelxFileInfo> markdown = local_file(write_file("files/b.md", "# three\n"));
    const Ref<KorvelxFileInfo> image = local_file(write_icon("files/c.png", 0xff0000ff));
    // This file matches both the pattern and the type, so only its place in the trash can keep the
    // action away. The mixed selection below shows that one such file is enough to withdraw the
    // action for all.
    const Ref<KorvelxFileInfo> trashed = trashed_file("d.txt", "text/plain");
    EXPECT_THAT(labels_for({text, markdown}), ElementsAre("Count words"));
    EXPECT_THAT(labels_for({image}), testing::IsEmpty());
    EXPECT_THAT(labels_for({trashed}), testing::IsEmpty());
    EXPECT_THAT(labels_for({text, trashed}), testing::IsEmpty());

    KorvelxFileInfo* const selection[] = {text.get(), markdown.get()};
    ActionList actions = korvelx_menu_provider_get_file_actions(KORVELX_MENU_PROVIDER(provider.get()),
                                                                GTK_WINDOW(chooser), selection);
    ASSERT_EQ(actions.size(), 1);
    gtk_action_activate(actions[0].get());
    // The shell creates the file on redirection, before printf has written anything, so existence
    // alone proves little. The second wait reads it again until both paths are there in full.
    ASSERT_TRUE(wait_until([&] { return exists(home_path("record")); }));
    EXPECT_TRUE(wait_until([&] {
        return read_file(home_path("record")) ==
               home_path("files/a.txt") + '\0' + home_path("files/b.md") + '\0';
    }));
}

TEST_F(CustomActionsDialogsTest, RowsAreEditedMovedAndDeletedWithEveryChangeSaved)
{
    add_row("First", "one %f", "folder");
    add_row("Second", "two %f", write_icon("second.png", 0x3366ccff).c_str());
    add_row("Third", "three %f");
    show_and_focus(chooser);
    save_screenshot("custom-actions-chooser-rows");
    // With no row selected there is nothing to act on, so all four buttons are off. The first row
    // then turns off only the up button, and the last row the down button.
    EXPECT_FALSE(sensitive(edit_tip) || sensitive(delete_tip) || sensitive(up_tip) || sensitive(down_tip));

    select_row(0);
    EXPECT_TRUE(sensitive(edit_tip) && sensitive(delete_tip) && sensitive(down_tip));
    EXPECT_FALSE(sensitive(up_tip));
    click_widget(button_with_tooltip(chooser, down_tip));
    EXPECT_THAT(names(), ElementsAre("Second", "First", "Third"));
    EXPECT_TRUE(sensitive(up_tip) && sensitive(down_tip));
    // The row is not selected again: the selection follows the moved row, so a second click
    // carries "First" from index 1 to index 2.
    click_widget(button_with_tooltip(chooser, down_tip));
    EXPECT_THAT(names(), ElementsAre("Second", "Third", "First"));
    EXPECT_FALSE(sensitive(down_tip));
    // Read straight after the move with no dialog closed in between, which shows that moving a row
    // saves by itself. The order in the file is the new order of the rows.
    EXPECT_THAT(read_file(user_actions_path()),
                HasSubstr("<icon></icon><name>Third</name><command>three %f</command><description>"
                          "</description><patterns>*</patterns><text-files/></action>"
                          "<action><icon>folder</icon><name>First</name>"));

    // Activating a row edits it, and the editor starts with its fields.
    std::vector<std::string> loaded;
    {
        WhenShown editor("Edit Action", [&](GtkWindow* window) {
            loaded = entry_texts(GTK_WIDGET(window));
            // The name field has the focus, so this replaces "Third", and Return accepts the
            // dialog from within the field.
            press_keys("ctrl+a");
            type_text("Renamed");
            press_keys("Return");
        });
        // Index 1 is "Third" after the two moves above.
        select_row(1, 2);
    }
    EXPECT_THAT(loaded, ElementsAre("Third", "", "three %f", "*"));
    ASSERT_TRUE(wait_until([&] {
        return names() == std::vector<std::string>{"Second", "Renamed", "First"};
    }));
    EXPECT_THAT(read_file(user_actions_path()), HasSubstr("<name>Renamed</name><command>three %f</command>"));

    std::vector<std::string> question;
    {
        WhenShown ask("", [&](GtkWindow* window) {
            question = label_texts(GTK_WIDGET(window));
            // Return confirms, so Delete is the default answer of the question.
            press_keys("Return");
        });
        select_row(0);
        click_widget(button_with_tooltip(chooser, delete_tip));
    }
    EXPECT_THAT(question, testing::IsSupersetOf({"Are you sure that you want to delete\naction \"Second\"?",
                                                 "If you delete a custom action, it is permanently lost.",
                                                 "Cancel", "Delete"}));
    EXPECT_THAT(names(), ElementsAre("Renamed", "First"));
    // Row 0 is chosen anew each time, as the next row moves up into its place after a deletion.
    for (int remaining = 2; remaining > 0; --remaining) {
        WhenShown ask("", [&](GtkWindow*) { press_keys("Return"); });
        select_row(0);
        click_widget(button_with_tooltip(chooser, delete_tip));
    }
    EXPECT_TRUE(names().empty());
    // Deleting the last action leaves a file with an empty list rather than removing the file.
    EXPECT_EQ(read_file(user_actions_path()),
              "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions></actions>\n");

    // Closing the chooser here destroys it, so the fixture's destructor finds the weak reference
    // empty and leaves it alone.
    press_keys("Escape");
    EXPECT_TRUE(wait_until([&] { return !weak_chooser; }));
}

TEST_F(CustomActionsDialogsTest, AFailedSaveIsShownAndTheChangeStaysInTheList)
{
    // No folder can be made where the settings belong.
    write_file(home_path(".config/Korvel"), "a file");
    show_and_focus(chooser);
    std::vector<std::string> error;
    {
        // Both watchers must be in place before the one click below: accepting the editor triggers
        // the save, and its failure message comes up in the course of the same click.
        WhenShown failure("", [&](GtkWindow* window) {
            error = label_texts(GTK_WIDGET(window));
            press_keys("Return");
        });
        WhenShown editor("Create Action", [&](GtkWindow*) { press_keys("Return"); });
        click_widget(button_with_tooltip(chooser, add_tip));
    }
    EXPECT_THAT(error, testing::IsSupersetOf({"Failed to save actions to disk.",
                                              "Failed to determine save location for uca.xml."}));
    // Return in the untouched editor accepts it as it stands, so this row also shows the editor's
    // defaults: no name or command, the pattern "*" and text files.
    EXPECT_THAT(summarise(model.get()), ElementsAre(RowSummary{"", "", "*", KORVEL_UCA_TYPE_TEXT_FILES}));
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model.get()), &iter));
    gchar* label = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(model.get()), &iter, KORVEL_UCA_MODEL_COLUMN_STOCK_LABEL, &label, -1);
    // The label is markup with the name in bold on the first line and the description on the
    // second; with both empty only the tags and the line break remain.
    EXPECT_EQ(take_string(label), "<b></b>\n");
}

// Needs no fixture, since the function only turns one string into another. A percent sign is
// doubled because it would otherwise start a parameter when the command is expanded, and quotes
// are added only where the shell needs them: /opt/50% off becomes /opt/50%% off and then
// '/opt/50%% off', followed by the file parameter.
TEST(CustomActionsEditor, ABrowsedProgramBecomesOneShellWordWithItsPercentSignsDoubled)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/wc", "/usr/bin/wc %f"}, {"/opt/my tools/run", "'/opt/my tools/run' %f"},
        {"/opt/a;b", "'/opt/a;b' %f"},     {"/opt/it's", "'/opt/it'\\''s' %f"},
        {"/opt/100%", "/opt/100%% %f"},    {"/opt/50% off", "'/opt/50%% off' %f"},
    };
    for (const auto& [program, command] : cases)
        EXPECT_EQ(korvel_uca_editor_command_for_program(program), command);
}

TEST_F(CustomActionsDialogsTest, TheBrowseAndIconButtonsFillTheCommandAndTheIcon)
{
    // The space in the folder name makes the quoting visible in the command field.
    const std::string program = write_script("my tools/count.sh", "wc \"$@\"");
    const std::string icon = write_icon("icons/square.png", 0x336699ff);
    GtkWidget* editor = GTK_WIDGET(g_object_new(KORVEL_UCA_TYPE_EDITOR, nullptr));
    gtk_window_set_title(GTK_WINDOW(editor), "Edit Action");
    show_and_focus(editor);
    GtkWidget* command = field(editor, "Command:");
    {
        WhenShown files("Select an Application", [&](GtkWindow*) {
            // Ctrl+L opens the location field of GTK's file chooser, so the path can be typed
            // instead of clicked through folder by folder.
            press_keys("ctrl+l");
            type_text(program);
            save_screenshot("custom-actions-browse");
            press_keys("Return");
        });
        click_widget(button_with_tooltip(editor, "Browse the file system to select an application to use for "
                                                 "this action."));
    }
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(command)), shell_quote(program) + " %f");

    GtkWidget* icon_button = button_with_tooltip(
        editor,
        "Click this button to select an icon file that will be displayed in the context menu in addition "
        "to the action name chosen above.");
    EXPECT_THAT(label_texts(icon_button), ElementsAre("No icon"));
    korvel_uca_editor_set_icon_name(KORVEL_UCA_EDITOR(editor), icon.c_str());
    EXPECT_THAT(label_texts(icon_button), testing::IsEmpty());
    EXPECT_EQ(find_widgets(icon_button, GTK_TYPE_IMAGE).size(), 1);
    {
        // No name has been entered in this editor, and the title of the icon dialog then says
        // "Unknown".
        WhenShown icons("Select an Icon for \"Unknown\"", [&](GtkWindow* window) {
            // Return would do nothing useful until the dialog has taken over the current icon and
            // enabled OK, so both are awaited first.
            EXPECT_TRUE(wait_until([&] {
                return vek_icon_chooser_dialog_get_icon(VEK_ICON_CHOOSER_DIALOG(window)) == icon &&
                       gtk_widget_get_sensitive(GTK_WIDGET(find_button(GTK_WIDGET(window), "OK")));
            }));
            press_keys("Return");
        });
        // The button has taken the size of the image.
        settle();
        click_widget(icon_button);
    }
    GtkTreeIter iter;
    korvel_uca_model_append(model.get(), &iter);
    // Saving into a fresh row shows that the path chosen in the dialog reaches the model, not just
    // the button.
    korvel_uca_editor_save(KORVEL_UCA_EDITOR(editor), model.get(), &iter);
    gchar* saved_icon = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(model.get()), &iter, KORVEL_UCA_MODEL_COLUMN_ICON, &saved_icon, -1);
    EXPECT_EQ(take_string(saved_icon), icon);

    // A null name clears the icon, and the button goes back from image to label.
    korvel_uca_editor_set_icon_name(KORVEL_UCA_EDITOR(editor), nullptr);
    EXPECT_THAT(label_texts(icon_button), ElementsAre("No icon"));
    // The fixture only looks after the chooser, so this window has to be destroyed here.
    gtk_widget_destroy(editor);
}
