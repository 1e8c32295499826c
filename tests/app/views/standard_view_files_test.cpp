// The view's actions that change files, judged by what is on disk afterwards.
#include "app/core/model/view.h"
#include "app/views/standard_view_private.h"
#include "base/ref.h"
#include "support/unprivileged.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/info.h"
#include "view_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <sys/stat.h>

using testing::ElementsAre;

namespace {

// Starts with the view on the folder work, which holds a.txt and b.txt. The file counts in the
// tests below build on these two: a duplicate makes three, a further link four.
class ViewFiles : public ViewWindow {
protected:
    ViewFiles()
    {
        write_file("work/a.txt", "alpha");
        write_file("work/b.txt", "bravo");
        show_folder("work");
    }

    // The view selects new files some time after they reach the disk, so this polls. The whole
    // list has to match, order included; a leftover selection beside the expected name keeps it
    // from matching.
    bool selected(const std::vector<std::string>& names)
    {
        return wait_until([&] { return selection() == names; });
    }
};

TEST_F(ViewFiles, ANewFolderAndANewEmptyFileTakeTheGivenNamesAndAreSelected)
{
    // Has one step for each expected dialog, in order of appearance. It must exist before the keys
    // are pressed, because the first dialog comes up in answer to them, and script.done() at the
    // end shows that both steps ran.
    const DialogScript script({
        [](GtkWindow* dialog) {
            EXPECT_EQ(gtk_window_get_title(dialog), std::string("Create New Folder"));
            type_text("Reports");
            press_keys("Return");
        },
        [](GtkWindow* dialog) {
            EXPECT_EQ(gtk_window_get_title(dialog), std::string("New Empty File..."));
            type_text("empty.txt");
            press_keys("Return");
        },
    });
    press_keys("ctrl+shift+n");
    EXPECT_TRUE(wait_until([] { return std::filesystem::is_directory(home_path("work/Reports")); }));
    EXPECT_TRUE(selected({"Reports"}));

    g_signal_emit_by_name(action("create-document"), "create-empty-file");
    EXPECT_TRUE(wait_until([] { return exists("work/empty.txt"); }));
    EXPECT_EQ(read_file("work/empty.txt"), "");
    EXPECT_TRUE(selected({"empty.txt"}));
    EXPECT_TRUE(script.done());
}

TEST_F(ViewFiles, ADocumentFromATemplateIsACopyUnderTheGivenName)
{
    write_file("Templates/letter.odt", "Dear");
    const Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(
        korvel_vfs_path_new(home_path("Templates/letter.odt").c_str(), nullptr).get(), nullptr);
    const DialogScript script({[](GtkWindow* dialog) {
        EXPECT_EQ(gtk_window_get_title(dialog), std::string("Create Document from template \"letter.odt\""));
        // Just the stem is typed. The result is to-bob.odt, so the extension of letter.odt is
        // kept.
        type_text("to-bob");
        press_keys("Return");
    }});
    g_signal_emit_by_name(action("create-document"), "create-template", info.get());
    EXPECT_TRUE(wait_until([] { return read_file("work/to-bob.odt") == "Dear"; }));
    EXPECT_TRUE(selected({"to-bob.odt"}));
    // The template keeps its text, which tells a copy from a move.
    EXPECT_EQ(read_file("Templates/letter.odt"), "Dear");
}

TEST_F(ViewFiles, ANameThatIsNoFileOfTheFolderIsRefused)
{
    std::string shown;
    const DialogScript script({
        [](GtkWindow*) {
            // Two dots name the parent folder, so they cannot become a new entry of work.
            type_text("..");
            press_keys("Return");
        },
        [&](GtkWindow* dialog) {
            shown = gtk_window_get_title(dialog);
            press_keys("Return");
        },
    });
    gtk_action_activate(action("create-folder"));
    // Checked without a wait: both the name dialog and the one that refuses the name must have
    // been answered by the time the activation returns.
    EXPECT_TRUE(script.done());
    EXPECT_EQ(list_folder("work"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_THAT(list_folder(""), testing::Not(testing::Contains("..")));
}

TEST_F(ViewFiles, AFolderThatCannotBeReadIsReportedWhenShownAndWhenItFailsAgain)
{
    // Permission bits do not hold back root. Mode 0 gives "Permission denied" to an ordinary user
    // only, so the rights are dropped before the folder is made.
    const Unprivileged unprivileged;
    write_file("locked/secret");
    // The mode is taken away after the file is written, since nothing could be created in the
    // folder afterwards.
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0), 0);
    std::vector<std::string> shown;
    // Serves both reports. The labels are copied before Return closes the dialog, because its
    // widgets may be gone after that.
    const auto read_and_close = [&](GtkWindow* dialog) {
        shown = label_texts(GTK_WIDGET(dialog));
        press_keys("Return");
    };
    {
        // Lives in a block of its own, so it has ended before the second script is made for the
        // second report.
        const DialogScript script({read_and_close});
        show_folder("locked");
        EXPECT_TRUE(wait_until([&] { return script.done(); }));
    }
    EXPECT_THAT(shown, ElementsAre("Failed to open directory \"locked\".", "Permission denied.", "Close"));

    // Readable again, the folder lists on reload; failing once more, it is reported once more.
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0755), 0);
    korvel_view_reload(KORVEL_VIEW(view));
    // The one file is "secret". Waiting for it shows that the reload succeeded and is over;
    // otherwise the next chmod could strike while that reload is still reading.
    EXPECT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(view->state.model.get()) == 1; }));
    // Without this the texts of the first report could pass for those of the second.
    shown.clear();
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0), 0);
    const DialogScript script({read_and_close});
    korvel_view_reload(KORVEL_VIEW(view));
    EXPECT_TRUE(wait_until([&] { return script.done(); }));
    EXPECT_THAT(shown, ElementsAre("Failed to open directory \"locked\".", "Permission denied.", "Close"));
    // An ordinary user cannot empty a folder of mode 0, so it is made accessible again before the
    // test ends.
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0755), 0);
}

TEST_F(ViewFiles, DuplicateAndMakeLinkWorkInTheFolderAndSelectTheirResults)
{
    select({"a.txt"});
    gtk_action_activate(action("duplicate"));
    EXPECT_TRUE(wait_until([] { return list_folder("work").size() == 3; }));
    // Kept in a variable because the iterator found below points into it.
    const std::vector<std::string> names = list_folder("work");
    // The name given to the copy is left open: it is whichever entry is neither a.txt nor b.txt.
    // The assertion after it guards the dereferences that follow.
    const auto copy = std::ranges::find_if(
        names, [](const std::string& name) { return name != "a.txt" && name != "b.txt"; });
    ASSERT_NE(copy, names.end());
    EXPECT_EQ(read_file("work/" + *copy), "alpha");
    EXPECT_TRUE(selected({*copy}));

    select({"b.txt"});
    gtk_action_activate(action("make-link"));
    EXPECT_TRUE(wait_until([] { return list_folder("work").size() == 4; }));
    bool linked = false;
    // The link's name is left open too, so all entries are searched. The target is compared as
    // stored in the link, which has to be the full path of b.txt and not a relative one.
    for (const std::string& name : list_folder("work"))
        linked |= std::filesystem::is_symlink(home_path("work/" + name)) &&
                  std::filesystem::read_symlink(home_path("work/" + name)) == home_path("work/b.txt");
    EXPECT_TRUE(linked);
}

TEST_F(ViewFiles, RenamingOneFileRenamesItOnDiskAndSelectsIt)
{
    select({"b.txt"});
    const DialogScript script({[](GtkWindow*) {
        // Typing replaces the preselected stem and leaves the extension: b.txt becomes beta.txt.
        type_text("beta");
        press_keys("Return");
    }});
    press_keys("F2");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(read_file("work/beta.txt"), "bravo");
    EXPECT_FALSE(exists("work/b.txt"));
    EXPECT_TRUE(selected({"beta.txt"}));
}

TEST_F(ViewFiles, DeleteTrashesTheSelectionAndRestoreBringsItBack)
{
    select({"a.txt"});
    press_keys("Delete");
    EXPECT_TRUE(wait_until([] { return !exists("work/a.txt"); }));
    EXPECT_EQ(read_file(".local/share/Trash/files/a.txt"), "alpha");

    show_directory(file("trash:///").get());
    // In the trash folder the item goes by 0-a.txt, while its data lies in Trash/files/a.txt. The
    // selection therefore names the item by its trash URI.
    korvel_component_set_selected_files(KORVEL_COMPONENT(view),
                                        borrow_list(std::vector{file("trash:///0-a.txt")}).get());
    gtk_action_activate(action("restore"));
    EXPECT_TRUE(wait_until([] { return read_file("work/a.txt") == "alpha"; }));
    // Restoring has to move the file out of the trash, not copy it.
    EXPECT_FALSE(exists(".local/share/Trash/files/a.txt"));
}

// How light the grid is drawn around a point: the sum of its pixels' channels.
long brightness(GtkWidget* grid, ScreenPoint point)
{
    // Lets outstanding drawing finish, since the pixels are read from the screen itself.
    settle();
    // Reads the root window at screen coordinates, so it sees whatever is on top there. The square
    // has 24 pixels a side and starts 16 left of and above the point: for (100, 80) it covers x 84
    // to 107 and y 64 to 87.
    const Ref<GdkPixbuf> area = adopt(gdk_pixbuf_get_from_drawable(
        nullptr, gdk_get_default_root_window(), nullptr, point.x - 16, point.y - 16, 0, 0, 24, 24));
    long sum = 0;
    const guchar* pixels = gdk_pixbuf_get_pixels(area.get());
    // Rows are found by the rowstride, as a pixbuf may pad them. With three channels the sum is at
    // most 24 * 24 * 3 * 255 = 440640.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24 * gdk_pixbuf_get_n_channels(area.get()); ++x)
            sum += pixels[y * gdk_pixbuf_get_rowstride(area.get()) + x];
    (void)grid;
    return sum;
}

TEST_F(ViewFiles, CutFilesAreDimmedUntilPastedElsewhereWhichMovesThem)
{
    make_folder("dest");
    GtkWidget* grid = korvel_standard_view_get_child(view);
    const ScreenPoint icon = item_point("a.txt");
    // Measured before a.txt is selected, and compared after the selection is cleared again, so
    // that the selection colour plays no part in the difference.
    const long plain = brightness(grid, icon);
    select({"a.txt"});
    press_keys("ctrl+x");
    select({});
    EXPECT_TRUE(wait_until([&] { return brightness(grid, icon) > plain; }));

    show_folder("dest");
    press_keys("ctrl+v");
    EXPECT_TRUE(wait_until([] { return read_file("dest/a.txt") == "alpha"; }));
    EXPECT_FALSE(exists("work/a.txt"));
    EXPECT_TRUE(selected({"a.txt"}));
}

TEST_F(ViewFiles, CopiedFilesArePastedAsCopiesOrAsLinks)
{
    make_folder("dest");
    select({"b.txt"});
    press_keys("ctrl+c");
    show_folder("dest");
    // The paste action becomes sensitive some time after the copy, so the keys have to wait for
    // it.
    EXPECT_TRUE(wait_until([&] { return gtk_action_is_sensitive(action("paste")); }));
    press_keys("ctrl+k");
    EXPECT_TRUE(wait_until([] { return std::filesystem::is_symlink(home_path("dest/b.txt")); }));
    EXPECT_EQ(std::filesystem::read_symlink(home_path("dest/b.txt")), home_path("work/b.txt"));

    make_folder("second");
    show_folder("second");
    press_keys("ctrl+v");
    EXPECT_TRUE(wait_until([] { return read_file("second/b.txt") == "bravo"; }));
    // Reading follows links, so the text alone would not tell a copy from a link. The same
    // clipboard content has served both pastes.
    EXPECT_FALSE(std::filesystem::is_symlink(home_path("second/b.txt")));
    EXPECT_EQ(read_file("work/b.txt"), "bravo");

    // Into a folder of the view, as the file menu offers it.
    make_folder("second/inner");
    // The two are b.txt and inner. The view has to have noticed the new folder before it can be
    // selected.
    ASSERT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(view->state.model.get()) == 2; }));
    select({"inner"});
    ASSERT_TRUE(gtk_action_is_visible(action("paste-into-folder")));
    gtk_action_activate(action("paste-into-folder"));
    EXPECT_TRUE(wait_until([] { return read_file("second/inner/b.txt") == "bravo"; }));
}

TEST_F(ViewFiles, BookmarkingAddsTheSelectedFoldersAtTheEnd)
{
    // One bookmark is there beforehand, so the comparison below can show that new ones go after
    // it.
    write_file(".gtk-bookmarks", "file://" + home_path("work") + "\n");
    make_folder("work/one");
    make_folder("work/two");
    // Counts a.txt, b.txt, one and two.
    ASSERT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(view->state.model.get()) == 4; }));
    select({"one", "two"});
    gtk_action_activate(action("add-folder-bookmark"));
    EXPECT_TRUE(wait_until([] {
        return read_file(".gtk-bookmarks") == "file://" + home_path("work") + "\nfile://" +
                                                  home_path("work/one") + "\nfile://" +
                                                  home_path("work/two") + "\n";
    })) << read_file(".gtk-bookmarks");
}

} // namespace
