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

static void set_times(const std::string& path, time_t accessed, time_t modified)
{
    const utimbuf times{accessed, modified};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST_F(PropertiesTest, AListedFileShowsItsTrueDetailsIsRenamedFromTheNameAndClosesTheWindowWhenDeleted)
{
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
    for (const char* hidden : {"Link Target:", "Original Path:", "Deleted:", "Volume:", "Free Space:"})
        EXPECT_THAT(shown_texts(window), Not(Contains(hidden)));
    save_screenshot("properties-general");

    set_preference("misc-date-style", KORVEL_DATE_STYLE_ISO);
    EXPECT_TRUE(wait_until([&] {
        return row_text(window, "Modified:") ==
               korvel_util_humanize_file_time(1500000000, KORVEL_DATE_STYLE_ISO);
    }));

    // The name is selected up to its last extension, so that typing keeps the type.
    GtkWidget* entry = find_widgets(window, GTK_TYPE_ENTRY).front();
    ASSERT_TRUE(gtk_widget_has_focus(entry));
    type_text("summary");
    press_keys("Return");
    EXPECT_TRUE(wait_until([] { return exists("docs/summary.gz"); }));
    EXPECT_FALSE(exists("docs/report.tar.gz"));
    EXPECT_TRUE(wait_until(
        [&] { return g_str_equal(gtk_window_get_title(GTK_WINDOW(window)), "summary.gz - Properties"); }));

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
    for (const auto& each : cases) {
        const Ref<KorvelFile> file = file_of(home_path(each.name));
        GtkWidget* window = show_dialog(file.get());
        EXPECT_THAT(row_text(window, "Kind:"), HasSubstr(each.kind)) << each.name;
        EXPECT_EQ(row_text(window, "Link Target:"), each.target) << each.name;
        close_dialog();
    }
}

TEST_F(PropertiesTest, ASecondFileReplacesTheExtensionPagesAndKeepsTheBuiltInOnes)
{
    const std::string launcher = write_file(
        "app.desktop", "[Desktop Entry]\nType=Application\nName=App\nExec=true\nIcon=emblem-alpha\n");
    const Ref<KorvelFile> file = file_of(launcher);
    show_dialog(file.get());
    EXPECT_THAT(tabs(), ElementsAre("General", "Emblems", "Permissions", "Launcher"));
    show_page("Launcher");
    save_screenshot("properties-launcher");

    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 48));
    gdk_pixbuf_fill(image.get(), 0x336699ff);
    ASSERT_TRUE(gdk_pixbuf_save(image.get(), home_path("photo.png").c_str(), "png", nullptr, nullptr));
    const Ref<KorvelFile> photo = file_of(home_path("photo.png"));
    korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(dialog.get()), photo.get());
    EXPECT_THAT(tabs(), ElementsAre("General", "Emblems", "Permissions", "Image"));
    show_page("Image");
    save_screenshot("properties-image");
}

TEST_F(PropertiesTest, AFoldersSizeCountsWhatFindFinds)
{
    for (const char* name : {"tree/a.txt", "tree/b/c.txt", "tree/b/d/e.txt", "tree/.hidden"})
        write_file(name, "12345");
    make_folder("tree/empty");
    make_link("tree/up", "..");
    gchar* output = nullptr;
    ASSERT_TRUE(g_spawn_command_line_sync("sh -c 'find tree -mindepth 1 | wc -l'", &output, nullptr, nullptr,
                                          nullptr));
    const std::string found = std::string(trim(take_string(output)));

    const Ref<KorvelFile> folder = file_of(home_path("tree"));
    GtkWidget* window = show_dialog(folder.get());
    EXPECT_TRUE(wait_until([&] {
        return row_text(window, "Size:").starts_with(found + " items, totalling ");
    })) << row_text(window, "Size:")
        << " where find finds " << found;
    EXPECT_THAT(row_text(window, "Free Space:"), Not(testing::IsEmpty()));
}
