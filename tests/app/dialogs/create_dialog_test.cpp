/*
 * Drives the dialog that asks for the name of a new file, with real key presses on a shown window.
 * The fixture brings up the toolkit and a parent window. Most tests build the dialog directly and
 * look at its entry, button or image, while the last one goes through the blocking call that
 * returns the typed name. Dialogs built directly are destroyed by the test that made them.
 */
#include "app/dialogs/create_dialog.h"

#include "base/property.h"
#include "properties_fixture.h"
#include "vfs/mime/database.h"

#include <gmock/gmock.h>

namespace {

// The toolkit has to be started before the parent window can be created. GTK keeps its own
// reference to a toplevel, so dropping `parent` would not close the window; the destructor
// destroys it explicitly.
class CreateDialog : public ModelTest {
protected:
    CreateDialog()
    {
        start_toolkit();
        korvel_g_value_register_transforms();
        parent = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(parent.get()), 400, 300);
        show_and_focus(parent.get());
    }
    ~CreateDialog() override { gtk_widget_destroy(parent.get()); }

    Ref<GtkWidget> parent;

    static Ref<KorvelVfsMimeInfo> mime_info(const char* type)
    {
        return korvel_vfs_mime_database_get_info(korvel_vfs_mime_database_get_default().get(), type);
    }

    static GtkEntry* entry_of(GtkWindow* dialog)
    {
        return GTK_ENTRY(find_widgets(GTK_WIDGET(dialog), GTK_TYPE_ENTRY).at(0));
    }

    // Returns {-1, -1} when nothing is selected, which no real selection can equal. The offsets
    // count characters, not bytes.
    static std::pair<gint, gint> selection_of(GtkEntry* entry)
    {
        gint start = -1;
        gint end = -1;
        if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end))
            return {-1, -1};
        return {start, end};
    }
};

// A new dialog has an empty name, so Create starts insensitive. The cases then switch it on and
// off again, and show that only an empty name or a slash disables it: "x." and ".." are both
// accepted.
TEST_F(CreateDialog, CreateIsOfferedOnlyForANameWithoutASlash)
{
    GtkWidget* dialog = korvel_create_dialog_new();
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent.get()));
    show_and_focus(dialog);
    GtkWidget* create = GTK_WIDGET(find_button(dialog, "Create"));
    EXPECT_FALSE(gtk_widget_is_sensitive(create));
    const struct {
        const char* typed;
        bool sensitive;
    } cases[] = {{"notes", true}, {"a/b", false}, {"/", false}, {"x.", true}, {"", false}, {"..", true}};
    for (const auto& example : cases) {
        // The keys go to whatever has the focus, so the dialog must give it to the entry by
        // itself. Each case first clears the text that the previous one left.
        press_keys("ctrl+a BackSpace");
        if (*example.typed)
            type_text(example.typed);
        // The text is checked first, so that the button is judged for the intended name and not
        // for a partly typed one.
        EXPECT_EQ(gtk_entry_get_text(entry_of(GTK_WINDOW(dialog))), std::string(example.typed));
        EXPECT_EQ(gtk_widget_is_sensitive(create), example.sensitive) << example.typed;
    }
    gtk_widget_destroy(dialog);
}

// Only the last extension is left out of the selection, so typing replaces the base name:
// "report.tar.gz" selects the 10 characters of "report.tar". The dot that starts ".hidden" begins
// no extension, so all 7 characters are selected. "été.txt" gives 3, although those letters take 5
// bytes in UTF-8.
TEST_F(CreateDialog, AProposedNameIsSelectedUpToItsLastExtension)
{
    GtkWidget* dialog = korvel_create_dialog_new();
    show_and_focus(dialog);
    GtkEntry* entry = entry_of(GTK_WINDOW(dialog));
    const struct {
        const char* name;
        std::pair<gint, gint> selected;
    } cases[] = {
        {"New Empty File", {0, 14}}, {"report.tar.gz", {0, 10}}, {".hidden", {0, 7}}, {"été.txt", {0, 3}}};
    for (const auto& example : cases) {
        korvel_create_dialog_set_filename(KORVEL_CREATE_DIALOG(dialog), example.name);
        EXPECT_EQ(selection_of(entry), example.selected) << example.name;
        EXPECT_EQ(get_property<std::string>(dialog, "filename"), example.name);
    }
    gtk_widget_destroy(dialog);
}

// The type is set before the dialog is shown and cleared while it is visible, so the image has to
// follow a change in an open dialog as well.
TEST_F(CreateDialog, TheImageShowsTheTypeAndHidesWithoutOne)
{
    GtkWidget* dialog = korvel_create_dialog_new();
    korvel_create_dialog_set_mime_info(KORVEL_CREATE_DIALOG(dialog), mime_info("inode/directory").get());
    show_and_focus(dialog);
    // Looking only inside the table leaves out images that sit elsewhere in the dialog.
    GtkWidget* image = find_widgets(find_widgets(dialog, GTK_TYPE_TABLE).at(0), GTK_TYPE_IMAGE).at(0);
    EXPECT_TRUE(gtk_widget_get_visible(image));
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_PIXBUF);
    korvel_create_dialog_set_mime_info(KORVEL_CREATE_DIALOG(dialog), nullptr);
    EXPECT_FALSE(gtk_widget_get_visible(image));
    gtk_widget_destroy(dialog);
}

// The call returns only when its dialog has been answered, so the answers are scripted beforehand,
// one action for each dialog in order. The proposed "New Empty File" has no extension and is
// selected whole, so typing "notes.txt" replaces it entirely. Escape yields no name, not an empty
// one.
TEST_F(CreateDialog, TheTypedNameIsReturnedAndCancelReturnsNone)
{
    const DialogScript script({
        [](GtkWindow* dialog) {
            EXPECT_EQ(gtk_window_get_title(dialog), std::string("New Empty File..."));
            EXPECT_TRUE(gtk_window_get_modal(dialog));
            EXPECT_THAT(label_texts(GTK_WIDGET(dialog)), testing::Contains("Enter the new name:"));
            save_screenshot("create-dialog");
            type_text("notes.txt");
            press_keys("Return");
        },
        [](GtkWindow*) { press_keys("Escape"); },
    });
    const Ref<KorvelVfsMimeInfo> text = mime_info("text/plain");
    EXPECT_EQ(korvel_show_create_dialog(parent.get(), text.get(), "New Empty File", "New Empty File..."),
              "notes.txt");
    EXPECT_EQ(korvel_show_create_dialog(parent.get(), text.get(), "New Empty File", "New Empty File..."),
              std::nullopt);
    // Both actions must have been used, which shows that each call really opened a dialog.
    EXPECT_TRUE(script.done());
}

} // namespace
