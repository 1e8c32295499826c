// Looking around folders in the real program's window, with the keyboard, as its user does.

#include "base/ref.h"
#include "base/text.h"
#include "support/program.h"
#include "support/wait.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>

#include <filesystem>

using testing::HasSubstr;

namespace {

// Gives each test a display and the same tree: top/middle/shown, holding the folder album, thirty
// text files and one picture. The program is not started here; a test does that through
// start_on_folder and ends it with close.
class Browsing : public testing::Test {
protected:
    Browsing()
    {
        start_display();
        make_folder("top/middle/shown/album");
        for (int i = 0; i < 30; ++i)
            write_file(strprintf("top/middle/shown/file-%02d.txt", i), "x");
        const Ref<GdkPixbuf> picture = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 300, 200));
        gdk_pixbuf_fill(picture.get(), 0x3070c0ff);
        gdk_pixbuf_save(picture.get(), write_file("top/middle/shown/picture.png").c_str(), "png", nullptr,
                        nullptr);
    }

    // The windows that the program shows.
    int shown_windows()
    {
        const std::string found =
            xdotool({"search", "--onlyvisible", "--pid", std::to_string(program->pid())});
        // No match gives empty output, which is counted as zero on its own; otherwise there is one
        // id per line.
        return found.empty() ? 0 : int(split(trim(found), "\n").size());
    }

    // Closes the window and expects a clean end.
    void close(const ScreenWindow& window)
    {
        // Closing the last window is what ends the program, so call this with no other window
        // open.
        window.close();
        EXPECT_EQ(program->wait(), 0);
    }

    std::optional<Program> program;
};

} // namespace

TEST_F(Browsing, KeysEnterFoldersAndMoveThroughTheHistory)
{
    const ScreenWindow window = start_on_folder(program, "top/middle/shown");
    // The order matters, since each step starts where the one before ended. BackSpace goes to the
    // parent and adds to the history: album, shown, middle. Two alt+Left then go back through
    // shown to album, alt+Right returns to shown, and alt+Up goes to its parent, middle.
    const struct {
        const char* keys;
        const char* title;
    } steps[] = {
        {"Home Return", "album - File Manager"}, {"BackSpace", "shown - File Manager"},
        {"BackSpace", "middle - File Manager"},  {"alt+Left", "shown - File Manager"},
        {"alt+Left", "album - File Manager"},    {"alt+Right", "shown - File Manager"},
        {"alt+Up", "middle - File Manager"},
    };
    for (const auto& step : steps) {
        press_keys(step.keys);
        EXPECT_TRUE(window.wait_for_title(step.title)) << step.keys << " gave " << window.title();
    }
    close(window);
}

TEST_F(Browsing, ControlLGoesToATypedFolderWithCompletion)
{
    const ScreenWindow window = start_on_folder(program, "top");
    press_keys("ctrl+l");
    // The entry completes the folder's name inline, and the slash after it.
    type_text(home_path("top/mid"));
    // End moves the cursor past the completed text, so that typing goes on after it and does not
    // overwrite it.
    press_keys("End");
    type_text("sh");
    press_keys("Return");
    EXPECT_TRUE(window.wait_for_title("shown - File Manager")) << window.title();
    close(window);
}

TEST_F(Browsing, EachViewKeyShowsItsViewAndTheSettingsFileKeepsIt)
{
    const std::string settings = home_path(".config/Korvel/korvelrc");
    const ScreenWindow window = start_on_folder(program, "top/middle/shown");
    for (const auto& [keys, view] :
         {std::pair{"ctrl+alt+d", "KorvelDetailsView"}, std::pair{"ctrl+alt+l", "KorvelCompactView"},
          std::pair{"ctrl+alt+t", "KorvelThumbnailsView"}, std::pair{"ctrl+alt+i", "KorvelIconView"}}) {
        press_keys(keys);
        // The file is read again at each poll because the program may write it some time after the
        // key. The four views differ, so a value left by the previous pass cannot match.
        EXPECT_TRUE(wait_until([&] {
            return read_file(settings).find(std::string("LastView=") + view) != std::string::npos;
        })) << keys
            << ": " << read_file(settings);
        save_screenshot(std::string("browsing-") + view);
    }
    close(window);
}

TEST_F(Browsing, DeletingTheShownFolderAndItsParentMovesUpWithoutADialog)
{
    const ScreenWindow window = start_on_folder(program, "top/middle/shown");
    // The parent has been seen, as the user who came down through it would have.
    press_keys("BackSpace");
    ASSERT_TRUE(window.wait_for_title("middle - File Manager"));
    press_keys("alt+Left");
    ASSERT_TRUE(window.wait_for_title("shown - File Manager"));

    // Both shown and middle go, so the nearest folder left is top. One visible window afterwards
    // means that no error dialog came up.
    std::filesystem::remove_all(home_path("top/middle"));
    EXPECT_TRUE(window.wait_for_title("top - File Manager")) << window.title();
    EXPECT_EQ(shown_windows(), 1);
    close(window);
}
