/*
 * Checks how settings travel between the properties of the preferences object and the korvelrc
 * file: which changes are written and when, how text is read into each type, and how edits from
 * outside come back as property changes. The fixture gets the object on first use, so a test can
 * put a settings file in place before it is loaded. A store waits for the main loop or for the
 * last reference to go, which is why the tests call run_pending() or wait_until() before they look
 * at the file.
 */
#include "app/core/model/preferences.h"

#include "app/core/model/enums.h"
#include "app/core/model/value_transforms.h"
#include "base/property.h"
#include "base/replace_file.h"
#include "base/signal.h"
#include "support/files.h"
#include "support/process.h"
#include "support/wait.h"
#include "vfs/files/monitor.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>

#include <filesystem>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Shared by both sides of the two-process test. They run the same binary, so they agree on the
// number of rounds.
constexpr int peer_rounds = 4;

class Preferences : public testing::Test {
protected:
    Preferences()
    {
        korvel_g_value_register_transforms();
        _korvel_vfs_path_init();
        _korvel_vfs_monitor_init();
    }
    ~Preferences() override
    {
        // Dropping the last reference can still write a pending store, so it happens before the
        // monitor and the paths are shut down. Those two go in the reverse order of their start.
        preferences.reset();
        _korvel_vfs_monitor_shutdown();
        _korvel_vfs_path_shutdown();
    }

    // Creates the object on the first call and keeps the reference, so it lives until the test
    // resets it or ends. A settings file meant to be loaded has to be written before that call.
    KorvelPreferences* get()
    {
        if (!preferences)
            preferences = korvel_preferences_get();
        return preferences.get();
    }

    template <typename T>
    T read(const char* name)
    {
        return get_property<T>(get(), name);
    }

    Ref<KorvelPreferences> preferences;
};

std::string settings_file()
{
    return home_path(".config/Korvel/korvelrc");
}

// A file replaced by renaming another over it gets a new inode, so an unchanged number shows that
// no such replacement took place. 0 stands for a file that cannot be read with stat.
ino_t inode_of(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The names of the properties announced, in order.
struct Notified {
    // The handler holds the address of this object, so it has to stay where it was made while
    // connected.
    explicit Notified(gpointer object)
        : connection(
              connect_signal(object, "notify", [this](GParamSpec* spec) { names.push_back(spec->name); }))
    {}

    // Declared before the connection, so the list exists before the handler can run and outlives
    // the connection.
    std::vector<std::string> names;
    Connection connection;
};

} // namespace

TEST_F(Preferences, SettingsHaveTheirDefaultsAndOnlyChangesAreWritten)
{
    EXPECT_EQ(read<std::string>("default-view"), "void");
    EXPECT_EQ(read<int>("last-window-width"), 640);
    EXPECT_EQ(read<guint>("misc-single-click-timeout"), 500u);
    EXPECT_EQ(read<KorvelZoomLevel>("last-thumbnails-view-zoom-level"), KORVEL_ZOOM_LEVEL_WAV2);
    EXPECT_EQ(read<KorvelIconSize>("shortcuts-icon-size"), KORVEL_ICON_SIZE_SMALLER);
    EXPECT_TRUE(korvel_preferences_get_boolean("show-entry-location-bar"));

    // These are the defaults, so nothing differs and no store may be set off.
    g_object_set(get(), "last-window-width", 640, "default-view", "void", nullptr);
    korvel_preferences_set_boolean("misc-folders-first", true);
    // Gives a store the chance to happen; without it the missing file would prove nothing.
    run_pending();
    EXPECT_FALSE(exists(settings_file()));
}

TEST_F(Preferences, ChangesAreWrittenShortlyAfterwardsAsTheWholeFile)
{
    g_object_set(get(), "last-window-width", 800, "default-view", "KorvelDetailsView", "last-sort-column",
                 KORVEL_COLUMN_SIZE, "misc-single-click-timeout", 0u, "tree-icon-size",
                 KORVEL_ICON_SIZE_LARGE, nullptr);
    korvel_preferences_set_boolean("show-toolbar", true);
    // The store is still waiting for the main loop, so several changes in a row end up in one
    // write.
    EXPECT_FALSE(exists(settings_file()));

    run_pending();
    // Settings left at their defaults are written too. A key is the property's name with its words
    // joined, so last-window-width becomes LastWindowWidth; enums appear by their full value
    // names.
    EXPECT_EQ(read_file(settings_file()), R"([Configuration]
DefaultView=KorvelDetailsView
LastCompactViewZoomLevel=KORVEL_ZOOM_LEVEL_SMALLEST
LastDetailsViewColumnOrder=KORVEL_COLUMN_NAME,KORVEL_COLUMN_SIZE,KORVEL_COLUMN_TYPE,KORVEL_COLUMN_DATE_MODIFIED
LastDetailsViewColumnWidths=
LastDetailsViewFixedColumns=FALSE
LastDetailsViewVisibleColumns=KORVEL_COLUMN_DATE_MODIFIED,KORVEL_COLUMN_NAME,KORVEL_COLUMN_SIZE,KORVEL_COLUMN_TYPE
LastDetailsViewZoomLevel=KORVEL_ZOOM_LEVEL_SMALLER
LastIconViewZoomLevel=KORVEL_ZOOM_LEVEL_NORMAL
LastLocationBar=KorvelLocationButtons
LastSeparatorPosition=170
LastShowHidden=FALSE
LastSidePane=KorvelShortcutsPane
LastSortColumn=KORVEL_COLUMN_SIZE
LastSortOrder=GTK_SORT_ASCENDING
LastStatusbarVisible=TRUE
LastView=KorvelIconView
LastWindowHeight=480
LastWindowWidth=800
MiscVolumeManagement=TRUE
MiscCaseSensitive=FALSE
MiscDateStyle=KORVEL_DATE_STYLE_SIMPLE
MiscFoldersFirst=TRUE
MiscHorizontalWheelNavigates=FALSE
MiscRecursivePermissions=KORVEL_RECURSIVE_PERMISSIONS_ASK
MiscRememberGeometry=TRUE
MiscShowAboutTemplates=TRUE
MiscShowThumbnails=TRUE
MiscSingleClick=FALSE
MiscSingleClickTimeout=0
MiscTextBesideIcons=FALSE
ShortcutsIconEmblems=TRUE
ShortcutsIconSize=KORVEL_ICON_SIZE_SMALLER
TreeIconEmblems=TRUE
TreeIconSize=KORVEL_ICON_SIZE_LARGE
AlwaysNewWindow=FALSE
InNewProcess=FALSE
ShowToolbar=TRUE
RoxBackspace=FALSE
MouseUpMenu=FALSE
SaneWheelZoom=FALSE
ShowButtonsLocationBar=FALSE
ShowEntryLocationBar=TRUE
LastThumbnailsViewZoomLevel=KORVEL_ZOOM_LEVEL_WAV2

)");
}

TEST_F(Preferences, APendingStoreIsCarriedOutWhenTheLastReferenceGoes)
{
    g_object_set(get(), "last-side-pane", "KorvelTreePane", nullptr);
    // The main loop does not run between the change and this line, so the store has to be carried
    // out as the object goes.
    preferences.reset();
    EXPECT_THAT(read_file(settings_file()), HasSubstr("\nLastSidePane=KorvelTreePane\n"));
}

TEST_F(Preferences, LoadingReadsEachTypeFromTextAndWritesNothingBack)
{
    const std::string content = R"([Configuration]
DefaultView=KorvelDetailsView
MiscSingleClick=false
MiscFoldersFirst=FALSE
LastStatusbarVisible=
LastWindowWidth=1000
LastWindowHeight=0
LastSeparatorPosition=-5
MiscSingleClickTimeout=-1
LastIconViewZoomLevel=KORVEL_ZOOM_LEVEL_LARGE
LastCompactViewZoomLevel=large
LastSortOrder=GTK_SORT_DESCENDING
TreeIconSize=KORVEL_ICON_SIZE_LARGE
LastView[de]=KorvelCompactView
NoSuchSetting=1
)";
    // Written before the first read, which creates the object and loads the file.
    write_file(settings_file(), content);

    EXPECT_EQ(read<std::string>("default-view"), "KorvelDetailsView");
    // Lower-case "false" reads as true, while "FALSE" on the next line reads as false. The default
    // here is false, so the text was taken and not skipped.
    EXPECT_TRUE(read<bool>("misc-single-click"));
    EXPECT_FALSE(read<bool>("misc-folders-first"));
    EXPECT_TRUE(read<bool>("last-statusbar-visible"));
    EXPECT_EQ(read<int>("last-window-width"), 1000);
    // Out of range: these stay as they were.
    EXPECT_EQ(read<int>("last-window-height"), 480);
    EXPECT_EQ(read<int>("last-separator-position"), 170);
    // Not out of range like the two above: -1 turned into an unsigned value wraps around to the
    // largest one.
    EXPECT_EQ(read<guint>("misc-single-click-timeout"), G_MAXUINT);
    EXPECT_EQ(read<KorvelZoomLevel>("last-icon-view-zoom-level"), KORVEL_ZOOM_LEVEL_LARGE);
    // "large" is not the full name of a value, unlike KORVEL_ZOOM_LEVEL_LARGE in the line above.
    EXPECT_EQ(read<KorvelZoomLevel>("last-compact-view-zoom-level"), KORVEL_ZOOM_LEVEL_WAV4);
    EXPECT_EQ(read<GtkSortType>("last-sort-order"), GTK_SORT_DESCENDING);
    EXPECT_EQ(read<KorvelIconSize>("tree-icon-size"), KORVEL_ICON_SIZE_LARGE);
    // The key with a language in brackets does not count as LastView, so the default stays.
    EXPECT_EQ(read<std::string>("last-view"), "KorvelIconView");

    run_pending();
    // Loading changed several properties, yet that must not set off a store: the unknown key would
    // be lost and the file rewritten.
    EXPECT_EQ(read_file(settings_file()), content);
}

TEST_F(Preferences, EditsByAnotherProgramReachThePropertiesOnceTheyChangeThem)
{
    get();
    // Connected after the object was made, so the list holds just what the edits change.
    const Notified notified(get());
    // Replacing puts a new file under the name, while writing in place keeps the old one. Going
    // from one to the other and back shows that the watch survives both.
    const struct {
        const char* how;
        void (*write)(const std::string& content);
    } edits[] = {
        {"replaced",
         [](const std::string& content) { ASSERT_FALSE(replace_file(settings_file(), content)); }},
        {"rewritten in place", [](const std::string& content) { write_file(settings_file(), content); }},
        {"replaced again",
         [](const std::string& content) { ASSERT_FALSE(replace_file(settings_file(), content)); }},
    };
    int width = 700;
    for (const auto& [how, write] : edits) {
        // The width goes up by one each round, 701, 702 and 703, so the wait can tell each edit
        // from the one before. ShowToolbar stays TRUE and is therefore announced once.
        const std::string content =
            "[Configuration]\nShowToolbar=TRUE\nLastWindowWidth=" + std::to_string(++width);
        write(content);
        ASSERT_TRUE(wait_until([&] { return read<int>("last-window-width") == width; })) << how;
        // Lets a store that the reload had wrongly set off reach the file, where the next check
        // would see it.
        run_pending();
        EXPECT_EQ(read_file(settings_file()), content) << how;
    }
    EXPECT_TRUE(read<bool>("show-toolbar"));
    EXPECT_THAT(notified.names,
                ElementsAre("show-toolbar", "last-window-width", "last-window-width", "last-window-width"));
}

TEST_F(Preferences, AStoreIsNoNewsToItsWriter)
{
    // Another watch on the folder shares the kernel's, so the monitor hears of the store all the same.
    const Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    std::vector<std::string> heard;
    // Captures nothing, so that it can be passed as a C callback; the list arrives through the
    // user data pointer.
    const auto hear = [](KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent, KorvelVfsPath*,
                         KorvelVfsPath* path, gpointer heard) {
        static_cast<std::vector<std::string>*>(heard)->push_back(korvel_vfs_path_get_name(path));
    };
    get();
    const Ref<KorvelVfsPath> folder = korvel_vfs_path_new(home_path(".config/Korvel").c_str(), nullptr);
    KorvelVfsMonitorHandle* handle =
        korvel_vfs_monitor_add_directory(monitor.get(), folder.get(), hear, &heard);

    const Notified notified(get());
    g_object_set(get(), "last-window-width", 900, nullptr);
    run_pending();
    // Taken after the store and before its event is handled, to compare with once the monitor has
    // reported it.
    const ino_t stored = inode_of(settings_file());
    // Changes come in the order in which they happened: once the mark is heard, so is the store.
    write_file(home_path(".config/Korvel/mark"));
    EXPECT_TRUE(wait_until([&] { return std::ranges::count(heard, "mark") > 0; }));
    run_pending();

    EXPECT_THAT(heard, testing::Contains("korvelrc"));
    EXPECT_EQ(inode_of(settings_file()), stored);
    // One entry, for the change made above; reloading the object's own store must not announce it
    // again.
    EXPECT_THAT(notified.names, ElementsAre("last-window-width"));
    // The callback writes into a local list, so the watch has to go before the list does.
    korvel_vfs_monitor_remove(monitor.get(), handle);
}

// The other process of the test below: it answers each new window width with a height 1000 pixels larger.
// Run on its own it has nobody to answer.
TEST_F(Preferences, PeerAnswersEachWidth)
{
    const char* shared = g_getenv("PEER_SETTINGS_FOLDER");
    if (!shared)
        GTEST_SKIP() << "the other process of TwoProcessesSeeEachOthersChanges";
    std::filesystem::create_directories(home_path(".config"));
    // Makes this process's settings folder a link to the other's, before the first read loads
    // anything, so both work on one korvelrc.
    std::filesystem::create_directory_symlink(shared, home_path(".config/Korvel"));
    for (int round = 1; round <= peer_rounds; ++round) {
        // Round 1 waits for a width of 1001 and answers with a height of 2001, which the other
        // side waits for before it sends 1002.
        ASSERT_TRUE(wait_until([&] { return read<int>("last-window-width") >= 1000 + round; })) << round;
        g_object_set(get(), "last-window-height", read<int>("last-window-width") + 1000, nullptr);
    }
}

TEST_F(Preferences, TwoProcessesSeeEachOthersChanges)
{
    get();
    // Set before the peer starts, because a process gets its environment when it is created.
    g_setenv("PEER_SETTINGS_FOLDER", home_path(".config/Korvel").c_str(), true);
    // Runs this same test program again, limited to the one test that plays the peer.
    Process peer(
        {std::filesystem::read_symlink("/proc/self/exe"), "--gtest_filter=Preferences.PeerAnswersEachWidth"});
    for (int round = 1; round <= peer_rounds; ++round) {
        g_object_set(get(), "last-window-width", 1000 + round, nullptr);
        ASSERT_TRUE(wait_until([&] { return read<int>("last-window-height") == 2000 + round; }))
            << round << "\n"
            << peer.output();
    }
    // Google Test exits with a value other than 0 when an assertion fails, so this brings the
    // peer's failures into this test.
    EXPECT_EQ(peer.wait(), 0) << peer.output();
}
