/*
 * Changes permissions through the properties dialog and reads the resulting modes back from the
 * file system. Each test sets exact modes first, opens the Permissions page, and acts by key or
 * click. Where a question is expected, the script that answers it is created before the action
 * that raises it. Changes are waited for, because the new mode need not be on disk when the input
 * has been sent.
 */
#include "app/dialogs/properties/permissions_chooser.h"

#include "app/core/model/enums.h"
#include "properties_fixture.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

// A focused combo box moves its choice by one entry for each arrow key without opening its list.
// Settling in between makes sure that the focus has arrived before the keys do.
static void choose_by_keys(GtkWidget* combo, const char* keys)
{
    gtk_widget_grab_focus(combo);
    settle();
    press_keys(keys);
}

// The action keeps only the pointer to the text, so the text must outlive the script; the callers
// pass string literals.
static DialogScript::Action click_button(const char* text)
{
    return [text](GtkWindow* window) { click(center_of(GTK_WIDGET(find_button(GTK_WIDGET(window), text)))); };
}

// The first Down is answered with No and the second with Yes, on the same combo box. The digit for
// others on the folder goes 0, 2, 5, so its mode goes 0750, 0752, 0755. The inner file stays at
// 0640 after No and becomes 0644 after Yes, as a folder gets the search bit along with read and a
// file does not.
TEST_F(PropertiesTest, AChangeReachesAFoldersContentsOnlyWhenTheUserSaysSoAndNeverAFileBehindALink)
{
    make_folder("shared");
    ASSERT_EQ(chmod(home_path("shared").c_str(), 0750), 0);
    write_file("shared/inner.txt", "", 0640);
    write_file("outside.txt", "", 0600);
    // chmod follows symbolic links, so a recursion that did not skip this one would change
    // outside.txt, which lies outside the folder.
    make_link("shared/link", home_path("outside.txt"));
    const Ref<KorvelFile> folder = file_of(home_path("shared"));
    show_dialog(folder.get());
    GtkWidget* page = show_page("Permissions");
    save_screenshot("properties-permissions");
    GtkWidget* others = widget_beside(page, "Others:");
    ASSERT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(others)), 0);

    {
        // The script lives only in this block, so it is gone before the one for the second
        // question is made.
        DialogScript script({click_button("No")});
        choose_by_keys(others, "Down");
        EXPECT_TRUE(wait_until([&] { return script.done() && permissions_of("shared") == 0752; }))
            << std::oct << permissions_of("shared");
    }
    EXPECT_EQ(permissions_of("shared/inner.txt"), 0640);

    {
        DialogScript script({[](GtkWindow* window) {
            save_screenshot("properties-recursion-question");
            click(center_of(GTK_WIDGET(find_button(GTK_WIDGET(window), "Yes"))));
        }});
        choose_by_keys(others, "Down");
        EXPECT_TRUE(wait_until([&] { return script.done() && permissions_of("shared/inner.txt") == 0644; }))
            << std::oct << permissions_of("shared/inner.txt");
    }
    // Read without waiting: the folder must already have its new mode by the time the change shows
    // on its content.
    EXPECT_EQ(permissions_of("shared"), 0755);
    EXPECT_EQ(permissions_of("outside.txt"), 0600);
    EXPECT_TRUE(wait_until([&] { return gtk_combo_box_get_active(GTK_COMBO_BOX(others)) == 2; }));
}

// In 0744 the group and others may list the folder but not enter it. The correction adds the
// search bit where read is granted, giving 0755, and the button then disappears because nothing is
// left to correct.
TEST_F(PropertiesTest, AFolderWhoseReadAndSearchRightsDisagreeIsCorrectedOnRequest)
{
    make_folder("odd");
    ASSERT_EQ(chmod(home_path("odd").c_str(), 0744), 0);
    const Ref<KorvelFile> folder = file_of(home_path("odd"));
    show_dialog(folder.get());
    GtkWidget* page = show_page("Permissions");
    EXPECT_THAT(shown_texts(page),
                testing::Contains(testing::HasSubstr("The folder permissions are inconsistent")));

    // The button on the page ends in dots and the one in the question does not, so the two texts
    // are not interchangeable.
    DialogScript script({click_button("Correct folder permissions")});
    click(center_of(GTK_WIDGET(find_button(page, "Correct folder permissions..."))));
    EXPECT_TRUE(wait_until([&] { return script.done() && permissions_of("odd") == 0755; }))
        << std::oct << permissions_of("odd");
    EXPECT_TRUE(wait_until([&] {
        return !gtk_widget_get_visible(GTK_WIDGET(find_button(page, "Correct folder permissions...")));
    }));
}

// The preference is set before the dialog opens. Two steps up take others from read to none, so
// 0755 becomes 0750 while the inner file keeps 0644. No script stands ready, so a question would
// be left unanswered.
TEST_F(PropertiesTest, WithThePreferenceNeverAFolderChangesAloneWithoutAQuestion)
{
    set_preference("misc-recursive-permissions", KORVEL_RECURSIVE_PERMISSIONS_NEVER);
    make_folder("quiet");
    ASSERT_EQ(chmod(home_path("quiet").c_str(), 0755), 0);
    write_file("quiet/inner.txt", "", 0644);
    const Ref<KorvelFile> folder = file_of(home_path("quiet"));
    show_dialog(folder.get());
    GtkWidget* page = show_page("Permissions");
    choose_by_keys(widget_beside(page, "Others:"), "Up Up");
    EXPECT_TRUE(wait_until([] { return permissions_of("quiet") == 0750; }))
        << std::oct << permissions_of("quiet");
    EXPECT_EQ(permissions_of("quiet/inner.txt"), 0644);
}

// Unticking takes the execute bit from owner, group and others together, so 0755 becomes 0644 and
// not 0655.
TEST_F(PropertiesTest, TheProgramBoxClearsAllThreeExecuteBitsOfAScript)
{
    write_script("run.sh", "true");
    ASSERT_EQ(chmod(home_path("run.sh").c_str(), 0755), 0);
    const Ref<KorvelFile> script = file_of(home_path("run.sh"));
    show_dialog(script.get());
    GtkWidget* page = show_page("Permissions");
    GtkWidget* program = GTK_WIDGET(find_button(page, "Allow this file to run as a program"));
    ASSERT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(program)));
    click(center_of(program));
    EXPECT_TRUE(wait_until([] { return permissions_of("run.sh") == 0644; }))
        << std::oct << permissions_of("run.sh");
}

// The same controls are checked on a root-owned file and then on one that the user may change. The
// second half shows that the controls are insensitive because of the file, not because of the
// dialog.
TEST_F(PropertiesTest, AsAnUnprivilegedUserWhatMayNotBeChangedIsInsensitive)
{
    write_file("mine.txt", "", 0644);
    // Made after mine.txt has been written, and kept to the end of the test, so both dialogs are
    // opened under the reduced rights.
    const Unprivileged nobody;
    const Ref<KorvelFile> theirs = file_of("/etc/passwd");
    GtkWidget* window = show_dialog(theirs.get());
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(find_widgets(window, GTK_TYPE_ENTRY).front())));
    GtkWidget* page = show_page("Permissions");
    EXPECT_THAT(row_text(page, "Owner:"), testing::HasSubstr("root"));
    for (const char* caption : {"Group:", "Others:"})
        EXPECT_FALSE(gtk_widget_is_sensitive(widget_beside(page, caption))) << caption;
    close_dialog();

    const Ref<KorvelFile> mine = file_of(home_path("mine.txt"));
    window = show_dialog(mine.get());
    EXPECT_TRUE(gtk_editable_get_editable(GTK_EDITABLE(find_widgets(window, GTK_TYPE_ENTRY).front())));
    page = show_page("Permissions");
    for (const char* caption : {"Group:", "Others:"})
        EXPECT_TRUE(gtk_widget_is_sensitive(widget_beside(page, caption))) << caption;
}
