// Getting around in the real program's window with its keys: bookmarks kept in the bookmarks file, the path
// bar and the folder tree, judged by the window's title and by what is on disk.

#include "base/text.h"
#include "support/process.h"
#include "support/program.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <optional>

namespace {

class GettingAround : public testing::Test {
protected:
    GettingAround() { start_display(); }

    static std::string uri(const std::string& folder) { return "file://" + home_path(folder); }

    // Replaces the bookmarks file as other programs do: a new file renamed over the old one.
    static void replace_bookmarks(const std::string& text)
    {
        write_file(".gtk-bookmarks.new", text);
        ASSERT_EQ(std::rename(home_path(".gtk-bookmarks.new").c_str(), home_path(".gtk-bookmarks").c_str()),
                  0);
    }

    // Presses the keys until the window shows the folder: the program reads a changed bookmarks file when
    // its watch tells it, a moment after the change.
    static bool keys_lead_to(const ScreenWindow& window, const std::string& keys, const std::string& folder)
    {
        const std::string title = path_basename(folder) + " - File Manager";
        for (int attempt = 0; attempt < 100; ++attempt) {
            press_keys(keys);
            if (wait_until([&] { return window.title() == title; }, std::chrono::milliseconds(300)))
                return true;
        }
        return false;
    }

    std::optional<Program> program;
};

} // namespace

TEST_F(GettingAround, ControlDAddsTheFolderAfterOtherProgramsLinesAndControl1FollowsTheReplacedFile)
{
    for (const char* folder : {"work", "one", "two"})
        make_folder(folder);
    write_file(".gtk-bookmarks", "sftp://example.org/srv Server\n");
    const ScreenWindow window = start_on_folder(program, "work");

    press_keys("ctrl+d");
    EXPECT_TRUE(wait_until([&] {
        return read_file(".gtk-bookmarks") == "sftp://example.org/srv Server\n" + uri("work") + "\n";
    })) << read_file(".gtk-bookmarks");

    // Each new file is followed, though the one that was watched is gone.
    replace_bookmarks(uri("one") + "\n");
    EXPECT_TRUE(keys_lead_to(window, "ctrl+1", "one")) << window.title();
    replace_bookmarks(uri("two") + "\n");
    EXPECT_TRUE(keys_lead_to(window, "ctrl+1", "two")) << window.title();
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("two") + "\n");

    window.close();
    EXPECT_EQ(program->wait(), 0);
}

TEST_F(GettingAround, AltUpAndAltDownWalkThePathBarAndControlVStillPastesIntoTheShownFolder)
{
    make_folder("top/middle/bottom");
    write_file("source/a.txt", "alpha");
    write_file(".config/Korvel/korvelrc",
               "[Configuration]\nShowButtonsLocationBar=TRUE\nShowEntryLocationBar=FALSE\n");
    const ScreenWindow window = start_on_folder(program, "top/middle/bottom");

    press_keys("alt+Up");
    ASSERT_TRUE(window.wait_for_title("middle - File Manager")) << window.title();
    press_keys("alt+Up");
    ASSERT_TRUE(window.wait_for_title("top - File Manager")) << window.title();
    // The deeper folders keep their buttons, so the way back down is there.
    press_keys("alt+Down");
    ASSERT_TRUE(window.wait_for_title("middle - File Manager")) << window.title();

    // Another program copies a file; the window pastes it where it stands.
    const std::string offered = write_file("offer", "copy\n" + uri("source/a.txt"));
    const Process peer(
        {"xclip", "-quiet", "-i", "-selection", "clipboard", "-t", "x-special/gnome-copied-files", offered});
    ASSERT_TRUE(wait_until([&] {
        return run_command({"xclip", "-o", "-selection", "clipboard", "-t", "x-special/gnome-copied-files"})
                   .output == read_file("offer");
    }));
    press_keys("ctrl+v");
    EXPECT_TRUE(wait_until([] { return read_file("top/middle/a.txt") == "alpha"; }));
    EXPECT_EQ(read_file("source/a.txt"), "alpha");

    window.close();
    EXPECT_EQ(program->wait(), 0);
}

TEST_F(GettingAround, TheTreeStandsOnTheShownFolderAndShowsAFolderMadeFromOutside)
{
    make_folder("alpha/inner");
    make_folder("beta");
    write_file(".config/Korvel/korvelrc", "[Configuration]\nLastSidePane=KorvelTreePane\n");
    const ScreenWindow window = start_on_folder(program, "alpha/inner");
    // A second window comes and goes; the tree that it shared with this one stays.
    const auto shown = [] {
        return split(trim(xdotool({"search", "--onlyvisible", "--name", "^inner - File Manager$"})), "\n");
    };
    press_keys("ctrl+n");
    std::string second;
    ASSERT_TRUE(wait_until([&] {
        for (const std::string& id : shown())
            if (id != window.id())
                second = id;
        return !second.empty();
    }));
    xdotool({"windowactivate", "--sync", second});
    press_keys("alt+F4");
    EXPECT_TRUE(wait_until([&] { return shown() == std::vector<std::string>{window.id()}; }));
    window.focus();
    // Made while the program runs, in a folder that the tree has not read yet.
    make_folder("beta/fresh");

    // Below the rows, a click gives the tree the focus. Its cursor stands on the shown folder, so the next
    // row is the folder after it; opening a row expands it too, and the new folder is its first row.
    click(window.point(60, 640));
    press_keys("Down Return");
    ASSERT_TRUE(window.wait_for_title("beta - File Manager")) << window.title();
    press_keys("Down Return");
    ASSERT_TRUE(window.wait_for_title("fresh - File Manager")) << window.title();

    window.close();
    EXPECT_EQ(program->wait(), 0);
}
