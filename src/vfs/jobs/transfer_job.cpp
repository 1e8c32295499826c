/*
 * Copies or moves pairs of paths as a job, asking the user when something is in the way. The
 * constructor fills the pairs; execute lets move_or_collect rename what it can and build trees of
 * nodes with a total size for the rest, and copy_nodes then walks those trees from the top down.
 * copy_object handles one node with its questions and retries, and replace deals with an existing
 * target. In a move, sources are removed after their copies, children before their folder. A
 * cancel travels upwards as an EINTR error, which show_unless_cancelled keeps from the user.
 */
#include "vfs/jobs/transfer_job.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/monitor.h"
#include "vfs/files/scandir.h"
#include "vfs/files/utils.h"
#include "vfs/jobs/io_ops.h"
#include "vfs/jobs/job_private.h"
#include "vfs/trash/trash.h"

#include <cerrno>
#include <cstdlib>
#include <random>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One object to copy, with a folder's contents.
struct Node {
    Ref<KorvelVfsPath> path;
    // Filled by collect for a folder and emptied by copy_nodes once the contents are copied.
    std::vector<Node> children;
};

struct Pair {
    Node source;
    Ref<KorvelVfsPath> target;
};

} // namespace

struct KorvelVfsTransferJob {
    KorvelVfsInteractiveJob parent;

    struct State {
        bool move = false;
        std::vector<Pair> pairs;
        // The sum over collected nodes. Pairs moved by renaming add nothing, so the percentage
        // speaks of copying alone.
        guint64 total_size = 0;
        guint64 completed_size = 0;
        // The real targets of the top-level items, oldest first: they are told newest first.
        KorvelVfsPathList new_files;
    } state;
};

struct KorvelVfsTransferJobClass {
    KorvelVfsInteractiveJobClass parent;
};

DEFINE_TYPE(KorvelVfsTransferJob, korvel_vfs_transfer_job, KORVEL_VFS_TYPE_INTERACTIVE_JOB)

using State = KorvelVfsTransferJob::State;

static State& state_of(KorvelVfsJob* job)
{
    return KORVEL_VFS_TRANSFER_JOB(job)->state;
}

static bool is_trash(const KorvelVfsPath* path)
{
    return korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

static std::optional<std::string> local_of(KorvelVfsPath* path)
{
    return _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
}

static bool cancelled_error(GError** error)
{
    _korvel_vfs_set_error_from_errno(error, EINTR);
    return false;
}

// Builds the tree depth first and adds the size of the node, folders included, to the total. One
// entry that fails ends the whole collecting, before copying begins.
static bool collect(KorvelVfsJob* job, Node& node, GError** error)
{
    State& state = state_of(job);
    guint64 size = 0;
    KorvelVfsFileType type = KORVEL_VFS_FILE_TYPE_UNKNOWN;
    if (!_korvel_vfs_io_ops_get_file_size_and_type(node.path.get(), &size, &type, error))
        return false;
    state.total_size += size;
    if (type != KORVEL_VFS_FILE_TYPE_DIRECTORY)
        return true;

    // Kept apart from the list, since an empty list may just mean an empty folder.
    Error failure;
    KorvelVfsPathList entries;
    if (is_trash(node.path.get())) {
        entries = _korvel_vfs_io_trash_scandir(node.path.get(), false, nullptr, failure.out());
    } else {
        const std::string local = korvel_vfs_path_dup_string(node.path.get());
        entries = korvel_vfs_os_scandir(node.path.get(), local.c_str(), false, nullptr, failure.out());
    }
    if (failure) {
        failure.propagate(error);
        return false;
    }
    // The listing comes in the reverse of the folder's order; the children go back to it.
    node.children.reserve(entries.size());
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (korvel_vfs_job_cancelled(job))
            return cancelled_error(error);
        // The reference stays valid through the recursion, which grows child.children and not this
        // vector.
        Node& child = node.children.emplace_back(Node{std::move(*entry), {}});
        if (!collect(job, child, error))
            return false;
    }
    return true;
}

// With 50 of 200 bytes done this shows 25 percent; a total of 0 shows nothing, which avoids a
// division by zero. Returning false after a cancel makes the running copy of a regular file stop
// and remove its partial target.
static bool on_progress(guint64 bytes, gpointer data)
{
    auto* job = static_cast<KorvelVfsJob*>(data);
    State& state = state_of(job);
    state.completed_size += bytes;
    if (state.total_size > 0)
        korvel_vfs_job_percent(job, double(state.completed_size) * 100.0 / double(state.total_size));
    return !korvel_vfs_job_cancelled(job);
}

static std::string display_form(KorvelVfsPath* path)
{
    if (is_trash(path))
        return korvel_vfs_path_dup_uri(path);
    return take_string(g_filename_display_name(korvel_vfs_path_dup_string(path).c_str()));
}

// Whether the local object is a folder that still holds something.
static bool is_full_folder(const std::string& local)
{
    // What is no folder or cannot be opened counts as not full, and remove_source then asks the
    // user.
    DIR* directory = opendir(local.c_str());
    if (!directory)
        return false;
    bool full = false;
    while (const dirent* entry = readdir(directory)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            full = true;
            break;
        }
    }
    closedir(directory);
    return full;
}

static void remove_source(KorvelVfsJob* job, KorvelVfsPath* source)
{
    Error failure;
    while (!_korvel_vfs_io_ops_remove(source, KORVEL_VFS_IO_OPS_IGNORE_MISSING, failure.out())) {
        // A folder keeps what was skipped of its contents, and so it stays.
        const std::optional<std::string> local = local_of(source);
        if (local && is_full_folder(*local))
            return;
        // A retry runs the removal again. Another answer leaves the source where it is, and the
        // item still counts as copied.
        if (korvel_vfs_job_ask_skip(job, failure.message()) != KORVEL_VFS_JOB_RESPONSE_RETRY)
            return;
    }
}

static bool is_regular(const std::string& local)
{
    struct stat status;
    return lstat(local.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A link to a folder is no folder here, so replace may rename a regular file over it.
static bool is_folder(const std::string& local)
{
    struct stat status;
    return lstat(local.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Writes the copy under a new name beside the target and renames it over the target once it is whole.
static bool replace_by_rename(KorvelVfsJob* job, KorvelVfsPath* source, KorvelVfsPath* target,
                              const std::string& target_local, GError** error)
{
    // One generator for each thread, so jobs running at the same time need no lock for it.
    thread_local std::minstd_rand random{std::random_device{}()};
    const std::string folder = path_dirname(target_local);
    const std::string name = path_basename(target_local);
    // Each name is tried once; only a folder crowded with such names runs out of them.
    for (int attempt = 0;; ++attempt) {
        // The name lies in the target's own folder because rename() works within one file system.
        // For "a.txt" and the number 0x1f it is ".a.txt.0000001f~".
        const std::string temporary =
            join_path(folder, strprintf(".%s.%08x~", name.c_str(), unsigned(random())));
        const Ref<KorvelVfsPath> partial = korvel_vfs_path_new(temporary.c_str(), nullptr);
        Error failure;
        if (!_korvel_vfs_io_local_copy_file(source, partial.get(), on_progress, job, false, failure.out())) {
            // A name already taken leads to another random one. Attempts 0 to 99 may go on like
            // this; at attempt 100 the collision is reported as a failure.
            if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST) && attempt < 100)
                continue;
            // Domain and code are kept under the longer text, so copy_object still recognises a
            // full disk.
            g_set_error(error, failure->domain, failure->code, _("Failed to copy \"%s\" to \"%s\": %s"),
                        display_form(source).c_str(), display_form(target).c_str(), failure.message());
            return false;
        }
        // The old file goes only once the new one is on the disk.
        Fd written = Fd::open(temporary.c_str(), O_RDONLY);
        // rename() swaps the files in one step, so other processes see the old file or the new one
        // and no half-written state. errno is saved before unlink, which may change it.
        if (!written || fsync(written.get()) != 0 || rename(temporary.c_str(), target_local.c_str()) != 0) {
            const int errnum = errno;
            unlink(temporary.c_str());
            _korvel_vfs_set_error_with_errno(error, errnum, _("Failed to copy \"%s\" to \"%s\""),
                                             display_form(source).c_str(), display_form(target).c_str());
            return false;
        }
        korvel_vfs_monitor_feed(korvel_vfs_monitor_get_default().get(), KORVEL_VFS_MONITOR_EVENT_CHANGED,
                                target);
        return true;
    }
}

// Replaces the existing target as the user asked. A regular file over anything but a folder goes by rename;
// anything else takes the target's place once the target is removed.
static bool replace(KorvelVfsJob* job, KorvelVfsPath* source, KorvelVfsPath* target, bool& copied,
                    GError** error)
{
    // There are three results: false is a failure, true with copied set means that the target
    // already is the new copy, and true without it means that the target was removed and the
    // caller has to copy again.
    const std::optional<std::string> from = local_of(source), to = local_of(target);
    // This holds for a link /l to /f with the target /f, where removing the target would take the
    // data. The refusal reaches the skip question in copy_object.
    if (from && to && _korvel_vfs_io_local_leads_to(from->c_str(), to->c_str())) {
        // The copy would be all that is left of what it was made from.
        _korvel_vfs_set_error_with_errno(error, EEXIST, _("Failed to copy \"%s\" to \"%s\""),
                                         display_form(source).c_str(), display_form(target).c_str());
        copied = false;
        return false;
    }
    // If this way fails, the old target is still there; on the way below it is gone before the new
    // copy begins.
    if (from && to && is_regular(*from) && !is_folder(*to)) {
        copied = replace_by_rename(job, source, target, *to, error);
        return copied;
    }
    copied = false;
    return _korvel_vfs_io_ops_remove(target, KORVEL_VFS_IO_OPS_IGNORE_MISSING, error);
}

// SKIPPED lets the remaining nodes go on, while FAILED ends the copying of the remaining pairs
// too.
enum class Outcome { COPIED, SKIPPED, FAILED };

// Copies one node's own object, with the questions that its failures raise.
static Outcome copy_object(KorvelVfsJob* job, KorvelVfsPath* source, KorvelVfsPath* target,
                           Ref<KorvelVfsPath>& real, GError** error)
{
    Error failure;
    for (;;) {
        // Every continue below comes back to this test. When failure was cleared, as after a
        // cancel answer, the EINTR error is reported and nothing is shown; a failure still held is
        // passed on instead.
        if (korvel_vfs_job_cancelled(job)) {
            if (failure)
                failure.propagate(error);
            else
                cancelled_error(error);
            return Outcome::FAILED;
        }
        if (_korvel_vfs_io_ops_copy_file(source, target, &real, on_progress, job, failure.out()))
            return Outcome::COPIED;

        if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
            switch (korvel_vfs_job_ask_replace(job, source, target)) {
            case KORVEL_VFS_JOB_RESPONSE_YES: {
                bool copied = false;
                if (replace(job, source, target, copied, failure.out())) {
                    // The old target is out of the way, so the next round tries the plain copy
                    // again.
                    if (!copied)
                        continue;
                    real = retain(target);
                    return Outcome::COPIED;
                }
                // This leaves only the switch: failure now holds what replace reported and goes
                // through the checks below.
                break;
            }
            case KORVEL_VFS_JOB_RESPONSE_NO:
                return Outcome::SKIPPED;
            case KORVEL_VFS_JOB_RESPONSE_CANCEL:
                failure.clear();
                continue;
            default:
                continue;
            }
        }
        // Further items would meet the same full disk, so this ends the copying without a
        // question.
        if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_NOSPC)) {
            failure.propagate(error);
            return Outcome::FAILED;
        }
        switch (korvel_vfs_job_ask_skip(job, failure.message())) {
        case KORVEL_VFS_JOB_RESPONSE_RETRY:
            continue;
        case KORVEL_VFS_JOB_RESPONSE_CANCEL:
            failure.clear();
            continue;
        default:
            return Outcome::SKIPPED;
        }
    }
}

// Copies a chain of sibling nodes: the top-level one to `target`, children into the folder `target`.
static bool copy_nodes(KorvelVfsJob* job, std::vector<Node>& nodes, KorvelVfsPath* target, bool top,
                       GError** error)
{
    State& state = state_of(job);
    for (Node& node : nodes) {
        if (korvel_vfs_job_cancelled(job))
            return cancelled_error(error);
        const Ref<KorvelVfsPath> node_target =
            top ? retain(target)
                : korvel_vfs_path_relative(target, korvel_vfs_path_get_name(node.path.get()));
        korvel_vfs_job_info_message(job, korvel_vfs_path_dup_display_name(is_trash(node_target.get())
                                                                              ? node.path.get()
                                                                              : node_target.get()));
        Ref<KorvelVfsPath> real;
        switch (copy_object(job, node.path.get(), node_target.get(), real, error)) {
        case Outcome::FAILED:
            return false;
        // A skipped folder takes its children with it, and in a move its source stays.
        case Outcome::SKIPPED:
            continue;
        case Outcome::COPIED:
            break;
        }
        if (!node.children.empty()) {
            // The children go under the path that was really written, which may differ from
            // node_target when the copy got a numbered name.
            const bool copied = copy_nodes(job, node.children, real.get(), false, error);
            // The subtree is not needed again, and dropping it frees memory while the rest is
            // copied.
            node.children.clear();
            if (!copied)
                return false;
        }
        if (top)
            state.new_files.push_back(real);
        // This comes after the children, so a moved folder has already lost what was copied out of
        // it when its own turn comes.
        if (state.move)
            remove_source(job, node.path.get());
    }
    return true;
}

// The local folder into which a move puts its source.
static std::optional<std::string> target_folder(KorvelVfsPath* target)
{
    // The root is tested first because the second test needs a parent. The trash itself and an
    // item directly in it both mean the files folder of the trash; a deeper item goes by its
    // parent, like other paths.
    if (is_trash(target) &&
        (korvel_vfs_path_is_root(target) || korvel_vfs_path_is_root(korvel_vfs_path_get_parent(target)))) {
        const std::optional<std::string> trash = _korvel_vfs_io_trash_get_trash_dir(0, nullptr);
        return trash ? std::optional(*trash + "/files") : std::nullopt;
    }
    KorvelVfsPath* parent = korvel_vfs_path_get_parent(target);
    return parent ? local_of(parent) : std::nullopt;
}

// Whether the folder, or one of the folders above it, is the source folder itself, by device and inode.
// The way up is taken from the folder's real path, so that a link on the way cannot hide the source.
static bool lies_within(const std::string& folder, const std::string& source)
{
    // Moving /a to /a/b/a gives the folder /a/b; the walk compares /a/b, then /a, and finds the
    // source. A source that is a file or a link cannot contain the folder, so the answer is no.
    struct stat origin;
    if (lstat(source.c_str(), &origin) != 0 || !S_ISDIR(origin.st_mode))
        return false;
    // A part that does not exist yet cannot be the source; the first folder that exists is resolved.
    std::string existing = folder;
    char* real = nullptr;
    // For /a/x/y with x missing, the tries are /a/x/y, /a/x and /a. The tests for "/" and for an
    // empty text end the loop when nothing resolves.
    while (!(real = realpath(existing.c_str(), nullptr)) && existing != "/" && !existing.empty())
        existing = path_dirname(existing);
    if (!real)
        return false;
    const std::string resolved = real;
    // realpath() allocates the text itself when given no buffer, so it is released with free()
    // after being copied.
    free(real);
    for (std::string above = resolved;; above = path_dirname(above)) {
        struct stat status;
        if (stat(above.c_str(), &status) == 0 && status.st_dev == origin.st_dev &&
            status.st_ino == origin.st_ino)
            return true;
        if (above == "/" || above.empty() || above == ".")
            return false;
    }
}

// For a move: whether the pair is a folder going into itself, which no copy could mend.
static bool moves_into_itself(const Pair& pair, GError** error)
{
    // True means refusal, with the error set. A pair without local paths is let through, because
    // there is nothing to compare.
    const std::optional<std::string> source = local_of(pair.source.path.get());
    const std::optional<std::string> folder = target_folder(pair.target.get());
    if (!source || !folder || !lies_within(*folder, *source))
        return false;
    _korvel_vfs_set_error_with_errno(error, EINVAL, _("Failed to move \"%s\" to \"%s\""),
                                     display_form(pair.source.path.get()).c_str(),
                                     display_form(pair.target.get()).c_str());
    return true;
}

static bool same_object(const Pair& pair)
{
    const std::optional<std::string> source = local_of(pair.source.path.get());
    const std::optional<std::string> target = local_of(pair.target.get());
    return source && target && _korvel_vfs_io_local_same_object(source->c_str(), target->c_str());
}

// Moves by renaming what can be; the pairs that are left need copying and are collected.
static bool move_or_collect(KorvelVfsJob* job, GError** error)
{
    State& state = state_of(job);
    std::vector<Pair> remaining;
    for (Pair& pair : state.pairs) {
        if (state.move) {
            // A move onto itself has nothing to do. It must be dropped before the copying stage,
            // where the source would be removed after its copy.
            if (same_object(pair))
                continue;
            Error refusal;
            if (moves_into_itself(pair, refusal.out())) {
                // A refused pair is shown at once, and the other pairs go on.
                korvel_vfs_job_error(job, refusal.get());
                continue;
            }
            Ref<KorvelVfsPath> real;
            // The reason for a failed rename is not asked for: the pair, for example one across
            // two file systems, is left to copying and removal.
            if (_korvel_vfs_io_ops_move_file(pair.source.path.get(), pair.target.get(), &real, nullptr)) {
                state.new_files.push_back(std::move(real));
                continue;
            }
        }
        if (korvel_vfs_job_cancelled(job))
            return cancelled_error(error);
        if (!collect(job, pair.source, error))
            return false;
        remaining.push_back(std::move(pair));
    }
    // What was renamed, refused or already in place is gone from the list, so execute copies just
    // the rest.
    state.pairs = std::move(remaining);
    return true;
}

static void show_unless_cancelled(KorvelVfsJob* job, const Error& error)
{
    if (error && !error.matches(G_FILE_ERROR, G_FILE_ERROR_INTR))
        korvel_vfs_job_error(job, error.get());
}

static void execute(KorvelVfsJob* job)
{
    State& state = state_of(job);
    korvel_vfs_job_info_message(job, _("Collecting files..."));
    Error error;
    if (!move_or_collect(job, error.out())) {
        show_unless_cancelled(job, error);
        return;
    }
    for (Pair& pair : state.pairs) {
        if (korvel_vfs_job_cancelled(job))
            break;
        // The vector lives for one pair, so its tree is freed before the next pair starts.
        std::vector<Node> top;
        top.push_back(std::move(pair.source));
        if (!copy_nodes(job, top, pair.target.get(), true, error.out())) {
            show_unless_cancelled(job, error);
            // This leaves only the loop, so items finished before a failure are still announced
            // below; after a cancel nothing is announced.
            break;
        }
    }
    if (!korvel_vfs_job_cancelled(job))
        korvel_vfs_job_new_files(job, KorvelVfsPathList(state.new_files.rbegin(), state.new_files.rend()));
}

static void korvel_vfs_transfer_job_class_init(KorvelVfsTransferJobClass* klass)
{
    reinterpret_cast<KorvelVfsJobClass*>(klass)->execute = execute;
}

static void korvel_vfs_transfer_job_init(KorvelVfsTransferJob*) {}

Ref<KorvelVfsJob> korvel_vfs_transfer_job_new(const KorvelVfsPathList& source_paths,
                                              const KorvelVfsPathList& target_paths, bool move,
                                              GError** error)
{
    g_return_val_if_fail(source_paths.size() == target_paths.size(), nullptr);
    for (size_t index = 0; index < source_paths.size(); ++index) {
        // One root among the paths refuses the whole request before a job exists.
        if (korvel_vfs_path_is_root(source_paths[index].get()) ||
            korvel_vfs_path_is_root(target_paths[index].get())) {
            _korvel_vfs_set_error_not_supported(error);
            return nullptr;
        }
    }
    Ref<KorvelVfsJob> job = adopt(KORVEL_VFS_JOB(g_object_new(KORVEL_VFS_TYPE_TRANSFER_JOB, nullptr)));
    State& state = state_of(job.get());
    state.move = move;
    for (size_t index = 0; index < source_paths.size(); ++index) {
        // Equal paths are dropped for a move alone. A copy keeps the pair, since
        // _korvel_vfs_io_local_copy can give a copy onto itself a numbered name.
        if (move && korvel_vfs_path_equal(source_paths[index].get(), target_paths[index].get()))
            continue;
        state.pairs.push_back({Node{source_paths[index], {}}, target_paths[index]});
    }
    return job;
}
