/*
 * Does the work of the file jobs, one handler for each kind, on the job's worker thread. A handler
 * takes its parameters by position and lets walk() go through a list of paths, with progress and a
 * look at the cancel flag before each one. Unlinking and recursive changes first gather the whole
 * list, contents before their folder, and touch the disk after that. The work passed to walk()
 * cannot stop the loop, so handlers that end on a failure keep a `failed` flag that turns the
 * remaining calls into no-ops.
 */
#include "vfs/jobs/io_jobs.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/monitor.h"
#include "vfs/files/scandir.h"
#include "vfs/files/utils.h"
#include "vfs/jobs/io_ops.h"
#include "vfs/jobs/job_private.h"
#include "vfs/jobs/local_copy.h"
#include "vfs/trash/trash.h"

#include <cerrno>
#include <unordered_set>

#include <sys/stat.h>
#include <unistd.h>

static bool is_trash(const KorvelVfsPath* path)
{
    return korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

// Needed for the changes made here by direct system calls; the operations from io_ops.h feed the
// monitor themselves.
static void feed(KorvelVfsMonitorEvent event, KorvelVfsPath* path)
{
    korvel_vfs_monitor_feed(korvel_vfs_monitor_get_default().get(), event, path);
}

static std::string display_name(KorvelVfsPath* path)
{
    return korvel_vfs_path_dup_display_name(path);
}

static KorvelVfsPathList* path_list(std::span<Value> parameters, size_t index)
{
    return get_value<KorvelVfsPathList*>(parameters[index].get());
}

// Whether the path is a folder itself, not a link to one.
static bool is_real_folder(KorvelVfsPath* path)
{
    const std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    struct stat status;
    return local && lstat(local->c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What a scan passes over below its top, as the scan of a local folder does: a folder that cannot be read,
// or that went meanwhile. Any other failure fails the scan.
static bool is_passed_over(const Error& failure)
{
    for (const int code : {G_FILE_ERROR_ACCES, G_FILE_ERROR_NOENT, G_FILE_ERROR_NOTDIR, G_FILE_ERROR_PERM}) {
        if (failure.matches(G_FILE_ERROR, code))
            return true;
    }
    return false;
}

// All below a folder of the trash, each folder's contents before the folder.
static std::optional<KorvelVfsPathList> scan_trash(KorvelVfsJob* job, KorvelVfsPath* path, GError** error)
{
    std::vector<KorvelVfsPath*> subfolders;
    KorvelVfsPathList children = _korvel_vfs_io_trash_scandir(path, false, &subfolders, error);
    // An empty folder gives an empty list too, so the error alone tells a failure; callers must
    // pass a non-null `error` that is not yet set.
    if (error && *error)
        return std::nullopt;
    std::vector<KorvelVfsPathList> pieces{std::move(children)};
    for (KorvelVfsPath* subfolder : subfolders) {
        if (korvel_vfs_job_cancelled(job)) {
            // A cancellation travels as an error, and since its code is not among those that
            // is_passed_over() accepts, it ends each level of the recursion up to the top.
            _korvel_vfs_set_error_from_errno(error, EINTR);
            return std::nullopt;
        }
        Error failure;
        if (std::optional<KorvelVfsPathList> below = scan_trash(job, subfolder, failure.out())) {
            pieces.push_back(std::move(*below));
        } else if (!is_passed_over(failure)) {
            failure.propagate(error);
            return std::nullopt;
        }
    }
    // The direct children are the first piece, so reading the pieces backwards puts them last.
    // With a folder a holding x, next to a file b, the pieces are [a, b] and [x], and the result
    // is x, a, b.
    KorvelVfsPathList result;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        std::move(piece->begin(), piece->end(), std::back_inserter(result));
    return result;
}

static std::optional<KorvelVfsPathList> scan_below(KorvelVfsJob* job, KorvelVfsPath* path, GError** error)
{
    // The trash root has no local form, but it is a folder all the same.
    if (!(is_trash(path) && korvel_vfs_path_is_root(path)) && !is_real_folder(path))
        return KorvelVfsPathList();
    Error failure;
    std::optional<KorvelVfsPathList> below;
    if (is_trash(path))
        below = scan_trash(job, path, failure.out());
    else if (KorvelVfsPathList scanned = _korvel_vfs_io_scandir(path, &job->priv->cancelled,
                                                                KORVEL_VFS_SCANDIR_RECURSIVE, failure.out());
             !failure)
        below = std::move(scanned);
    // The named folder went, or became something else, after the test above. That is no failure:
    // the caller still gets to handle the path itself. A named folder that may not be read, unlike
    // one further down, does fail the scan.
    if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT) ||
        failure.matches(G_FILE_ERROR, G_FILE_ERROR_NOTDIR))
        return KorvelVfsPathList();
    if (failure)
        failure.propagate(error);
    return below;
}

std::optional<KorvelVfsPathList> korvel_vfs_io_jobs_collect(KorvelVfsJob* job, const KorvelVfsPathList& paths,
                                                            GError** error)
{
    korvel_vfs_job_info_message(job, _("Preparing..."));
    // Each path with all below it, in the order of the paths.
    std::vector<KorvelVfsPathList> pieces;
    for (const Ref<KorvelVfsPath>& path : paths) {
        // A list cut short here is not acted on: walk() looks at the same flag before its first
        // item.
        if (korvel_vfs_job_cancelled(job))
            break;
        std::optional<KorvelVfsPathList> below = scan_below(job, path.get(), error);
        if (!below)
            return std::nullopt;
        below->push_back(path);
        pieces.push_back(std::move(*below));
    }
    KorvelVfsPathList result;
    // Backwards over the pieces, forwards within each: for the paths A, holding x, and B, the
    // result is B, x, A. A folder is thus empty by the time it is removed.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        std::move(piece->begin(), piece->end(), std::back_inserter(result));
    return result;
}

// Calls `work` for each path until the job is cancelled, with progress by the paths.
template <typename Work>
static void walk(KorvelVfsJob* job, const KorvelVfsPathList& paths, const Work& work)
{
    // The job keeps a pointer to the list, not a copy, so it is cleared again before the list can
    // go.
    korvel_vfs_job_set_total_paths(job, &paths);
    for (size_t index = 0; index < paths.size() && !korvel_vfs_job_cancelled(job); ++index) {
        korvel_vfs_job_process_path(job, paths[index].get(), index);
        work(index, paths[index].get());
    }
    korvel_vfs_job_set_total_paths(job, nullptr);
}

bool korvel_vfs_io_jobs_create(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    const KorvelVfsPathList& paths = *path_list(parameters, 0);
    bool failed = false;
    walk(job, paths, [&](size_t, KorvelVfsPath* path) {
        while (!failed) {
            const std::string local = korvel_vfs_path_dup_string(path);
            // O_EXCL makes the look and the creation one step: an existing file is never
            // truncated, and a dangling link counts as existing too.
            Fd file = Fd::open(local.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (file && file.close()) {
                feed(KORVEL_VFS_MONITOR_EVENT_CREATED, path);
                return;
            }
            const int errnum = errno;
            if (errnum == EEXIST) {
                const std::string message =
                    strprintf(_("The file \"%s\" already exists"), display_name(path).c_str());
                if (korvel_vfs_job_ask_overwrite(job, message) != KORVEL_VFS_JOB_RESPONSE_YES)
                    return;
                // After the removal the name is tried again with O_EXCL, so a file that appeared
                // in between goes through the same test.
                failed = !_korvel_vfs_io_ops_remove(path, KORVEL_VFS_IO_OPS_IGNORE_MISSING, error);
                continue;
            }
            const std::string message =
                strprintf(_("Failed to create empty file \"%s\""), display_name(path).c_str()) + ": " +
                g_strerror(errnum);
            if (korvel_vfs_job_ask_skip(job, message) != KORVEL_VFS_JOB_RESPONSE_RETRY)
                return;
        }
    });
    if (failed)
        return false;
    korvel_vfs_job_new_files(job, paths);
    return true;
}

// Asks nothing: the first folder that cannot be made, an existing one included, fails the handler,
// and the folders made before it stay.
bool korvel_vfs_io_jobs_mkdir(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    const KorvelVfsPathList& paths = *path_list(parameters, 0);
    bool failed = false;
    walk(job, paths, [&](size_t, KorvelVfsPath* path) {
        if (!failed)
            failed = !_korvel_vfs_io_ops_mkdir(path, 0777, KORVEL_VFS_IO_OPS_NONE, error);
    });
    if (failed)
        return false;
    korvel_vfs_job_new_files(job, paths);
    return true;
}

// Whether removing the target would delete the source, or what the source leads to.
static bool leads_to(KorvelVfsPath* source, KorvelVfsPath* target)
{
    const auto local = [](KorvelVfsPath* path) {
        return _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    };
    const std::optional<std::string> from = local(source), to = local(target);
    return from && to && _korvel_vfs_io_local_leads_to(from->c_str(), to->c_str());
}

bool korvel_vfs_io_jobs_link(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    const KorvelVfsPathList& sources = *path_list(parameters, 0);
    KorvelVfsPathList& targets = *path_list(parameters, 1);
    g_return_val_if_fail(sources.size() == targets.size(), false);
    bool failed = false;
    walk(job, sources, [&](size_t index, KorvelVfsPath* source) {
        while (!failed) {
            Ref<KorvelVfsPath> real;
            Error failure;
            if (_korvel_vfs_io_ops_link_file(source, targets[index].get(), &real, failure.out())) {
                // The name really made can differ from the one asked for; storing it lets
                // korvel_vfs_job_new_files() below report the right one.
                targets[index] = std::move(real);
                return;
            }
            // The wrapped error keeps the code of the inner one, which is what makes this test
            // possible.
            if (!failure.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
                failure.propagate(error);
                failed = true;
                return;
            }
            // Replacing would destroy what the link is to lead to, so the user may skip, retry or
            // cancel, and no remembered overwrite answer applies.
            if (leads_to(source, targets[index].get())) {
                if (korvel_vfs_job_ask_skip(job, failure.message()) != KORVEL_VFS_JOB_RESPONSE_RETRY)
                    return;
                continue;
            }
            if (korvel_vfs_job_ask_overwrite(job, failure.message()) != KORVEL_VFS_JOB_RESPONSE_YES)
                return;
            failed =
                !_korvel_vfs_io_ops_remove(targets[index].get(), KORVEL_VFS_IO_OPS_IGNORE_MISSING, error);
        }
    });
    if (failed)
        return false;
    korvel_vfs_job_new_files(job, targets);
    return true;
}

bool korvel_vfs_io_jobs_unlink(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    Error failure;
    const std::optional<KorvelVfsPathList> items =
        korvel_vfs_io_jobs_collect(job, *path_list(parameters, 0), failure.out());
    if (!items) {
        // A cancelled collection is no failure to show.
        if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_INTR))
            return true;
        failure.propagate(error);
        return false;
    }
    walk(job, *items, [&](size_t, KorvelVfsPath* path) {
        // A root itself stays. Naming the trash root empties the trash, because its contents come
        // before it in the list.
        if (korvel_vfs_path_is_root(path))
            return;
        Error removal;
        // A skipped child leaves its folder filled, so removing that folder fails in turn and
        // leads to a question of its own, unless the user chose to skip all.
        while (!_korvel_vfs_io_ops_remove(path, KORVEL_VFS_IO_OPS_IGNORE_MISSING, removal.out())) {
            if (korvel_vfs_job_ask_skip(job, removal.message()) != KORVEL_VFS_JOB_RESPONSE_RETRY)
                return;
        }
    });
    return true;
}

// The items that a change acts on, and the ones the user named, which a change follows through links.
struct ChangeItems {
    KorvelVfsPathList items;
    // Compared by address, not by name. This works because the collected list holds the same path
    // objects as the user's list, which must outlive this set.
    std::unordered_set<const KorvelVfsPath*> named;
};

static std::optional<ChangeItems> change_items(KorvelVfsJob* job, const KorvelVfsPathList& paths,
                                               bool recursive, GError** error)
{
    ChangeItems change;
    for (const Ref<KorvelVfsPath>& path : paths)
        change.named.insert(path.get());
    if (!recursive) {
        change.items = paths;
        return change;
    }
    Error failure;
    std::optional<KorvelVfsPathList> collected = korvel_vfs_io_jobs_collect(job, paths, failure.out());
    if (!collected) {
        // An empty change rather than an error: the handler then walks nothing and ends as a
        // success.
        if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_INTR))
            return ChangeItems{};
        failure.propagate(error);
        return std::nullopt;
    }
    // Contents come before their folder here too, so a folder that loses its search permission
    // does so after its contents were changed.
    change.items = std::move(*collected);
    return change;
}

// Applies `change` to each item, asking to skip a failure; a missing item is passed over.
template <typename Change>
static void change_each(KorvelVfsJob* job, const ChangeItems& change, const char* failure_format,
                        const Change& apply)
{
    walk(job, change.items, [&](size_t, KorvelVfsPath* path) {
        for (;;) {
            const std::string local = korvel_vfs_path_dup_string(path);
            struct stat status;
            const bool named = change.named.contains(path);
            // Cleared so that zero afterwards means that `apply` declined the item, which is then
            // passed over without a question or an event.
            errno = 0;
            if ((named ? stat(local.c_str(), &status) : lstat(local.c_str(), &status)) == 0 &&
                apply(local, status, named)) {
                feed(KORVEL_VFS_MONITOR_EVENT_CHANGED, path);
                return;
            }
            const int errnum = errno;
            // ENOENT also covers a named link that leads nowhere, since stat() follows it.
            if (errnum == 0 || errnum == ENOENT)
                return;
            const std::string message =
                strprintf(failure_format, display_name(path).c_str()) + ": " + g_strerror(errnum);
            if (korvel_vfs_job_ask_skip(job, message) != KORVEL_VFS_JOB_RESPONSE_RETRY)
                return;
        }
    });
}

bool korvel_vfs_io_jobs_chmod(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    const auto mode_at = [&](size_t index) { return mode_t(get_value<guint>(parameters[index].get())); };
    // A mask picks the bits to change and the mode gives their new values. Folders and files have
    // a pair each, so search permission can go to folders alone.
    const mode_t folder_mask = mode_at(1), folder_mode = mode_at(2), file_mask = mode_at(3),
                 file_mode = mode_at(4);
    const std::optional<ChangeItems> change =
        change_items(job, *path_list(parameters, 0), get_value<bool>(parameters[5].get()), error);
    if (!change)
        return false;
    change_each(job, *change, _("Failed to change permissions of \"%s\""),
                [&](const std::string& local, const struct stat& status, bool) {
                    // Below the named items a link is left alone: its target may lie anywhere.
                    if (S_ISLNK(status.st_mode)) {
                        errno = 0;
                        return false;
                    }
                    const bool folder = S_ISDIR(status.st_mode);
                    const mode_t mask = folder ? folder_mask : file_mask;
                    // For a file of mode 0644 with mask 0070 and mode 0060, the first part is 0060
                    // and the second keeps 0604, giving 0664.
                    const mode_t mode =
                        ((folder ? folder_mode : file_mode) & mask) | (status.st_mode & ~mask);
                    // st_mode carries the file type above these bits, which chmod() is not to be
                    // given.
                    return chmod(local.c_str(), mode & 07777) == 0;
                });
    return true;
}

bool korvel_vfs_io_jobs_chown(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    const gint owner = get_value<gint>(parameters[1].get());
    const gint group = get_value<gint>(parameters[2].get());
    const std::optional<ChangeItems> change =
        change_items(job, *path_list(parameters, 0), get_value<bool>(parameters[3].get()), error);
    if (!change)
        return false;
    change_each(job, *change,
                owner < 0 ? _("Failed to change file group of \"%s\"")
                          : _("Failed to change file owner of \"%s\""),
                [&](const std::string& local, const struct stat& status, bool named) {
                    // A negative id keeps the value just read: with owner -1 and group 100, an
                    // item of 1000:1000 becomes 1000:100. For a named item the values come from
                    // stat(), so from the same object that chown() changes.
                    const uid_t uid = owner < 0 ? status.st_uid : uid_t(owner);
                    const gid_t gid = group < 0 ? status.st_gid : gid_t(group);
                    // Below the named items a link itself changes hands, never what it points to.
                    return (named ? chown(local.c_str(), uid, gid) : lchown(local.c_str(), uid, gid)) == 0;
                });
    return true;
}

bool korvel_vfs_io_jobs_listdir(KorvelVfsJob* job, std::span<Value> parameters, GError** error)
{
    auto* path = get_value<KorvelVfsPath*>(parameters[0].get());
    Error failure;
    const std::vector<Ref<KorvelVfsInfo>> infos = is_trash(path)
                                                      ? korvel_vfs_io_trash_listdir(path, failure.out())
                                                      : korvel_vfs_listdir_sync(path, failure.out(), false);
    // A failure with entries already read is dropped in favour of the entries; an empty folder
    // without a failure still hands on its empty list.
    if (infos.empty() && failure) {
        failure.propagate(error);
        return false;
    }
    // Waits until the main thread has run the handlers, so the local list outlives the emission.
    korvel_vfs_job_infos_ready(job, infos);
    return true;
}
