/*
 * Drives the real properties window through GTK and checks what a user would read or do there: row
 * texts, tab names, the title, renaming by keyboard. A test writes its files in the fixture's home
 * folder, gets a KorvelFile from listed_file or file_of, and passes it to show_dialog, which also
 * points the fixture's `dialog` at the new window. Effects that arrive through the main loop, such
 * as a rename, a changed preference or a folder count, are polled with wait_until, because an
 * immediate check could run before them. Expected dates and type names come from the program's own
 * formatting functions, so they follow the settings of the machine.
 */
#include "app/core/toolkit.h"
#include "properties_fixture.h"
#include "support/files.h"

#include <gmock/gmock.h>

#include <unistd.h>
#include <utime.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// ASSERT_EQ returns from the function it stands in, so a failed utime ends only this helper and
// the calling test goes on. The order of the two times matters: utimbuf takes the access time
// first.
static void set_times(const std::string& path, time_t accessed, time_t modified)
{
    const utimbuf times{accessed, modified};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST_F(PropertiesTest, AListedFileShowsItsTrueDetailsIsRenamedFromTheNameAndClosesTheWindowWhenDeleted)
{
    // 2000 bytes is above 1024, up to which the size text gives bytes alone, so the row has to
    // show both a rounded figure and the exact count. The two times differ, so swapped Accessed
    // and Modified rows would fail.
    const std::string path = write_file("docs/report.tar.gz", std::string(2000, 'x'));
    set_times(path, 1600000000, 1500000000);
    // Read as a listing reads it: without stat, so its record knows no size, dates or mode yet.
    const Ref<KorvelFile> file = listed_file(home_path("docs"), "report.tar.gz");
    GtkWidget* window = show_dialog(file.get());

    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "report.tar.gz - Properties");
    EXPECT_EQ(row_text(window, "Size:"), "2.0 kB (2000 Bytes)");
    EXPECT_EQ(row_text(window, "Modified:"),
              korvel_util_humanize_file_time(1500000000, KORVEL_DATE_STYLE_SIMPLE));
    EXPECT_EQ(row_text(window, "Accessed:"),
              korvel_util_humanize_file_time(1600000000, KORVEL_DATE_STYLE_SIMPLE));
    EXPECT_EQ(row_text(window, "Kind:"),
              korvel_vfs_mime_info_get_comment(korvel_file_get_mime_info(file.get())));
    // These captions are looked for among all shown labels, because row_text gives an empty string
    // both for a hidden row and for a shown row without text.
    for (const char* hidden : {"Link Target:", "Original Path:", "Deleted:", "Volume:", "Free Space:"})
        EXPECT_THAT(shown_texts(window), Not(Contains(hidden)));
    save_screenshot("properties-general");

    // The window is already open and gets no new set_file call, so the row has to follow the
    // preference by itself.
    set_preference("misc-date-style", KORVEL_DATE_STYLE_ISO);
    EXPECT_TRUE(wait_until([&] {
        return row_text(window, "Modified:") ==
               korvel_util_humanize_file_time(1500000000, KORVEL_DATE_STYLE_ISO);
    }));

    // The name is selected up to its last extension, so that typing keeps the type.
    GtkWidget* entry = find_widgets(window, GTK_TYPE_ENTRY).front();
    // Typed text goes to the widget with the focus. Without it the rename below could not work, so
    // the test stops here.
    ASSERT_TRUE(gtk_widget_has_focus(entry));
    // The selection covers "report.tar", so typing replaces that much and leaves ".gz", which
    // gives "summary.gz".
    type_text("summary");
    press_keys("Return");
    EXPECT_TRUE(wait_until([] { return exists("docs/summary.gz"); }));
    EXPECT_FALSE(exists("docs/report.tar.gz"));
    EXPECT_TRUE(wait_until(
        [&] { return g_str_equal(gtk_window_get_title(GTK_WINDOW(window)), "summary.gz - Properties"); }));

    // The file is removed behind the window's back. `dialog` is a weak reference and turns null
    // once the window is destroyed; the plain pointer `window` must not be used from then on.
    ASSERT_EQ(unlink(home_path("docs/summary.gz").c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return !dialog; }));
}

TEST_F(PropertiesTest, LinksShowTheirTargetAndABrokenOneSaysSo)
{
    write_file("notes.txt", "words\n");
    make_link("to-notes", "notes.txt");
    make_link("dangling", "nowhere/gone.txt");
    const struct {
        const char* name;
        const char* kind;
        const char* target;
    } cases[] = {
        {"to-notes", "link to ", "notes.txt"},
        {"dangling", "broken link", "nowhere/gone.txt"},
    };
    // Both links are made by name first, then target, and the target is expected back as written,
    // relative and unresolved. Kind is matched in part, since the text may go on after "link to ".
    for (const auto& each : cases) {
        const Ref<KorvelFile> file = file_of(home_path(each.name));
        GtkWidget* window = show_dialog(file.get());
        EXPECT_THAT(row_text(window, "Kind:"), HasSubstr(each.kind)) << each.name;
        EXPECT_EQ(row_text(window, "Link Target:"), each.target) << each.name;
        // `dialog` follows one window at a time, and the fixture's destructor closes only that
        // one, so this window has to go before the next is shown.
        close_dialog();
    }
}

// The button that holds the file's icon, at the size of the General page.
static GtkWidget* icon_button_of(GtkWidget* dialog)
{
    for (GtkWidget* image : find_widgets(dialog, GTK_TYPE_IMAGE)) {
        // gtk_image_get_pixbuf may only be asked of an image that stores a pixbuf, so images
        // filled by icon name or left empty are passed over.
        GdkPixbuf* icon = gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF
                              ? gtk_image_get_pixbuf(GTK_IMAGE(image))
                              : nullptr;
        if (icon && gdk_pixbuf_get_width(icon) == 48)
            return gtk_widget_get_parent(image);
    }
    // GTK_IS_BUTTON is false for null, so the caller's assertion also covers the case where no
    // icon was found.
    return nullptr;
}

TEST_F(PropertiesTest, ASecondFileReplacesTheExtensionPagesAndKeepsTheBuiltInOnes)
{
    const std::string launcher = write_file(
        "app.desktop", "[Desktop Entry]\nType=Application\nName=App\nExec=true\nIcon=emblem-alpha\n");
    const Ref<KorvelFile> file = file_of(launcher);
    show_dialog(file.get());
    EXPECT_THAT(tabs(), ElementsAre("General", "Emblems", "Permissions", "Launcher"));
    // A launcher that may be written offers its icon to be changed.
    GtkWidget* icon_button = icon_button_of(dialog.get());
    ASSERT_TRUE(GTK_IS_BUTTON(icon_button));
    EXPECT_TRUE(gtk_widget_get_visible(icon_button));
    save_screenshot("properties-general-launcher");
    {
        // The script has to exist before the click, so that it is ready when the chooser opens.
        // Its step leaves with Escape, and the check of the launcher's text afterwards shows that
        // cancelling writes no other icon.
        DialogScript script({[](GtkWindow* chooser) {
            EXPECT_STREQ(gtk_window_get_title(chooser), "Select an Icon for \"App\"");
            save_screenshot("properties-icon-chooser");
            press_keys("Escape");
        }});
        click(center_of(icon_button));
        EXPECT_TRUE(wait_until([&] { return script.done(); }));
    }
    EXPECT_THAT(read_file(launcher), HasSubstr("Icon=emblem-alpha\n"));
    show_page("Launcher");
    save_screenshot("properties-launcher");

    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 48));
    gdk_pixbuf_fill(image.get(), 0x336699ff);
    ASSERT_TRUE(gdk_pixbuf_save(image.get(), home_path("photo.png").c_str(), "png", nullptr, nullptr));
    const Ref<KorvelFile> photo = file_of(home_path("photo.png"));
    // The same window is given another file. "Launcher" must go and "Image" must come in its
    // place, while the three pages before it keep their order.
    korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(dialog.get()), photo.get());
    EXPECT_THAT(tabs(), ElementsAre("General", "Emblems", "Permissions", "Image"));
    show_page("Image");
    save_screenshot("properties-image");
}

TEST_F(PropertiesTest, AFoldersSizeCountsWhatFindFinds)
{
    // The tree has eight entries below its top: four files, the folders b, b/d and empty, and the
    // link. A hidden file must count, and the link to ".." must count as one entry without being
    // followed, as it leads back to the folder that holds the tree.
    for (const char* name : {"tree/a.txt", "tree/b/c.txt", "tree/b/d/e.txt", "tree/.hidden"})
        write_file(name, "12345");
    make_folder("tree/empty");
    make_link("tree/up", "..");
    gchar* output = nullptr;
    // -mindepth 1 leaves out the tree folder itself. The relative path needs the working directory
    // to be the one that holds the tree.
    ASSERT_TRUE(g_spawn_command_line_sync("sh -c 'find tree -mindepth 1 | wc -l'", &output, nullptr, nullptr,
                                          nullptr));
    const std::string found = std::string(trim(take_string(output)));

    const Ref<KorvelFile> folder = file_of(home_path("tree"));
    GtkWidget* window = show_dialog(folder.get());
    // The count may still be running when the window appears. The message after the check is built
    // only on failure, so it shows the last text the row reached.
    EXPECT_TRUE(wait_until([&] {
        return row_text(window, "Size:").starts_with(found + " items, totalling ");
    })) << row_text(window, "Size:")
        << " where find finds " << found;
    EXPECT_THAT(row_text(window, "Free Space:"), Not(testing::IsEmpty()));
}

TEST_F(PropertiesTest, AFileInTheTrashTellsWhereItWasAndWhenAndHasNoPermissionsOrVolume)
{
    write_file(".local/share/Trash/files/old.txt", "gone\n");
    // The record belongs to the trashed file by its name, old.txt plus ".trashinfo", and supplies
    // the two values expected below.
    write_file(".local/share/Trash/info/old.txt.trashinfo",
               "[Trash Info]\nPath=" + home_path("work/old.txt") + "\nDeletionDate=2021-03-04T05:06:07\n");
    const Ref<KorvelFile> file = file_of("trash:///0-old.txt");
    GtkWidget* window = show_dialog(file.get());
    EXPECT_EQ(row_text(window, "Original Path:"), home_path("work/old.txt"));
    // The date has no time zone. Parsing the same string here gives the expected time in whatever
    // zone the test runs.
    EXPECT_EQ(row_text(window, "Deleted:"),
              korvel_util_humanize_file_time(korvel_util_time_from_rfc3339("2021-03-04T05:06:07"),
                                             KORVEL_DATE_STYLE_SIMPLE));
    EXPECT_EQ(row_text(window, "Volume:"), "");
    // tabs() lists visible pages only, so this holds whether the Permissions page is hidden or
    // absent.
    EXPECT_THAT(tabs(), ElementsAre("General", "Emblems"));
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(find_widgets(window, GTK_TYPE_ENTRY).front())));
    save_screenshot("properties-trashed");
}
