/*
 * Keeps the list of the program's windows and turns requests on files into windows, questions and
 * background jobs. File operations with a source list and a folder first get one target per
 * source, then all jobs meet in launch_job, which makes the job, ties it to a progress dialog and
 * adds that dialog to the window list. When the last listed window goes, the main loop ends unless
 * the daemon flag is set. A second strand queues newly added devices and runs one outside program
 * at a time for them, driven by an idle source and a child watch. Timers, idle sources and signal
 * handlers hold the application as a plain pointer, so the finalizer has to stop them before the
 * object goes. The opener functions must be set before folder windows or the rename dialog can be
 * made.
 */
#include "app/core/operations/application.h"

#include "app/core/model/preferences.h"
#include "app/core/operations/file_launch.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/modal.h"
#include "app/core/prompts/progress_dialog.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/replace_file.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "util/folders.h"
#include "util/resource.h"
#include "vfs/files/volume.h"
#include "vfs/install/prefix.h"
#include "vfs/jobs/launchers.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

// One entry of the window list. The connection belongs to the entry, so that the finalizer can cut
// it before it destroys the window.
struct ManagedWindow {
    GtkWindow* window;
    Connection destroyed;
};

// The GObject part has to come first, because GObject casts between the instance and its parent by
// address.
struct KorvelApplication {
    GObject parent;

    struct State {
        Ref<KorvelPreferences> preferences;
        // Newest first. A managed window is held by the toolkit, not by us.
        std::vector<ManagedWindow> windows;
        // Consulted when a window goes, to decide whether the main loop ends, and when a folder is
        // opened, to decide whether another process may take it.
        bool daemon = false;
        // Shows the progress dialogs of the jobs that still run when it fires.
        Source show_timer;
        // The volume manager's new devices, newest last, for the outside program that handles them one at a
        // time. Only a manager that tells of devices is listened to.
        Ref<KorvelVfsVolumeManager> volume_manager;
        std::vector<Connection> device_handlers;
        // Used as a stack: device_added appends and run_volman takes from the end. With a, b and c
        // waiting, c is handled first, then b, then a.
        std::vector<std::string> pending_devices;
        // Pending while a device waits for its turn. schedule_volman starts it when neither it nor
        // the watch below is pending.
        Source volman_idle;
        // Pending while the outside program runs, which is what keeps a second one from starting.
        Source volman_watch;
    } state;
};

struct KorvelApplicationClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelApplication, korvel_application, G_TYPE_OBJECT)

static constexpr const char* accels_file = "Korvel/accels.scm";
// Counted from the job that starts the timer, not from each job: see launch_job.
static constexpr guint progress_show_delay_ms = 750;
// In GLib a larger number means a lower priority, so 300 runs after ordinary events and after
// default idle work, which has 200.
static constexpr int volman_priority = 300;

// One set for the whole process, not per application. Its members are tested before use in
// open_window and bulk_rename, which return without a window when one is missing.
static KorvelApplicationOpeners openers;

// Replaces the whole set: a member left empty in the given one is empty from then on.
void korvel_application_set_openers(const KorvelApplicationOpeners& given)
{
    openers = given;
}

// A reference to the shared set, so a caller that keeps it sees later replacements too.
const KorvelApplicationOpeners& korvel_application_get_openers()
{
    return openers;
}

// ---- The accelerators file

static void load_accels()
{
    // Without a file in the configuration folders nothing is loaded, and the accelerators stay as
    // the toolkit has them.
    if (const std::optional<std::string> path = extra_resource_lookup(YOLM_RESOURCE_CONFIG, accels_file))
        gtk_accel_map_load(path->c_str());
}

// The toolkit writes the map to a descriptor only; it goes through memory so that the file is replaced whole.
static std::optional<std::string> accels_text()
{
    // An unnamed file in memory. It vanishes with its descriptor, and the close-on-exec flag keeps
    // it out of the programs started from here.
    Fd memory(memfd_create("accels", MFD_CLOEXEC));
    if (!memory)
        return std::nullopt;
    gtk_accel_map_save_fd(memory.get());
    // Writing has left the offset at the end; without going back to the start the first read would
    // find nothing and the text would come out empty.
    if (lseek(memory.get(), 0, SEEK_SET) != 0)
        return std::nullopt;
    std::string text;
    char buffer[8192];
    // Zero is the end of the file and a negative count a failure. With full reads, a map of 20000
    // bytes comes in pieces of 8192, 8192 and 3616, and the next read gives 0.
    for (ssize_t n; (n = read_some(memory.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            return std::nullopt;
        text.append(buffer, size_t(n));
    }
    return text;
}

// Gathers the path and the complete text before it touches the file, so a failure in either leaves
// the saved accelerators as they were. Failures are only logged, since this runs from the
// finalizer, where there is nobody to hand them to.
static void save_accels()
{
    const std::optional<std::string> path =
        yolm_resource_save_location(YOLM_RESOURCE_CONFIG, accels_file, true);
    const std::optional<std::string> text = accels_text();
    if (!path || !text) {
        g_warning("Failed to save the keyboard accelerators to %s", accels_file);
        return;
    }
    if (const auto failure = replace_file(*path, *text))
        g_warning("Failed to write %s: %s", path->c_str(), g_strerror(failure->errnum));
}

// ---- Windows

static void forget_window(KorvelApplication* application, GtkWindow* window)
{
    // Runs from the window's "destroy" signal. A window that is not listed is ignored, so it
    // cannot end the main loop.
    auto& windows = application->state.windows;
    const auto place = std::ranges::find_if(
        windows, [window](const ManagedWindow& managed) { return managed.window == window; });
    if (place == windows.end())
        return;
    // Taken out before the test below, which must count the windows that remain. Progress and
    // rename dialogs count as well: a running job's dialog keeps the program going after the last
    // folder window has closed.
    windows.erase(place);
    // gtk_main_quit may be called only inside a running main loop, hence the level test.
    if (windows.empty() && !application->state.daemon && gtk_main_level() > 0)
        gtk_main_quit();
}

// Lists the window and watches for its destruction, without taking a reference. A transient parent
// must be set before this call, because the choice of window group depends on it.
void korvel_application_take_window(KorvelApplication* application, GtkWindow* window)
{
    g_return_if_fail(KORVEL_IS_APPLICATION(application));
    g_return_if_fail(GTK_IS_WINDOW(window));

    auto& windows = application->state.windows;
    // Taking a window twice changes nothing; a second entry would outlive the first removal and
    // keep the list from becoming empty.
    if (std::ranges::any_of(windows,
                            [window](const ManagedWindow& managed) { return managed.window == window; }))
        return;
    // A window of its own has a group of its own, so that a modal dialog of another window leaves it usable.
    if (!gtk_window_get_transient_for(window)) {
        GtkWindowGroup* group = gtk_window_group_new();
        gtk_window_group_add_window(group, window);
        // The group holds on through its window, so our reference can go at once.
        g_object_unref(group);
    }
    // Put in front, which keeps the list newest first. The handler captures plain pointers; the
    // finalizer disconnects it before the application is gone.
    windows.insert(windows.begin(),
                   ManagedWindow{window, connect_signal(window, "destroy", [application, window] {
                                     forget_window(application, window);
                                 })});
}

bool korvel_application_has_windows(KorvelApplication* application)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), false);
    // Counts each managed window, dialogs included, unlike korvel_application_get_windows, which
    // gives browser windows only.
    return !application->state.windows.empty();
}

// Gives the browser windows, oldest first, as borrowed pointers. With A, B, a dialog and C taken
// in that order, the list holds C, dialog, B, A; the filter leaves C, B, A and the reversal gives
// A, B, C.
std::vector<GtkWindow*> korvel_application_get_windows(KorvelApplication* application)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), std::vector<GtkWindow*>());
    // The browser window lives on a higher floor; its type is known here by its registered name only.
    const GType browser_type = g_type_from_name("KorvelWindow");
    std::vector<GtkWindow*> browsers;
    for (const ManagedWindow& managed : application->state.windows) {
        // The type is 0 as long as no class of that name is registered. There can be no browser
        // window then, and the result is empty.
        if (browser_type && G_TYPE_CHECK_INSTANCE_TYPE(managed.window, browser_type))
            browsers.push_back(managed.window);
    }
    std::ranges::reverse(browsers);
    return browsers;
}

bool korvel_application_get_daemon(KorvelApplication* application)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), false);
    return application->state.daemon;
}

void korvel_application_set_daemon(KorvelApplication* application, bool daemon)
{
    g_return_if_fail(KORVEL_IS_APPLICATION(application));
    // Nothing is quit here when the flag is turned off without any window open; the flag takes
    // effect when the next window goes.
    update_property(application, "daemon", application->state.daemon, daemon);
}

// Makes, lists, fills and then shows a window, in that order, so that it is managed and has its
// folder before it appears. The returned widget is held by the toolkit and needs no release.
GtkWidget* korvel_application_open_window(KorvelApplication* application, KorvelFile* directory,
                                          GdkScreen* screen)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), nullptr);
    g_return_val_if_fail(KORVEL_IS_FILE(directory), nullptr);
    g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), nullptr);
    g_return_val_if_fail(openers.browser_window != nullptr && openers.show_folder != nullptr, nullptr);

    // The time and a random number make the role differ between windows, also between two opened
    // within the same second.
    const std::string role = strprintf("Korvel-%u-%u", guint(time(nullptr)), g_random_int());
    GtkWidget* window = openers.browser_window(screen ? screen : gdk_screen_get_default(), role.c_str());
    korvel_application_take_window(application, GTK_WINDOW(window));
    openers.show_folder(window, directory);
    gtk_widget_show(window);
    return window;
}

// Runs a program found in the search path, on the screen.
static bool spawn_on_screen(GdkScreen* screen, std::span<const std::string> arguments, GSpawnFlags flags,
                            GPid* pid, GError** error)
{
    // The array points into the strings of `arguments`, which therefore have to stay unchanged
    // until the spawn call is over.
    std::vector<gchar*> argv = borrow_strv(arguments);
    const std::string display = take_string(gdk_screen_make_display_name(screen));
    // A copy of the environment is changed, not our own, so the child gets the screen's display
    // while this process keeps its setting. g_environ_setenv takes the array over and may return
    // another one, which is the one to free.
    gchar** environment = g_environ_setenv(g_get_environ(), "DISPLAY", display.c_str(), true);
    // The search path flag is added to whatever the caller gives. A caller that passes
    // G_SPAWN_DO_NOT_REAP_CHILD must watch the returned pid itself; without that flag GLib reaps
    // the child.
    const bool started =
        g_spawn_async(nullptr, argv.data(), environment, GSpawnFlags(flags | G_SPAWN_SEARCH_PATH), nullptr,
                      nullptr, pid, error);
    g_strfreev(environment);
    return started;
}

// Another instance of the program, on the screen, for the folder. It reports its own failures.
static void open_in_new_process(KorvelFile* directory, GdkScreen* screen)
{
    const std::string arguments[] = {korvel_invocation_name, korvel_file_dup_uri(directory)};
    spawn_on_screen(screen, arguments, GSpawnFlags(0), nullptr, nullptr);
}

// A null result does not mean failure: it is also what comes back when another process was asked
// to show the folder.
GtkWidget* korvel_application_open_window_or_process(KorvelApplication* application, KorvelFile* directory,
                                                     GdkScreen* screen)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), nullptr);
    g_return_val_if_fail(KORVEL_IS_FILE(directory), nullptr);
    g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), nullptr);

    // The preference counts only once this process is a daemon or has a window. A fresh instance
    // without windows opens its folder itself; otherwise it would start yet another instance for
    // it.
    if (korvel_preferences_get_boolean("in-new-process") &&
        (application->state.daemon || !application->state.windows.empty())) {
        open_in_new_process(directory, screen ? screen : gdk_screen_get_default());
        return nullptr;
    }
    return korvel_application_open_window(application, directory, screen);
}

// ---- The command line

// An absolute path or a URI as it stands, anything else below the working folder.
static Ref<KorvelFile> resolve_name(const char* working_directory, const std::string& name, GError** error)
{
    if (g_path_is_absolute(name.c_str()) || korvel_util_looks_like_an_uri(name.c_str()))
        return korvel_file_get_for_uri(name.c_str(), error);
    return korvel_file_get_for_uri(join_path(working_directory, name).c_str(), error);
}

// All or nothing: the first name that does not resolve ends the work, and the files found so far
// are released. `failed` then points at that element of `names`, so it is valid only as long as
// the caller's names are; on success it is left alone.
static std::optional<std::vector<Ref<KorvelFile>>> resolve_names(const char* working_directory,
                                                                 std::span<const std::string> names,
                                                                 const std::string** failed, GError** error)
{
    std::vector<Ref<KorvelFile>> files;
    files.reserve(names.size());
    for (const std::string& name : names) {
        files.push_back(resolve_name(working_directory, name, error));
        if (!files.back()) {
            *failed = &name;
            return std::nullopt;
        }
    }
    return files;
}

// Works in two passes, resolving each name before it launches any file. A bad third name therefore
// opens nothing, not even the first two.
bool korvel_application_process_filenames(KorvelApplication* application, const char* working_directory,
                                          std::span<const std::string> names, GdkScreen* screen,
                                          GError** error)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), false);
    g_return_val_if_fail(working_directory != nullptr, false);
    g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), false);

    Error reason;
    const std::string* failed = nullptr;
    const auto files = resolve_names(working_directory, names, &failed, reason.out());
    if (!files) {
        // Shown to the user here and also passed to the caller, whose error text carries both the
        // name and the reason.
        korvel_dialogs_show_error(screen, reason.get(), _("Failed to open \"%s\""), failed->c_str());
        g_set_error(error, reason->domain, reason->code, _("Failed to open \"%s\": %s"), failed->c_str(),
                    reason.message());
        return false;
    }
    // A file that cannot be opened ends the opening, but the names were good: that is no failure.
    for (const Ref<KorvelFile>& file : *files) {
        // With three files of which the second fails to launch, the first is open, the third is
        // not tried, and the result is still true.
        if (!korvel_file_launch(file.get(), screen, reason.out())) {
            korvel_dialogs_show_error(screen, reason.get(), _("Failed to open \"%s\""),
                                      korvel_file_get_display_name(file.get()));
            break;
        }
    }
    return true;
}

bool korvel_application_bulk_rename(KorvelApplication* application, const char* working_directory,
                                    std::span<const std::string> names, bool standalone, GdkScreen* screen,
                                    const char* startup_id, GError** error)
{
    g_return_val_if_fail(KORVEL_IS_APPLICATION(application), false);
    g_return_val_if_fail(working_directory != nullptr, false);
    g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), false);
    g_return_val_if_fail(openers.bulk_rename != nullptr, false);

    // The error names what could not be opened: the bare reason would not say which name it was.
    Error reason;
    // The working folder goes through the same resolver as the names, so it too may be given as a
    // URI.
    const Ref<KorvelFile> folder = resolve_name(working_directory, working_directory, reason.out());
    const std::string working_name = working_directory;
    // Starts at the working folder, so that a folder that does not resolve is named in the error;
    // resolve_names moves it to the offending name when the fault lies there.
    const std::string* failed = &working_name;
    const auto files = folder ? resolve_names(working_directory, names, &failed, reason.out()) : std::nullopt;
    if (!files) {
        g_set_error(error, reason->domain, reason->code, _("Failed to open \"%s\": %s"), failed->c_str(),
                    reason.message());
        return false;
    }
    // Borrowed from `files`, so these pointers hold until the function returns. A dialog that
    // needs the files longer has to take its own references.
    std::vector<KorvelFile*> borrowed;
    for (const Ref<KorvelFile>& file : *files)
        borrowed.push_back(file.get());

    GtkWidget* dialog = openers.bulk_rename(screen ? screen : gdk_screen_get_default(), folder.get(),
                                            borrowed, standalone, startup_id);
    // Set before the dialog is shown, so that the window already carries the launch's identifier
    // when it appears.
    if (startup_id)
        gtk_window_set_startup_id(GTK_WINDOW(dialog), startup_id);
    korvel_application_take_window(application, GTK_WINDOW(dialog));
    gtk_widget_show(dialog);
    return true;
}

// ---- Jobs

// Makes the job, or fails with the reason.
using JobStart = std::function<Ref<KorvelVfsJob>(GError** error)>;

static void connect_new_files(KorvelVfsJob* job, KorvelNewFilesClosure new_files)
{
    using Closure = KorvelNewFilesClosure;
    // The signal takes a plain function and one pointer, so the callable is moved to the heap and
    // passed as that pointer. The handler owns it: the last function deletes it when the handler
    // is disconnected or the job goes.
    g_signal_connect_data(
        job, "new-files", G_CALLBACK(+[](KorvelVfsJob*, const KorvelVfsPathList* paths, Closure* closure) {
            (*closure)(*paths);
        }),
        new Closure(std::move(new_files)),
        [](gpointer closure, GClosure*) { delete static_cast<Closure*>(closure); }, GConnectFlags(0));
}

static void show_progress_dialogs(KorvelApplication* application)
{
    // Dialogs destroyed before the timer fired have already left the list, so they do not flash
    // up. One that is visible already is not changed by being shown again.
    for (const ManagedWindow& managed : application->state.windows) {
        if (KORVEL_IS_PROGRESS_DIALOG(managed.window))
            gtk_widget_show(GTK_WIDGET(managed.window));
    }
}

// The common end of all file operations. It calls `start` before it returns, which lets callers
// capture their local lists by reference. A job that cannot be made is reported over the parent,
// and no dialog is created.
static void launch_job(KorvelApplication* application, gpointer parent, const char* icon_name,
                       const char* title, const JobStart& start, KorvelNewFilesClosure new_files = {})
{
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);

    Error error;
    const Ref<KorvelVfsJob> job = start(error.out());
    if (!job) {
        korvel_dialogs_show_error(parent, error.get(), "%s", _("Failed to launch operation"));
        return;
    }
    if (new_files)
        connect_new_files(job.get(), std::move(new_files));

    // Created hidden: the timer below, not this function, brings it to the screen.
    GtkWidget* dialog = GTK_WIDGET(g_object_new(KORVEL_TYPE_PROGRESS_DIALOG, "icon-name", icon_name, "title",
                                                title, "job", job.get(), "screen", screen, nullptr));
    // Has to precede korvel_application_take_window, which would otherwise give the dialog a
    // window group of its own.
    if (toplevel)
        gtk_window_set_transient_for(GTK_WINDOW(dialog), toplevel);
    // After the dialog's own handler, which cancels the job on a declining answer.
    g_signal_connect_after(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    korvel_application_take_window(application, GTK_WINDOW(dialog));

    // One timer serves all jobs that start while it runs. If a second job starts 700 ms after the
    // first, its dialog appears with the first one's, some 50 ms later. A job started after the
    // timer has fired starts a new one.
    if (!application->state.show_timer.pending())
        application->state.show_timer = Source::timeout_once(
            progress_show_delay_ms, [application] { show_progress_dialogs(application); });
}

static bool in_trash(const KorvelVfsPath* path)
{
    return korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

// The name under which a source lands in a folder: a trashed item's is the name it had before.
static std::string target_name(KorvelVfsPath* source)
{
    std::string name = korvel_vfs_path_get_name(source);
    if (!in_trash(source))
        return name;
    // An item whose information or original path cannot be read is not an error; it lands under
    // its own name in the trash.
    const Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path_fast(source, nullptr);
    const std::optional<std::string> original =
        info ? korvel_vfs_info_get_metadata(info.get(), KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH, nullptr)
             : std::nullopt;
    if (!original)
        return name;
    // "." and ".." would name the folder or its parent, not a child.
    std::string base = take_string(g_path_get_basename(original->c_str()));
    // An original of "/home/u/report.txt" gives "report.txt". The base name of an empty path is
    // "." and that of the root is "/"; both are refused, and the item keeps its present name.
    if (base.empty() || base == "." || base == ".." || base.find('/') != std::string::npos)
        return name;
    return base;
}

// Gives targets in the order of the sources, entry i belonging to source i, as the pair jobs
// expect. It is all or nothing: one bad source means no list.
static std::optional<KorvelVfsPathList> collect_targets(const KorvelVfsPathList& sources,
                                                        KorvelVfsPath* folder, GError** error)
{
    KorvelVfsPathList targets;
    targets.reserve(sources.size());
    for (const Ref<KorvelVfsPath>& source : sources) {
        // The root has no name of its own to land under in the folder, so the whole request is
        // refused with EINVAL.
        if (korvel_vfs_path_is_root(source.get())) {
            set_errno_error(error, EINVAL);
            return std::nullopt;
        }
        targets.push_back(korvel_vfs_path_relative(folder, target_name(source.get()).c_str()));
    }
    return targets;
}

using PairJob = Ref<KorvelVfsJob> (*)(const KorvelVfsPathList&, const KorvelVfsPathList&, GError**);

// Turns "these sources into that folder" into a pair list and hands it to launch_job. A failure to
// build the list is reported here, before any job exists.
static void launch_into(KorvelApplication* application, gpointer parent, const char* icon_name,
                        const char* title, PairJob job, const KorvelVfsPathList& sources,
                        KorvelVfsPath* folder, KorvelNewFilesClosure new_files)
{
    Error error;
    const std::optional<KorvelVfsPathList> targets = collect_targets(sources, folder, error.out());
    if (!targets) {
        korvel_dialogs_show_error(parent, error.get(), "%s", _("Failed to launch operation"));
        return;
    }
    launch_job(
        application, parent, icon_name, title,
        [&](GError** failure) { return job(sources, *targets, failure); }, std::move(new_files));
}

// Returns from the method that uses it, which must therefore return void. The parent may be null,
// a screen or a widget; anything else is refused.
#define CHECK_OPERATION(application, parent) \
    g_return_if_fail(KORVEL_IS_APPLICATION(application)); \
    g_return_if_fail(parent == nullptr || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent))

void korvel_application_copy_to(KorvelApplication* application, gpointer parent,
                                const KorvelVfsPathList& source_path_list,
                                const KorvelVfsPathList& target_path_list, KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);
    // The lists are read as pairs, so a difference in length would leave a source without a
    // target. The methods that take a folder cannot differ here, since collect_targets builds one
    // list from the other.
    g_return_if_fail(source_path_list.size() == target_path_list.size());
    launch_job(
        application, parent, "stock_folder-copy", _("Copying files..."),
        [&](GError** error) { return korvel_vfs_copy_files(source_path_list, target_path_list, error); },
        std::move(new_files));
}

// Each source keeps its name in the folder, except that a trashed item gets back the one it had
// before it was trashed.
void korvel_application_copy_into(KorvelApplication* application, gpointer parent,
                                  const KorvelVfsPathList& source_path_list, KorvelVfsPath* target_path,
                                  KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);
    g_return_if_fail(target_path != nullptr);
    launch_into(application, parent, "stock_folder-copy", _("Copying files..."), korvel_vfs_copy_files,
                source_path_list, target_path, std::move(new_files));
}

void korvel_application_link_into(KorvelApplication* application, gpointer parent,
                                  const KorvelVfsPathList& source_path_list, KorvelVfsPath* target_path,
                                  KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);
    g_return_if_fail(target_path != nullptr);
    launch_into(application, parent, "stock_link", _("Creating symbolic links..."), korvel_vfs_link_files,
                source_path_list, target_path, std::move(new_files));
}

void korvel_application_move_into(KorvelApplication* application, gpointer parent,
                                  const KorvelVfsPathList& source_path_list, KorvelVfsPath* target_path,
                                  KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);
    g_return_if_fail(target_path != nullptr);
    // Changes only the icon and the title. Trashing is the same move job, with a target folder in
    // the trash scheme.
    const bool into_trash = in_trash(target_path);
    launch_into(application, parent, into_trash ? "gnome-fs-trash-full" : "stock_folder-move",
                into_trash ? _("Moving files into the trash...") : _("Moving files..."),
                korvel_vfs_move_files, source_path_list, target_path, std::move(new_files));
}

void korvel_application_creat(KorvelApplication* application, gpointer parent,
                              const KorvelVfsPathList& path_list, KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);
    // The list holds the paths to be created, so there is no target list to derive.
    launch_job(
        application, parent, "stock_new", _("Creating files..."),
        [&](GError** error) { return korvel_vfs_create_files(path_list, error); }, std::move(new_files));
}

void korvel_application_mkdir(KorvelApplication* application, gpointer parent,
                              const KorvelVfsPathList& path_list, KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);
    launch_job(
        application, parent, "stock_folder", _("Creating directories..."),
        [&](GError** error) { return korvel_vfs_make_directories(path_list, error); }, std::move(new_files));
}

// ---- Questions

// A modal question over the parent's toplevel, or on its screen; true for the answer yes.
static bool ask(gpointer parent, const std::string& question, const char* detail, const char* yes_label)
{
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    // Question and detail go through "%s", so a percent sign in a file name is printed and not
    // read as a format.
    GtkWidget* dialog =
        gtk_message_dialog_new(toplevel, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.c_str());
    if (!toplevel)
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, yes_label,
                           GTK_RESPONSE_YES, nullptr);
    // Enter answers yes. Cancelling or closing the dialog gives another response, which the caller
    // sees as false.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail);
    // Runs a main loop of its own until the answer comes. Other handlers may run meanwhile, so
    // callers hold references to what they use afterwards.
    return korvel_dialog_run_and_destroy(GTK_DIALOG(dialog)) == GTK_RESPONSE_YES;
}

static bool shift_held()
{
    GdkModifierType state = GdkModifierType(0);
    // Looks at the event being handled at this moment. Without a current event, or with one that
    // has no modifier state, the answer is false.
    return gtk_get_current_event_state(&state) && (state & GDK_SHIFT_MASK);
}

// Moves the files to the trash, or deletes them for good after a question. Shift, or a single file
// that is in the trash already, makes the deletion permanent for the whole selection: of three
// files with one in the trash, all three are deleted.
void korvel_application_unlink_files(KorvelApplication* application, gpointer parent,
                                     std::span<KorvelFile* const> files)
{
    CHECK_OPERATION(application, parent);

    KorvelVfsPathList paths;
    paths.reserve(files.size());
    // Read at the start, while the triggering event is still the current one and before any
    // question runs its own main loop.
    bool permanently = shift_held();
    for (KorvelFile* file : files) {
        // The paths are retained, because the job is made after the question, when the caller's
        // files may be gone.
        paths.push_back(retain(korvel_file_get_path(file)));
        permanently = permanently || in_trash(paths.back().get());
    }
    if (!permanently) {
        const Ref<KorvelVfsPath> trash = korvel_vfs_path_get_for_trash();
        // The trash is just another folder to move into; no question is asked on this way, as the
        // files can be restored.
        korvel_application_move_into(application, parent, paths, trash.get(), {});
        return;
    }

    // A single file is named in the question, several are counted. The singular text in the second
    // form is still needed, since some languages use it for numbers such as 21.
    const std::string question =
        files.size() == 1
            ? strprintf(_("Are you sure that you want to\npermanently delete \"%s\"?"),
                        korvel_file_get_display_name(files[0]))
            : strprintf(P_("Are you sure that you want to permanently\ndelete the selected file?",
                           "Are you sure that you want to permanently\ndelete the %u selected files?",
                           gulong(files.size())),
                        guint(files.size()));
    // The question's main loop may drop the last outside reference to the application, which
    // launch_job still needs afterwards.
    const Ref<KorvelApplication> alive = retain(application);
    if (ask(parent, question, _("If you delete a file, it is permanently lost."), GTK_STOCK_DELETE))
        launch_job(application, parent, "stock_delete", _("Deleting files..."),
                   [&](GError** error) { return korvel_vfs_unlink_files(paths, error); });
}

void korvel_application_empty_trash(KorvelApplication* application, gpointer parent)
{
    CHECK_OPERATION(application, parent);

    // Held for the same reason as in korvel_application_unlink_files: the application must outlast
    // the question.
    const Ref<KorvelApplication> alive = retain(application);
    if (!ask(parent, _("Remove all files and folders from the Trash?"),
             _("If you choose to empty the Trash, all items in it will be permanently lost. Please note that "
               "you can also delete them separately."),
             _("_Empty Trash")))
        return;
    // The list has one entry, the trash's own path; the items in it are not listed here.
    const KorvelVfsPathList trash{korvel_vfs_path_get_for_trash()};
    launch_job(application, parent, "gnome-fs-trash-empty", _("Emptying the Trash..."),
               [&](GError** error) { return korvel_vfs_unlink_files(trash, error); });
}

// Where the trashed file goes back to, once its folder is there again: none with the error, or with
// `declined` when the user would not have the folder made.
static Ref<KorvelVfsPath> restore_target(gpointer parent, KorvelFile* file, bool* declined, GError** error)
{
    // Without a recorded original path there is nowhere to go back to, and the error says so for
    // this file.
    const std::optional<std::string> original = korvel_file_get_original_path(file);
    if (!original) {
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                    _("Failed to determine the original path for \"%s\""),
                    korvel_file_get_display_name(file));
        return nullptr;
    }
    Ref<KorvelVfsPath> target = korvel_vfs_path_new(original->c_str(), error);
    // Borrowed from `target`, so it must not be used once that is gone. It is null when the path
    // was bad, where null is returned with the error set, and when the path has no parent, where
    // there is no folder to check.
    KorvelVfsPath* folder = target ? korvel_vfs_path_get_parent(target.get()) : nullptr;
    if (!folder)
        return target;
    const std::string folder_name = korvel_vfs_path_dup_string(folder);
    // Tested on disk for each file in turn. Two files from the same missing folder therefore cause
    // one question: the second finds the folder that was made for the first.
    if (g_file_test(folder_name.c_str(), G_FILE_TEST_IS_DIR))
        return target;

    const std::string display_folder = korvel_vfs_path_dup_display_name(folder);
    const std::string question = strprintf(_("Create the folder \"%s\"?"), display_folder.c_str());
    const std::string detail =
        strprintf(_("The folder \"%s\" does not exist anymore, but it is required to "
                    "restore the file \"%s\" from the trash. Do you want to create the "
                    "folder again?"),
                  display_folder.c_str(), korvel_file_get_display_name(file));
    if (!ask(parent, question, detail.c_str(), _("C_reate Folder"))) {
        *declined = true;
        return nullptr;
    }
    // The folder is made here and not by the job, which is launched only when all targets are
    // settled.
    if (!yolm_mkdirhier(folder_name.c_str(), 0755, error))
        return nullptr;
    return target;
}

// Settles a target for each file first and then launches one move job for all. If the user
// declines or an error occurs at the third file, nothing is moved, though folders already made for
// the first two stay.
void korvel_application_restore_files(KorvelApplication* application, gpointer parent,
                                      std::span<KorvelFile* const> trash_files,
                                      KorvelNewFilesClosure new_files)
{
    CHECK_OPERATION(application, parent);

    const Ref<KorvelApplication> alive = retain(application);
    // The files are held across the questions, whose main loops may let them go elsewhere.
    std::vector<Ref<KorvelFile>> files;
    for (KorvelFile* file : trash_files)
        files.push_back(retain(file));

    KorvelVfsPathList sources;
    KorvelVfsPathList targets;
    for (const Ref<KorvelFile>& file : files) {
        Error error;
        bool declined = false;
        Ref<KorvelVfsPath> target = restore_target(parent, file.get(), &declined, error.out());
        // The user's own choice, so it ends the work without an error dialog.
        if (declined)
            return;
        if (!target) {
            korvel_dialogs_show_error(parent, error.get(), _("Failed to restore \"%s\""),
                                      korvel_file_get_display_name(file.get()));
            return;
        }
        // Both lists grow together, after the target is known, so they stay equal in length and in
        // step.
        sources.push_back(retain(korvel_file_get_path(file.get())));
        targets.push_back(std::move(target));
    }
    // Goes to launch_job directly, because the targets are complete paths in different folders and
    // not names below a common one.
    launch_job(
        application, parent, "stock_folder-move", _("Restoring files..."),
        [&](GError** error) { return korvel_vfs_move_files(sources, targets, error); }, std::move(new_files));
}

// ---- Outside programs for new and ejected devices

static void schedule_volman(KorvelApplication* application);

// Hands the newest device to the volume manager program, once the one before is done with its own.
static bool run_volman(KorvelApplication* application)
{
    auto& state = application->state;
    // Read on each run, so turning the preference off also drops the devices that were already
    // waiting.
    if (!korvel_preferences_get_boolean("misc-volume-management")) {
        state.pending_devices.clear();
        return false;
    }
    if (!state.volman_watch.pending() && !state.pending_devices.empty()) {
        const std::string device = std::move(state.pending_devices.back());
        // Removed before the start is tried: a device whose program cannot be started is dropped
        // and not tried again.
        state.pending_devices.pop_back();
        const std::string arguments[] = {"bravolen-volman", "--device-added", device};
        GPid pid = 0;
        // The child must be left unreaped, because the exit watch below waits for it and collects
        // its status.
        if (Error error; spawn_on_screen(gdk_screen_get_default(), arguments, G_SPAWN_DO_NOT_REAP_CHILD, &pid,
                                         error.out())) {
            state.volman_watch = Source::child_exit(
                pid,
                [application](int) {
                    // Done with, so that the next device may go.
                    application->state.volman_watch.detach();
                    // schedule_volman does nothing while the watch is pending, so the watch has to
                    // be let go before this call.
                    schedule_volman(application);
                },
                volman_priority);
        } else {
            g_warning("Failed to launch the volume manager (%s), make sure you have the \"bravolen-volman\" "
                      "package installed.",
                      error.message());
        }
    }
    // True keeps the idle source for another round, which happens when a start failed and devices
    // are left. While a program runs the idle source ends, and the program's exit schedules the
    // next round.
    return !state.volman_watch.pending() && !state.pending_devices.empty();
}

// May be called at any time and as often as wanted: it starts an idle source only if a device
// waits and neither an idle source nor a program is at work.
static void schedule_volman(KorvelApplication* application)
{
    auto& state = application->state;
    if (!state.pending_devices.empty() && !state.volman_idle.pending() && !state.volman_watch.pending())
        state.volman_idle = Source::idle([application] { return run_volman(application); }, volman_priority);
}

static void forget_device(KorvelApplication* application, const char* device)
{
    // Removes each entry of that name. A device already handed to the program is no longer in the
    // list, so the running program is not affected.
    std::erase(application->state.pending_devices, device);
}

static void device_added(KorvelApplication* application, const char* device)
{
    // The name is copied into the list, as it is used long after the signal is over.
    application->state.pending_devices.emplace_back(device);
    schedule_volman(application);
}

static void device_ejected(KorvelApplication* application, const char* device)
{
    const std::string arguments[] = {"bravolen-mount", "-e", "-h", device};
    // Success means that the program was started, not that the device is out. From then on the
    // device need not be handled as new, so it leaves the queue.
    if (Error error;
        spawn_on_screen(gdk_screen_get_default(), arguments, GSpawnFlags(0), nullptr, error.out()))
        forget_device(application, device);
    else
        korvel_dialogs_show_error(gdk_screen_get_default(), error.get(), _("Failed to execute \"%s\""),
                                  "bravolen-mount");
}

static void listen_to_devices(KorvelApplication* application)
{
    auto& state = application->state;
    // Held as long as the application lives, so that the handlers below have a manager to come
    // from.
    state.volume_manager = korvel_vfs_volume_manager_get_default();
    KorvelVfsVolumeManager* manager = state.volume_manager.get();
    // Connecting to a signal the type lacks would raise a warning, so a manager without
    // "device-added" is left alone.
    if (!g_signal_lookup("device-added", G_OBJECT_TYPE(manager)))
        return;
    state.device_handlers.push_back(connect_signal(manager, "device-added", device_added, application));
    state.device_handlers.push_back(connect_signal(manager, "device-removed", forget_device, application));
    state.device_handlers.push_back(connect_signal(manager, "device-eject", device_ejected, application));
}

// ---- The one application

Ref<KorvelApplication> korvel_application_get()
{
    // Weak, so this variable does not keep the application alive. Callers must hold the reference
    // they get: when the last one goes, the finalizer destroys the managed windows, and a later
    // call makes a new application.
    static WeakRef<KorvelApplication> instance;
    return shared_instance(
        instance, [] { return adopt(KORVEL_APPLICATION(g_object_new(KORVEL_TYPE_APPLICATION, nullptr))); });
}

static void korvel_application_init(KorvelApplication* application)
{
    // Held for the application's whole life, although the values are read through
    // korvel_preferences_get_boolean, which takes no object.
    application->state.preferences = korvel_preferences_get();
    load_accels();
    listen_to_devices(application);
}

// Stops whatever could still call into the application, then destroys the windows, and releases
// the instance last, because everything before works on its state.
static void korvel_application_finalize(GObject* object)
{
    auto& state = KORVEL_APPLICATION(object)->state;
    save_accels();
    // The callbacks of this watch, of the idle source and of the timer hold the plain application
    // pointer; one that fired later would reach freed memory.
    state.volman_watch.cancel();
    state.volman_idle.cancel();
    state.pending_devices.clear();
    // Disconnected before the manager is released, so that no device signal can arrive while it
    // goes.
    state.device_handlers.clear();
    state.volume_manager.reset();
    state.show_timer.cancel();
    // Disconnected first, so that their going does not touch the list.
    std::vector<GtkWindow*> windows;
    for (ManagedWindow& managed : state.windows) {
        // Still connected, the destruction below would run forget_window, which changes the list
        // and may quit the main loop.
        managed.destroyed.disconnect();
        windows.push_back(managed.window);
    }
    // The plain pointers were copied out first, so the windows are destroyed from the copy while
    // the list is already empty.
    state.windows.clear();
    for (GtkWindow* window : windows)
        gtk_widget_destroy(GTK_WIDGET(window));
    state.preferences.reset();
    finalize_instance<KorvelApplication>(object);
}

static void korvel_application_class_init(KorvelApplicationClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = korvel_application_finalize;
    // Reading and writing "daemon" as a property goes through the same two functions that code
    // calls directly, so both ways share their checks.
    install_properties<KorvelApplication>(
        klass, {
                   property<korvel_application_get_daemon, korvel_application_set_daemon>(
                       g_param_spec_boolean("daemon", "daemon", "daemon", false, G_PARAM_READWRITE)),
               });
}
