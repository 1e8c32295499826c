/*
 * Answers which applications open a type by joining two tables per data folder, chosen defaults
 * and claims, with the type's ancestors and a cache of loaded applications. The first question
 * builds this state through state_locked; afterwards the folder watches re-read a table when its
 * file changes. The state belongs to the database and is guarded by its lock, which is not
 * recursive, so functions ending in _locked expect the caller to hold it. Setting a default edits
 * the user's table and rewrites its file under the lock. Launchers are made and deleted on disk
 * without it.
 */
#include "vfs/mime/applications.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/replace_file.h"
#include "base/source.h"
#include "base/text.h"
#include "util/folders.h"
#include "util/rc.h"
#include "util/rc/ordered_map.h"
#include "vfs/files/monitor.h"
#include "vfs/install/internal_command.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/database_private.h"
#include "vfs/programs/cleaner.h"
#include "vfs/programs/desktop_list.h"
#include "vfs/programs/exec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <unistd.h>

using Application = Ref<KorvelVfsMimeApplication>;
using Lock = std::lock_guard<std::mutex>;

// Desktop ids by the canonical name of their type, in the order in which the types were first read.
using IdTable = OrderedMap<std::vector<std::string>>;

static constexpr size_t max_line = 4095;
// 300000 ms is five minutes.
static constexpr guint cleaner_interval_ms = 300000;
static constexpr int cleaner_priority = 300;

namespace {

// Ties one folder's path, watch and tables together, since a change reported by the watch must
// find both the tables to refill and the database whose lock guards them.
struct ApplicationsFolder {
    KorvelVfsMimeDatabase* database = nullptr;
    // The "applications" folder of a data folder.
    std::string path;
    // Hears of "defaults.list" and "mimeinfo.cache" however they are written, replaced or removed.
    KorvelVfsMonitorHandle* watch = nullptr;
    // Each table mirrors its file as last read. For the user's folder, `defaults` is also what the
    // file is written back from, so anything lost here would be lost on disk at the next change of
    // a default.
    IdTable defaults;
    IdTable claims;

    std::string defaults_path() const { return join_path(path, "defaults.list"); }
    std::string claims_path() const { return join_path(path, "mimeinfo.cache"); }
};

} // namespace

// Built on first use and then kept by the database. The watch callback and callers on other
// threads share it, so reading or changing it needs the database's lock.
struct KorvelVfsMimeApplicationsState {
    Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    // The user's first. Each stays where it is, for the watch's sake.
    std::vector<std::unique_ptr<ApplicationsFolder>> folders;
    // One application for each desktop id that has loaded.
    std::unordered_map<std::string, Application> cache;
    Source cleaner;

    KorvelVfsMimeApplicationsState() = default;
    KorvelVfsMimeApplicationsState(const KorvelVfsMimeApplicationsState&) = delete;
    ~KorvelVfsMimeApplicationsState()
    {
        // The watches carry raw pointers to the folders. This body runs before the members are
        // destroyed, so the watches are taken off while those pointers still lead somewhere.
        for (const auto& folder : folders)
            korvel_vfs_monitor_remove(monitor.get(), folder->watch);
    }
};

using State = KorvelVfsMimeApplicationsState;

// --- Reading

static void read_table(KorvelVfsMimeDatabase* database, const std::string& path, IdTable& table)
{
    // Clearing first means that a file which is missing or cannot be read leaves an empty table,
    // not the entries of an older version.
    table.clear();
    for (DesktopListEntry& entry :
         read_desktop_list(path, max_line).value_or(std::vector<DesktopListEntry>())) {
        // The key is the name of the looked-up type rather than the text in the file, because
        // for_each_id searches by that name too. The lookup needs the lock, and so does every
        // caller of this function.
        const Ref<KorvelVfsMimeInfo> info =
            _korvel_vfs_mime_database_get_info_locked(database, entry.mime_type.c_str());
        table[korvel_vfs_mime_info_get_name(info.get())] = std::move(entry.ids);
    }
}

// Refills the tables that an event may have made stale. `user_data` is the folder given to
// watch_folder, and the lock is taken here because the monitor calls in from outside.
static void on_folder_changed(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent,
                              KorvelVfsPath* handle_path, KorvelVfsPath* event_path, gpointer user_data)
{
    auto* folder = static_cast<ApplicationsFolder*>(user_data);
    KorvelVfsMimeDatabase* database = folder->database;
    // An event on the folder itself, such as its removal, names neither file but may affect both,
    // so both are read again. An event on "defaults.list" alone leaves the claims and the cache as
    // they are.
    const bool itself = korvel_vfs_path_equal(handle_path, event_path);
    const char* name = korvel_vfs_path_get_name(event_path);
    const Lock lock(database->state.lock);
    if (itself || g_str_equal(name, "defaults.list"))
        read_table(database, folder->defaults_path(), folder->defaults);
    if (itself || g_str_equal(name, "mimeinfo.cache")) {
        // A changed claims file suggests that desktop files came, went or changed, so the loaded
        // applications are dropped and load afresh when next asked for. References already handed
        // out stay valid.
        database->state.applications->cache.clear();
        read_table(database, folder->claims_path(), folder->claims);
    }
}

static void watch_folder(State& state, ApplicationsFolder& folder)
{
    // The old handle leaves the folder before it is removed. If no path can be made below, `watch`
    // stays null and does not keep a handle that is gone.
    korvel_vfs_monitor_remove(state.monitor.get(), std::exchange(folder.watch, nullptr));
    if (const Ref<KorvelVfsPath> path = korvel_vfs_path_new(folder.path.c_str(), nullptr))
        folder.watch =
            korvel_vfs_monitor_add_directory(state.monitor.get(), path.get(), on_folder_changed, &folder);
}

static void start_cleaner(State& state)
{
    // state_locked comes through here on every call, so a timer that is already running must be
    // left alone; restarting it each time would keep pushing its next run away.
    if (state.cleaner.pending())
        return;
    state.cleaner = Source::timeout(
        cleaner_interval_ms,
        [] {
            // Nobody waits for the cleaner: what it changes comes back through the watches.
            const std::string argv[] = {korvel_vfs_mime_cleaner_command};
            internal_command_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr);
            // True keeps the timer repeating.
            return true;
        },
        cleaner_priority);
}

// Gives the state, building it on the first call. The reference stays good while the caller holds
// the lock.
static State& state_locked(KorvelVfsMimeDatabase* database)
{
    auto& shared = database->state.applications;
    if (!shared) {
        // The state is stored before the first watch is added, because on_folder_changed reaches
        // the cache through it. A callback that arrives early waits for the lock and then finds
        // every table filled.
        shared = std::make_shared<State>();
        for (const std::string& data_folder : extra_resource_dirs(YOLM_RESOURCE_DATA)) {
            auto& folder = *shared->folders.emplace_back(std::make_unique<ApplicationsFolder>());
            folder.database = database;
            folder.path = join_path(data_folder, "applications");
            // Watching starts before reading. A change between the two steps is then either
            // already in what is read or reported afterwards; in the other order it could be
            // missed.
            watch_folder(*shared, folder);
            read_table(database, folder.defaults_path(), folder.defaults);
            read_table(database, folder.claims_path(), folder.claims);
        }
    }
    start_cleaner(*shared);
    return *shared;
}

// --- Answering

static Application application_locked(State& state, const std::string& desktop_id)
{
    // Gives the one shared application for an id, loading its desktop file on the first request.
    if (const auto found = state.cache.find(desktop_id); found != state.cache.end())
        return found->second;
    Application application = korvel_vfs_mime_application_new_from_desktop_id(desktop_id.c_str());
    // An id that fails to load is not remembered, so it is tried again on the next question and
    // works as soon as its desktop file appears.
    if (application)
        state.cache.emplace(desktop_id, application);
    return application;
}

// Two desktop files that run the same command count as one application. g_strcmp0 accepts null, so
// two applications without a command are equal as well.
static bool same_command(const Application& a, const Application& b)
{
    return g_strcmp0(korvel_vfs_mime_handler_get_command(KORVEL_VFS_MIME_HANDLER(a.get())),
                     korvel_vfs_mime_handler_get_command(KORVEL_VFS_MIME_HANDLER(b.get()))) == 0;
}

// Calls `visit` with each desktop id of the types, type by type and folder by folder, until it says stop.
template <typename Visit>
static void for_each_id(const State& state, const std::vector<Ref<KorvelVfsMimeInfo>>& types,
                        IdTable ApplicationsFolder::*table, Visit visit)
{
    static const std::vector<std::string> none;
    // Types form the outer loop, so nearness of type outranks the folder: a system default for the
    // type itself comes before the user's default for one of its ancestors. Within one type the
    // user's folder comes first.
    for (const Ref<KorvelVfsMimeInfo>& type : types) {
        for (const auto& folder : state.folders) {
            const std::vector<std::string>* ids =
                ((*folder).*table).find(korvel_vfs_mime_info_get_name(type.get()));
            for (const std::string& id : ids ? *ids : none) {
                if (!visit(id))
                    return;
            }
        }
    }
}

// Builds the full ranking for a type. An id that does not load is left out without ending the
// search.
static std::vector<Application> applications_locked(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info)
{
    State& state = state_locked(database);
    const std::vector<Ref<KorvelVfsMimeInfo>> types =
        _korvel_vfs_mime_database_get_infos_for_info_locked(database, info);
    std::vector<Application> result;
    const auto add = [&](const std::string& id) {
        // The first of several equal commands wins, so an application that is both a default and a
        // claimant keeps its higher place among the defaults.
        Application application = application_locked(state, id);
        if (application && std::ranges::none_of(result, [&](const Application& listed) {
                return same_command(listed, application);
            }))
            result.push_back(std::move(application));
        // True asks for the next id; the full list never stops early.
        return true;
    };
    // All defaults, those of ancestors included, are placed before the first claim. With default A
    // on the parent type and claim B on the type itself, the result is A, B.
    for_each_id(state, types, &ApplicationsFolder::defaults, add);
    for_each_id(state, types, &ApplicationsFolder::claims, add);
    return result;
}

std::vector<Ref<KorvelVfsMimeApplication>>
korvel_vfs_mime_database_get_applications(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), std::vector<Application>());
    g_return_val_if_fail(info != NULL, std::vector<Application>());
    const Lock lock(database->state.lock);
    return applications_locked(database, info);
}

Ref<KorvelVfsMimeApplication>
korvel_vfs_mime_database_get_default_application(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(info != NULL, nullptr);
    const Lock lock(database->state.lock);
    State& state = state_locked(database);
    Application answer;
    for_each_id(state, _korvel_vfs_mime_database_get_infos_for_info_locked(database, info),
                &ApplicationsFolder::defaults, [&](const std::string& id) {
                    answer = application_locked(state, id);
                    // Stops at the first default that loads. A default whose application has been
                    // uninstalled gives null here, and the search moves on to the next one.
                    return !answer;
                });
    if (answer)
        return answer;
    // No default loaded, so the best claimant answers. The public function for the list would take
    // the lock a second time and hang, hence the _locked one.
    std::vector<Application> all = applications_locked(database, info);
    return all.empty() ? nullptr : all.front();
}

// --- The user's defaults

static bool write_defaults_locked(const ApplicationsFolder& folder, GError** error)
{
    std::vector<DesktopListEntry> entries;
    // The whole table is written, not just the changed type, because the file is replaced as a
    // whole. The ordered table keeps the types in the order in which they were read.
    for (const auto& [type, ids] : folder.defaults)
        entries.push_back({type, ids});
    if (const std::optional<ReplaceFailure> failure =
            replace_file(folder.defaults_path(), format_defaults_list(entries))) {
        set_errno_error(error, failure->errnum);
        return false;
    }
    return true;
}

bool korvel_vfs_mime_database_set_default_application(KorvelVfsMimeDatabase* database,
                                                      KorvelVfsMimeInfo* info,
                                                      KorvelVfsMimeApplication* application, GError** error)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), false);
    g_return_val_if_fail(info != NULL, false);
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(application), false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);

    const std::string id = korvel_vfs_mime_application_get_desktop_id(application);
    // An id that the list cannot hold would be cut when read, or would break the lines around it.
    if (!desktop_list_can_hold(id)) {
        set_errno_error(error, EINVAL);
        return false;
    }

    const Lock lock(database->state.lock);
    State& state = state_locked(database);
    ApplicationsFolder& user = *state.folders.front();
    // This has to be asked before the folder is made, since afterwards the answer would be yes in
    // either case.
    const bool had_folder = g_file_test(user.path.c_str(), G_FILE_TEST_IS_DIR);
    if (!yolm_mkdirhier(user.path.c_str(), 0700, error))
        return false;
    // A watch set up while the folder was missing hears nothing, so it is renewed before the file
    // is written into the new folder.
    if (!had_folder)
        watch_folder(state, user);

    const char* type = korvel_vfs_mime_info_get_name(info);
    const std::vector<std::string>* listed = user.defaults.find(type);
    // A copy, taken before operator[] below adds an entry for an unlisted type. It also tells "not
    // listed" from "listed with no ids", which the way back needs.
    const std::optional<std::vector<std::string>> before = listed ? std::optional(*listed) : std::nullopt;
    std::vector<std::string>& ids = user.defaults[type];
    // Removing the id before putting it in front keeps it from being listed twice. With a, b, c in
    // the list, choosing c gives c, a, b; choosing a new d gives d, a, b, c.
    std::erase(ids, id);
    ids.insert(ids.begin(), id);
    if (!write_defaults_locked(user, error)) {
        // What the table says is what the file says.
        if (before)
            ids = *before;
        else
            user.defaults.erase(type);
        return false;
    }
    // Announces the new file through the monitor. The file is in place by now, so failing to make
    // a path does not turn the result into a failure.
    if (const Ref<KorvelVfsPath> path = korvel_vfs_path_new(user.defaults_path().c_str(), nullptr))
        korvel_vfs_monitor_feed(state.monitor.get(), KORVEL_VFS_MONITOR_EVENT_CHANGED, path.get());
    return true;
}

// --- The user's launchers

static std::optional<std::string> user_applications_folder()
{
    std::optional<std::string> folder =
        yolm_resource_save_location(YOLM_RESOURCE_DATA, "applications/", true);
    // The slash is dropped because callers add their own before the file name. A lone "/" is kept,
    // as it would otherwise become an empty path.
    if (folder && folder->size() > 1 && folder->ends_with('/'))
        folder->pop_back();
    return folder;
}

// A name as a part of a desktop id, which a list must hold whole.
static std::string file_name_part(const char* name)
{
    // Blanks, control characters, slashes and semicolons become dashes, so "My tool/2" gives
    // "My-tool-2". The cast to unsigned matters where char is signed: the bytes of a non-ASCII
    // UTF-8 letter would be negative there, compare below the space and be replaced too.
    std::string part = name;
    std::ranges::replace_if(
        part,
        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '/' || c == ';'; },
        '-');
    return part;
}

// Makes a new, empty launcher file; none with the error set.
static std::optional<std::string> create_launcher(const std::string& folder, const char* name, GError** error)
{
    const std::string part = file_name_part(name);
    // Tries "NAME-usercreated.desktop", then "NAME-usercreated-1.desktop", "-2" and so on, until a
    // name is free.
    for (guint number = 0;; ++number) {
        const std::string path =
            number == 0 ? strprintf("%s/%s-usercreated.desktop", folder.c_str(), part.c_str())
                        : strprintf("%s/%s-usercreated-%u.desktop", folder.c_str(), part.c_str(), number);
        // O_EXCL makes the check and the creation one step, so an existing launcher is never
        // overwritten, even when two callers pick the same name at once.
        Fd fd = Fd::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd && fd.close())
            return path;
        // A taken name leads to the next number. Any other error, such as a folder that cannot be
        // written, would repeat for every number and ends the loop.
        if (errno != EEXIST) {
            set_errno_error(error, errno);
            return std::nullopt;
        }
    }
}

static bool write_launcher(const std::string& path, const char* name, const char* exec, const char* mime_type,
                           GError** error)
{
    // Fills the file that create_launcher made. The display name goes in as given; just the file
    // name was changed to suit a desktop id.
    const RcHandle rc = yolm_rc_simple_open(path.c_str(), false);
    if (rc) {
        yolm_rc_set_group(rc.get(), "Desktop Entry");
        const std::pair<const char*, const char*> lines[] = {
            {"Encoding", "UTF-8"}, {"Type", "Application"}, {"NoDisplay", "true"},
            {"Name", name},        {"Exec", exec},          {"MimeType", mime_type},
        };
        for (const auto& [key, value] : lines)
            yolm_rc_write_entry(rc.get(), key, value);
        if (yolm_rc_flush(rc.get()))
            return true;
        // Drops the entries that were not written, so that letting go of the handle does not try
        // to store them again.
        yolm_rc_rollback(rc.get());
    }
    // The error must be set on every failure, and errno may be zero when the cause was not a
    // system call, so EIO stands in then.
    set_errno_error(error, errno ? errno : EIO);
    return false;
}

static bool update_desktop_database(const std::string& folder, GError** error)
{
    // The folder becomes part of a command line, so it is quoted to remain one argument when its
    // path has spaces in it.
    return korvel_vfs_exec_sync("update-desktop-database %s", error, shell_quote(folder).c_str());
}

// The user's folder may have been made just now, and a watch of a missing folder hears nothing.
static void rewatch_user_folder(KorvelVfsMimeDatabase* database)
{
    const Lock lock(database->state.lock);
    // Without a state there is nothing to renew: state_locked will set up the watch when it first
    // builds one.
    if (State* state = database->state.applications.get())
        watch_folder(*state, *state->folders.front());
}

static void forget_applications(KorvelVfsMimeDatabase* database)
{
    const Lock lock(database->state.lock);
    if (database->state.applications)
        database->state.applications->cache.clear();
}

Ref<KorvelVfsMimeApplication> korvel_vfs_mime_database_add_application(KorvelVfsMimeDatabase* database,
                                                                       KorvelVfsMimeInfo* info,
                                                                       const char* name, const char* exec,
                                                                       GError** error)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(info != NULL, nullptr);
    g_return_val_if_fail(name != NULL && g_utf8_validate(name, -1, NULL), nullptr);
    g_return_val_if_fail(exec != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);

    const std::optional<std::string> folder = user_applications_folder();
    if (!folder) {
        set_errno_error(error, ENOTDIR);
        return nullptr;
    }
    // Renewed before the launcher is written, so that the changes which follow in the folder are
    // heard. The lock is held just for this step, and other threads can go on asking while the
    // files are written and the tool runs.
    rewatch_user_folder(database);
    const std::optional<std::string> path = create_launcher(*folder, name, error);
    if (!path)
        return nullptr;
    // A launcher that could not be filled is deleted again, so no empty one stays behind.
    if (!write_launcher(*path, name, exec, korvel_vfs_mime_info_get_name(info), error)) {
        unlink(path->c_str());
        return nullptr;
    }
    if (!update_desktop_database(*folder, error))
        return nullptr;

    // Loaded straight from the new file, with the file name as its desktop id, so the answer does
    // not depend on the claims having been read again.
    Application application =
        korvel_vfs_mime_application_new_from_file(path->c_str(), path_basename(*path).c_str());
    if (!application)
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to load application from file %s"),
                    path->c_str());
    return application;
}

bool korvel_vfs_mime_database_remove_application(KorvelVfsMimeDatabase* database,
                                                 KorvelVfsMimeApplication* application, GError** error)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), false);
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(application), false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);

    const char* id = korvel_vfs_mime_application_get_desktop_id(application);
    // The id is about to become a file name in the user's folder. An application that is not the
    // user's own is refused, and so is an id with a slash, which would lead to another folder.
    if (!korvel_vfs_mime_application_is_usercreated(application) || strchr(id, '/')) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, g_strerror(EINVAL));
        return false;
    }
    const std::optional<std::string> folder = user_applications_folder();
    if (!folder) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOTDIR, g_strerror(ENOTDIR));
        return false;
    }
    const std::string path = join_path(*folder, id);
    if (unlink(path.c_str()) != 0) {
        // Saved at once, because translating and formatting the message may change errno.
        const int errnum = errno;
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Failed to remove \"%s\": %s"), path.c_str(),
                    g_strerror(errnum));
        return false;
    }
    if (!update_desktop_database(*folder, error))
        return false;
    // The cache would go on answering this id with the deleted launcher until a change of the
    // claims file is noticed.
    forget_applications(database);
    return true;
}
