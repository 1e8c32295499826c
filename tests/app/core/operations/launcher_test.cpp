/*
 * Drives a launcher through a real GtkUIManager and checks the menus it fills, the programs it
 * starts and the requests it hands to the application. The fixture writes desktop entries, MIME
 * data and recorder scripts to disk, attaches a launcher to a window and its menus, and gives it a
 * selection; a test then reads labels and tooltips or activates items. Results come back through
 * record files written by the started scripts, through the global that the stub openers fill, and
 * through dialogs answered by a DialogScript. A selection has to be made before a menu is read,
 * and the main loop has to run before the send-to items are looked at.
 */
#include "app/core/operations/launcher.h"

#include "app/core/model/preferences.h"
#include "app/core/operations/application.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
// After the headers that it builds on.
#include "app/core/prompts_fixture.h"
#include "support/wait.h"
#include "vfs/files/volume.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A removable volume whose mounting the test decides.
struct LauncherTestVolume {
    // Has to stay the first member: GObject treats a pointer to the instance as a pointer to its
    // parent.
    KorvelVfsVolume parent;

    // The class callbacks read these fields at the time of the call, so a test can change them
    // after the volume is registered, as the mounting test does with mount_fails.
    struct State {
        KorvelVfsVolumeKind kind = KORVEL_VFS_VOLUME_KIND_USBSTICK;
        std::string name;
        bool mounted = false;
        bool mount_fails = false;
        // Handed out only while mounted is true, so a test that mounts the volume sets it
        // beforehand.
        Ref<KorvelVfsPath> mount_point;
    } state;
};

// Adds no members; the parent class comes first so that the cast in class_init is valid.
struct LauncherTestVolumeClass {
    KorvelVfsVolumeClass parent;
};

#define LAUNCHER_TEST_TYPE_VOLUME (launcher_test_volume_get_type())
DECLARE_TYPE(LauncherTestVolume, launcher_test_volume, LAUNCHER_TEST, VOLUME)
DEFINE_TYPE(LauncherTestVolume, launcher_test_volume, KORVEL_VFS_TYPE_VOLUME)

void launcher_test_volume_class_init(LauncherTestVolumeClass* klass)
{
    auto* volume_class = reinterpret_cast<KorvelVfsVolumeClass*>(klass);
    // The lambdas capture nothing, which lets them convert to the plain function pointers of the
    // class structure; what they need comes from the volume passed in.
    volume_class->get_kind = [](KorvelVfsVolume* volume) { return LAUNCHER_TEST_VOLUME(volume)->state.kind; };
    // The pointer belongs to the volume's own string and is good until the name changes or the
    // volume goes.
    volume_class->get_name = [](KorvelVfsVolume* volume) {
        return LAUNCHER_TEST_VOLUME(volume)->state.name.c_str();
    };
    // The volume is present whatever its state, and the mounted flag is added to that. The cast is
    // needed because combining the flags gives an integer.
    volume_class->get_status = [](KorvelVfsVolume* volume) {
        const bool mounted = LAUNCHER_TEST_VOLUME(volume)->state.mounted;
        return KorvelVfsVolumeStatus(KORVEL_VFS_VOLUME_STATUS_PRESENT |
                                     (mounted ? guint(KORVEL_VFS_VOLUME_STATUS_MOUNTED) : 0u));
    };
    // Null while the volume is not mounted, even if a mount point has been prepared; otherwise a
    // pointer that the volume goes on owning.
    volume_class->get_mount_point = [](KorvelVfsVolume* volume) {
        auto& state = LAUNCHER_TEST_VOLUME(volume)->state;
        return state.mounted ? state.mount_point.get() : nullptr;
    };
    // A failure sets the error and leaves mounted as it was, so a later call can succeed once
    // mount_fails is cleared. The message has no full stop, which shows in the mounting test that
    // the dialog puts one after it.
    volume_class->mount = [](KorvelVfsVolume* volume, GtkWidget*, GError** error) -> gboolean {
        auto& state = LAUNCHER_TEST_VOLUME(volume)->state;
        if (state.mount_fails) {
            g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, "The medium is unreadable");
            return false;
        }
        state.mounted = true;
        return true;
    };
}

void launcher_test_volume_init(LauncherTestVolume*) {}

// Known to the volume manager until the test ends.
Ref<LauncherTestVolume> add_volume(const char* name, KorvelVfsVolumeKind kind)
{
    // The reference that g_object_new returns is taken over here, so the caller's Ref keeps the
    // volume alive.
    Ref<LauncherTestVolume> volume =
        adopt(LAUNCHER_TEST_VOLUME(g_object_new(LAUNCHER_TEST_TYPE_VOLUME, nullptr)));
    volume->state.name = name;
    volume->state.kind = kind;
    // Name and kind are filled in first, so that whatever looks at the volume when it is added
    // finds them in place.
    korvel_vfs_volume_manager_add(korvel_vfs_volume_manager_get_default().get(),
                                  reinterpret_cast<KorvelVfsVolume*>(volume.get()));
    return volume;
}

// What the application's openers were asked to do.
struct Opened {
    // Display names of the folders passed to show_folder, in the order of the calls.
    std::vector<std::string> windows;
    // Display names of the files for which another application was to be chosen.
    std::vector<std::string> open_with;
};
// Global because the openers are plain function pointers with nowhere to keep state. The fixture's
// constructor empties it, or a test would see what an earlier one left.
Opened opened;

const KorvelApplicationOpeners test_openers = {
    .browser_window =
        [](GdkScreen* screen, const char*) {
            // A bare toplevel is enough for a browser window. Nothing is recorded here, so a
            // folder counts as opened when show_folder is called.
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_screen(GTK_WINDOW(window), screen);
            return window;
        },
    .show_folder =
        [](GtkWidget*, KorvelFile* directory) {
            opened.windows.push_back(korvel_file_get_display_name(directory));
        },
    .open_with = [](gpointer, KorvelFile* file,
                    bool) { opened.open_with.push_back(korvel_file_get_display_name(file)); },
    .bulk_rename = nullptr,
};

// The window's part of the menus: where the launcher's items go.
constexpr const char* window_menus = R"(<ui>
  <menubar name="main-menu">
    <menu action="file-menu">
      <placeholder name="placeholder-launcher"/>
      <separator/>
      <menu action="sendto-menu">
        <placeholder name="placeholder-sendto-sidepane"/>
        <placeholder name="placeholder-sendto-actions"/>
      </menu>
    </menu>
  </menubar>
  <popup action="file-context-menu">
    <placeholder name="placeholder-launcher"/>
    <separator/>
    <menu action="sendto-menu">
      <placeholder name="placeholder-sendto-sidepane"/>
      <placeholder name="placeholder-sendto-actions"/>
    </menu>
  </popup>
</ui>)";

// The names match the action attributes in window_menus, where GtkUIManager looks them up. The
// underscores mark mnemonics and do not show in the label text, so "_Send To" is read back as
// "Send To".
constexpr GtkActionEntry window_actions[] = {
    {"file-menu", nullptr, "_File", nullptr, nullptr, nullptr},
    {"sendto-menu", nullptr, "_Send To", nullptr, nullptr, nullptr},
    {"file-context-menu", nullptr, "File Context Menu", nullptr, nullptr, nullptr},
};

// Writes a script that records its arguments, one to a line, in "ran-" plus its name. It writes to
// a ".part" file and then renames it, so a test that waits for the record never reads half of it.
// Started with /x/a and /x/b, the script leaves "/x/a\n/x/b\n".
std::string recorder(const std::string& name)
{
    const std::string record = home_path("ran-" + name);
    return write_script("bin/" + name, "printf '%s\\n' \"$@\" >'" + record + ".part' && mv '" + record +
                                           ".part' '" + record + "'");
}

// The program is quoted because its path may hold spaces, and %F passes all the files to a single
// start. The extra text follows Exec in the same group, so it can add keys there and then open
// groups of its own.
std::string application(const std::string& id, const std::string& name, const std::string& exec,
                        const std::string& extra = "")
{
    return write_file(".local/share/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + name +
                                                             "\nExec=\"" + exec + "\" %F\n" + extra);
}

// Types of the test's own, claimed by applications that record what they were given.
struct LauncherData {
    // Sets up one type for each case: x-three has three applications, x-four has four and an
    // explicit default, x-none has no application, and x-broken has one that cannot be started.
    LauncherData()
    {
        write_file(".local/share/mime/globs", "application/x-three:*.three\napplication/x-four:*.four\n"
                                              "application/x-none:*.none\napplication/x-broken:*.broken\n");
        // The extra text ends the main group and opens one for the action, whose command has no %F
        // and so gets no files.
        application("app1.desktop", "App 1", recorder("app1"),
                    "Icon=text-x-generic\nActions=new-window;\n\n[Desktop Action new-window]\n"
                    "Name=New Window\nExec=\"" +
                        recorder("new-window") + "\"\n");
        // An image file as the icon, where App 1 names a themed icon and App 3 and App 4 have
        // none; the first test looks at all three kinds.
        application("app2.desktop", "App 2", recorder("app2"),
                    "Icon=" + build_path("share/pixmaps/Bravolen/Bravolen-fallback-icon.png") + "\n");
        application("app3.desktop", "App 3", recorder("app3"));
        application("app4.desktop", "App 4", recorder("app4"));
        // The program exists but cannot be started.
        application("broken.desktop", "Broken", write_file("bin/not-a-program", "nothing\n", 0644));
        // The order counts: without an entry in defaults.list the first application is the
        // default, so a .three file opens with App 1.
        write_file(".local/share/applications/mimeinfo.cache",
                   "[MIME Cache]\n"
                   "application/x-three=app1.desktop;app2.desktop;app3.desktop;\n"
                   "application/x-four=app1.desktop;app2.desktop;app3.desktop;app4.desktop;\n"
                   "application/x-broken=broken.desktop;\n");
        // Overrides the cache's order for one type: App 4 comes last there but is the default for
        // .four files.
        write_file(".local/share/applications/defaults.list",
                   "[Default Applications]\napplication/x-four=app4.desktop\n");
    }
};

// LauncherData stands first among the bases, so its files are written before PromptsTest is
// constructed and before the launcher is made.
class Launcher : public LauncherData, public PromptsTest {
protected:
    Launcher()
    {
        opened = {};
        korvel_application_set_openers(test_openers);
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        manager = adopt(gtk_ui_manager_new());
        const Ref<GtkActionGroup> group = adopt(gtk_action_group_new("KorvelWindow"));
        gtk_action_group_add_actions(group.get(), window_actions, G_N_ELEMENTS(window_actions), nullptr);
        // Inserted before the menus are added, so that their actions can be found when the manager
        // builds them.
        gtk_ui_manager_insert_action_group(manager.get(), group.get(), 0);
        // A merge id of 0 means that the description could not be parsed.
        EXPECT_NE(gtk_ui_manager_add_ui_from_string(manager.get(), window_menus, -1, nullptr), 0u);
        // Without the manager's accelerators on the window, Ctrl+O would not reach the launcher's
        // action.
        gtk_window_add_accel_group(GTK_WINDOW(window.get()), gtk_ui_manager_get_accel_group(manager.get()));
        GtkWidget* box = gtk_vbox_new(false, 0);
        gtk_box_pack_start(GTK_BOX(box), gtk_ui_manager_get_widget(manager.get(), "/main-menu"), false, false,
                           0);
        gtk_container_add(GTK_CONTAINER(window.get()), box);
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 400, 300);
        // Comes last because make_launcher uses both the window and the manager.
        launcher = make_launcher(false);
    }

    ~Launcher() override
    {
        // The launcher goes first, while the window it was given is still there.
        launcher.reset();
        // GTK keeps a reference of its own to a toplevel, so dropping ours would not close the
        // window.
        gtk_widget_destroy(window.get());
    }

    // Attaches the new launcher to the fixture's window and menus. A test that assigns the result
    // to the launcher member has both attached for a moment, since the old one is released only
    // after the new one is made.
    Ref<KorvelLauncher> make_launcher(bool open_folders_in_new_windows)
    {
        Ref<KorvelLauncher> made = korvel_launcher_new(open_folders_in_new_windows, nullptr);
        korvel_launcher_set_widget(made.get(), window.get());
        korvel_component_set_ui_manager(KORVEL_COMPONENT(made.get()), manager.get());
        return made;
    }

    void select(const std::vector<Ref<KorvelFile>>& files)
    {
        korvel_component_set_selected_files(KORVEL_COMPONENT(launcher.get()), borrow_list(files).get());
    }

    // A name ending in a slash becomes a folder and any other a file: "one/" is a folder,
    // "a.three" a file.
    std::vector<Ref<KorvelFile>> files(std::initializer_list<std::string> names)
    {
        std::vector<Ref<KorvelFile>> made;
        for (const std::string& name : names)
            made.push_back(file_of(name.ends_with("/") ? make_folder(name) : write_file(name)));
        return made;
    }

    // Creates the folder and makes it the launcher's current directory. The setting belongs to
    // that launcher, so one made later needs the call again.
    void in_folder(const std::string& folder)
    {
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(launcher.get()),
                                               file_of(make_folder(folder)).get());
    }

    // The menu at the path, or the submenu of the item there.
    GtkWidget* menu_at(const std::string& path)
    {
        // GtkUIManager merges changes in an idle callback; this carries them out at once, so the
        // menu matches the launcher's latest state.
        gtk_ui_manager_ensure_update(manager.get());
        GtkWidget* widget = gtk_ui_manager_get_widget(manager.get(), path.c_str());
        // A null widget is no menu item and is passed on as null, which shown() turns into an
        // empty list.
        return GTK_IS_MENU_ITEM(widget) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)) : widget;
    }

    static std::string text_of(GtkWidget* item)
    {
        // Checked first because a separator has no label child and would otherwise come out as
        // "?".
        if (GTK_IS_SEPARATOR_MENU_ITEM(item))
            return "-";
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        return GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "?";
    }

    // What the user sees in the menu: the visible items, "-" for a separator.
    std::vector<std::string> shown(const std::string& path)
    {
        std::vector<std::string> texts;
        GtkWidget* menu = menu_at(path);
        if (!menu)
            return texts;
        for (GtkWidget* item : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
            // GtkUIManager keeps hidden items in its menus, such as those that mark a placeholder,
            // and hides separators that part nothing. Counting them would make the lists depend on
            // its bookkeeping.
            if (gtk_widget_get_visible(item))
                texts.push_back(text_of(item));
        }
        return texts;
    }

    GtkMenuItem* item(const std::string& path, const std::string& text)
    {
        for (GtkWidget* item :
             take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu_at(path))))) {
            if (gtk_widget_get_visible(item) && text_of(item) == text)
                return GTK_MENU_ITEM(item);
        }
        // ADD_FAILURE marks the test as failed but lets it go on, so callers have to expect the
        // null that follows; activate() checks for it.
        ADD_FAILURE() << "no item " << text << " in " << path;
        return nullptr;
    }

    void activate(const std::string& path, const std::string& text)
    {
        if (GtkMenuItem* found = item(path, text))
            gtk_menu_item_activate(found);
    }

    // Null when no action group of the manager has the name, which is how the detaching test sees
    // that the actions are gone.
    GtkAction* action(const char* name)
    {
        return korvel_gtk_ui_manager_get_action_by_name(manager.get(), name);
    }

    std::string tooltip(const char* name) { return property_text(action(name), "tooltip"); }

    // The program runs in a process of its own, so this waits for its record. "<not run>" on a
    // timeout keeps a missing record apart from an empty one. The record stays on disk, so a
    // second run of the same program would be met with the first one's text.
    static std::string ran(const std::string& name)
    {
        const std::string record = home_path("ran-" + name);
        return wait_until([&] { return exists(record); }) ? read_file(record) : "<not run>";
    }

    // The send-to items come in an idle callback.
    static void rebuilt() { run_pending(); }

    // Taken before the constructor's body makes the launcher and held until after the destructor's
    // body has released it, so settings made by a test hold for that whole time.
    const Ref<KorvelPreferences> preferences = korvel_preferences_get();
    Ref<GtkWidget> window;
    Ref<GtkUIManager> manager;
    Ref<KorvelLauncher> launcher;
};

constexpr const char* context_menu = "/file-context-menu";
constexpr const char* file_menu = "/main-menu/file-menu";
// The path names the placeholder although the user sees no such level: the submenu is merged in by
// the launcher, while the send-to menu below is the window's own.
constexpr const char* open_with_menu = "/file-context-menu/placeholder-launcher/open-with-menu";
constexpr const char* sendto_menu = "/file-context-menu/sendto-menu";

} // namespace

TEST_F(Launcher, OpenBecomesTheDefaultApplicationAndTheOthersFollowIt)
{
    // The .three type lists App 1, App 2 and App 3. The first takes over the open item, and the
    // two left are few enough to stand in the menu itself.
    select(files({"picture.three"}));
    for (const char* menu : {context_menu, file_menu})
        EXPECT_THAT(shown(menu), ElementsAre("App 1", "-", "App 2", "App 3", "Open With Other Application...",
                                             "-", "New Window", "-", "Send To"))
            << menu;
    EXPECT_EQ(tooltip("open"), "Use \"App 1\" to open the selected file");
    EXPECT_EQ(property_text(action("open"), "stock-id"), "icon-with-name-text-x-generic");
    EXPECT_TRUE(gtk_icon_factory_lookup_default("icon-with-name-text-x-generic"));
    // The test does not know the action's name, so it gets the action from the menu item.
    GtkAction* second = gtk_activatable_get_related_action(GTK_ACTIVATABLE(item(context_menu, "App 2")));
    const std::string image = property_text(second, "stock-id");
    EXPECT_EQ(image, gtk_action_get_name(second)) << "an image file by the action's name";
    EXPECT_TRUE(gtk_icon_factory_lookup_default(image.c_str()));
    EXPECT_EQ(property_text(second, "tooltip"), "Use \"App 2\" to open the selected file");

    // More than two others go into a submenu of their own.
    select(files({"a.four", "b.four"}));
    // App 4 is the default here, which leaves App 1, App 2 and App 3: three others, one more than
    // the menu takes without a submenu.
    EXPECT_THAT(shown(context_menu), ElementsAre("App 4", "Open With", "-", "New Window", "-", "Send To"))
        << "App 1's actions come along";
    EXPECT_THAT(shown(open_with_menu), ElementsAre("App 1", "App 2", "App 3"))
        << "the other item is for one file";
    EXPECT_EQ(tooltip("open"), "Use \"App 4\" to open the selected files");
    EXPECT_EQ(property_text(action("open"), "stock-id"), "gtk-open") << "App 4 has no icon";
    // With a single file the item for other applications returns, now at the end of the submenu.
    select(files({"a.four"}));
    EXPECT_THAT(shown(open_with_menu),
                ElementsAre("App 1", "App 2", "App 3", "-", "Open With Other Application..."));
}

TEST_F(Launcher, DesktopActionsRunTheirOwnCommands)
{
    select(files({"picture.three"}));
    activate(context_menu, "New Window");
    // printf goes through its format once even without arguments, so a start without files records
    // a lone newline.
    EXPECT_EQ(ran("new-window"), "\n") << "the action's command takes no files";
}

TEST_F(Launcher, OpenSaysWhatItDoesWhenNoApplicationFits)
{
    select(files({"a.none", "b.none"}));
    EXPECT_THAT(shown(context_menu), ElementsAre("Open With Default Applications", "-", "Send To"));
    EXPECT_EQ(tooltip("open"), "Open the selected files with the default applications");

    select(files({"a.none"}));
    EXPECT_THAT(shown(context_menu), ElementsAre("Open With Other Application...", "-", "Send To"))
        << "the open item is the other item already";
    EXPECT_EQ(tooltip("open"), "Choose another application with which to open the selected file");
    // Goes to the open_with opener, since there is no default application to start.
    activate(context_menu, "Open With Other Application...");
    EXPECT_THAT(opened.open_with, ElementsAre("a.none"));
}

TEST_F(Launcher, ProgramsAreExecutedInTurn)
{
    const std::vector<Ref<KorvelFile>> programs = {
        file_of(write_script("first.sh", "touch '" + home_path("ran-first") + "'")),
        file_of(write_script("second.sh", "touch '" + home_path("ran-second") + "'")),
    };
    // Both files are executable scripts, so the open item runs them instead of looking for an
    // application.
    select(programs);
    EXPECT_EQ(shown(context_menu).front(), "Execute");
    EXPECT_EQ(tooltip("open"), "Execute the selected files");
    EXPECT_EQ(property_text(action("open"), "stock-id"), "gtk-execute");
    EXPECT_FALSE(gtk_action_get_visible(action("open-with-other")));
    EXPECT_FALSE(gtk_action_get_visible(action("open-with-other-in-menu"))) << "only for one file";

    activate(context_menu, "Execute");
    // touch leaves an empty record, so an empty string means that the script ran.
    EXPECT_EQ(ran("first"), "");
    EXPECT_EQ(ran("second"), "");
}

TEST_F(Launcher, OpenGroupsFilesByTheirDefaultApplicationUpToOneWithout)
{
    // a.three and c.three go to App 1 in one start and b.four goes to App 4. d.none has no
    // application, so the user is asked about it, and the grouping stops there: e.three would
    // otherwise be a third line in App 1's record.
    select(files({"a.three", "b.four", "c.three", "d.none", "e.three"}));
    activate(context_menu, "Open With Default Applications");
    EXPECT_EQ(ran("app1"), home_path("a.three") + "\n" + home_path("c.three") + "\n");
    EXPECT_EQ(ran("app4"), home_path("b.four") + "\n");
    EXPECT_THAT(opened.open_with, ElementsAre("d.none")) << "and e.three is left alone";
}

TEST_F(Launcher, ApplicationItemsOpenTheWholeSelection)
{
    select(files({"a.three", "b.three"}));
    // App 2 is not the default for these files; picking it hands it both of them and leaves App 1
    // as the default.
    activate(file_menu, "App 2");
    EXPECT_EQ(ran("app2"), home_path("a.three") + "\n" + home_path("b.three") + "\n");
    EXPECT_EQ(tooltip("open"), "Use \"App 1\" to open the selected files");
}

TEST_F(Launcher, CtrlOOpensTheSelectionWithItsDefaultApplication)
{
    // The key press goes to the focused window, so the window has to be shown and focused before
    // it.
    show_and_focus(window.get());
    select(files({"a.three"}));
    press_keys("ctrl+o");
    EXPECT_EQ(ran("app1"), home_path("a.three") + "\n");
}

TEST_F(Launcher, FailuresToOpenNameTheFileOrTheCount)
{
    for (const auto& [names, text] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"a.broken"}, "Failed to open file \"a.broken\"."},
             {{"a.broken", "b.broken"}, "Failed to open 2 files."},
         }) {
        std::vector<Ref<KorvelFile>> selection;
        for (const std::string& name : names)
            selection.push_back(file_of(write_file(name)));
        select(selection);
        std::vector<std::string> seen;
        // Set up before the item is activated, because the dialog is shown and answered within
        // that call; done() is checked as soon as it returns.
        DialogScript script({[&](GtkWindow* dialog) {
            seen = label_texts(GTK_WIDGET(dialog));
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
        }});
        // The only application for .broken files is their default too, so the open item carries
        // its name.
        activate(context_menu, "Broken");
        EXPECT_TRUE(script.done());
        EXPECT_THAT(seen, testing::Contains(text)) << names.size();
    }
}

TEST_F(Launcher, FolderItemsFollowTheWindowAndThePreference)
{
    const Ref<KorvelFile> folder = file_of(make_folder("folder"));
    const Ref<KorvelFile> file = file_of(write_file("a.three"));

    // No current directory is set yet, so there is no window to reuse: the open item itself offers
    // a new window and the separate item for that is hidden.
    select({folder});
    EXPECT_THAT(shown(context_menu), ElementsAre("Open in New Window", "-", "Send To"))
        << "without a folder shown";
    EXPECT_FALSE(gtk_action_get_visible(action("open-in-new-window")));

    in_folder("shown");
    // Setting the same selection again changes nothing, so it is emptied in between to have the
    // items worked out afresh for the new directory. The same is done below after the preference
    // changes.
    select({});
    select({folder});
    EXPECT_THAT(shown(context_menu), ElementsAre("Open", "Open in New Window", "-", "Send To"));
    EXPECT_EQ(tooltip("open"), "Open the selected file");

    // Swaps the two ways of opening: the open item now stands for a new window, and the second
    // item offers the same one.
    korvel_preferences_set_boolean("always-new-window", true);
    select({});
    EXPECT_FALSE(gtk_action_get_sensitive(action("open")));
    select({folder});
    EXPECT_THAT(shown(context_menu), ElementsAre("Open", "Open in Same Window", "-", "Send To"));
    select({file});
    EXPECT_FALSE(gtk_action_get_visible(action("open-in-same-window"))) << "for plain files";
    // A file in the selection takes away the choice between windows, even with a single folder
    // beside it.
    select({folder, file});
    EXPECT_THAT(shown(context_menu), ElementsAre("Open", "-", "Send To"));
    EXPECT_EQ(tooltip("open"), "Open the selected files");

    select(files({"one/", "two/", "three/"}));
    EXPECT_THAT(shown(context_menu), ElementsAre("Open in 3 New Windows", "-", "Send To"));
    EXPECT_EQ(tooltip("open"), "Open the selected directories in 3 new windows");
}

TEST_F(Launcher, OneFolderOpensInTheSameWindowUnlessTheLauncherMayNot)
{
    in_folder("shown");
    const Ref<KorvelFile> folder = file_of(make_folder("folder"));
    std::vector<std::string> asked;
    // Opening a folder in the same window comes out as this signal, while a new window goes
    // through the show_folder opener; the two lists tell the ways apart.
    const Connection changed = connect_signal(launcher.get(), "change-directory", [&](KorvelFile* directory) {
        asked.push_back(korvel_file_get_display_name(directory));
    });
    select({folder});
    activate(context_menu, "Open");
    EXPECT_THAT(asked, ElementsAre("folder"));
    EXPECT_THAT(opened.windows, IsEmpty());
    activate(context_menu, "Open in New Window");
    EXPECT_THAT(opened.windows, ElementsAre("folder"));

    // Made with open_folders_in_new_windows set. It has no current directory yet, hence the second
    // in_folder, and so the new window is not due to a missing one.
    launcher = make_launcher(true);
    in_folder("shown");
    korvel_launcher_open_file(launcher.get(), folder.get(), true);
    EXPECT_THAT(opened.windows, ElementsAre("folder", "folder"));
    EXPECT_THAT(asked, ElementsAre("folder"));
}

TEST_F(Launcher, OpeningSeveralFoldersAsksFirst)
{
    select(files({"one/", "two/", "three/", "file.none"}));
    std::vector<std::string> seen;
    // Cancelling turns down the folders alone; the file in the selection does not depend on the
    // answer.
    DialogScript cancelled({[&](GtkWindow* dialog) {
        seen = label_texts(GTK_WIDGET(dialog));
        gtk_button_clicked(find_button(GTK_WIDGET(dialog), "Cancel"));
    }});
    activate(context_menu, "Open");
    EXPECT_TRUE(cancelled.done());
    // The texts include the button labels, so this also checks that the button names the number of
    // windows.
    EXPECT_THAT(seen, ElementsAre("Are you sure you want to open all folders?",
                                  "This will open 3 separate file manager windows.", "Open 3 New Windows",
                                  "Cancel"));
    EXPECT_THAT(opened.windows, IsEmpty());
    EXPECT_THAT(opened.open_with, ElementsAre("file.none")) << "the other files open all the same";

    select(files({"one/", "two/", "three/"}));
    DialogScript confirmed({[](GtkWindow* dialog) {
        gtk_button_clicked(find_button(GTK_WIDGET(dialog), "Open 3 New Windows"));
    }});
    activate(context_menu, "Open in 3 New Windows");
    EXPECT_TRUE(confirmed.done());
    EXPECT_THAT(opened.windows, ElementsAre("one", "two", "three"));

    // One folder beside a file is one window, and nothing to ask about.
    select(files({"file.none", "four/"}));
    // Expected to stay unused. If a dialog did come up, Cancel would close it and done() would
    // fail the test instead of leaving it waiting.
    DialogScript unasked(
        {[](GtkWindow* dialog) { gtk_button_clicked(find_button(GTK_WIDGET(dialog), "Cancel")); }});
    // Activated directly because a mixed selection has no such item in the menu.
    gtk_action_activate(action("open-in-new-window"));
    EXPECT_FALSE(unasked.done());
    EXPECT_THAT(opened.windows, ElementsAre("one", "two", "three", "four"));
}

TEST_F(Launcher, InNewProcessesTheProgramOpensEachFolderByItsUri)
{
    // The recorder takes the place of the file manager's own program, so its record shows what a
    // new process would be given.
    korvel_invocation_name = recorder("program");
    korvel_preferences_set_boolean("in-new-process", true);
    // The space is escaped in a URI, so the comparison below would fail if the plain path were
    // passed.
    const Ref<KorvelFile> folder = file_of(make_folder("new folder"));
    korvel_launcher_open_file(launcher.get(), folder.get(), false);
    EXPECT_EQ(ran("program"), korvel_file_dup_uri(folder.get()) + "\n");
    EXPECT_THAT(opened.windows, IsEmpty());
}

TEST_F(Launcher, SendToOffersTheDesktopRemovableVolumesAndTargets)
{
    // The array keeps the volumes alive through the test. Of the three kinds the USB stick alone
    // appears in the menu; the CD-ROM and the hard disk are left out.
    const Ref<LauncherTestVolume> volumes[] = {
        add_volume("Stick", KORVEL_VFS_VOLUME_KIND_USBSTICK),
        add_volume("Disc", KORVEL_VFS_VOLUME_KIND_CDROM),
        add_volume("Disk", KORVEL_VFS_VOLUME_KIND_HARDDISK),
    };
    select(files({"a.three", "b.three"}));
    rebuilt();
    EXPECT_THAT(shown(sendto_menu), ElementsAre("Desktop (Create Links)", "Stick", "Mail Recipient"));
    EXPECT_EQ(tooltip("sendto-desktop"), "Create links to the selected files on the desktop");

    select(files({"a.three"}));
    rebuilt();
    EXPECT_THAT(shown(sendto_menu), ElementsAre("Desktop (Create Link)", "Stick", "Mail Recipient"));
    EXPECT_EQ(property_text(gtk_activatable_get_related_action(GTK_ACTIVATABLE(item(sendto_menu, "Stick"))),
                            "tooltip"),
              "Send the selected file to \"Stick\"");

    // No new selection follows: adding the volume is enough to have the items rebuilt. The
    // underscore in the name has to reach the label, where an unescaped one would be taken for a
    // mnemonic and vanish.
    const Ref<LauncherTestVolume> card = add_volume("SD_Card", KORVEL_VFS_VOLUME_KIND_MEMORY_CARD);
    rebuilt();
    EXPECT_THAT(shown(sendto_menu),
                ElementsAre("Desktop (Create Link)", "SD_Card", "Stick", "Mail Recipient"))
        << "the newest volume first";

    // A trashed file is a pair: the content under files and, under info, its old path and deletion
    // date in a file of the same name with .trashinfo added.
    write_file(".local/share/Trash/files/old.three");
    write_file(".local/share/Trash/info/old.three.trashinfo",
               "[Trash Info]\nPath=" + home_path("old.three") + "\nDeletionDate=2024-05-01T13:45:00\n");
    select({file_of("trash:///0-old.three")});
    rebuilt();
    EXPECT_THAT(shown(sendto_menu), ElementsAre("SD_Card", "Stick"))
        << "no links to the trash, no mail of it";
}

TEST_F(Launcher, SendingToAVolumeMountsItAndCopiesTheSelection)
{
    const Ref<LauncherTestVolume> stick = add_volume("Stick", KORVEL_VFS_VOLUME_KIND_USBSTICK);
    // The folder exists from the start, but get_mount_point keeps it back until mounting has
    // succeeded.
    stick->state.mount_point = path_of(make_folder("media/stick"));
    stick->state.mount_fails = true;
    select({file_of(write_file("notes.none", "the only copy\n"))});
    rebuilt();

    std::vector<std::string> seen;
    DialogScript failed({[&](GtkWindow* dialog) {
        seen = label_texts(GTK_WIDGET(dialog));
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
    }});
    activate(sendto_menu, "Stick");
    EXPECT_TRUE(failed.done());
    EXPECT_THAT(seen, ElementsAre("Failed to mount \"Stick\".", "The medium is unreadable.", "Close"));

    stick->state.mount_fails = false;
    // The same item again, without a new selection: a failed mount must not leave the launcher or
    // the volume unable to try once more.
    activate(sendto_menu, "Stick");
    EXPECT_TRUE(stick->state.mounted);
    // The copy goes on after activate returns. Waiting for the content and not just for the file
    // avoids looking at a copy that is still being written.
    EXPECT_TRUE(
        wait_until([] { return read_file(home_path("media/stick/notes.none")) == "the only copy\n"; }));
    // The source has to be still there, or the file was moved and not copied.
    EXPECT_EQ(read_file("notes.none"), "the only copy\n");
}

TEST_F(Launcher, SendingToTheDesktopLinksTheSelectionThere)
{
    // Creates the desktop folder in case the test's home does not have it yet.
    const std::string desktop = make_folder(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
    select(files({"a.three", "b.none"}));
    rebuilt();
    activate(sendto_menu, "Desktop (Create Links)");
    // The links are made after activate returns, so the test waits for both before it compares the
    // tree.
    EXPECT_TRUE(wait_until([&] { return list_folder(desktop).size() == 2; }));
    EXPECT_EQ(read_tree(desktop),
              (Tree{{"a.three", "-> " + home_path("a.three")}, {"b.none", "-> " + home_path("b.none")}}));
}

TEST_F(Launcher, DetachingTakesItsItemsAway)
{
    select(files({"a.three"}));
    rebuilt();
    // A null manager detaches the launcher, which has to take out its menu items and its actions.
    korvel_component_set_ui_manager(KORVEL_COMPONENT(launcher.get()), nullptr);
    run_pending();
    // "Send To" is the window's own item, yet it goes too: GTK hides a menu item whose submenu has
    // become empty.
    EXPECT_THAT(shown(context_menu), IsEmpty());
    EXPECT_FALSE(action("open"));

    // The launcher has kept its selection, so the same items come back without another select.
    korvel_component_set_ui_manager(KORVEL_COMPONENT(launcher.get()), manager.get());
    rebuilt();
    EXPECT_THAT(shown(context_menu),
                ElementsAre("App 1", "-", "App 2", "App 3", "Open With Other Application...", "-",
                            "New Window", "-", "Send To"));
    // Released while still attached, so the clean-up has to happen without the detaching call made
    // above.
    launcher.reset();
    EXPECT_THAT(shown(context_menu), IsEmpty()) << "nor does a launcher that has gone leave any";
}

TEST_F(Launcher, ReadsOnlyTheFilesItNeedsOfALargeSelection)
{
    // 4000 files with the suffixes taking turns, so there are 1000 of each.
    const std::string folder = make_folder("large");
    const char* suffixes[] = {".three", ".four", ".none", ".txt"};
    for (int index = 0; index < 4000; ++index)
        write_file(folder + "/file" + std::to_string(index) + suffixes[index % 4]);
    std::vector<Ref<KorvelFile>> listed;
    // The fast listing leaves the type hint flag on its entries; the count below relies on finding
    // that flag gone from files that were read again.
    for (const Ref<KorvelVfsInfo>& info : korvel_vfs_listdir_sync_fast(path_of(folder).get(), nullptr))
        listed.push_back(korvel_file_get_for_info(info.get()));
    // Stops the test here, since the small count expected below would mean nothing for a short
    // list.
    ASSERT_EQ(listed.size(), 4000u);

    select(listed);
    rebuilt();
    // Counts the files that have lost the hint. Reading the whole selection would bring this near
    // 4000, so a limit of 10 leaves room for a few and no more.
    const auto read = std::ranges::count_if(listed, [](const Ref<KorvelFile>& file) {
        return !(korvel_file_get_info(file.get())->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT);
    });
    EXPECT_LT(read, 10) << "files read again with stat";
    // The mix includes .none files, for which there is no application, so no single one fits the
    // selection.
    EXPECT_THAT(shown(context_menu), ElementsAre("Open With Default Applications", "-", "Send To"));
}

TEST_F(Launcher, TheFirstProgramThatFailsToStartEndsTheRun)
{
    // The file is executable but names an interpreter that does not exist, so starting it fails.
    // It comes first, so after.sh would run only if the launcher went on after a failure.
    select({file_of(write_file("broken.sh", "#!/no/such/shell\n", 0755)),
            file_of(write_script("after.sh", "touch '" + home_path("ran-after") + "'"))});
    std::vector<std::string> seen;
    DialogScript script({[&](GtkWindow* dialog) {
        seen = label_texts(GTK_WIDGET(dialog));
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
    }});
    activate(context_menu, "Execute");
    EXPECT_TRUE(script.done());
    EXPECT_THAT(seen, testing::Contains("Failed to execute file \"broken.sh\"."));
    // A program started later has surely been preceded by one that the run started.
    select({file_of(write_script("later.sh", "touch '" + home_path("ran-later") + "'"))});
    activate(context_menu, "Execute");
    // Waiting for this record gives a wrongly started after.sh the time to leave its own, which
    // makes its absence below worth checking.
    EXPECT_EQ(ran("later"), "");
    EXPECT_FALSE(exists("ran-after"));
}

TEST_F(Launcher, TheSameSelectionAgainChangesNothing)
{
    const std::vector<Ref<KorvelFile>> selection = files({"a.three", "b.four"});
    int notified = 0;
    const Connection notify =
        connect_signal(launcher.get(), "notify::selected-files", [&](GParamSpec*) { ++notified; });
    // The second call passes equal files in the same order, so a single notification is expected
    // for the two.
    select(selection);
    select(selection);
    EXPECT_EQ(notified, 1);
    const std::vector<Ref<KorvelFile>> reversed = {selection[1], selection[0]};
    // The same two files in another order make a new selection, and the component gives them back
    // in that order.
    select(reversed);
    EXPECT_EQ(notified, 2) << "the order counts";
    EXPECT_THAT(list_items<KorvelFile>(korvel_component_get_selected_files(KORVEL_COMPONENT(launcher.get()))),
                ElementsAre(selection[1].get(), selection[0].get()));
}
