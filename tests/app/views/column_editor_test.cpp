/*
 * Drives the column editor through real key presses and clicks, then looks for the outcome in the
 * shared preferences and column model. The fixture brings up the toolkit and the file layer, opens
 * an editor with the focus in it, and destroys it afterwards if a test has not closed it. Buttons
 * are looked up by their labels, so a changed label breaks these tests.
 */
#include "app/views/column_editor.h"

#include "app/core/model/preferences.h"
#include "app/core/model/value_transforms.h"
#include "app/views/column_model.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

namespace {

class ColumnEditor : public testing::Test {
protected:
    // The references are fetched in the body, not in an initialiser list, since the toolkit and
    // the file layer have to be up before the preferences are asked for.
    ColumnEditor()
    {
        start_toolkit();
        korvel_vfs_init();
        korvel_g_value_register_transforms();
        preferences = korvel_preferences_get();
        model = korvel_column_model_get_default();
        editor = korvel_column_editor_new();
        alive.reset(editor);
        show_and_focus(editor);
    }
    ~ColumnEditor() override
    {
        // A test may have closed the editor, as Ctrl+W does. The weak reference is empty then,
        // while the plain pointer would still hold the old address.
        if (alive)
            gtk_widget_destroy(editor);
    }

    GtkWidget* button(const char* label) { return GTK_WIDGET(find_button(editor, label)); }
    bool sensitive(const char* label) { return gtk_widget_is_sensitive(button(label)); }
    std::string get(const char* name) { return get_property<std::string>(preferences.get(), name); }

    Ref<KorvelPreferences> preferences;
    Ref<KorvelColumnModel> model;
    GtkWidget* editor = nullptr;
    WeakRef<GtkWidget> alive;
};

TEST_F(ColumnEditor, TheNameStaysShownAndTheButtonsFollowTheSelectedRow)
{
    // The first row, the name, is selected on opening.
    EXPECT_FALSE(sensitive("Move Up"));
    EXPECT_TRUE(sensitive("Move Down"));
    EXPECT_FALSE(sensitive("Show"));
    EXPECT_FALSE(sensitive("Hide"));

    // Moves from the name in the first row to the size in the second.
    press_keys("Down");
    EXPECT_TRUE(sensitive("Hide"));
    click(center_of(button("Hide")));
    // The stored list does not follow the rows: the date comes before the name here, though its
    // row lies below.
    EXPECT_EQ(get("last-details-view-visible-columns"),
              "KORVEL_COLUMN_DATE_MODIFIED,KORVEL_COLUMN_NAME,KORVEL_COLUMN_TYPE");
    EXPECT_TRUE(sensitive("Show"));
    EXPECT_FALSE(sensitive("Hide"));

    click(center_of(button("Move Up")));
    // The size was at index 1, so one step takes it to the top, where it cannot move further up.
    EXPECT_EQ(korvel_column_model_get_column_order(model.get())[0], KORVEL_COLUMN_SIZE);
    EXPECT_FALSE(sensitive("Move Up"));
    save_screenshot("column-editor");
}

TEST_F(ColumnEditor, UseDefaultKeepsTheWidths)
{
    // Both a width and a visibility are changed, so that the reset can be seen to undo one and
    // leave the other.
    korvel_column_model_set_column_width(model.get(), KORVEL_COLUMN_TYPE, 140);
    korvel_column_model_set_column_visible(model.get(), KORVEL_COLUMN_OWNER, true);
    click(center_of(button("Use Default")));
    EXPECT_FALSE(korvel_column_model_get_column_visible(model.get(), KORVEL_COLUMN_OWNER));
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_TYPE), 140);
    EXPECT_FALSE(sensitive("Hide"));
    // The button was sensitive on opening, so the reset does not bring back that first state of
    // the buttons.
    EXPECT_FALSE(sensitive("Move Down"));
}

TEST_F(ColumnEditor, TheExpandBoxIsTheOppositeOfFixedColumns)
{
    GtkWidget* check = GTK_WIDGET(find_button(editor, "Automatically expand columns as needed"));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
    // The box starts ticked, which means fixed columns are off. Unticking it turns the preference
    // on.
    click(center_of(check));
    EXPECT_TRUE(korvel_preferences_get_boolean("last-details-view-fixed-columns"));
}

TEST_F(ColumnEditor, HelpOpensThePageOnTheColumnsAndLeavesTheEditorOpen)
{
    // Stands in for the web browser: it writes its first argument, the address, to a file in the
    // home folder. It has to be registered before Help is clicked.
    const std::string browser = write_script("bin/browser", "printf '%s' \"$1\" > \"$HOME/opened\"");
    write_file(".config/yolm4/helpers.rc", "WebBrowser=" + browser + "\n");
    // A response would end the editor's modal run.
    int responses = 0;
    const Connection responded = connect_signal(editor, "response", [&](gint) { ++responses; });
    GtkWidget* help = button("Help");
    EXPECT_TRUE(gtk_button_box_get_child_secondary(GTK_BUTTON_BOX(gtk_widget_get_parent(help)), help));
    click(center_of(help));
    // The browser runs as a process of its own, so its file turns up some time after the click.
    EXPECT_TRUE(wait_until([] {
        return read_file("opened").ends_with(
            "/doc/Bravolen/html/C/the-file-manager-window.html#visible-columns-in-the-detailed-list-view");
    })) << read_file("opened");
    EXPECT_EQ(responses, 0);
    EXPECT_TRUE(alive);
}

TEST_F(ColumnEditor, ControlWClosesIt)
{
    press_keys("ctrl+w");
    EXPECT_FALSE(alive);
}

} // namespace
