// What the command line asks of the running program, seen from outside: which window opens, what ends
// the program, and what it says when a name cannot be opened.

#include "support/program.h"
#include "support/wait.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class CommandLine : public testing::Test {
protected:
    CommandLine() { start_display(); }
};

} // namespace

TEST_F(CommandLine, EachNamedFolderOpensInAWindowAndTheLastToCloseEndsTheProgram)
{
    make_folder("work/sub");
    make_folder("other");
    {
        // With no names, the program opens its working directory.
        Program program({}, home_path("work"));
        ScreenWindow::find("work - File Manager").close();
        EXPECT_EQ(program.wait(), 0);
    }
    // The first name is relative to the working directory given here and the second is a URI; both
    // have to open.
    Program program({"sub", "file://" + home_path("other")}, home_path("work"));
    const ScreenWindow sub = ScreenWindow::find("sub - File Manager");
    const ScreenWindow other = ScreenWindow::find("other - File Manager");
    sub.close();
    // Waiting until the window is gone makes the next check show that the program outlived it.
    EXPECT_TRUE(wait_until([] { return !ScreenWindow::is_shown("sub - File Manager"); }));
    EXPECT_TRUE(program.running());
    other.close();
    EXPECT_EQ(program.wait(), 0);
    // The keyboard accelerators are kept for the next start.
    EXPECT_THAT(read_file(".config/Korvel/accels.scm"), HasSubstr("(gtk_accel_path"));
}

TEST_F(CommandLine, SettingsOpensOnlyThePreferencesAndEndsWithThem)
{
    write_file("work/a.txt");
    Program program({"--settings", "a.txt"}, home_path("work"));
    const ScreenWindow preferences = ScreenWindow::find("File Manager Preferences");
    // The file a.txt was named too, yet no renamer may open for it. The check waits for the
    // preferences window, so the command line has taken effect by then.
    EXPECT_FALSE(ScreenWindow::is_shown("Bulk Rename - Rename Multiple Files"));
    preferences.close();
    EXPECT_EQ(program.wait(), 0);
}

TEST_F(CommandLine, DaemonAloneOpensNothingAndEndsAtOnce)
{
    Program program({"--daemon"});
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(program.errors(), "");
}

TEST_F(CommandLine, BulkRenameWithoutNamesOpensAnEmptyRenamer)
{
    // The title tells the two options apart. Each pass starts and ends its own program, and a
    // wrong exit status is reported with its option.
    for (const auto& [option, title] : {std::pair{"-B", "Bulk Rename - Rename Multiple Files"},
                                        std::pair{"--bulk-rename-native", "Rename Multiple Files"}}) {
        Program program({option});
        ScreenWindow::find(title).close();
        EXPECT_EQ(program.wait(), 0) << option;
    }
}

TEST_F(CommandLine, ANameThatDoesNotExistIsShownAndEndsTheStartWithStatusOne)
{
    make_folder("work");
    Program program({"missing"}, home_path("work"));
    // The error dialog, the one window that it shows, takes the focus.
    ASSERT_TRUE(wait_until([&] {
        // xdotool prints one id per line, so this can equal the focused window's id only when
        // exactly one window is visible. A Return sent before the dialog has the focus would miss
        // it.
        const std::string shown =
            xdotool({"search", "--onlyvisible", "--pid", std::to_string(program.pid())});
        return !shown.empty() && xdotool({"getwindowfocus"}) == shown;
    }));
    press_keys("Return");
    EXPECT_EQ(program.wait(), 1);
    EXPECT_THAT(program.errors(),
                HasSubstr("Korvel: Failed to open \"missing\": No such file or directory\n"));
}

TEST_F(CommandLine, DesktopOpensADesktopWindowAsLargeAsTheScreenAndOnlyOnce)
{
    make_folder("Desktop");
    make_folder("other");
    Program program({"--desktop", home_path("Desktop"), home_path("other")});
    const ScreenWindow desktop = ScreenWindow::find("Desktop - File Manager");
    const ScreenWindow other = ScreenWindow::find("other - File Manager");
    // Reads the property from the X server through xprop, so the check sees the type that a window
    // manager would see.
    const auto type_of = [](const ScreenWindow& window) {
        return run_command({"xprop", "-id", window.id(), "_NET_WM_WINDOW_TYPE"}).output;
    };
    EXPECT_THAT(type_of(desktop), HasSubstr("_NET_WM_WINDOW_TYPE_DESKTOP"));
    // The window may reach its full size some time after it appears, so its area is read anew
    // until it matches the screen.
    EXPECT_TRUE(wait_until([&] {
        const GdkRectangle area = desktop.area();
        return area.width == screen_width && area.height == screen_height;
    }));
    EXPECT_THAT(type_of(other), testing::Not(HasSubstr("_NET_WM_WINDOW_TYPE_DESKTOP")));
    // The desktop stays when the other windows go.
    other.close();
    EXPECT_TRUE(wait_until([] { return !ScreenWindow::is_shown("other - File Manager"); }));
    // The test stops with the program still running, so unlike the others here it has no exit
    // status to check.
    EXPECT_TRUE(program.running());
}
