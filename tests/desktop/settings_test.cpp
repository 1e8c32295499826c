// What the program keeps of the user's settings across its runs and processes, seen in its windows and in its
// settings file: the view settings saved for folders, and the preferences changed in their own dialog.

#include "base/ref.h"
#include "base/text.h"
#include "support/program.h"
#include "support/wait.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>

#include <memory>
#include <tuple>

namespace {

const std::string settings_file = ".config/Korvel/korvelrc";

class Settings : public testing::Test {
protected:
    Settings() { start_display(); }

    // Starts the program on a folder and waits until its window has the focus.
    static std::unique_ptr<Program> start(const std::string& folder)
    {
        auto program = std::make_unique<Program>(std::vector<std::string>{home_path(folder)});
        ScreenWindow::find(path_basename(folder) + " - File Manager").focus();
        return program;
    }

    static void go_to(const ScreenWindow& window, const std::string& folder)
    {
        press_keys("ctrl+l");
        type_text(home_path(folder));
        press_keys("Return");
        ASSERT_TRUE(window.wait_for_title(path_basename(folder) + " - File Manager")) << window.title();
    }

    // The View menu's first items are "Reload", "Save folder settings" and "Save folder settings
    // recursively"; a menu opened with its key starts on the first.
    static void save_folder_settings(bool recursively)
    {
        press_keys(recursively ? "alt+v Down Down Return" : "alt+v Down Return");
    }

    // Closes the window and expects a clean end.
    static void close(std::unique_ptr<Program> program, const ScreenWindow& window)
    {
        window.close();
        EXPECT_EQ(program->wait(), 0);
    }

    // The settings file, less what the detailed list keeps of its columns' widths: they follow the window.
    static std::string global_settings()
    {
        std::string text = read_file(settings_file);
        const size_t widths = text.find("LastDetailsViewColumnWidths=");
        return widths == std::string::npos ? text : text.erase(widths, text.find('\n', widths) - widths);
    }

    // The name of the file that the view selects with the key, as its rename dialog tells it.
    static std::string selected_by(const std::string& keys)
    {
        press_keys(keys + " F2");
        std::string title;
        EXPECT_TRUE(wait_until([&] {
            title = xdotool({"search", "--onlyvisible", "--name", "^Rename \""});
            return !title.empty();
        }));
        title = xdotool({"getwindowname", title});
        press_keys("Escape");
        EXPECT_TRUE(wait_until([&] { return !ScreenWindow::is_shown(title); }));
        return title.substr(std::string("Rename \"").size(),
                            title.size() - std::string("Rename \"\"").size());
    }
};

// Whether the window's folder view has column headers, the mark of the detailed list: below the location
// bar, a band of rows almost wholly unlike the empty view further down.
bool shows_column_headers(const ScreenWindow& window)
{
    start_toolkit();
    settle();
    const GdkRectangle area = window.area();
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_get_from_drawable(
        nullptr, gdk_get_default_root_window(), nullptr, area.x, area.y, 0, 0, area.width, area.height));
    const auto pixel = [&](int x, int y) {
        const guchar* p = gdk_pixbuf_get_pixels(image.get()) + y * gdk_pixbuf_get_rowstride(image.get()) +
                          x * gdk_pixbuf_get_n_channels(image.get());
        return std::tuple(p[0], p[1], p[2]);
    };
    const auto empty = pixel(area.width - 30, area.height / 2);
    int band = 0;
    for (int y = 30; y < 150; ++y) {
        int unlike = 0;
        const int from = area.width / 3, to = area.width - 30;
        for (int x = from; x < to; ++x)
            unlike += pixel(x, y) != empty;
        band = unlike * 10 > (to - from) * 8 ? band + 1 : 0;
        if (band >= 15)
            return true;
    }
    return false;
}

} // namespace

TEST_F(Settings, SavedFolderSettingsReturnAfterARestartAndLeaveTheGlobalOnesAlone)
{
    for (const char* folder : {"plain", "plain/child", "tree", "tree/sub/deep"})
        write_file(std::string(folder) + "/a.txt", "a");
    {
        auto program = start("plain");
        const ScreenWindow window = ScreenWindow::find("plain - File Manager");
        window.place({200, 150, 700, 500});
        press_keys("ctrl+alt+d");
        ASSERT_TRUE(wait_until([&] { return shows_column_headers(window); }));
        save_folder_settings(false);

        go_to(window, "tree");
        window.place({100, 100, 900, 700});
        ASSERT_TRUE(wait_until(
            [] { return read_file(settings_file).find("LastWindowWidth=900\n") != std::string::npos; }));
        std::string expected = global_settings();
        save_folder_settings(true);
        // The view chosen afterwards is the one that new folders get, and nothing else has changed.
        press_keys("ctrl+alt+i");
        ASSERT_TRUE(wait_until(
            [] { return read_file(settings_file).find("LastView=KorvelIconView\n") != std::string::npos; }));
        const std::string last_view = "LastView=KorvelDetailsView\n";
        ASSERT_NE(expected.find(last_view), std::string::npos);
        EXPECT_EQ(global_settings(),
                  expected.replace(expected.find(last_view), last_view.size(), "LastView=KorvelIconView\n"));
        EXPECT_FALSE(shows_column_headers(window));
        close(std::move(program), window);
    }
    const std::string global = global_settings();

    // A folder below the one saved recursively has its view, and a change of view there stays its own.
    {
        auto program = start("tree/sub/deep");
        const ScreenWindow window = ScreenWindow::find("deep - File Manager");
        EXPECT_TRUE(wait_until([&] { return shows_column_headers(window); }));
        EXPECT_EQ(window.area().width, 900);
        save_screenshot("folder-settings-inherited");
        press_keys("ctrl+alt+t");
        EXPECT_TRUE(wait_until([&] { return !shows_column_headers(window); }));
        close(std::move(program), window);
    }
    EXPECT_EQ(global_settings(), global);

    // A folder saved alone has its view and its size again, and its subfolders have neither.
    {
        auto program = start("plain");
        const ScreenWindow window = ScreenWindow::find("plain - File Manager");
        EXPECT_TRUE(wait_until([&] { return shows_column_headers(window); }));
        const GdkRectangle area = window.area();
        EXPECT_EQ(area.width, 700);
        EXPECT_EQ(area.height, 500);
        go_to(window, "plain/child");
        EXPECT_TRUE(wait_until([&] { return !shows_column_headers(window); }));
        close(std::move(program), window);
    }
    EXPECT_EQ(global_settings(), global);
}

TEST_F(Settings, TheSettingsOptionShowsThePreferencesAloneAndTheirChangesReachTheFileAndARunningWindow)
{
    make_folder("work/zeta");
    write_file("work/alpha.txt");
    auto browser = start("work");
    const ScreenWindow window = ScreenWindow::find("work - File Manager");
    window.place({100, 100, 900, 700});
    window.focus();
    EXPECT_EQ(selected_by("End"), "alpha.txt");

    Program settings({"--settings"});
    const ScreenWindow preferences = ScreenWindow::find("File Manager Preferences");
    EXPECT_EQ(xdotool({"search", "--onlyvisible", "--pid", std::to_string(settings.pid())}),
              preferences.id());
    preferences.focus();
    // Each page in turn, and back to the first.
    save_screenshot("preferences-display");
    for (const char* page : {"side-pane", "behavior", "advanced"}) {
        press_keys("ctrl+Page_Down");
        save_screenshot(std::string("preferences-") + page);
    }
    press_keys("ctrl+Page_Up ctrl+Page_Up ctrl+Page_Up");
    // Its key is shared with the date format's, so it takes the focus first and the space bar ticks it.
    press_keys("alt+f space");
    EXPECT_TRUE(wait_until(
        [] { return read_file(settings_file).find("MiscFoldersFirst=FALSE\n") != std::string::npos; }));

    // The running window sorts its folder anew: the folder no longer comes first.
    window.focus();
    EXPECT_TRUE(wait_until([] { return selected_by("End") == "zeta"; }));
    preferences.close();
    EXPECT_EQ(settings.wait(), 0);
    close(std::move(browser), window);
}
