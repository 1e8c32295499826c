/*
 * Keeps the Open, Open With and Send To items in step with a selection of files and carries them
 * out. A new selection, a change of volumes or a new UI manager leads to a rebuild, which drops
 * the old items, merges new ones and leaves the send-to part to an idle source. A generated action
 * carries its application, desktop action or volume as object data, and its activation joins that
 * with the selection. Opening separates folders, which go to windows, from other files, which are
 * run or grouped by default application. Callbacks keep references across calls that may show
 * dialogs, since the state can change meanwhile.
 */
#include "app/core/operations/launcher.h"

#include "app/core/model/preferences.h"
#include "app/core/operations/application.h"
#include "app/core/operations/sendto_model.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/modal.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "vfs/files/volume.h"
#include "vfs/mime/applications.h"
#include "vfs/programs/exec.h"
#include "vfs/programs/launch.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

struct KorvelLauncher {
    GObject parent;

    struct State {
        // May be null. A single folder then cannot replace the current one, so it opens in a new
        // window, and the label of the "open" action says so.
        Ref<KorvelFile> current_directory;
        std::vector<Ref<KorvelFile>> selected_files;
        // The same files, borrowed, as the component interface hands them out.
        ListLinks selected_list;
        // The images of the dynamic items, registered as a default factory while the launcher lives.
        Ref<GtkIconFactory> icon_factory;
        // Owns the fixed and the generated actions and outlives a change of UI manager: it is
        // taken out of the old manager and inserted into the new one, and goes away in finalize.
        Ref<GtkActionGroup> action_group;
        Ref<GtkUIManager> ui_manager;
        // The merge of the fixed menu description, 0 while there is none. It is separate from the
        // merge of the dynamic items, so that a rebuild can drop those and leave the fixed menus
        // standing.
        guint ui_merge_id = 0;
        // Applications, desktop actions and send-to targets; 0 while none is merged.
        guint ui_addons_merge_id = 0;
        // Borrowed from the action group.
        GtkAction* action_open = nullptr;
        GtkAction* action_open_with_other = nullptr;
        GtkAction* action_open_in_new_window = nullptr;
        GtkAction* action_open_in_same_window = nullptr;
        GtkAction* action_open_with_other_in_menu = nullptr;
        // A strong reference keeps the memory but does not stop GTK from destroying the widget, so
        // the "destroy" connection below clears this field when that happens.
        Ref<GtkWidget> widget;
        Connection widget_destroyed;
        Ref<KorvelVfsVolumeManager> volume_manager;
        Ref<KorvelSendtoModel> sendto_model;
        // Held, so that the settings are not read from disk again for every selection.
        Ref<KorvelPreferences> preferences;
        // At most one rebuild of the send-to items waits here. Its callback holds a plain pointer
        // to the launcher, so it must be cancelled before the launcher's memory goes.
        Source sendto_idle;
        // Overrides the same-window path even for one folder with a current directory set. Written
        // once, right after construction, so no rebuild has to follow a change of it.
        bool open_folders_in_new_windows = false;
        // The screen given at construction, which takes precedence over the widget's. When null,
        // the widget decides, and without a widget the default screen does.
        Ref<GdkScreen> screen;
    } state;
};

struct KorvelLauncherClass {
    GObjectClass parent;
};

static void navigator_init(KorvelNavigatorInterface* iface);
static void component_init(KorvelComponentInterface* iface);

DEFINE_TYPE(KorvelLauncher, korvel_launcher, G_TYPE_OBJECT,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init),
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, component_init))

namespace {

// The object data slot of an action for the thing it stands for. The callbacks read it back with
// an unchecked cast, so an action that stores a volume must be connected to the volume callback
// and one that stores a handler to a handler callback. On the "open" action an empty slot means
// that the selection is opened by type.
constexpr const char* handler_key = "korvel-launcher-handler";
// Generated names must start with one of these two prefixes, because removal finds the actions by
// prefix. The fixed "sendto-desktop" action begins differently and therefore survives. The send-to
// prefix is separate so that those items can be replaced without touching the applications.
constexpr std::string_view addon_prefix = "korvel-launcher-addon-";
constexpr std::string_view sendto_prefix = "korvel-launcher-sendto";
// GLib runs sources with smaller numbers first and its default idle priority is 200, so at 300 the
// send-to items wait until more pressing work is done.
constexpr int sendto_rebuild_priority = 300;

// Where the dynamic items go, in the "File" menu and in the file context menu.
constexpr const char* menu_roots[] = {"/main-menu/file-menu", "/file-context-menu"};
// These paths are appended to each menu root. The first root with this one gives
// "/main-menu/file-menu/placeholder-launcher/placeholder-applications". They have to agree with
// the names in the merged menu description, or the items have no place to go.
constexpr const char* applications_placeholder = "/placeholder-launcher/placeholder-applications";
constexpr const char* submenu_placeholder = "/placeholder-launcher/open-with-menu/placeholder-applications";
constexpr const char* actions_placeholder = "/placeholder-launcher/placeholder-actions";
constexpr const char* sendto_placeholder = "/sendto-menu/placeholder-sendto-actions";

} // namespace

// Declared ahead because the table below takes their addresses. The callbacks for volumes and
// send-to applications are not in it, since add_action connects those to generated actions.
static void open_activated(GtkAction* action, KorvelLauncher* launcher);
static void open_in_new_window_activated(GtkAction* action, KorvelLauncher* launcher);
static void open_in_same_window_activated(GtkAction* action, KorvelLauncher* launcher);
static void open_with_other_activated(GtkAction* action, KorvelLauncher* launcher);
static void sendto_desktop_activated(GtkAction* action, KorvelLauncher* launcher);

static const GtkActionEntry action_entries[] = {
    {"open", GTK_STOCK_OPEN, N_("_Open"), "<control>O", nullptr, G_CALLBACK(open_activated)},
    {"open-in-new-window", nullptr, N_("Open in New Window"), "<control><shift>O",
     N_("Open the selected directory in a new window"), G_CALLBACK(open_in_new_window_activated)},
    {"open-in-same-window", nullptr, N_("Open in Same Window"), nullptr,
     N_("Open the selected directory in the same window"), G_CALLBACK(open_in_same_window_activated)},
    {"open-with-other", nullptr, N_("Open With Other _Application..."), nullptr,
     N_("Choose another application with which to open the selected file"),
     G_CALLBACK(open_with_other_activated)},
    {"open-with-menu", nullptr, N_("Open With"), nullptr, nullptr, nullptr},
    {"open-with-other-in-menu", nullptr, N_("Open With Other _Application..."), nullptr,
     N_("Choose another application with which to open the selected file"),
     G_CALLBACK(open_with_other_activated)},
    // Labelled for the selection; an empty text would translate to the catalogue's header.
    {"sendto-desktop", "korvel-desktop", nullptr, nullptr, nullptr, G_CALLBACK(sendto_desktop_activated)},
};

// ---- Where dialogs and windows go

static GdkScreen* screen_of(KorvelLauncher* launcher)
{
    // The order matters: an explicit screen wins over the widget's, so a launcher created for one
    // screen keeps opening there wherever its widget is.
    const auto& state = launcher->state;
    if (state.screen)
        return state.screen.get();
    if (state.widget)
        return gtk_widget_get_screen(state.widget.get());
    return gdk_screen_get_default();
}

// The widget, whose toplevel the dialogs stand over, else the screen.
static gpointer dialog_parent(KorvelLauncher* launcher)
{
    if (launcher->state.widget)
        return launcher->state.widget.get();
    return screen_of(launcher);
}

// The window that shows the busy cursor while a volume mounts; null when the widget is not in one.
static GtkWidget* toplevel_window(KorvelLauncher* launcher)
{
    // GTK returns the topmost ancestor even when that is not a window, as for a widget not yet
    // packed into one, hence the type test.
    GtkWidget* widget = launcher->state.widget.get();
    GtkWidget* toplevel = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    return toplevel && GTK_IS_WINDOW(toplevel) ? toplevel : nullptr;
}

// ---- Opening

static KorvelVfsPathList paths_of(std::span<const Ref<KorvelFile>> files)
{
    // Takes its own references to the paths, so the list stays usable when the selection, and with
    // it the files, is replaced during a launch or a dialog.
    KorvelVfsPathList paths;
    paths.reserve(files.size());
    for (const Ref<KorvelFile>& file : files)
        paths.push_back(retain(korvel_file_get_path(file.get())));
    return paths;
}

static void run_handler(KorvelLauncher* launcher, KorvelVfsMimeHandler* handler,
                        const KorvelVfsPathList& paths)
{
    // A successful start returns at once and the rest is error reporting. One path is named in the
    // message, any other number is counted. The count is converted to int because the variadic %d
    // expects exactly that type, not a size_t.
    Error error;
    if (korvel_vfs_mime_handler_exec(handler, screen_of(launcher), paths, error.out()))
        return;
    if (paths.size() == 1) {
        const std::string name = korvel_vfs_path_dup_display_name(paths.front().get());
        korvel_dialogs_show_error(dialog_parent(launcher), error.get(), _("Failed to open file \"%s\""),
                                  name.c_str());
    } else {
        const int count = int(paths.size());
        korvel_dialogs_show_error(dialog_parent(launcher), error.get(),
                                  P_("Failed to open %d file", "Failed to open %d files", count), count);
    }
}

static bool confirm_many_windows(KorvelLauncher* launcher, int count)
{
    // The dialog is attached to the toplevel window if there is one. Otherwise GTK has no parent
    // from which to take the screen, so it is set by hand. The question is passed through "%s" so
    // that a percent sign in a translation is not read as a format.
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(dialog_parent(launcher), &toplevel);
    GtkWidget* dialog = gtk_message_dialog_new(
        toplevel, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "%s", _("Are you sure you want to open all folders?"));
    if (!toplevel)
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                             P_("This will open %d separate file manager window.",
                                                "This will open %d separate file manager windows.", count),
                                             count);
    const std::string open = strprintf(P_("Open %d New Window", "Open %d New Windows", count), count);
    gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), open.c_str(), GTK_RESPONSE_YES);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    // Only the button with the count confirms. Cancelling or closing the dialog yields another
    // response and counts as a refusal.
    return korvel_dialog_run_and_destroy(GTK_DIALOG(dialog)) == GTK_RESPONSE_YES;
}

// Another instance of the program shows the folder; it reports its own failures.
static void open_in_new_process(KorvelLauncher* launcher, KorvelFile* directory)
{
    const std::string argv[] = {korvel_invocation_name, korvel_file_dup_uri(directory)};
    Error ignored;
    korvel_vfs_exec_on_screen(screen_of(launcher), nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, false,
                              nullptr, ignored.out());
}

// Files that are not folders are passed over, and the question counts the windows that will open.
static void open_in_new_windows(KorvelLauncher* launcher, std::span<const Ref<KorvelFile>> files)
{
    // The question below may run for a while, and the launcher could lose its last other reference
    // in that time. Its screen is still needed for the loop afterwards.
    const Ref<KorvelLauncher> alive = retain(launcher);
    std::vector<Ref<KorvelFile>> directories;
    std::ranges::copy_if(files, std::back_inserter(directories),
                         [](const Ref<KorvelFile>& file) { return korvel_file_is_directory(file.get()); });
    // One folder opens without a question, and with no folder the loop below does nothing. A
    // selection of three folders and two files asks about three windows.
    if (directories.size() > 1 && !confirm_many_windows(launcher, int(directories.size())))
        return;
    // Read once after the question, so that one batch of folders does not end up partly in this
    // process and partly in others.
    const bool in_new_process = korvel_preferences_get_boolean("in-new-process");
    const Ref<KorvelApplication> application = korvel_application_get();
    for (const Ref<KorvelFile>& file : directories) {
        if (in_new_process)
            open_in_new_process(launcher, file.get());
        else
            korvel_application_open_window(application.get(), file.get(), screen_of(launcher));
    }
}

static void open_in_same_window(KorvelLauncher* launcher, std::span<const Ref<KorvelFile>> files)
{
    const auto& state = launcher->state;
    // Changing the current folder takes exactly one folder, a current directory to replace and a
    // launcher that was not told to use new windows. Everything else takes the new-window path,
    // which also covers several folders and ignores plain files.
    if (files.size() == 1 && korvel_file_is_directory(files.front().get()) && state.current_directory &&
        !state.open_folders_in_new_windows)
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(launcher), files.front().get());
    else
        open_in_new_windows(launcher, files);
}

static void execute_files(KorvelLauncher* launcher, std::span<const Ref<KorvelFile>> files)
{
    for (const Ref<KorvelFile>& file : files) {
        Error error;
        if (!korvel_file_execute(file.get(), screen_of(launcher), {}, error.out())) {
            korvel_dialogs_show_error(dialog_parent(launcher), error.get(),
                                      _("Failed to execute file \"%s\""),
                                      korvel_file_get_display_name(file.get()));
            // The first failure ends the run, so that one broken selection does not raise a dialog
            // per file. With three files of which the second fails, the first is already started
            // and the third is not tried.
            return;
        }
    }
}

namespace {

// One launch: an application with the files it is to open together. The reference keeps the
// application alive after the lookup table has served its purpose.
struct ApplicationGroup {
    Ref<KorvelVfsMimeApplication> application;
    KorvelVfsPathList paths;
};

} // namespace

// Each file goes to the default application of its type, up to the first file that has none, which the
// open-with dialog gets. Then each application opens its files, in the order in which they came.
static void open_with_default_applications(KorvelLauncher* launcher, std::span<const Ref<KorvelFile>> files)
{
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    // Many files share a few types: each type is looked up once.
    std::unordered_map<KorvelVfsMimeInfo*, Ref<KorvelVfsMimeApplication>> defaults;
    // Maps a desktop id to an index into `groups`. Types that differ but share an application thus
    // end in one launch, while the vector keeps the order of first appearance, which the map alone
    // would lose.
    std::unordered_map<std::string, size_t> group_of_desktop_id;
    std::vector<ApplicationGroup> groups;
    for (const Ref<KorvelFile>& file : files) {
        KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(file.get());
        // A lookup without a result is remembered as well. A file without type information uses
        // the null key and gets an empty entry, which leads to the dialog below.
        auto known = defaults.find(mime_info);
        if (known == defaults.end()) {
            Ref<KorvelVfsMimeApplication> found;
            if (mime_info)
                found = korvel_vfs_mime_database_get_default_application(database.get(), mime_info);
            known = defaults.emplace(mime_info, std::move(found)).first;
        }
        KorvelVfsMimeApplication* application = known->second.get();
        if (!application) {
            const auto& openers = korvel_application_get_openers();
            if (openers.open_with)
                openers.open_with(dialog_parent(launcher), file.get(), true);
            // Files after this one are not looked at, so a selection of many unknown types raises
            // one dialog. The groups gathered so far are still launched after the loop.
            break;
        }
        // The current number of groups is the index that a new group would get; emplace ignores it
        // when the id is known. For a text, an image and another text with two applications, the
        // files get indexes 0, 1 and 0, so the first application receives both texts in one call.
        const auto [group, added] = group_of_desktop_id.emplace(
            korvel_vfs_mime_application_get_desktop_id(application), groups.size());
        if (added)
            groups.push_back({retain(application), {}});
        groups[group->second].paths.push_back(retain(korvel_file_get_path(file.get())));
    }
    for (const ApplicationGroup& group : groups)
        run_handler(launcher, KORVEL_VFS_MIME_HANDLER(group.application.get()), group.paths);
}

static void open_files(KorvelLauncher* launcher, std::span<const Ref<KorvelFile>> files)
{
    // A single folder is the one case in which the "always-new-window" preference is asked.
    // Several folders, or folders mixed with files, go to new windows regardless.
    if (files.size() == 1 && korvel_file_is_directory(files.front().get())) {
        if (korvel_preferences_get_boolean("always-new-window"))
            open_in_new_windows(launcher, files);
        else
            open_in_same_window(launcher, files);
        return;
    }
    std::vector<Ref<KorvelFile>> directories;
    std::vector<Ref<KorvelFile>> others;
    // Both lists keep the order of the selection. The folders open first, and refusing the
    // question about many windows does not hold back the other files, which are handled next.
    for (const Ref<KorvelFile>& file : files)
        (korvel_file_is_directory(file.get()) ? directories : others).push_back(file);
    if (!directories.empty())
        open_in_new_windows(launcher, directories);
    if (others.empty())
        return;
    // Running is all or nothing: one file that is not executable sends the whole group to the
    // default applications, programs included. The early return above matters here, because all_of
    // is true for an empty list.
    if (std::ranges::all_of(
            others, [](const Ref<KorvelFile>& file) { return korvel_file_is_executable(file.get()); }))
        execute_files(launcher, others);
    else
        open_with_default_applications(launcher, others);
}

// ---- The actions

// The selection outlives whatever a dialog or a new window does to the launcher meanwhile.
static std::vector<Ref<KorvelFile>> selection_of(KorvelLauncher* launcher)
{
    return launcher->state.selected_files;
}

static void open_activated(GtkAction* action, KorvelLauncher* launcher)
{
    // Shared by the fixed "open" action and the generated application items. The stored handler
    // tells them apart: with one, that application gets the whole selection; without one, the
    // files are opened by type or executed.
    const Ref<KorvelLauncher> alive = retain(launcher);
    const std::vector<Ref<KorvelFile>> files = selection_of(launcher);
    if (auto* handler =
            static_cast<KorvelVfsMimeHandler*>(g_object_get_data(G_OBJECT(action), handler_key))) {
        // An error dialog or a change of volumes can lead to a rebuild, which clears the handler
        // stored in the action. This reference keeps the application valid until run_handler
        // returns.
        const Ref<KorvelVfsMimeHandler> kept = retain(handler);
        run_handler(launcher, kept.get(), paths_of(files));
    } else {
        open_files(launcher, files);
    }
}

static void open_in_new_window_activated(GtkAction*, KorvelLauncher* launcher)
{
    // The copy of the selection is a temporary that lives until the call ends, so the span taken
    // over it stays valid throughout.
    open_in_new_windows(launcher, selection_of(launcher));
}

static void open_in_same_window_activated(GtkAction*, KorvelLauncher* launcher)
{
    open_in_same_window(launcher, selection_of(launcher));
}

static void open_with_other_activated(GtkAction*, KorvelLauncher* launcher)
{
    // Takes the first file only. That suffices because the rebuild shows the two "Open With Other"
    // items for a selection of exactly one file.
    const std::vector<Ref<KorvelFile>> files = selection_of(launcher);
    const auto& openers = korvel_application_get_openers();
    if (!files.empty() && openers.open_with)
        openers.open_with(dialog_parent(launcher), files.front().get(), true);
}

// The XDG desktop folder, else "Desktop" in the home folder.
static Ref<KorvelVfsPath> desktop_path()
{
    // GLib returns null when no desktop folder is configured. A configured value that yields no
    // path also falls through to the folder in the home directory.
    if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)) {
        if (Ref<KorvelVfsPath> path = korvel_vfs_path_new(desktop, nullptr))
            return path;
    }
    return korvel_vfs_path_relative(korvel_vfs_path_get_for_home().get(), "Desktop");
}

static void sendto_desktop_activated(GtkAction*, KorvelLauncher* launcher)
{
    const KorvelVfsPathList paths = paths_of(launcher->state.selected_files);
    if (paths.empty())
        return;
    korvel_application_link_into(korvel_application_get().get(), dialog_parent(launcher), paths,
                                 desktop_path().get(), {});
}

static void sendto_volume_activated(GtkAction* action, KorvelLauncher* launcher)
{
    // Mounting can take long and change the set of volumes, and that signal rebuilds the menus and
    // empties the action's slot. So the launcher, the volume and the paths are all secured before
    // the mount begins, and the files copied are those selected at the click.
    const Ref<KorvelLauncher> alive = retain(launcher);
    const Ref<KorvelVfsVolume> volume =
        retain(static_cast<KorvelVfsVolume*>(g_object_get_data(G_OBJECT(action), handler_key)));
    const KorvelVfsPathList paths = paths_of(launcher->state.selected_files);
    if (!volume || paths.empty())
        return;
    if (!korvel_vfs_volume_is_mounted(volume.get())) {
        Error error;
        if (!korvel_vfs_volume_mount(volume.get(), toplevel_window(launcher), error.out())) {
            korvel_dialogs_show_error(dialog_parent(launcher), error.get(), _("Failed to mount \"%s\""),
                                      korvel_vfs_volume_get_name(volume.get()));
            return;
        }
    }
    // Asked for after the mount, since an unmounted volume need not have one yet. Without a mount
    // point nothing is copied.
    if (KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(volume.get()))
        korvel_application_copy_into(korvel_application_get().get(), dialog_parent(launcher), paths,
                                     mount_point, {});
}

static void sendto_handler_activated(GtkAction* action, KorvelLauncher* launcher)
{
    const Ref<KorvelLauncher> alive = retain(launcher);
    // Held for the same reason as in open_activated: the slot may be emptied by a rebuild while an
    // error dialog is up. An empty slot or an empty selection does nothing.
    const Ref<KorvelVfsMimeHandler> handler =
        retain(static_cast<KorvelVfsMimeHandler*>(g_object_get_data(G_OBJECT(action), handler_key)));
    const KorvelVfsPathList paths = paths_of(launcher->state.selected_files);
    if (handler && !paths.empty())
        run_handler(launcher, handler.get(), paths);
}

// ---- The dynamic items

static void set_handler(GtkAction* action, gpointer handler)
{
    // The action owns one reference to its handler, released when the slot is overwritten or the
    // action is finalized. Passing null therefore empties the slot and lets the old handler go.
    g_object_set_data_full(G_OBJECT(action), handler_key, handler ? g_object_ref(handler) : nullptr,
                           g_object_unref);
}

static void remove_actions_named(KorvelLauncher* launcher, std::string_view prefix)
{
    GtkActionGroup* group = launcher->state.action_group.get();
    // GTK builds a new list for this call, so actions can be removed from the group during the
    // walk. The slot is emptied before the removal, because the group may hold the last reference
    // to the action.
    for (GtkAction* action : take_list_items<GtkAction>(gtk_action_group_list_actions(group))) {
        if (std::string_view(gtk_action_get_name(action)).starts_with(prefix)) {
            // A menu item may hold the action a while longer, but not what it stood for.
            set_handler(action, nullptr);
            gtk_action_group_remove_action(group, action);
        }
    }
}

static void remove_dynamic_actions(KorvelLauncher* launcher)
{
    remove_actions_named(launcher, addon_prefix);
    remove_actions_named(launcher, sendto_prefix);
    // The "open" action itself is fixed and stays. Its handler has to go, or the default
    // application of the previous selection would be started for the next one, even for a folder.
    set_handler(launcher->state.action_open, nullptr);
}

// The stock id under which the icon, a theme's name or an image's path, is registered; none for no icon.
static std::optional<std::string> register_icon(KorvelLauncher* launcher, const std::string& stock_id,
                                                const char* icon)
{
    if (!icon || !*icon)
        return std::nullopt;
    korvel_gtk_icon_factory_insert_icon(launcher->state.icon_factory.get(), stock_id.c_str(), icon);
    return stock_id;
}

// A name as a menu label: an underscore in it is no mnemonic.
static std::string label_for(const char* name)
{
    std::string label;
    for (const char* character = name ? name : ""; *character; ++character) {
        // A doubled underscore is shown as one by GTK, so "my_tool" becomes "my__tool". Working by
        // bytes is fine for UTF-8, where this byte never occurs inside a longer character. A null
        // name gives an empty label.
        if (*character == '_')
            label += '_';
        label += *character;
    }
    return label;
}

static GtkAction* add_action(KorvelLauncher* launcher, const std::string& name, const std::string& label,
                             const std::optional<std::string>& tooltip, const char* icon, gpointer handler,
                             void (*activated)(GtkAction*, KorvelLauncher*))
{
    // The action's name doubles as the stock id of its icon, so the name has to be unique among
    // launchers too, as the icon factories are shared by the process. Without an icon the action
    // is created with no stock id.
    const std::optional<std::string> stock_id = register_icon(launcher, name, icon);
    const Ref<GtkAction> action =
        adopt(gtk_action_new(name.c_str(), label.c_str(), c_str_or_null(tooltip), c_str_or_null(stock_id)));
    set_handler(action.get(), handler);
    g_signal_connect(action.get(), "activate", G_CALLBACK(activated), launcher);
    gtk_action_group_add_action(launcher->state.action_group.get(), action.get());
    // The local reference ends here and the group's own keeps the action alive. The caller gets a
    // borrowed pointer, good until the action is removed by the next rebuild.
    return action.get();
}

// Into both menus, at the placeholder below each menu's root.
static void merge_item(KorvelLauncher* launcher, const char* placeholder, const char* name,
                       GtkUIManagerItemType type)
{
    const auto& state = launcher->state;
    for (const char* root : menu_roots) {
        const std::string path = std::string(root) + placeholder;
        // The items go in under one merge id, so a single removal takes them out of both menus.
        // That id must have been created before. Separators have no action, and the final false
        // appends the item, which keeps them in the order of the calls.
        gtk_ui_manager_add_ui(state.ui_manager.get(), state.ui_addons_merge_id, path.c_str(), name,
                              type == GTK_UI_MANAGER_SEPARATOR ? nullptr : name, type, false);
    }
}

static void merge_action(KorvelLauncher* launcher, const char* placeholder, GtkAction* action)
{
    merge_item(launcher, placeholder, gtk_action_get_name(action), GTK_UI_MANAGER_MENUITEM);
}

static void merge_separator(KorvelLauncher* launcher, const char* placeholder)
{
    // Named after the placeholder, whose path holds slashes that a name may not.
    const std::string name = "korvel-launcher-separator-" + path_basename(placeholder);
    merge_item(launcher, placeholder, name.c_str(), GTK_UI_MANAGER_SEPARATOR);
}

static void set_label(GtkAction* action, const std::string& label)
{
    g_object_set(action, "label", label.c_str(), nullptr);
}

static void set_tooltip(GtkAction* action, const std::string& tooltip)
{
    g_object_set(action, "tooltip", tooltip.c_str(), nullptr);
}

namespace {

// What the items depend on. The records tell a file's type, except for links and unknown entries, so a large
// selection costs no system call per file here.
struct SelectionKind {
    int count = 0;
    int directories = 0;
};

} // namespace

static SelectionKind kind_of(std::span<const Ref<KorvelFile>> files)
{
    SelectionKind kind{.count = int(files.size())};
    // The bool adds 0 or 1. Comparing the two numbers tells the cases apart: 3 and 0 are files, 3
    // and 3 are folders, 3 and 1 are mixed.
    for (const Ref<KorvelFile>& file : files)
        kind.directories += korvel_file_is_directory(file.get());
    return kind;
}

static std::string use_application_tooltip(KorvelVfsMimeHandler* handler, int count)
{
    return strprintf(
        P_("Use \"%s\" to open the selected file", "Use \"%s\" to open the selected files", count),
        korvel_vfs_mime_handler_get_name(handler));
}

// The default application becomes the "open" action; its desktop actions are returned.
static std::vector<Ref<KorvelVfsMimeAction>>
make_open_the_default(KorvelLauncher* launcher, KorvelVfsMimeApplication* application, int count)
{
    GtkAction* open = launcher->state.action_open;
    KorvelVfsMimeHandler* handler = KORVEL_VFS_MIME_HANDLER(application);
    set_label(open, label_for(korvel_vfs_mime_handler_get_name(handler)));
    set_tooltip(open, use_application_tooltip(handler, count));
    const char* icon = korvel_vfs_mime_handler_get_icon(handler);
    // Named after the icon and not after the action, since the fixed "open" action changes its
    // icon with the selection. An icon "text-editor" gives "icon-with-name-text-editor". Without
    // an icon the stock open image is used. The temporary string behind c_str() lives until
    // g_object_set has returned.
    const std::string stock_id = strprintf("icon-with-name-%s", icon ? icon : "");
    g_object_set(open, "stock-id", register_icon(launcher, stock_id, icon).value_or(GTK_STOCK_OPEN).c_str(),
                 nullptr);
    set_handler(open, application);
    return korvel_vfs_mime_application_get_actions(application);
}

static void rebuild_for_files(KorvelLauncher* launcher, const SelectionKind& kind)
{
    auto& state = launcher->state;
    const int count = kind.count;
    GtkAction* open = state.action_open;
    // The previous merge was removed by rebuild, so this id covers the items of the current
    // selection alone. rebuild_sendto later adds its own to the same id.
    state.ui_addons_merge_id = gtk_ui_manager_new_merge_id(state.ui_manager.get());
    gtk_action_set_sensitive(open, true);
    gtk_action_set_visible(state.action_open_in_new_window, false);
    gtk_action_set_visible(state.action_open_in_same_window, false);

    std::vector<Ref<KorvelVfsMimeApplication>> applications =
        korvel_file_list_get_applications(state.selected_list.get());
    std::vector<Ref<KorvelVfsMimeAction>> desktop_actions;
    // Programs are run rather than opened. The first that is not one ends the test.
    const bool all_executable = std::ranges::all_of(state.selected_files, [](const Ref<KorvelFile>& file) {
        return korvel_file_is_executable(file.get());
    });
    // Becomes true when the "open" action already leads to the dialog, and then hides the separate
    // item that would do the same.
    bool open_is_open_with_other = false;
    // The order of the tests sets the priority: programs before applications, and a common
    // application before the per-type defaults. Except in the second case the "open" action has no
    // handler, so its activation falls to open_files, which makes matching decisions for
    // execution, defaults and the dialog.
    if (all_executable) {
        set_label(open, _("_Execute"));
        set_tooltip(open, P_("Execute the selected file", "Execute the selected files", count));
        g_object_set(open, "stock-id", GTK_STOCK_EXECUTE, nullptr);
    } else if (!applications.empty()) {
        desktop_actions = make_open_the_default(launcher, applications.front().get(), count);
        // The first application is now the "open" action and must not appear again among the
        // others. Programs skip this step, so for them the full list remains.
        applications.erase(applications.begin());
    } else if (count > 1) {
        set_label(open, _("_Open With Default Applications"));
        set_tooltip(open, P_("Open the selected file with the default application",
                             "Open the selected files with the default applications", count));
    } else {
        set_label(open, _("_Open With Other Application..."));
        set_tooltip(open, _("Choose another application with which to open the selected file"));
        open_is_open_with_other = true;
    }

    const char* placeholder = applications_placeholder;
    // Up to two remaining applications stand directly in the menu, more go to the submenu. With
    // four found, one becomes "open" and the other three go to the submenu; with three found, the
    // two left are shown directly after a separator. For programs the submenu is used whatever the
    // number, because opening them is the less usual wish.
    if (applications.size() > 2 || all_executable) {
        gtk_action_set_visible(state.action_open_with_other, false);
        gtk_action_set_visible(state.action_open_with_other_in_menu, count == 1);
        placeholder = submenu_placeholder;
    } else {
        if (!applications.empty())
            merge_separator(launcher, applications_placeholder);
        gtk_action_set_visible(state.action_open_with_other, count == 1 && !open_is_open_with_other);
        gtk_action_set_visible(state.action_open_with_other_in_menu, false);
    }

    for (size_t index = 0; index < applications.size(); ++index) {
        KorvelVfsMimeApplication* application = applications[index].get();
        KorvelVfsMimeHandler* handler = KORVEL_VFS_MIME_HANDLER(application);
        // The index tells items of this launcher apart, and the address tells launchers apart that
        // share a UI manager. The beginning must stay equal to addon_prefix, or the item would not
        // be removed.
        const std::string name = strprintf("korvel-launcher-addon-application%zu-%p", index, (void*)launcher);
        GtkAction* action =
            add_action(launcher, name, label_for(korvel_vfs_mime_handler_get_name(handler)),
                       use_application_tooltip(handler, count), korvel_vfs_mime_handler_get_icon(handler),
                       application, open_activated);
        merge_action(launcher, placeholder, action);
        // Actions of the default application are in the list already, so they come first, followed
        // by those of the others in menu order.
        for (Ref<KorvelVfsMimeAction>& desktop_action : korvel_vfs_mime_application_get_actions(application))
            desktop_actions.push_back(std::move(desktop_action));
    }

    if (!desktop_actions.empty())
        merge_separator(launcher, actions_placeholder);
    for (size_t index = 0; index < desktop_actions.size(); ++index) {
        KorvelVfsMimeHandler* handler = KORVEL_VFS_MIME_HANDLER(desktop_actions[index].get());
        const std::string name = strprintf("korvel-launcher-addon-action%zu-%p", index, (void*)launcher);
        GtkAction* action =
            add_action(launcher, name, label_for(korvel_vfs_mime_handler_get_name(handler)), std::nullopt,
                       korvel_vfs_mime_handler_get_icon(handler), handler, open_activated);
        merge_action(launcher, actions_placeholder, action);
    }
}

static void rebuild_for_folders(KorvelLauncher* launcher, const SelectionKind& kind)
{
    auto& state = launcher->state;
    const int count = kind.count;
    const int directories = kind.directories;
    GtkAction* open = state.action_open;
    // Several folders only: the label tells how many windows will open, as in "Open in 3 New
    // Windows". This matches open_files, which sends such a selection to new windows whatever the
    // preferences say.
    if (count == directories && count > 1) {
        set_label(open, strprintf(P_("Open in %d New Window", "Open in %d New Windows", count), count));
        gtk_action_set_sensitive(open, true);
        set_tooltip(open, strprintf(P_("Open the selected directory in %d new window",
                                       "Open the selected directories in %d new windows", count),
                                    count));
    } else {
        // Without a current directory a single folder cannot open in place, so the label announces
        // a new window. An empty selection and a mix of folders and files get the plain label, and
        // the empty one is greyed out by the next line.
        const bool new_window = !state.current_directory && count == 1 && directories == 1;
        set_label(open, new_window ? _("_Open in New Window") : _("_Open"));
        gtk_action_set_sensitive(open, count > 0);
        set_tooltip(open, P_("Open the selected file", "Open the selected files", count));
    }

    gtk_action_set_sensitive(state.action_open_in_new_window, directories == 1);
    gtk_action_set_sensitive(state.action_open_in_same_window, directories == 1);
    const bool always_new_window = korvel_preferences_get_boolean("always-new-window");
    // An empty selection passes as well, since 0 equals 0. The item is then visible but greyed out
    // by the lines above, which want exactly one folder. For three entries with one folder it is
    // hidden.
    const bool may_stay = count == directories && directories <= 1 && state.current_directory &&
                          !state.open_folders_in_new_windows;
    // The item offers the opposite of what "open" does: if folders open in new windows by
    // preference, the alternative is the same window, and the other way round. So at most one of
    // the two is visible.
    gtk_action_set_visible(state.action_open_in_new_window, may_stay && !always_new_window);
    gtk_action_set_visible(state.action_open_in_same_window, may_stay && always_new_window);

    gtk_action_set_visible(state.action_open_with_other, false);
    gtk_action_set_visible(state.action_open_with_other_in_menu, false);
}

static void rebuild_sendto(KorvelLauncher* launcher)
{
    auto& state = launcher->state;
    // Runs from an idle source, by which time the UI manager may have been taken away. The rest is
    // read from the state now, so the items fit the latest selection and not the one that
    // scheduled the run.
    if (!state.ui_manager)
        return;
    const int count = int(state.selected_files.size());
    GtkAction* desktop = gtk_action_group_get_action(state.action_group.get(), "sendto-desktop");
    set_label(desktop, P_("Desktop (Create Link)", "Desktop (Create Links)", count));
    set_tooltip(desktop, P_("Create a link to the selected file on the desktop",
                            "Create links to the selected files on the desktop", count));
    // One file in the trash is enough to hide the link item for the whole selection. The volumes
    // and applications below are still offered.
    const bool in_trash = std::ranges::any_of(state.selected_files, [](const Ref<KorvelFile>& file) {
        return korvel_vfs_path_get_scheme(korvel_file_get_path(file.get())) == KORVEL_VFS_PATH_SCHEME_TRASH;
    });
    gtk_action_set_visible(desktop, count > 0 && !in_trash);
    // Nothing is left to remove in this case, as rebuild has dropped the earlier items before
    // scheduling this step. What was needed for an empty selection is done: the desktop item is
    // hidden.
    if (count == 0)
        return;

    remove_actions_named(launcher, sendto_prefix);
    // For folders and mixed selections rebuild_for_folders creates no merge id, so it is made
    // here. For files the existing one is shared, and a later rebuild removes both kinds of items
    // at once.
    if (state.ui_addons_merge_id == 0)
        state.ui_addons_merge_id = gtk_ui_manager_new_merge_id(state.ui_manager.get());
    const char* tooltip_format =
        P_("Send the selected file to \"%s\"", "Send the selected files to \"%s\"", count);
    GtkIconTheme* icon_theme = gtk_icon_theme_get_for_screen(screen_of(launcher));
    int index = 0;
    // Volumes and applications draw on one counter, so their names cannot clash: after two
    // volumes, numbered 0 and 1, the first application gets 2.
    const auto name_next = [&] { return strprintf("korvel-launcher-sendto%d-%p", index++, (void*)launcher); };

    for (const Ref<KorvelVfsVolume>& volume :
         korvel_vfs_volume_manager_get_volumes(state.volume_manager.get())) {
        // Keeps removable volumes that are not discs. Unmounted ones are listed too, because
        // activation mounts them first.
        if (!korvel_vfs_volume_is_removable(volume.get()) || korvel_vfs_volume_is_disc(volume.get()))
            continue;
        const char* name = korvel_vfs_volume_get_name(volume.get());
        GtkAction* action =
            add_action(launcher, name_next(), label_for(name), strprintf(tooltip_format, name),
                       korvel_vfs_volume_lookup_icon_name(volume.get(), icon_theme), volume.get(),
                       sendto_volume_activated);
        merge_action(launcher, sendto_placeholder, action);
    }
    for (const Ref<KorvelVfsMimeApplication>& application :
         korvel_sendto_model_get_matching(state.sendto_model.get(), state.selected_list.get())) {
        KorvelVfsMimeHandler* handler = KORVEL_VFS_MIME_HANDLER(application.get());
        const char* name = korvel_vfs_mime_handler_get_name(handler);
        GtkAction* action =
            add_action(launcher, name_next(), label_for(name), strprintf(tooltip_format, name),
                       korvel_vfs_mime_handler_get_icon(handler), handler, sendto_handler_activated);
        merge_action(launcher, sendto_placeholder, action);
    }
}

static void rebuild(KorvelLauncher* launcher)
{
    auto& state = launcher->state;
    if (!state.ui_manager)
        return;
    // The items leave the menus before their actions leave the group, so that no menu entry refers
    // to a missing action. The exchange sets the id to 0, which tells the later steps that a new
    // one is needed.
    if (state.ui_addons_merge_id != 0)
        gtk_ui_manager_remove_ui(state.ui_manager.get(), std::exchange(state.ui_addons_merge_id, 0));
    // Actions that no menu shows any more would keep their applications and volumes.
    remove_dynamic_actions(launcher);
    // Resets the icon that an application or the execute case may have set. The branches that do
    // not choose an icon of their own rely on this.
    g_object_set(state.action_open, "stock-id", GTK_STOCK_OPEN, nullptr);

    const SelectionKind kind = kind_of(state.selected_files);
    // One folder among the files is enough for the other branch, so application items appear for
    // pure file selections alone.
    if (kind.count > 0 && kind.directories == 0)
        rebuild_for_files(launcher, kind);
    else
        rebuild_for_folders(launcher, kind);

    // A run that is already waiting will read the newest state, so several rebuilds in a row, as
    // when a selection is dragged out, cost one pass over volumes and send-to applications.
    if (!state.sendto_idle.pending())
        state.sendto_idle =
            Source::idle_once([launcher] { rebuild_sendto(launcher); }, sendto_rebuild_priority);
}

static void volumes_changed(KorvelLauncher* launcher, GList*)
{
    // The volumes matter to the send-to items, which share a merge id with the applications. They
    // cannot be taken out of the menus separately, so the whole set is rebuilt.
    rebuild(launcher);
}

// ---- The interfaces

static KorvelFile* get_current_directory(KorvelNavigator* navigator)
{
    return KORVEL_LAUNCHER(navigator)->state.current_directory.get();
}

static void set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    KorvelLauncher* launcher = KORVEL_LAUNCHER(navigator);
    update_property(launcher, "current-directory", launcher->state.current_directory, retain(directory));
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = get_current_directory;
    iface->set_current_directory = set_current_directory;
}

static GList* get_selected_files(KorvelComponent* component)
{
    // The list belongs to the launcher and holds no references of its own. It is valid until the
    // selection next changes, and the caller must not free it.
    return KORVEL_LAUNCHER(component)->state.selected_list.get();
}

static bool same_files(std::span<const Ref<KorvelFile>> files, const GList* list)
{
    // Compares by identity and in order, so the same files in another order count as a change. For
    // the files A and B and a list A, B, C the loop ends with C left over, and the result is
    // false. An empty selection equals a null list.
    for (const Ref<KorvelFile>& file : files) {
        if (!list || list->data != file.get())
            return false;
        list = list->next;
    }
    return !list;
}

static void set_selected_files(KorvelComponent* component, GList* files)
{
    KorvelLauncher* launcher = KORVEL_LAUNCHER(component);
    auto& state = launcher->state;
    // An unchanged selection skips the rebuild and the notification, which spares the menus when a
    // view reports the same files again.
    if (same_files(state.selected_files, files))
        return;
    // The owning vector comes first and the borrowed list is made from it, since the old list
    // points to files that may just have been released. Both have to be current before the rebuild
    // and before listeners hear of the change.
    state.selected_files = retain_list<KorvelFile>(files);
    state.selected_list = borrow_list(state.selected_files);
    rebuild(launcher);
    g_object_notify(G_OBJECT(launcher), "selected-files");
}

static GtkUIManager* get_ui_manager(KorvelComponent* component)
{
    return KORVEL_LAUNCHER(component)->state.ui_manager.get();
}

static void set_ui_manager(KorvelComponent* component, GtkUIManager* ui_manager)
{
    KorvelLauncher* launcher = KORVEL_LAUNCHER(component);
    auto& state = launcher->state;
    if (const Ref<GtkUIManager> previous = std::move(state.ui_manager)) {
        // The dynamic items go first, then the fixed menus whose placeholders hold them. Both ids
        // are set to 0, because a merge id means nothing to another UI manager.
        for (guint* merge_id : {&state.ui_addons_merge_id, &state.ui_merge_id}) {
            if (*merge_id != 0)
                gtk_ui_manager_remove_ui(previous.get(), std::exchange(*merge_id, 0));
        }
        gtk_ui_manager_remove_action_group(previous.get(), state.action_group.get());
        // Done here because rebuild returns at once without a UI manager and would leave the old
        // applications and volumes held.
        remove_dynamic_actions(launcher);
    }
    if (ui_manager) {
        state.ui_manager = retain(ui_manager);
        gtk_ui_manager_insert_action_group(ui_manager, state.action_group.get(), -1);
        // The fixed menus are merged before the rebuild, which adds items at paths that must exist
        // by then. The rebuild also picks up a selection that was made while there was no UI
        // manager.
        state.ui_merge_id =
            korvel_gtk_ui_manager_merge_embedded(ui_manager, "menus/launcher.xml", "KorvelLauncher");
        rebuild(launcher);
    }
    g_object_notify(G_OBJECT(launcher), "ui-manager");
}

static void component_init(KorvelComponentInterface* iface)
{
    iface->get_selected_files = get_selected_files;
    iface->set_selected_files = set_selected_files;
    iface->get_ui_manager = get_ui_manager;
    iface->set_ui_manager = set_ui_manager;
}

// ---- The launcher

Ref<KorvelLauncher> korvel_launcher_new(bool open_folders_in_new_windows, GdkScreen* screen)
{
    g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), nullptr);
    Ref<KorvelLauncher> launcher = adopt(KORVEL_LAUNCHER(g_object_new(KORVEL_TYPE_LAUNCHER, nullptr)));
    // Both fields are set after g_object_new, when the init function has already run. That is
    // early enough, because without a UI manager and a selection nothing has used them yet.
    launcher->state.open_folders_in_new_windows = open_folders_in_new_windows;
    launcher->state.screen = retain(screen);
    return launcher;
}

GtkWidget* korvel_launcher_get_widget(KorvelLauncher* launcher)
{
    g_return_val_if_fail(KORVEL_IS_LAUNCHER(launcher), nullptr);
    return launcher->state.widget.get();
}

void korvel_launcher_set_widget(KorvelLauncher* launcher, GtkWidget* widget)
{
    g_return_if_fail(KORVEL_IS_LAUNCHER(launcher));
    g_return_if_fail(widget == NULL || GTK_IS_WIDGET(widget));
    auto& state = launcher->state;
    if (state.widget == widget)
        return;
    // The old connection must go before the new widget is stored; otherwise the destruction of the
    // former widget would later clear the new one.
    state.widget_destroyed.disconnect();
    state.widget = retain(widget);
    if (widget)
        state.widget_destroyed =
            connect_signal(widget, "destroy", [launcher] { korvel_launcher_set_widget(launcher, nullptr); });
    g_object_notify(G_OBJECT(launcher), "widget");
}

void korvel_launcher_open_file(KorvelLauncher* launcher, KorvelFile* file, bool same_window)
{
    g_return_if_fail(KORVEL_IS_LAUNCHER(launcher));
    g_return_if_fail(KORVEL_IS_FILE(file));
    // Works on the given file and leaves the selection and the "always-new-window" preference out
    // of account. A file that is not a folder opens nothing, as both paths pass it over. Even with
    // same_window a new window opens when there is no current directory.
    const Ref<KorvelFile> files[] = {retain(file)};
    if (same_window)
        open_in_same_window(launcher, files);
    else
        open_in_new_windows(launcher, files);
}

static void korvel_launcher_dispose(GObject* object)
{
    KorvelLauncher* launcher = KORVEL_LAUNCHER(object);
    // Goes through the public setters so that listeners are notified. The UI manager is removed
    // before the selection is cleared: the rebuild that clearing triggers then returns early and
    // does not fill menus or schedule an idle run for a dying object. Clearing the widget also
    // drops the "destroy" connection with its plain pointer.
    korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(launcher), nullptr);
    korvel_component_set_ui_manager(KORVEL_COMPONENT(launcher), nullptr);
    korvel_launcher_set_widget(launcher, nullptr);
    korvel_component_set_selected_files(KORVEL_COMPONENT(launcher), nullptr);
    G_OBJECT_CLASS(parent_class<KorvelLauncher>)->dispose(object);
}

static void korvel_launcher_finalize(GObject* object)
{
    auto& state = KORVEL_LAUNCHER(object)->state;
    state.screen.reset();
    // An idle run scheduled before disposal may still be waiting with a plain pointer to this
    // launcher, and must not fire once the memory is released.
    state.sendto_idle.cancel();
    // GTK's list of default factories has its own reference, so dropping ours alone would leave
    // the icons registered for the rest of the process.
    gtk_icon_factory_remove_default(state.icon_factory.get());
    state.icon_factory.reset();
    // The actions hold the volumes that they stand for.
    state.action_group.reset();
    state.volume_manager.reset();
    state.sendto_model.reset();
    finalize_instance<KorvelLauncher>(object);
}

static void korvel_launcher_class_init(KorvelLauncherClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->dispose = korvel_launcher_dispose;
    object_class->finalize = korvel_launcher_finalize;
    // The accessors are the same functions that other code calls, so setting "selected-files" or
    // "ui-manager" as a property rebuilds the menus just as a direct call does.
    install_properties<KorvelLauncher>(
        klass, {
                   property<korvel_navigator_get_current_directory, korvel_navigator_set_current_directory>(
                       "current-directory"),
                   property<korvel_component_get_selected_files, korvel_component_set_selected_files>(
                       "selected-files"),
                   property<korvel_component_get_ui_manager, korvel_component_set_ui_manager>("ui-manager"),
                   property<korvel_launcher_get_widget, korvel_launcher_set_widget>(
                       g_param_spec_object("widget", "widget", "widget", GTK_TYPE_WIDGET, G_PARAM_READWRITE)),
               });
}

static void korvel_launcher_init(KorvelLauncher* launcher)
{
    auto& state = launcher->state;
    state.action_group = adopt(gtk_action_group_new("KorvelLauncher"));
    // GTK translates labels and tooltips while the entries are added, so the domain has to be set
    // before that. The launcher is passed as user data to the callbacks in the table.
    gtk_action_group_set_translation_domain(state.action_group.get(), GETTEXT_PACKAGE);
    gtk_action_group_add_actions(state.action_group.get(), action_entries, G_N_ELEMENTS(action_entries),
                                 launcher);
    GtkActionGroup* group = state.action_group.get();
    // The names must match the table above, as GTK returns null for an unknown one and the rebuild
    // uses these pointers unchecked. The group keeps the actions alive until finalize.
    state.action_open = gtk_action_group_get_action(group, "open");
    state.action_open_with_other = gtk_action_group_get_action(group, "open-with-other");
    state.action_open_in_new_window = gtk_action_group_get_action(group, "open-in-new-window");
    state.action_open_in_same_window = gtk_action_group_get_action(group, "open-in-same-window");
    state.action_open_with_other_in_menu = gtk_action_group_get_action(group, "open-with-other-in-menu");

    state.icon_factory = adopt(gtk_icon_factory_new());
    gtk_icon_factory_add_default(state.icon_factory.get());

    state.sendto_model = korvel_sendto_model_get_default();
    state.preferences = korvel_preferences_get();
    state.volume_manager = korvel_vfs_volume_manager_get_default();
    connect_object(state.volume_manager.get(), "volumes-added", volumes_changed, launcher);
    connect_object(state.volume_manager.get(), "volumes-removed", volumes_changed, launcher);
}
