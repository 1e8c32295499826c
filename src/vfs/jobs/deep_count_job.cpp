/*
 * Adds up the sizes, files and folders below a path and reports running totals through
 * "status-ready". execute() makes a list of paths, which is the path itself or, for the root of
 * the trash, its items; count_path() handles each and count_folder() descends recursively. All of
 * them write to the job's one State, which report() reads. A path from that list that cannot be
 * read fails the job, while an unreadable folder further down is only counted. Cancellation is
 * checked between entries and keeps what was counted so far.
 */
#include "vfs/jobs/deep_count_job.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "vfs/files/utils.h"
#include "vfs/trash/trash.h"

#include <cerrno>
#include <chrono>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct KorvelVfsDeepCountJob {
    KorvelVfsJob parent;

    struct State {
        bool follow_links = false;
        Ref<KorvelVfsPath> path;
        std::chrono::steady_clock::time_point last_report{};
        guint64 total_size = 0;
        // Whatever was not entered as a folder: besides regular files also devices, broken links,
        // links that are not followed and links that lead back to an ancestor.
        guint files = 0;
        guint folders = 0;
        // Not included in `folders`, though the size of such a folder's own entry is part of
        // `total_size`.
        guint unreadable_folders = 0;
        // The folders on the way down, by device and inode, so that a followed link cannot lead in a circle.
        std::set<std::pair<dev_t, ino_t>> ancestors;
    } state;
};

DEFINE_TYPE(KorvelVfsDeepCountJob, korvel_vfs_deep_count_job, KORVEL_VFS_TYPE_JOB)

static guint status_ready_signal;

using State = KorvelVfsDeepCountJob::State;

static void report(KorvelVfsJob* job)
{
    const State& state = KORVEL_VFS_DEEP_COUNT_JOB(job)->state;
    // The values must have the order and types that class_init registers: one 64-bit size, then
    // three guint counts.
    korvel_vfs_job_emit_values(job, status_ready_signal, 0,
                               korvel_vfs_job_signal_values(status_ready_signal, state.total_size,
                                                            state.files, state.folders,
                                                            state.unreadable_folders));
}

static void report_now_and_then(KorvelVfsJob* job, State& state)
{
    // A cheap test that spares most entries the reading of the clock. The sum is taken in 64 bits
    // because three guints could overflow one. It is 0 at the first entry, so that one passes too.
    if ((guint64(state.files) + state.folders + state.unreadable_folders) % 128 != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Both conditions must hold: if the 128th entry comes too early, the next chance is normally
    // at 256. The last totals do not depend on this, as execute() reports them unconditionally.
    if (now - state.last_report < std::chrono::milliseconds(250))
        return;
    state.last_report = now;
    report(job);
}

// Counts what lies in the open folder `folder_fd`, which it closes. False when it cannot be read.
static bool count_folder(KorvelVfsJob* job, int folder_fd)
{
    State& state = KORVEL_VFS_DEEP_COUNT_JOB(job)->state;
    DIR* directory = fdopendir(folder_fd);
    if (!directory) {
        // On failure fdopendir() has not taken the descriptor over, so it is closed here; on
        // success closedir() does it.
        close(folder_fd);
        return false;
    }
    struct stat own;
    // Asked of the open descriptor, so the identity is that of the very folder being read, even if
    // its name has since come to mean another.
    const bool known = fstat(folder_fd, &own) == 0;
    if (known)
        state.ancestors.emplace(own.st_dev, own.st_ino);

    while (const dirent* entry = readdir(directory)) {
        if (korvel_vfs_job_cancelled(job))
            break;
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        report_now_and_then(job, state);

        const int fd = dirfd(directory);
        struct stat status;
        // Follows links. It fails for a link without a target, which is then counted as a file
        // with the link's own size; an entry that cannot be examined either way is left out.
        if (fstatat(fd, entry->d_name, &status, 0) != 0) {
            if (fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
                state.total_size += guint64(status.st_size);
                ++state.files;
            }
            continue;
        }
        state.total_size += guint64(status.st_size);
        // `status` describes the target, so it cannot tell a link. The directory entry usually
        // can, and the extra call is made only on file systems that leave the type unknown.
        const bool is_link =
            entry->d_type == DT_LNK || (entry->d_type == DT_UNKNOWN && [&] {
                struct stat link;
                return fstatat(fd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
            }());
        // Tests only the folders on the current way down. Two followed links to one folder side by
        // side are both counted, but a link to a parent ends here as a file.
        const bool circular = state.ancestors.contains({status.st_dev, status.st_ino});
        if (!S_ISDIR(status.st_mode) || (is_link && !state.follow_links) || circular) {
            ++state.files;
            continue;
        }
        // Opened relative to the parent's descriptor, so the depth of the tree cannot make a path
        // too long. Each level keeps one descriptor open until it is done.
        const int child = openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder counts after its contents were read, and count_folder() closes `child` in
        // either case.
        if (child >= 0 && count_folder(job, child))
            ++state.folders;
        else
            ++state.unreadable_folders;
    }
    // Taken out on the way back up, so that the set holds just the chain of open folders and a
    // sibling may lead here again.
    if (known)
        state.ancestors.erase({own.st_dev, own.st_ino});
    closedir(directory);
    return true;
}

// Counts one path of the walk; `top` is the folder that was asked for, which adds nothing of its own.
static bool count_path(KorvelVfsJob* job, KorvelVfsPath* path, bool top, GError** error)
{
    State& state = KORVEL_VFS_DEEP_COUNT_JOB(job)->state;
    const std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, error);
    if (!local)
        return false;
    struct stat status;
    // lstat() is the second try, for a link whose target is missing. If it fails as well, errno
    // must be turned into the error before another call changes it.
    if (stat(local->c_str(), &status) != 0 && lstat(local->c_str(), &status) != 0) {
        _korvel_vfs_set_error_from_current_errno(error);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        state.total_size += guint64(status.st_size);
        ++state.files;
        return true;
    }
    const int folder = open(local->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || !count_folder(job, folder)) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to read folder contents"));
        return false;
    }
    // For a folder that holds a file of 100 bytes and a subfolder of 4096 with a file of 50, the
    // result is 4246 bytes, 2 files and 1 folder. Items of the trash are not `top`, so their own
    // entry is added.
    if (!top) {
        state.total_size += guint64(status.st_size);
        ++state.folders;
    }
    return true;
}

// Runs the whole count in one go. An error ends it without the final report.
static void execute(KorvelVfsJob* job)
{
    State& state = KORVEL_VFS_DEEP_COUNT_JOB(job)->state;
    KorvelVfsPath* path = state.path.get();
    Error error;
    KorvelVfsPathList paths;
    const bool trash_root =
        korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH && korvel_vfs_path_is_root(path);
    if (trash_root) {
        // The trash counts as a folder of its own, and its items as what it holds.
        ++state.folders;
        paths = _korvel_vfs_io_trash_scandir(path, state.follow_links, nullptr, error.out());
        if (error) {
            korvel_vfs_job_error(job, error.get());
            return;
        }
    } else {
        paths.push_back(state.path);
    }
    for (const Ref<KorvelVfsPath>& each : paths) {
        if (korvel_vfs_job_cancelled(job))
            break;
        // Only a path that was asked for directly is `top`; for the trash the root has already
        // been counted above, and an empty trash thus gives 1 folder and 0 bytes.
        if (!count_path(job, each.get(), !trash_root, error.out())) {
            korvel_vfs_job_error(job, error.get());
            return;
        }
    }
    // Also reached after cancellation, with the totals up to that point.
    report(job);
}

static void korvel_vfs_deep_count_job_class_init(KorvelVfsDeepCountJobClass* klass)
{
    // The base class calls the count through this slot; the signal's id is stored here too, before
    // an instance can exist to emit it.
    reinterpret_cast<KorvelVfsJobClass*>(klass)->execute = execute;
    status_ready_signal =
        add_signal(klass, "status-ready", {G_TYPE_UINT64, G_TYPE_UINT, G_TYPE_UINT, G_TYPE_UINT},
                   {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS,
                    .class_offset = glong(G_STRUCT_OFFSET(KorvelVfsDeepCountJobClass, status_ready))});
}

static void korvel_vfs_deep_count_job_init(KorvelVfsDeepCountJob*) {}

// Only prepares the job; nothing is counted until execute() runs. The job holds its own reference
// to `path`, so the caller may drop its own.
Ref<KorvelVfsJob> korvel_vfs_deep_count_job_new(KorvelVfsPath* path, KorvelVfsDeepCountFlags flags)
{
    g_return_val_if_fail(path != NULL, nullptr);
    Ref<KorvelVfsJob> job = adopt(KORVEL_VFS_JOB(g_object_new(KORVEL_VFS_TYPE_DEEP_COUNT_JOB, nullptr)));
    State& state = KORVEL_VFS_DEEP_COUNT_JOB(job.get())->state;
    state.follow_links = flags & KORVEL_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS;
    state.path = retain(path);
    return job;
}
