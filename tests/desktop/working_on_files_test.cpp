// Working on files in the real program's window with its keys, judged by what is on disk.

#include "support/program.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

class WorkingOnFiles : public testing::Test {
protected:
    WorkingOnFiles()
    {
        start_display();
        write_file("work/a.txt", "alpha");
        make_folder("other");
    }

    // Answers the dialog of that title with the typed text in place of what it proposes.
    static void answer(const std::string& title, const std::string& text)
    {
        const ScreenWindow dialog = ScreenWindow::find(title);
        dialog.focus();
        press_keys("ctrl+a BackSpace");
        type_text(text);
        press_keys("Return");
    }

    std::optional<Program> program;
};

} // namespace

TEST_F(WorkingOnFiles, AFolderIsCreatedRenamedAndTrashedWithTheKeys)
{
    const ScreenWindow window = start_on_folder(program, "work");
    // With the folder's own menu up, the same key works.
    press_keys("shift+F10");
    save_screenshot("folder-context-menu");
    press_keys("Escape ctrl+shift+n");
    answer("Create New Folder", "Reports");
    EXPECT_TRUE(wait_until([] { return std::filesystem::is_directory(home_path("work/Reports")); }));

    // The new folder is selected, so the keys work on it: once its job has told the view, which comes a
    // moment after the folder is on disk. Until then the key renames the file that was selected before.
    ASSERT_TRUE(wait_until([&] {
        window.focus();
        press_keys("F2");
        if (wait_until([] { return ScreenWindow::is_shown("Rename \"Reports\""); }, std::chrono::seconds(1)))
            return true;
        if (ScreenWindow::is_shown("Rename \"a.txt\"")) {
            ScreenWindow::find("Rename \"a.txt\"").focus();
            press_keys("Escape");
        }
        return false;
    }));
    answer("Rename \"Reports\"", "Done");
    EXPECT_TRUE(wait_until([] { return std::filesystem::is_directory(home_path("work/Done")); }));
    EXPECT_FALSE(exists("work/Reports"));

    window.focus();
    press_keys("Delete");
    EXPECT_TRUE(wait_until([] { return !exists("work/Done"); }));
    EXPECT_TRUE(std::filesystem::is_directory(home_path(".local/share/Trash/files/Done")));
    EXPECT_EQ(read_file("work/a.txt"), "alpha");
    window.close();
    EXPECT_EQ(program->wait(), 0);
}

TEST_F(WorkingOnFiles, CopiedFilesArePastedInAnotherFolderAsCopiesAndAsLinks)
{
    const ScreenWindow window = start_on_folder(program, "work");
    press_keys("ctrl+a ctrl+c ctrl+l");
    type_text(home_path("other"));
    press_keys("Return");
    ASSERT_TRUE(window.wait_for_title("other - File Manager"));
    press_keys("ctrl+v");
    EXPECT_TRUE(wait_until([] { return read_file("other/a.txt") == "alpha"; }));

    make_folder("links");
    press_keys("ctrl+l");
    type_text(home_path("links"));
    press_keys("Return");
    ASSERT_TRUE(window.wait_for_title("links - File Manager"));
    press_keys("ctrl+k");
    EXPECT_TRUE(wait_until([] { return std::filesystem::is_symlink(home_path("links/a.txt")); }));
    EXPECT_EQ(std::filesystem::read_symlink(home_path("links/a.txt")), home_path("work/a.txt"));
    EXPECT_EQ(read_file("work/a.txt"), "alpha");
    window.close();
    EXPECT_EQ(program->wait(), 0);
}

TEST_F(WorkingOnFiles, APointerDragBetweenTwoWindowsCopiesAndWithShiftMoves)
{
    make_folder("right");
    program.emplace(std::vector<std::string>{home_path("work")});
    const ScreenWindow left = ScreenWindow::find("work - File Manager");
    left.place({20, 100, 600, 600});
    Program other(std::vector<std::string>{home_path("right")});
    const ScreenWindow right = ScreenWindow::find("right - File Manager");
    right.place({660, 100, 600, 600});
    left.focus();
    // The one item stands at the top, in the middle of the view beside the side pane.
    const ScreenPoint item = left.point((176 + 600) / 2, 102);
    save_screenshot("drag-between-windows");
    drag_pointer(item, right.point(400, 400));
    release_button();
    EXPECT_TRUE(wait_until([] { return read_file("right/a.txt") == "alpha"; }));
    EXPECT_EQ(read_file("work/a.txt"), "alpha");

    ASSERT_TRUE(std::filesystem::remove(home_path("right/a.txt")));
    drag_pointer(item, right.point(400, 400));
    xdotool({"keydown", "shift"});
    move_pointer(right.point(410, 400));
    release_button();
    xdotool({"keyup", "shift"});
    EXPECT_TRUE(wait_until([] { return read_file("right/a.txt") == "alpha" && !exists("work/a.txt"); }));
    right.close();
    EXPECT_EQ(other.wait(), 0);
    left.close();
    EXPECT_EQ(program->wait(), 0);
}

TEST_F(WorkingOnFiles, F2OnSeveralFilesOpensTheBulkRenamerAndTheModificationDateIsEachFilesOwn)
{
    write_file("work/b.txt", "bravo");
    write_file("work/c.txt", "charlie");
    for (const auto& [name, date] :
         {std::pair{"a.txt", "2019-03-04 12:00"}, std::pair{"b.txt", "2020-11-30 12:00"},
          std::pair{"c.txt", "2021-07-15 12:00"}})
        ASSERT_EQ(run_command({"touch", "-d", date, home_path(std::string("work/") + name)}).status, 0);
    const ScreenWindow window = start_on_folder(program, "work");
    press_keys("ctrl+a F2");
    const ScreenWindow renamer = ScreenWindow::find("Rename Multiple Files");
    renamer.focus();
    // The renamers are listed by name; the first key after the list reaches their box.
    press_keys("Tab Home");
    for (const char* name : {"insert", "date", "numbering", "remove", "replace", "case"}) {
        save_screenshot(std::string("bulk-rename-") + name);
        press_keys("Down");
    }
    press_keys("Home Down alt+t Down Down");
    save_screenshot("bulk-rename-modification-date");
    press_keys("alt+r");
    EXPECT_TRUE(wait_until([] { return list_folder("work").size() == 3 && exists("work/20210715c.txt"); }));
    EXPECT_EQ(read_tree(home_path("work")),
              (Tree{{"20190304a.txt", "alpha"}, {"20201130b.txt", "bravo"}, {"20210715c.txt", "charlie"}}));
    // Opened from a window, it closes once it has renamed.
    EXPECT_TRUE(wait_until([] { return !ScreenWindow::is_shown("Rename Multiple Files"); }));
    window.close();
    EXPECT_EQ(program->wait(), 0);
}
