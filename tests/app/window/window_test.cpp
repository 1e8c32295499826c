/*
 * Drives whole browser windows with key presses, actions and properties, and checks what results
 * in the window, its view, its side pane and the preferences. The fixture puts 80 files and one
 * folder into top/middle/shown, and open() makes a window, shows a folder in it and waits until
 * the view lists something. Much of the work happens in the main loop, so tests often wait for a
 * condition instead of reading it once. Preferences that steer a new window have to be set before
 * open(), and a dialog script has to be in place before the step that raises the dialog.
 */
#include "app/window/window.h"

#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/core/operations/application.h"
#include "app/core/prompts_fixture.h"
#include "app/core/startup.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/views/compact_view.h"
#include "app/views/details_view.h"
#include "app/views/icon_view.h"
#include "app/views/thumbnails_view.h"
#include "app/window/location/location_buttons.h"
#include "app/window/location/location_dialog.h"
#include "app/window/location/location_entry.h"
#include "app/window/location/path_entry.h"
#include "app/window/side_panes/shortcuts_pane.h"
#include "app/window/side_panes/tree_pane.h"
#include "app/window/window_private.h"
#include "base/list.h"
#include "base/property.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "plugins/custom_actions/module.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// `window` is the one that the helpers look at, by default the window opened last; `windows` lists
// those that the destructor still has to destroy. A test that closes a listed window itself must
// clear the list, or the destructor would destroy that window a second time.
class Window : public ModelTest {
protected:
    Window()
    {
        start_toolkit();
        korvel_g_value_register_transforms();
        korvel_application_set_openers(
            {.browser_window = korvel_window_new, .show_folder = korvel_window_show_folder});
        preferences = korvel_preferences_get();
        make_folder("top/middle/shown/album");
        // Two digits make the order of the names as text the same as their order as numbers, which
        // the comparisons in view_shows() and scroll_to() depend on.
        for (int i = 0; i < 80; ++i)
            write_file(strprintf("top/middle/shown/file-%02d.txt", i), "x");
    }
    ~Window() override
    {
        for (GtkWidget* window : windows)
            gtk_widget_destroy(window);
    }

    // Makes a window as the application does, shows the folder in it, and waits until the view shows it.
    GtkWidget* open(const std::string& path)
    {
        window = korvel_window_new(nullptr, "test");
        windows.push_back(window);
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        korvel_window_show_folder(window, file_of(home_path(path)).get());
        show_and_focus(window);
        // The folder needs at least one visible entry: an empty folder leaves the range empty and
        // fails here once the wait runs out.
        EXPECT_TRUE(view_shows_files());
        return window;
    }

    KorvelWindow* self() { return KORVEL_WINDOW(window); }
    KorvelWindow::State& state() { return self()->state; }

    KorvelFile* current() { return korvel_window_get_current_directory(self()); }
    std::string shown() { return korvel_vfs_path_dup_string(korvel_file_get_path(current())); }
    std::string title() { return gtk_window_get_title(GTK_WINDOW(window)); }
    GtkAction* action(const char* name) { return korvel_window_action(self(), name); }
    bool active(const char* name) { return gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(action(name))); }
    // G_TYPE_NONE stands for a window without a view, so a wait can go on comparing types even
    // while there is none.
    GType view_type() { return state().view ? G_OBJECT_TYPE(state().view) : G_TYPE_NONE; }
    int view_flags() { return get_property<int>(state().view, "view-flags"); }

    std::string preference(const char* name) { return get_property<std::string>(preferences.get(), name); }
    void set_preference(const char* name, const char* value)
    {
        g_object_set(preferences.get(), name, value, nullptr);
    }
    // A string literal still picks the overload above, because turning it into const char* ranks
    // better than turning it into bool.
    void set_preference(const char* name, bool value)
    {
        g_object_set(preferences.get(), name, gboolean(value), nullptr);
    }

    // The names of the first and the last file that the view shows, once it shows any.
    std::pair<std::string, std::string> visible_range()
    {
        // The call fills these two references, and the names are copied into strings before the
        // references are released.
        Ref<KorvelFile> first;
        Ref<KorvelFile> last;
        // A window without a view and a view without visible files both give two empty strings,
        // which the waits read as "not yet".
        if (!state().view || !korvel_view_get_visible_range(KORVEL_VIEW(state().view), &first, &last))
            return {};
        return {korvel_file_get_display_name(first.get()), korvel_file_get_display_name(last.get())};
    }
    [[nodiscard]] bool view_shows_files()
    {
        return wait_until([&] { return !visible_range().first.empty(); });
    }
    // True once `name` lies between the first and the last name on show. With file-50.txt to
    // file-70.txt visible, file-60.txt passes and album does not. The names are compared as text,
    // so this holds only while the view sorts them upwards by name.
    [[nodiscard]] bool view_shows(const std::string& name,
                                  std::chrono::milliseconds deadline = std::chrono::seconds(30))
    {
        return wait_until(
            [&] {
                const auto [first, last] = visible_range();
                return !first.empty() && first <= name && name <= last;
            },
            deadline);
    }
    void scroll_to(const std::string& name)
    {
        korvel_window_scroll_to_file(self(), file_of(home_path("top/middle/shown/" + name)).get(), false,
                                     true, 0, 0);
        // Compared as text, album and file-00.txt to file-29.txt come before "file-3", and
        // file-30.txt and later ones after it. The wait therefore ends once the view starts at
        // file-30.txt or beyond. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(wait_until([&] { return visible_range().first > "file-3"; })) << visible_range().first;
    }

    // Whether the widget sits somewhere below `ancestor`.
    static bool inside(GtkWidget* widget, GtkWidget* ancestor)
    {
        return widget && ancestor && gtk_widget_is_ancestor(widget, ancestor);
    }

    // Runs `act` and answers the dialogs that it opens by closing them; returns the texts that they showed.
    std::vector<std::string> dialog_texts(const std::function<void()>& act)
    {
        // The script lasts until `act` has returned, so `act` must itself wait for whatever may
        // raise the dialog. An empty result means that no dialog with labels was answered in that
        // time.
        std::vector<std::string> texts;
        DialogScript script({[&](GtkWindow* dialog) {
            texts = label_texts(GTK_WIDGET(dialog));
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
        }});
        act();
        return texts;
    }

    Ref<KorvelPreferences> preferences;
    GtkWidget* window = nullptr;
    std::vector<GtkWidget*> windows;
};

// ---- Moving between folders

TEST_F(Window, KeysMoveBetweenFoldersAndTheTitleFollows)
{
    open("top/middle/shown");
    EXPECT_EQ(title(), "shown - File Manager");
    EXPECT_TRUE(gtk_window_get_icon(GTK_WINDOW(window)));

    // Each step starts from the folder that the step before reached, so their order matters.
    // BackSpace and alt+Up go to the parent, while alt+Left and alt+Right walk the history: after
    // shown, album, shown and middle, alt+Left gives shown and alt+Right gives middle again.
    const struct {
        const char* keys;
        const char* folder;
    } steps[] = {
        {"Home Return", "top/middle/shown/album"},
        {"BackSpace", "top/middle/shown"},
        {"BackSpace", "top/middle"},
        {"alt+Left", "top/middle/shown"},
        {"alt+Right", "top/middle"},
        {"alt+Up", "top"},
        {"alt+Left", "top/middle"},
    };
    for (const auto& step : steps) {
        press_keys(step.keys);
        EXPECT_TRUE(wait_until([&] { return shown() == home_path(step.folder); }))
            << step.keys << " gave " << shown();
    }
    EXPECT_EQ(title(), "middle - File Manager");
    // The parent of the root cannot be opened.
    korvel_window_set_current_directory(self(), file_of("/").get());
    EXPECT_FALSE(gtk_action_get_sensitive(action("open-parent")));
    EXPECT_FALSE(gtk_action_get_visible(action("open-parent-in-same-window")));
}

TEST_F(Window, EachFolderKeepsWhereItWasScrolledTo)
{
    open("top/middle/shown");
    scroll_to("file-60.txt");
    // The name at the top is what has to come back; where exactly file-60.txt sits in the view is
    // not fixed.
    const std::string first = visible_range().first;
    korvel_window_set_current_directory(self(), file_of(home_path("top/middle/shown/album")).get());
    // The album folder is empty, so an empty range proves that the view has left the old folder.
    // Without this wait the check after alt+Left could pass on the old contents.
    EXPECT_TRUE(wait_until([&] { return visible_range().first.empty(); }));
    press_keys("alt+Left");
    EXPECT_TRUE(view_shows(first)) << visible_range().first;
}

TEST_F(Window, DeletingTheFolderAndItsParentMovesUpWithoutADialog)
{
    // Listing the folders above gives their paths type hints, which outlive the folders.
    open("top");
    korvel_window_set_current_directory(self(), file_of(home_path("top/middle")).get());
    ASSERT_TRUE(view_shows("shown"));
    korvel_window_set_current_directory(self(), file_of(home_path("top/middle/shown")).get());
    ASSERT_TRUE(view_shows_files());

    const std::vector<std::string> texts = dialog_texts([&] {
        std::filesystem::remove_all(home_path("top/middle"));
        // The wait sits inside the callback because the window moves up only when the main loop
        // has learned of the deletion, and a dialog raised during that time has to reach the
        // script.
        EXPECT_TRUE(wait_until([&] { return shown() == home_path("top"); })) << shown();
    });
    EXPECT_THAT(texts, IsEmpty());
    EXPECT_EQ(title(), "top - File Manager");
}

TEST_F(Window, AFileIsRefusedAsAFolder)
{
    open("top/middle/shown");
    const Ref<KorvelFile> file = file_of(home_path("top/middle/shown/file-00.txt"));
    const std::vector<std::string> texts =
        dialog_texts([&] { korvel_window_set_current_directory(self(), file.get()); });
    EXPECT_THAT(texts,
                Contains(HasSubstr("Failed to open folder \"" + korvel_file_dup_uri(file.get()) + "\"")));
    EXPECT_EQ(shown(), home_path("top/middle/shown"));
}

TEST_F(Window, EmptyTrashShowsOnlyInTheTrashAndOnlyActsOnItems)
{
    open("top");
    EXPECT_FALSE(gtk_action_get_visible(action("empty-trash")));
    const Ref<KorvelFile> trash = file_of("trash:///");
    korvel_window_set_current_directory(self(), trash.get());
    EXPECT_TRUE(gtk_action_get_visible(action("empty-trash")));
    EXPECT_FALSE(gtk_action_get_sensitive(action("empty-trash")));
    EXPECT_EQ(title(), std::string(korvel_file_get_display_name(trash.get())) + " - File Manager");
}

// ---- Views

TEST_F(Window, EachViewKeyShowsItsViewWhereTheLastOneWas)
{
    open("top/middle/shown");
    ASSERT_EQ(view_type(), KORVEL_TYPE_ICON_VIEW);
    scroll_to("file-60.txt");
    // The flags are bits: 1 for the icon, 2 for the name, 4 for the metadata and 8 for the
    // thumbnail. So 3 is icon and name, and 15 is all four. The icon view comes last to show that
    // 15 does not carry over from the thumbnails view.
    const struct {
        const char* keys;
        GType type;
        const char* name;
        int flags;
    } switches[] = {
        {"ctrl+alt+d", KORVEL_TYPE_DETAILS_VIEW, "KorvelDetailsView", 3},
        {"ctrl+alt+l", KORVEL_TYPE_COMPACT_VIEW, "KorvelCompactView", 3},
        {"ctrl+alt+t", KORVEL_TYPE_THUMBNAILS_VIEW, "KorvelThumbnailsView", 15},
        {"ctrl+alt+i", KORVEL_TYPE_ICON_VIEW, "KorvelIconView", 3},
    };
    for (const auto& view : switches) {
        // Read anew in each round, as a view need not start at exactly the same file. The new view
        // only has to include the file that the old one began with.
        const std::string first = visible_range().first;
        press_keys(view.keys);
        ASSERT_TRUE(wait_until([&] { return view_type() == view.type; })) << view.keys;
        EXPECT_EQ(preference("last-view"), view.name);
        EXPECT_EQ(view_flags(), view.flags);
        EXPECT_EQ(active("show-thumbnail"), view.flags == 15);
        EXPECT_EQ(active("show-metadata"), view.flags == 15);
        EXPECT_TRUE(view_shows(first, std::chrono::seconds(3)))
            << view.name << " starts at " << visible_range().first << " for " << first;
    }
}

TEST_F(Window, TheViewFlagsNeverLoseBothIconsAndNames)
{
    open("top/middle/shown");
    // The flags start at 3. Hiding the icon leaves 2, and hiding the name too is refused. Metadata
    // adds 4 to make 6, and the icon returns for 7. Hiding the name then gives 5, and now hiding
    // the icon is refused.
    const struct {
        const char* toggle;
        bool active;
        int flags;
    } steps[] = {
        {"show-icon", false, 2}, {"show-name", false, 2}, {"show-metadata", true, 6},
        {"show-icon", true, 7},  {"show-name", false, 5}, {"show-icon", false, 5},
    };
    for (const auto& step : steps) {
        korvel_window_set_toggle(self(), step.toggle, step.active);
        EXPECT_EQ(view_flags(), step.flags) << step.toggle;
        EXPECT_EQ(active("show-icon"), bool(step.flags & 1));
        EXPECT_EQ(active("show-name"), bool(step.flags & 2));
    }
    // The view's own changes show in the toggles.
    g_object_set(state().view, "view-flags", 8 | 2, nullptr);
    EXPECT_FALSE(active("show-icon"));
    EXPECT_TRUE(active("show-thumbnail"));
    EXPECT_TRUE(active("show-name"));
}

TEST_F(Window, TheFolderOrThePreferencesChooseTheView)
{
    // A saved view type wins over the default view. A saved "void" leads to the last view, here
    // the thumbnails. With nothing saved the default view counts, and "void" there leads to the
    // last view as well. A saved name that gives no usable view, such as GtkWindow, ends in the
    // icon view.
    const struct {
        const char* saved;
        const char* default_view;
        GType type;
    } cases[] = {
        {"KorvelDetailsView", "KorvelCompactView", KORVEL_TYPE_DETAILS_VIEW},
        {"void", "KorvelCompactView", KORVEL_TYPE_THUMBNAILS_VIEW},
        {nullptr, "KorvelCompactView", KORVEL_TYPE_COMPACT_VIEW},
        {nullptr, "void", KORVEL_TYPE_THUMBNAILS_VIEW},
        {"NoSuchView", "void", KORVEL_TYPE_ICON_VIEW},
        {"KorvelStandardView", "void", KORVEL_TYPE_ICON_VIEW},
        {"GtkWindow", "void", KORVEL_TYPE_ICON_VIEW},
    };
    int count = 0;
    for (const auto& example : cases) {
        // Set again in every round, because showing a view can store it as the last one.
        set_preference("last-view", "KorvelThumbnailsView");
        set_preference("default-view", example.default_view);
        // A new folder for each case, so that metadata saved for one cannot reach the next.
        const Ref<KorvelFile> folder = file_of(make_folder(strprintf("chosen-%d", ++count)));
        if (example.saved)
            korvel_file_set_metadata(folder.get(), KORVEL_METAFILE_KEY_VIEW_TYPE, example.saved, nullptr,
                                     KORVEL_METAFILE_SCOPE_SELF);
        GtkWidget* opened = korvel_window_new(nullptr, "test");
        korvel_window_show_folder(opened, folder.get());
        KorvelWindow::State& chosen = KORVEL_WINDOW(opened)->state;
        EXPECT_EQ(G_OBJECT_TYPE(chosen.view), example.type) << example.saved << " " << example.default_view;
        // A saved value counts as used even when it names no usable view, as NoSuchView does.
        EXPECT_EQ(chosen.folder_settings_used, example.saved != nullptr);
        gtk_widget_destroy(opened);
    }
}

TEST_F(Window, AFolderWithSettingsOfItsOwnLeavesTheGlobalOnesAlone)
{
    const Ref<KorvelFile> folder = file_of(home_path("top/middle/shown"));
    korvel_file_set_metadata(folder.get(), KORVEL_METAFILE_KEY_VIEW_TYPE, "KorvelDetailsView", nullptr,
                             KORVEL_METAFILE_SCOPE_SELF);
    korvel_file_set_metadata(folder.get(), KORVEL_METAFILE_KEY_ZOOM_LEVEL, "96", nullptr,
                             KORVEL_METAFILE_SCOPE_SELF);
    korvel_file_set_metadata(folder.get(), KORVEL_METAFILE_KEY_VIEW_FLAGS, "7", nullptr,
                             KORVEL_METAFILE_SCOPE_SELF);
    // The same kind of view goes on from the folder before, which has no zoom of its own.
    set_preference("last-view", "KorvelDetailsView");
    open("top");
    // Kept to show that the widget is reused: the next folder asks for the same type of view, so
    // the pointer has to stay the same.
    GtkWidget* view = state().view;
    // The zoom remembered for details views must not move when a folder brings its own, so it is
    // compared afterwards.
    const int details_zoom = get_property<int>(preferences.get(), "last-details-view-zoom-level");
    korvel_window_set_current_directory(self(), folder.get());

    EXPECT_EQ(state().view, view);
    // The "96" saved for the folder reads back as this level, in the window and in the view alike.
    EXPECT_EQ(korvel_window_get_zoom_level(self()), KORVEL_ZOOM_LEVEL_LARGER);
    EXPECT_EQ(korvel_view_get_zoom_level(KORVEL_VIEW(view)), KORVEL_ZOOM_LEVEL_LARGER);
    EXPECT_EQ(get_property<int>(preferences.get(), "last-details-view-zoom-level"), details_zoom);

    // Once such a folder was shown, choosing a view is no longer remembered for all folders.
    press_keys("ctrl+alt+l");
    ASSERT_TRUE(wait_until([&] { return view_type() == KORVEL_TYPE_COMPACT_VIEW; }));
    // Still the folder's own flags of 7 in the new view, not the 3 that a compact view gets
    // elsewhere.
    EXPECT_EQ(view_flags(), 7);
    EXPECT_EQ(preference("last-view"), "KorvelDetailsView");
}

TEST_F(Window, SavedViewFlagsThatDoNotReadGiveTheDefault)
{
    // 7 and 15 are taken as they stand. 99 and -1 lie outside the four flag bits, and abc and 7x
    // are not numbers to the end, so those views get 3, the icon and the name.
    const struct {
        const char* saved;
        int flags;
    } cases[] = {{"7", 7}, {"15", 15}, {"abc", 3}, {"", 3}, {"99", 3}, {"-1", 3}, {"7x", 3}};
    int count = 0;
    for (const auto& example : cases) {
        const Ref<KorvelFile> folder = file_of(make_folder(strprintf("flags-%d", ++count)));
        korvel_file_set_metadata(folder.get(), KORVEL_METAFILE_KEY_VIEW_FLAGS, example.saved, "",
                                 KORVEL_METAFILE_SCOPE_SELF);
        GtkWidget* opened = korvel_window_new(nullptr, "test");
        korvel_window_show_folder(opened, folder.get());
        EXPECT_EQ(get_property<int>(KORVEL_WINDOW(opened)->state.view, "view-flags"), example.flags)
            << example.saved;
        gtk_widget_destroy(opened);
    }
}

TEST_F(Window, ZoomKeysStopAtTheEnds)
{
    open("top/middle/shown");
    // One step below the highest level, so a single key press reaches the end.
    korvel_window_set_zoom_level(self(), KORVEL_ZOOM_LEVEL_WAV3);
    press_keys("ctrl+KP_Add");
    EXPECT_EQ(korvel_window_get_zoom_level(self()), KORVEL_ZOOM_LEVEL_WAV4);
    EXPECT_FALSE(gtk_action_get_sensitive(action("zoom-in")));
    // Starts as TRUE, so that the FALSE checked below can only come from the signal.
    gboolean handled = TRUE;
    g_signal_emit_by_name(window, "zoom-in", &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(korvel_view_get_zoom_level(KORVEL_VIEW(state().view)), KORVEL_ZOOM_LEVEL_WAV4);

    // With Num Lock off, the zero key of the keypad sends KP_Insert, so the reset has to answer to
    // both.
    for (const char* reset : {"ctrl+KP_0", "ctrl+KP_Insert"}) {
        // Set again in each round, or the second reset would start at the normal level and prove
        // nothing.
        korvel_window_set_zoom_level(self(), KORVEL_ZOOM_LEVEL_SMALLEST);
        EXPECT_FALSE(gtk_action_get_sensitive(action("zoom-out")));
        press_keys(reset);
        EXPECT_EQ(korvel_window_get_zoom_level(self()), KORVEL_ZOOM_LEVEL_NORMAL) << reset;
    }
    press_keys("ctrl+minus");
    EXPECT_EQ(korvel_window_get_zoom_level(self()), KORVEL_ZOOM_LEVEL_SMALL);
    // The view's own zoom reaches the window.
    korvel_view_set_zoom_level(KORVEL_VIEW(state().view), KORVEL_ZOOM_LEVEL_LARGE);
    EXPECT_EQ(korvel_window_get_zoom_level(self()), KORVEL_ZOOM_LEVEL_LARGE);
    EXPECT_TRUE(gtk_action_get_sensitive(action("zoom-out")));
}

TEST_F(Window, EveryViewDrawsAtSmallAndLargeZoom)
{
    const Ref<GdkPixbuf> picture = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 300, 200));
    gdk_pixbuf_fill(picture.get(), 0x3070c0ff);
    // write_file makes the file and gives its path, and the picture then replaces the contents.
    // The temporary string that c_str() points into lives until the whole statement has ended.
    ASSERT_TRUE(gdk_pixbuf_save(picture.get(), write_file("top/middle/shown/picture.png").c_str(), "png",
                                nullptr, nullptr));
    set_preference("last-statusbar-visible", true);
    open("top/middle/shown");
    const struct {
        const char* keys;
        GType type;
        const char* name;
    } views[] = {
        {"ctrl+alt+i", KORVEL_TYPE_ICON_VIEW, "icons"},
        {"ctrl+alt+l", KORVEL_TYPE_COMPACT_VIEW, "compact"},
        {"ctrl+alt+d", KORVEL_TYPE_DETAILS_VIEW, "details"},
        {"ctrl+alt+t", KORVEL_TYPE_THUMBNAILS_VIEW, "thumbnails"},
    };
    for (const auto& view : views) {
        press_keys(view.keys);
        ASSERT_TRUE(wait_until([&] { return view_type() == view.type; })) << view.name;
        for (const KorvelZoomLevel zoom : {KORVEL_ZOOM_LEVEL_SMALLEST, KORVEL_ZOOM_LEVEL_LARGEST}) {
            korvel_window_set_zoom_level(self(), zoom);
            EXPECT_EQ(korvel_view_get_zoom_level(KORVEL_VIEW(state().view)), zoom);
            EXPECT_TRUE(view_shows_files()) << view.name << " at " << zoom;
            // The view reports its new zoom at once, but drawing happens in the main loop, so the
            // screenshot waits for that.
            settle();
            save_screenshot(strprintf("window-%s-zoom-%d", view.name, zoom));
        }
    }
}

// ---- The parts around the view

TEST_F(Window, SidePaneTogglesAndTheF9Key)
{
    set_preference("last-side-pane", "KorvelShortcutsPane");
    open("top/middle/shown");
    ASSERT_TRUE(KORVEL_IS_SHORTCUTS_PANE(state().side_pane));
    EXPECT_TRUE(active("view-side-pane-shortcuts"));

    // F9 turns the pane off and on again. "void" in the preference stands for no pane, so a window
    // opened at that moment would start without one.
    press_keys("F9");
    EXPECT_FALSE(state().side_pane);
    EXPECT_FALSE(active("view-side-pane-shortcuts"));
    EXPECT_EQ(preference("last-side-pane"), "void");
    press_keys("F9");
    EXPECT_TRUE(KORVEL_IS_SHORTCUTS_PANE(state().side_pane));
    EXPECT_EQ(preference("last-side-pane"), "KorvelShortcutsPane");

    // One pane at a time; F9 brings back the one that it closed.
    press_keys("ctrl+t");
    EXPECT_TRUE(KORVEL_IS_TREE_PANE(state().side_pane));
    EXPECT_FALSE(active("view-side-pane-shortcuts"));
    EXPECT_EQ(preference("last-side-pane"), "KorvelTreePane");
    // The tree pane is the one closed here, so the second F9 has to bring back that and not the
    // shortcuts pane that the window began with.
    press_keys("F9");
    EXPECT_FALSE(state().side_pane);
    press_keys("F9");
    EXPECT_TRUE(KORVEL_IS_TREE_PANE(state().side_pane));
    EXPECT_EQ(korvel_navigator_get_current_directory(KORVEL_NAVIGATOR(state().side_pane)), current());
    press_keys("ctrl+t");
    EXPECT_FALSE(state().side_pane);

    // A window starts with the pane of the preference, and F9 opens the shortcuts when there was none.
    set_preference("last-side-pane", "KorvelTreePane");
    open("top");
    EXPECT_TRUE(KORVEL_IS_TREE_PANE(state().side_pane));
    EXPECT_TRUE(active("view-side-pane-tree"));
    set_preference("last-side-pane", "void");
    open("top");
    EXPECT_FALSE(state().side_pane);
    press_keys("F9");
    EXPECT_TRUE(KORVEL_IS_SHORTCUTS_PANE(state().side_pane));
    // The pane follows the window's folder and hidden files.
    EXPECT_EQ(korvel_navigator_get_current_directory(KORVEL_NAVIGATOR(state().side_pane)), current());
}

TEST_F(Window, LocationSelectorsGoWhereThePreferencesSay)
{
    // NONE covers a selector that was not made as well as one that sits in neither place; BOX is
    // the box around the view.
    enum Place { NONE, BOX, TOOLBAR };
    // Without a toolbar the selectors go into the box. With a toolbar a lone selector goes into
    // it, but when both are wanted the entry takes the toolbar and the buttons go into the box.
    const struct {
        bool show_toolbar;
        bool buttons;
        bool entry;
        Place buttons_place;
        Place entry_place;
    } cases[] = {
        {false, false, true, NONE, BOX},    {false, true, true, BOX, BOX},
        {true, true, true, BOX, TOOLBAR},   {true, true, false, TOOLBAR, NONE},
        {true, false, true, NONE, TOOLBAR}, {true, false, false, NONE, NONE},
        {false, false, false, NONE, NONE},
    };
    for (const auto& example : cases) {
        set_preference("show-toolbar", example.show_toolbar);
        set_preference("show-buttons-location-bar", example.buttons);
        set_preference("show-entry-location-bar", example.entry);
        open("top");
        const auto place = [&](GtkWidget* selector) {
            if (!selector)
                return NONE;
            return inside(selector, state().location_toolbar) ? TOOLBAR
                   : inside(selector, state().view_box)       ? BOX
                                                              : NONE;
        };
        const std::string label = strprintf("toolbar %d, buttons %d, entry %d", example.show_toolbar,
                                            example.buttons, example.entry);
        // Slot 0 is for the path buttons and slot 1 for the text entry; a selector that is
        // switched off leaves its slot null.
        EXPECT_EQ(place(state().selectors[0]), example.buttons_place) << label;
        EXPECT_EQ(place(state().selectors[1]), example.entry_place) << label;
        EXPECT_TRUE(!state().selectors[0] || KORVEL_IS_LOCATION_BUTTONS(state().selectors[0]));
        EXPECT_TRUE(!state().selectors[1] || KORVEL_IS_LOCATION_ENTRY(state().selectors[1]));
        EXPECT_EQ(state().location_toolbar != nullptr, example.show_toolbar) << label;
        EXPECT_EQ(active("view-toolbar"), example.show_toolbar);
        if (example.show_toolbar && !example.buttons && !example.entry) {
            // Items without a related action are passed over, so the list names just the buttons
            // that act. Their order is part of the check.
            std::vector<std::string> items;
            for (GtkWidget* item : take_list_items<GtkWidget>(
                     gtk_container_get_children(GTK_CONTAINER(state().location_toolbar))))
                if (GtkAction* related = gtk_activatable_get_related_action(GTK_ACTIVATABLE(item)))
                    items.emplace_back(gtk_action_get_name(related));
            EXPECT_THAT(items, ElementsAre("back", "forward", "open-parent", "reload", "open-home"));
        }
    }
}

TEST_F(Window, TogglingASelectorRebuildsAndStoresIt)
{
    set_preference("show-toolbar", false);
    set_preference("show-buttons-location-bar", false);
    set_preference("show-entry-location-bar", true);
    open("top");
    korvel_window_set_toggle(self(), "view-location-selector-pathbar", true);
    EXPECT_TRUE(get_property<gboolean>(preferences.get(), "show-buttons-location-bar"));
    EXPECT_TRUE(KORVEL_IS_LOCATION_BUTTONS(state().selectors[0]));
    // The selector is made while the window already shows a folder, so it has to be given that
    // folder without waiting for the next change.
    EXPECT_EQ(korvel_navigator_get_current_directory(KORVEL_NAVIGATOR(state().selectors[0])), current());

    // With both selectors on, adding the toolbar moves the entry into it. Switching the entry off
    // then moves the buttons there too, since a lone selector takes the toolbar.
    korvel_window_set_toggle(self(), "view-toolbar", true);
    EXPECT_TRUE(get_property<gboolean>(preferences.get(), "show-toolbar"));
    EXPECT_TRUE(inside(state().selectors[1], state().location_toolbar));
    korvel_window_set_toggle(self(), "view-location-selector-toolbar", false);
    EXPECT_FALSE(state().selectors[1]);
    EXPECT_TRUE(inside(state().selectors[0], state().location_toolbar));
    // The toolbar holds the selector and the separator before it only while the selector lives.
    const auto children = [&] { return gtk_toolbar_get_n_items(GTK_TOOLBAR(state().location_toolbar)); };
    // Eight children are six fixed ones, the separator and the selector. Switching the selector
    // off has to take both away, which leaves six.
    EXPECT_EQ(children(), 8);
    korvel_window_set_toggle(self(), "view-location-selector-pathbar", false);
    EXPECT_EQ(children(), 6);
}

TEST_F(Window, ASelectorAsksForTheFoldersContextMenu)
{
    set_preference("show-entry-location-bar", true);
    open("top/middle/shown");
    GtkWidget* menu = gtk_ui_manager_get_widget(state().ui_manager.get(), "/folder-context-menu");
    ASSERT_TRUE(GTK_IS_MENU(menu));
    // This local hides the fixture's shown() for the rest of the test; the timer sets it by
    // reference.
    bool shown = false;
    // Looks every 10 ms and stays until the menu is mapped, then closes it and ends. The flag is
    // read directly after the popup call, so the timer has to fire while that call is running and
    // must be started before it.
    const Source closer = Source::timeout(10, [&] {
        if (!gtk_widget_get_mapped(menu))
            return true;
        shown = true;
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return false;
    });
    korvel_navigator_popup_folder_menu(KORVEL_NAVIGATOR(state().selectors[1]));
    EXPECT_TRUE(shown);
}

TEST_F(Window, ControlLFocusesTheEntryOrAsksInADialog)
{
    set_preference("show-buttons-location-bar", false);
    set_preference("show-entry-location-bar", true);
    open("top/middle/shown");
    press_keys("ctrl+l");
    GtkWidget* path_entry = find_widgets(state().selectors[1], KORVEL_TYPE_PATH_ENTRY).at(0);
    EXPECT_TRUE(gtk_widget_has_focus(path_entry));

    // The path bar takes no focus, so the dialog asks.
    set_preference("show-buttons-location-bar", true);
    set_preference("show-entry-location-bar", false);
    open("top/middle/shown");
    DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_TRUE(KORVEL_IS_LOCATION_DIALOG(dialog));
        EXPECT_EQ(gtk_window_get_transient_for(dialog), GTK_WINDOW(window));
        GtkWidget* entry = find_widgets(GTK_WIDGET(dialog), KORVEL_TYPE_PATH_ENTRY).at(0);
        // The dialog begins with the current folder and a trailing slash, so typing goes on with a
        // name inside that folder.
        EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(entry)), home_path("top/middle/shown") + "/");
        gtk_entry_set_text(GTK_ENTRY(entry), home_path("top/middle").c_str());
        press_keys("Return");
    }});
    press_keys("ctrl+l");
    // Checked directly, since the dialog is answered while ctrl+l is being handled. The change of
    // folder may still need the main loop, so that is waited for.
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(wait_until([&] { return shown() == home_path("top/middle"); })) << shown();
}

TEST_F(Window, TypingInTheViewGoesToTheDialogWithTheText)
{
    set_preference("show-buttons-location-bar", true);
    set_preference("show-entry-location-bar", false);
    open("top/middle/shown");
    std::string text;
    DialogScript script({[&](GtkWindow* dialog) {
        GtkWidget* entry = find_widgets(GTK_WIDGET(dialog), KORVEL_TYPE_PATH_ENTRY).at(0);
        text = gtk_entry_get_text(GTK_ENTRY(entry));
        EXPECT_TRUE(gtk_widget_has_focus(entry));
        // The cursor sits behind the text, so the next key continues it. The position counts
        // characters and size() counts bytes, which agree for this ASCII text.
        EXPECT_EQ(gtk_editable_get_position(GTK_EDITABLE(entry)), int(text.size()));
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    }});
    // A text that nothing completes.
    g_signal_emit_by_name(state().view, "start-open-location", "/nowhere-");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(text, "/nowhere-");
    EXPECT_EQ(shown(), home_path("top/middle/shown"));
}

TEST_F(Window, StatusbarShowsTheViewsTextAndMenuTooltips)
{
    set_preference("last-statusbar-visible", true);
    open("top/middle/shown");
    ASSERT_TRUE(state().statusbar);
    // The 80 files and the album folder make 81.
    EXPECT_TRUE(wait_until([&] { return label_texts(state().statusbar).at(0).starts_with("81 items"); }));

    // Hovering a menu item with a tooltip shows the tooltip until the pointer leaves.
    click(center_of(gtk_ui_manager_get_widget(state().ui_manager.get(), "/main-menu/view-menu")));
    GtkWidget* reload = gtk_ui_manager_get_widget(state().ui_manager.get(), "/main-menu/view-menu/reload");
    // The item gets its place on the screen when the menu opens, so the pointer can move to it
    // only after this.
    ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(reload); }));
    move_pointer(center_of(reload));
    EXPECT_TRUE(
        wait_until([&] { return label_texts(state().statusbar).at(0) == "Reload the current folder"; }));
    // Closing the menu counts as leaving the item: the tooltip goes, and the view's text has to
    // show again.
    press_keys("Escape");
    EXPECT_TRUE(wait_until([&] { return label_texts(state().statusbar).at(0).starts_with("81 items"); }));

    korvel_window_set_toggle(self(), "view-statusbar", false);
    EXPECT_FALSE(state().statusbar);
    EXPECT_FALSE(get_property<gboolean>(preferences.get(), "last-statusbar-visible"));
    // Without a status bar the menus still open and close.
    click(center_of(gtk_ui_manager_get_widget(state().ui_manager.get(), "/main-menu/view-menu")));
    ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(reload); }));
    move_pointer(center_of(reload));
    press_keys("Escape");

    korvel_window_set_toggle(self(), "view-statusbar", true);
    // The bar is a new widget by now and has to receive the view's text although that text has not
    // changed.
    EXPECT_TRUE(wait_until([&] { return label_texts(state().statusbar).at(0).starts_with("81 items"); }));
}

TEST_F(Window, HiddenFilesFollowTheToggleAndItsPreference)
{
    // Written before open(), so that the toggle alone takes the count from 81 to 82.
    write_file("top/middle/shown/.hidden", "h");
    set_preference("last-show-hidden", false);
    open("top/middle/shown");
    press_keys("ctrl+h");
    EXPECT_TRUE(get_property<gboolean>(window, "show-hidden"));
    EXPECT_TRUE(korvel_view_get_show_hidden(KORVEL_VIEW(state().view)));
    EXPECT_TRUE(get_property<gboolean>(preferences.get(), "last-show-hidden"));
    EXPECT_TRUE(wait_until([&] { return label_texts(state().statusbar).at(0).starts_with("82 items"); }));

    // A new window starts as the last one left it.
    open("top");
    EXPECT_TRUE(active("show-hidden"));
}

// ---- The window as a whole

TEST_F(Window, ActionsCarryTheirAcceleratorsAndTheDesktopWindowsDoNothing)
{
    open("top");
    const struct {
        const char* action;
        const char* accelerator;
    } accelerators[] = {
        {"open-new-window", "<control>N"},
        {"close-all-windows", "<control><shift>W"},
        {"close", ""},
        {"reload", "<control>R"},
        {"zoom-in", "<control>plus"},
        {"open-parent", "<alt>Up"},
        {"open-location", "<control>L"},
        {"contents", "F1"},
        {"show-hidden", "<control>H"},
        {"view-side-pane-tree", "<control>T"},
        {"view-as-compact-list", "<control><alt>l"},
        {"back", "<alt>Left"},
    };
    for (const auto& example : accelerators) {
        GtkAccelKey key{};
        ASSERT_TRUE(gtk_accel_map_lookup_entry(
            (std::string("<Actions>/KorvelWindow/") + example.action).c_str(), &key))
            << example.action;
        guint expected_key = 0;
        GdkModifierType expected_modifiers{};
        // Parsing gives a key and modifiers that can be compared with the map's entry, and it
        // turns letters into lower case, so "<control>L" and a stored l agree.
        gtk_accelerator_parse(example.accelerator, &expected_key, &expected_modifiers);
        EXPECT_EQ(key.accel_key, expected_key) << example.action;
        EXPECT_EQ(key.accel_mods, expected_modifiers) << example.action;
    }
    EXPECT_STREQ(gtk_action_get_label(action("preferences")), "Pr_eferences...");
    EXPECT_STREQ(gtk_action_get_tooltip(action("empty-trash")), "Delete all files and folders in the Trash");
    EXPECT_FALSE(get_property<gboolean>(window, "desktop-window"));

    korvel_desktop_mode_flag = true;
    GtkWidget* desktop = korvel_window_new(nullptr, "desktop");
    windows.push_back(desktop);
    // Making the window used the flag up, which is why the second window at the end of this test
    // is an ordinary one.
    EXPECT_FALSE(korvel_desktop_mode_flag);
    EXPECT_TRUE(get_property<gboolean>(desktop, "desktop-window"));
    // A view other than the icon view, to show that the desktop neither follows this preference
    // nor overwrites it.
    set_preference("last-view", "KorvelDetailsView");
    korvel_window_show_folder(desktop, file_of(home_path("top")).get());
    KorvelWindow* desktop_window = KORVEL_WINDOW(desktop);
    EXPECT_EQ(G_OBJECT_TYPE(desktop_window->state.view), KORVEL_TYPE_ICON_VIEW);
    EXPECT_EQ(preference("last-view"), "KorvelDetailsView");
    EXPECT_FALSE(desktop_window->state.statusbar);
    EXPECT_THAT(find_widgets(desktop, GTK_TYPE_MENU_BAR), IsEmpty());
    // Its plain actions neither act nor have keys; the view choice keeps its keys.
    gtk_action_activate(korvel_window_action(desktop_window, "close"));
    gtk_action_activate(korvel_window_action(desktop_window, "view-side-pane-shortcuts"));
    EXPECT_FALSE(desktop_window->state.side_pane);
    EXPECT_TRUE(GTK_IS_WINDOW(desktop));
    EXPECT_FALSE(gtk_action_get_accel_path(korvel_window_action(desktop_window, "reload")));
    EXPECT_TRUE(gtk_action_get_accel_path(korvel_window_action(desktop_window, "view-as-icons")));

    GtkWidget* second = korvel_window_new(nullptr, "second");
    windows.push_back(second);
    EXPECT_FALSE(get_property<gboolean>(second, "desktop-window"));
}

TEST_F(Window, ANewWindowStartsWhereThisOneIsAndAllCloseTogether)
{
    const Ref<KorvelApplication> application = korvel_application_get();
    open("top/middle/shown");
    // Hands the window to the application, so that it counts among the two below and closes with
    // them.
    korvel_application_take_window(application.get(), GTK_WINDOW(window));
    scroll_to("file-60.txt");
    const std::string first = visible_range().first;

    press_keys("ctrl+n");
    ASSERT_EQ(korvel_application_get_windows(application.get()).size(), 2U);
    // The application lists the new window last. The helpers are turned to it without adding it to
    // `windows`, since the close key below destroys it.
    window = GTK_WIDGET(korvel_application_get_windows(application.get()).back());
    EXPECT_EQ(shown(), home_path("top/middle/shown"));
    EXPECT_TRUE(view_shows(first)) << visible_range().first;

    // Becomes empty when the widget is gone, which tells a destroyed window from one that was
    // merely taken off the application's list.
    const WeakRef<GtkWidget> opened(window);
    press_keys("ctrl+shift+w");
    EXPECT_THAT(korvel_application_get_windows(application.get()), IsEmpty());
    EXPECT_FALSE(opened);
    // The first window is destroyed as well by now, so the destructor must not find it here.
    windows.clear();
}

TEST_F(Window, TheHelpMenuTellsAboutTheProgramAndPreferencesOpenBesideTheWindow)
{
    open("top");
    const std::vector<std::string> texts = dialog_texts([&] { gtk_action_activate(action("about")); });
    EXPECT_THAT(texts, Contains(HasSubstr("Bravolen is a fast and easy to use file manager.")));

    const Ref<KorvelApplication> application = korvel_application_get();
    gtk_action_activate(action("preferences"));
    std::vector<GtkWidget*> dialogs;
    for (GtkWindow* toplevel : take_list_items<GtkWindow>(gtk_window_list_toplevels()))
        if (KORVEL_IS_PREFERENCES_DIALOG(toplevel) && gtk_widget_get_visible(GTK_WIDGET(toplevel)))
            dialogs.push_back(GTK_WIDGET(toplevel));
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_TRUE(korvel_application_has_windows(application.get()));
    // The dialog was not made by open(), so the fixture would not destroy it.
    gtk_widget_destroy(dialogs[0]);
}

TEST_F(Window, ExtensionsAddTheirPreferenceItemsToTheEditMenu)
{
    // Being static, the table outlives the test body, whatever the factory keeps of it.
    static const KorvelxModuleEntryPoints modules[] = {
        {korvel_uca_extension_initialize, korvel_uca_extension_shutdown, korvel_uca_extension_list_types},
    };
    korvelx_provider_factory_set_builtin_modules(modules);
    open("top");
    const char* path = "/main-menu/edit-menu/placeholder-custom-preferences/KorvelUca::manage-actions";
    // The item may join the menu only after the window is up, so its path is looked up again until
    // it is found.
    EXPECT_TRUE(wait_until([&] { return gtk_ui_manager_get_widget(state().ui_manager.get(), path); }));
    EXPECT_TRUE(action("KorvelUca::manage-actions"));
}

TEST_F(Window, CloseDestroysTheWindowAndItsParts)
{
    open("top/middle/shown");
    // Weak references, so that the test does not itself keep alive what it wants to see go.
    const WeakRef<GtkWidget> view(state().view);
    const WeakRef<KorvelWindow> closed(self());
    // Closing remembers where the folder was scrolled to, which needs the view.
    gtk_action_activate(action("close"));
    // The pointer in the list no longer has a window behind it, and the destructor would otherwise
    // destroy it again.
    windows.clear();
    EXPECT_FALSE(closed);
    EXPECT_FALSE(view);
}

} // namespace
