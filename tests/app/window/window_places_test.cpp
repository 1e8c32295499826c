// The window's saved folder settings, its size, the desktop window and the places of the "Go" menu.

#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/core/operations/application.h"
#include "app/core/prompts_fixture.h"
#include "app/core/startup.h"
#include "app/views/details_view.h"
#include "app/views/icon_view.h"
#include "app/window/window.h"
#include "app/window/window_private.h"
#include "base/property.h"
#include "base/text.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Opens real windows on a small tree in the test's home folder: top, top/sub, top/sub/deeper and
// top/file.txt. The helpers act on the window opened last, while the list keeps the earlier ones
// for the destructor.
class WindowPlaces : public ModelTest {
protected:
    WindowPlaces()
    {
        start_toolkit();
        korvel_g_value_register_transforms();
        korvel_application_set_openers(
            {.browser_window = korvel_window_new, .show_folder = korvel_window_show_folder});
        preferences = korvel_preferences_get();
        make_folder("top/sub/deeper");
        write_file("top/file.txt", "x");
    }
    // This body runs before the members and the base fixture go away, so the windows are destroyed
    // while the preferences reference is still held.
    ~WindowPlaces() override
    {
        for (GtkWidget* window : windows)
            gtk_widget_destroy(window);
    }

    // Makes a further window and turns the helpers to it, without closing the one before. The
    // window gets its folder before it is shown on the screen.
    GtkWidget* open(const std::string& path)
    {
        window = korvel_window_new(nullptr, "test");
        windows.push_back(window);
        korvel_window_show_folder(window, file_of(home_path(path)).get());
        show_and_focus(window);
        return window;
    }

    KorvelWindow::State& state() { return KORVEL_WINDOW(window)->state; }
    GtkAction* action(const char* name) { return korvel_window_action(KORVEL_WINDOW(window), name); }
    std::string shown()
    {
        return korvel_vfs_path_dup_string(
            korvel_file_get_path(korvel_window_get_current_directory(KORVEL_WINDOW(window))));
    }
    // Gives nullopt when the folder has no value for the key, which is how the tests tell a folder
    // that was saved from one that was left alone.
    std::optional<std::string> saved(const std::string& path, KorvelMetafileKey key)
    {
        return korvel_file_get_metadata(file_of(home_path(path)).get(), key, nullptr);
    }
    std::pair<int, int> size()
    {
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(window), &width, &height);
        return {width, height};
    }
    // What the preferences hold for later windows. It lags behind size(), because a timer stores
    // the new size some time after a resize.
    std::pair<int, int> remembered_size()
    {
        return {get_property<int>(preferences.get(), "last-window-width"),
                get_property<int>(preferences.get(), "last-window-height")};
    }

    Ref<KorvelPreferences> preferences;
    GtkWidget* window = nullptr;
    std::vector<GtkWidget*> windows;
};

} // namespace

// The text reads as x, y, width and height: "10x20,300x400" means position 10, 20 and a size of
// 300 by 400. A position may be negative; a missing number, or text after the fourth one, gives
// nothing at all.
TEST(WindowGeometry, ReadsFourNumbersOrNothing)
{
    const struct {
        const char* text;
        std::optional<std::array<int, 4>> geometry;
    } cases[] = {
        {"10x20,300x400", std::array{10, 20, 300, 400}},
        {"-5x0,1x1", std::array{-5, 0, 1, 1}},
        {"10x20,300", std::nullopt},
        {"10x20,300x400 and more", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, geometry] : cases) {
        const std::optional<KorvelWindowGeometry> read = korvel_window_parse_geometry(text);
        // Stopping here on a mismatch keeps `*geometry` below from being read while it is empty.
        ASSERT_EQ(read.has_value(), geometry.has_value()) << text;
        if (read) {
            // The extra parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((std::array{read->x, read->y, read->width, read->height}), *geometry) << text;
        }
    }
}

TEST_F(WindowPlaces, SavedSettingsComeBackAndOnlyTheFolderItselfKeepsItsPlace)
{
    open("top");
    press_keys("ctrl+alt+d ctrl+plus");
    ASSERT_TRUE(wait_until([&] { return state().view && KORVEL_IS_DETAILS_VIEW(state().view); }));
    // The recursive save reaches top/sub/deeper with the view type but stores no window geometry,
    // not even for top itself. The plain save further down does store the geometry, for top alone.
    gtk_action_activate(action("save-folder-settings-recursively"));
    EXPECT_EQ(saved("top", KORVEL_METAFILE_KEY_VIEW_TYPE), "KorvelDetailsView");
    EXPECT_EQ(saved("top/sub/deeper", KORVEL_METAFILE_KEY_VIEW_TYPE), "KorvelDetailsView");
    EXPECT_EQ(saved("top", KORVEL_METAFILE_KEY_WINDOW_GEOMETRY), std::nullopt);

    gtk_action_activate(action("save-folder-settings"));
    const std::optional<std::string> geometry = saved("top", KORVEL_METAFILE_KEY_WINDOW_GEOMETRY);
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(korvel_window_parse_geometry(*geometry)) << *geometry;
    EXPECT_EQ(saved("top/sub", KORVEL_METAFILE_KEY_WINDOW_GEOMETRY), std::nullopt);

    // Another window on the folder takes its view, zoom and size.
    const int zoom = korvel_window_get_zoom_level(KORVEL_WINDOW(window));
    // Taken before open() makes `window` the new one, for size() would then measure that.
    const auto old_size = size();
    open("top");
    EXPECT_TRUE(KORVEL_IS_DETAILS_VIEW(state().view));
    EXPECT_EQ(korvel_window_get_zoom_level(KORVEL_WINDOW(window)), zoom);
    EXPECT_EQ(size(), old_size);
}

TEST_F(WindowPlaces, TheSizeIsRememberedUnlessTheFolderHasItsOwnOrTheWindowIsMaximized)
{
    g_object_set(preferences.get(), "last-window-width", 500, "last-window-height", 350, nullptr);
    open("top");
    EXPECT_EQ(size(), std::pair(500, 350));
    gtk_window_resize(GTK_WINDOW(window), 620, 410);
    ASSERT_TRUE(wait_until([&] { return remembered_size() == std::pair(620, 410); }));

    // A size change starts the timer; once it has run, the maximized size has not been stored.
    gtk_window_maximize(GTK_WINDOW(window));
    // Waiting for the larger width as well matters: a timer that is not pending could also mean
    // that the new size has not arrived yet and the timer has still to start.
    ASSERT_TRUE(wait_until([&] { return size().first > 620 && !state().geometry_timer.pending(); }));
    EXPECT_EQ(remembered_size(), std::pair(620, 410));
    gtk_window_unmaximize(GTK_WINDOW(window));

    // A folder's own place is never overwritten by resizing.
    korvel_file_set_metadata(file_of(home_path("top/sub")).get(), KORVEL_METAFILE_KEY_WINDOW_GEOMETRY,
                             "0x0,450x300", "", KORVEL_METAFILE_SCOPE_SELF);
    open("top/sub");
    ASSERT_TRUE(wait_until([&] { return size() == std::pair(450, 300); }));
    gtk_window_resize(GTK_WINDOW(window), 700, 500);
    ASSERT_TRUE(
        wait_until([&] { return size() == std::pair(700, 500) && !state().geometry_timer.pending(); }));
    // Still the size from the first window: 450 by 300 came from the folder's metadata and 700 by
    // 500 from the resize, and neither was stored.
    EXPECT_EQ(remembered_size(), std::pair(620, 410));
}

TEST_F(WindowPlaces, HomeTrashAndStandardFoldersAreOpenedFromTheGoMenu)
{
    write_file(".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    // GLib caches the special folders, so the file just written counts only after a reload.
    g_reload_user_special_dirs_cache();
    g_object_set(preferences.get(), "misc-show-about-templates", FALSE, nullptr);
    open("top/sub");
    // Tunes has not been made yet, and the item is hidden; activating the action from code still
    // works below.
    EXPECT_FALSE(gtk_action_get_visible(action("open-music")));

    gtk_action_activate(action("open-home"));
    EXPECT_EQ(shown(), home_path());
    gtk_action_activate(action("open-trash"));
    EXPECT_EQ(korvel_file_dup_uri(korvel_window_get_current_directory(KORVEL_WINDOW(window))), "trash:///");
    // A standard folder that is missing is made when it is opened.
    gtk_action_activate(action("open-music"));
    EXPECT_EQ(shown(), home_path("Tunes"));
}

TEST_F(WindowPlaces, OpeningTemplatesExplainsThemUntilToldNotTo)
{
    open("top");
    std::vector<std::string> texts;
    // Installed before the action runs, because the dialog is answered while gtk_action_activate
    // is still running. The handler writes to `texts`, which therefore has to be declared first
    // and outlive the script.
    const DialogScript script({[&](GtkWindow* dialog) {
        texts = label_texts(GTK_WIDGET(dialog));
        gtk_button_clicked(find_button(GTK_WIDGET(dialog), "Do not display this message again"));
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }});
    gtk_action_activate(action("open-templates"));
    EXPECT_EQ(shown(), home_path("Templates"));
    EXPECT_THAT(texts, testing::Contains(HasSubstr("will appear in the \"Create Document\" menu")));
    EXPECT_FALSE(get_property<gboolean>(preferences.get(), "misc-show-about-templates"));
}

TEST_F(WindowPlaces, ControlDBookmarksTheFolderAndControlOneOpensIt)
{
    // Gives read_file below a file to read before the first bookmark is stored.
    write_file(".gtk-bookmarks", "");
    open("top/sub");
    press_keys("ctrl+d");
    ASSERT_TRUE(wait_until(
        [&] { return read_file(home_path(".gtk-bookmarks")).find("/top/sub") != std::string::npos; }));
    // Leaving the folder first makes ctrl+1 prove something: it has to bring the window back to
    // top/sub.
    gtk_action_activate(action("open-home"));
    ASSERT_EQ(shown(), home_path());
    press_keys("ctrl+1");
    ASSERT_TRUE(wait_until([&] { return shown() == home_path("top/sub"); }));
}

TEST_F(WindowPlaces, TheDesktopWindowCoversTheScreenWithoutAMenuBar)
{
    // The next window made takes this flag and becomes the desktop, so the flag is set before
    // open().
    korvel_desktop_mode_flag = true;
    open("top");
    EXPECT_TRUE(get_property<gboolean>(window, "desktop-window"));
    EXPECT_EQ(gtk_window_get_type_hint(GTK_WINDOW(window)), GDK_WINDOW_TYPE_HINT_DESKTOP);
    ASSERT_TRUE(wait_until([&] { return size() == std::pair(screen_width, screen_height); }));
    EXPECT_TRUE(find_widgets(window, GTK_TYPE_MENU_BAR).empty());
    EXPECT_TRUE(KORVEL_IS_ICON_VIEW(state().view));
    // Only the first window after start-up is the desktop.
    open("top");
    EXPECT_FALSE(get_property<gboolean>(window, "desktop-window"));
}

TEST_F(WindowPlaces, AWindowWhoseFirstFolderWasRefusedOffersNoNewWindowOrParent)
{
    // No folder gets shown in this window, so its current directory stays null. `window` is still
    // set, because action() looks there.
    window = korvel_window_new(nullptr, "test");
    windows.push_back(window);
    const DialogScript refused(
        {[](GtkWindow* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE); }});
    korvel_window_show_folder(window, file_of(home_path("top/file.txt")).get());
    EXPECT_EQ(korvel_window_get_current_directory(KORVEL_WINDOW(window)), nullptr);
    EXPECT_FALSE(gtk_action_get_sensitive(action("open-new-window")));
    EXPECT_FALSE(gtk_action_get_sensitive(action("open-parent")));
}
