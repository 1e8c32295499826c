/*
 * Presents the trash as a virtual folder over local folders, each with its objects in "files" and
 * a record per object in "info" that tells where it came from and when. An item's name joins the
 * number of its trash folder and its id there; operations parse that name, resolve it to a local
 * path and work on that. A record is made before its object arrives and dropped after the object
 * has left, so an id is reserved throughout. The list of folders is shared under one lock and
 * filled by init, before which each lookup fails. A poll notices changes and tells the monitor.
 */
#include "vfs/trash/trash.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/source.h"
#include "base/text.h"
#include "vfs/files/init.h"
#include "vfs/files/monitor.h"
#include "vfs/files/scandir.h"
#include "vfs/files/utils.h"
#include "vfs/jobs/io_ops.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One trash folder and what the last poll saw of it.
struct TrashFolder {
    // The base of relative former paths.
    std::string top;
    // The folder that holds "files" and "info".
    std::string trash;
    // Of the "files" folder, in nanoseconds.
    gint64 files_time = 0;
    // As found when files_time last changed. The initial values describe a trash whose "files"
    // folder does not exist.
    bool empty = true;
};

using Directory = Owned<DIR, closedir>;

} // namespace

// Guarded by the trash lock; the poll timer is started and stopped under it too.
static std::mutex trash_mutex;
// The position in this list is the trash id that item names and locations carry, so entries must
// not be reordered while such paths are in use.
static std::vector<TrashFolder> trash_folders;
// Started by the first poll, not by init, so that nothing is watched until somebody looks at the
// trash.
static Source poll_timer;

static constexpr guint poll_interval = 5000;

static std::string files_of(const std::string& trash)
{
    return trash + "/files";
}

static std::string info_of(const std::string& trash)
{
    return trash + "/info";
}

// For the id "a.txt" this is "info/a.txt.trashinfo" in the trash folder.
static std::string record_of(const std::string& trash, const std::string& file_id)
{
    return strprintf("%s/%s.trashinfo", info_of(trash).c_str(), file_id.c_str());
}

// Sets up a single folder, id 0, in the user's data directory, with the home directory as the base
// of relative former paths. It creates nothing on disk; the folders are made when the first item
// needs them.
void korvel_vfs_io_trash_init()
{
    const std::scoped_lock lock(trash_mutex);
    trash_folders = {{g_get_home_dir(), join_path(g_get_user_data_dir(), "Trash")}};
}

// Afterwards each trash id fails with ENOENT. A poll made later would start the timer anew, so
// users of the trash have to be finished by then.
void korvel_vfs_io_trash_shutdown()
{
    const std::scoped_lock lock(trash_mutex);
    poll_timer.cancel();
    trash_folders.clear();
}

// Answers a copy, so that callers can work on the path without holding the lock. The id may come
// straight from a URI that somebody typed, hence the range check.
static std::optional<std::string> folder_of(unsigned trash_id, bool top, GError** error)
{
    const std::scoped_lock lock(trash_mutex);
    if (trash_id >= trash_folders.size()) {
        _korvel_vfs_set_error_from_errno(error, ENOENT);
        return std::nullopt;
    }
    return top ? trash_folders[trash_id].top : trash_folders[trash_id].trash;
}

std::optional<std::string> _korvel_vfs_io_trash_get_top_dir(unsigned trash_id, GError** error)
{
    return folder_of(trash_id, true, error);
}

std::optional<std::string> _korvel_vfs_io_trash_get_trash_dir(unsigned trash_id, GError** error)
{
    return folder_of(trash_id, false, error);
}

// To be called without the trash lock: the mutex is not recursive, and a listener that came back
// here for the root's state would block on it.
static void feed_root_changed()
{
    const Ref<KorvelVfsPath> root = korvel_vfs_path_get_for_trash();
    korvel_vfs_monitor_feed(korvel_vfs_monitor_get_default().get(), KORVEL_VFS_MONITOR_EVENT_CHANGED,
                            root.get());
}

static bool is_trash(const KorvelVfsPath* path)
{
    return korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

static bool invalid(KorvelVfsPath* path, GError** error)
{
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                _("The URI \"%s\" does not refer to a valid resource in the trash"),
                korvel_vfs_path_dup_uri(path).c_str());
    return false;
}

// Splits "0-dir/a/b" into the trash id 0, the file id "dir" and the relative path "a/b". The root
// itself names no item and is an error here, so callers that accept the root test for it first.
std::optional<KorvelVfsTrashLocation> _korvel_vfs_io_trash_path_parse(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, std::nullopt);
    std::vector<const char*> names;
    // The walk goes from the innermost name to the root, so each name is put at the front to get
    // the outermost first.
    for (KorvelVfsPath* component = path; component && !korvel_vfs_path_is_root(component);
         component = korvel_vfs_path_get_parent(component))
        names.insert(names.begin(), korvel_vfs_path_get_name(component));
    if (!is_trash(path) || names.empty()) {
        invalid(path, error);
        return std::nullopt;
    }

    const std::string_view item(names.front());
    // The first character that is no digit has to be the separator. Later dashes belong to the id:
    // "0-a-b" has the id "a-b".
    const size_t dash = item.find_first_not_of("0123456789");
    const std::string_view file_id = dash == item.npos ? "" : item.substr(dash + 1);
    // "." and ".." are refused because they would resolve to "files" itself or to the trash folder
    // around it. With at most nine digits the number stays below 1000000000, which fits an
    // unsigned, so the conversion can't overflow.
    if (dash == 0 || dash == item.npos || item[dash] != '-' || file_id.empty() || file_id == "." ||
        file_id == ".." || dash > 9) {
        invalid(path, error);
        return std::nullopt;
    }
    KorvelVfsTrashLocation location{unsigned(std::stoul(std::string(item.substr(0, dash)))),
                                    std::string(file_id), ""};
    // No slash at the front. An empty relative path marks the item itself, and other functions
    // test for that to decide whether its record is concerned.
    for (size_t index = 1; index < names.size(); ++index)
        location.relative_path += (index > 1 ? "/" : "") + std::string(names[index]);
    return location;
}

// The inverse of the parse. Empty parts of the relative path are passed over, so an empty one
// gives the item itself.
Ref<KorvelVfsPath> _korvel_vfs_io_trash_path_new(unsigned trash_id, const std::string& file_id,
                                                 const std::string& relative_path)
{
    const Ref<KorvelVfsPath> root = korvel_vfs_path_get_for_trash();
    Ref<KorvelVfsPath> path =
        korvel_vfs_path_relative(root.get(), strprintf("%u-%s", trash_id, file_id.c_str()).c_str());
    for (const std::string& name : split(relative_path, "/")) {
        if (!name.empty())
            path = korvel_vfs_path_relative(path.get(), name.c_str());
    }
    return path;
}

// Gives "<trash>/files/dir/a/b" for the item "dir" and the relative path "a/b". Whether anything
// exists there is not checked.
static std::optional<std::string> resolve(const KorvelVfsTrashLocation& location, GError** error)
{
    const std::optional<std::string> trash = _korvel_vfs_io_trash_get_trash_dir(location.trash_id, error);
    if (!trash)
        return std::nullopt;
    std::string local = join_path(files_of(*trash), location.file_id);
    if (!location.relative_path.empty())
        local = join_path(local, location.relative_path);
    return local;
}

std::optional<std::string> _korvel_vfs_io_trash_path_resolve(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, std::nullopt);
    const std::optional<KorvelVfsTrashLocation> location = _korvel_vfs_io_trash_path_parse(path, error);
    return location ? resolve(*location, error) : std::nullopt;
}

// The record's three lines; the deletion date is the record file's own time.
static bool write_record(Fd& record, KorvelVfsPath* source)
{
    // The record has just been created, so its modification time is the moment of deletion. It is
    // read before the text is written.
    struct stat status;
    if (fstat(record.get(), &status) != 0)
        return false;
    tm local_time;
    char date[64];
    // Local time, without a zone.
    if (!localtime_r(&status.st_mtim.tv_sec, &local_time) ||
        strftime(date, sizeof date, "%FT%T", &local_time) == 0)
        return false;
    const std::string uri = korvel_vfs_path_dup_uri(source);
    const std::string text =
        strprintf("[Trash Info]\nPath=%s\nDeletionDate=%s\n", uri.c_str() + strlen("file://"), date);
    // Closing is part of the test, since some file systems report a failed write only then.
    return write_all(record.get(), text) && record.close();
}

// Finds a free id and reserves it by creating its record. The caller then has to bring the object
// to that id, or remove the record again. New items go to trash folder 0.
std::optional<KorvelVfsTrashLocation> _korvel_vfs_io_trash_new_trashinfo(KorvelVfsPath* source,
                                                                         GError** error)
{
    g_return_val_if_fail(source != NULL, std::nullopt);
    const std::string local = korvel_vfs_path_dup_string(source);
    if (local.size() > KORVEL_VFS_PATH_MAX) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG,
                            _("Path too long to fit into buffer"));
        return std::nullopt;
    }
    const std::optional<std::string> trash = _korvel_vfs_io_trash_get_trash_dir(0, error);
    if (!trash)
        return std::nullopt;

    const std::string name = korvel_vfs_path_get_name(source);
    for (unsigned number = 0;;) {
        // The first try is the plain name, then "a.txt$1", "a.txt$2" and so on.
        const std::string file_id = number == 0 ? name : strprintf("%s$%u", name.c_str(), number);
        // The id must be free in both folders: an object without a record is somebody's all the same.
        struct stat status;
        // lstat, so that a symbolic link counts as taken even when its target is gone.
        if (lstat(join_path(files_of(*trash), file_id).c_str(), &status) == 0) {
            ++number;
            continue;
        }
        const std::string record_path = record_of(*trash, file_id);
        // O_EXCL makes the creation the reservation: when two processes try the same id, one gets
        // it and the other sees EEXIST and goes on to the next number.
        Fd record = Fd::open(record_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        // ENOENT means that "info" is missing, as at first use. It is made, private to the user,
        // and the same id is tried once more.
        if (!record && errno == ENOENT) {
            if (g_mkdir_with_parents(info_of(*trash).c_str(), 0700) != 0) {
                _korvel_vfs_set_error_from_current_errno(error);
                return std::nullopt;
            }
            record = Fd::open(record_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        }
        // Covers both attempts, as another process may have taken the id in between.
        if (!record && errno == EEXIST) {
            ++number;
            continue;
        }
        if (!record || !write_record(record, source)) {
            if (record)
                unlink(record_path.c_str());
            g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to open \"%s\" for writing"),
                        take_string(g_filename_display_name(record_path.c_str())).c_str());
            return std::nullopt;
        }
        return KorvelVfsTrashLocation{0, file_id, ""};
    }
}

// Removes a record that this process made for an item that did not come to be.
static void forget_record(const KorvelVfsTrashLocation& location)
{
    // A failure is only logged, since the caller is already reporting the error that led here. A
    // record that is already gone is no failure.
    const std::optional<std::string> trash = _korvel_vfs_io_trash_get_trash_dir(location.trash_id, nullptr);
    if (trash && unlink(record_of(*trash, location.file_id).c_str()) != 0 && errno != ENOENT)
        g_warning("Failed to remove stale trash handle %s in %u", location.file_id.c_str(),
                  location.trash_id);
}

// The record of a new item and its place in "files", which exists afterwards.
static std::optional<std::pair<KorvelVfsTrashLocation, std::string>> new_item(KorvelVfsPath* source,
                                                                              GError** error)
{
    // The record comes first because it reserves the id; if "files" can't be made, the record is
    // withdrawn.
    std::optional<KorvelVfsTrashLocation> location = _korvel_vfs_io_trash_new_trashinfo(source, error);
    if (!location)
        return std::nullopt;
    const std::optional<std::string> trash = _korvel_vfs_io_trash_get_trash_dir(location->trash_id, error);
    if (!trash || g_mkdir_with_parents(files_of(*trash).c_str(), 0700) != 0) {
        // A failed lookup has set the error already. For a failed mkdir, errno must be read before
        // forget_record, whose unlink may change it.
        if (trash)
            _korvel_vfs_set_error_from_current_errno(error);
        forget_record(*location);
        return std::nullopt;
    }
    return std::pair{*location, join_path(files_of(*trash), location->file_id)};
}

// Whether a target in the trash makes a new item rather than naming a place inside a trashed folder.
static bool makes_item(KorvelVfsPath* target)
{
    KorvelVfsPath* parent = korvel_vfs_path_get_parent(target);
    // The root and any name directly below it count alike, and the name is not used: the id comes
    // from the source. The root is tested first because it has no parent to ask about.
    return korvel_vfs_path_is_root(target) || korvel_vfs_path_is_root(parent);
}

static bool within_trash(GError** error)
{
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO,
                        _("Cannot move or copy files within the trash"));
    return false;
}

// A record goes only once its item's object has gone.
static void drop_item_record(const KorvelVfsTrashLocation& location)
{
    // Something inside a trashed folder has no record of its own; the one here belongs to the
    // whole folder, which is still in the trash.
    if (!location.relative_path.empty())
        return;
    if (const std::optional<std::string> trash =
            _korvel_vfs_io_trash_get_trash_dir(location.trash_id, nullptr))
        unlink(record_of(*trash, location.file_id).c_str());
    feed_root_changed();
}

static Ref<KorvelVfsPath> local_path(const std::string& local)
{
    return korvel_vfs_path_new(local.c_str(), nullptr);
}

// Three cases: out of the trash, into a folder that is already in it, or into the trash as a new
// item. Only the last makes a record, and only the first may drop one. Each is a rename, so the
// object itself is not copied here.
bool _korvel_vfs_io_trash_move(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    if (is_trash(source) && is_trash(target))
        return within_trash(error);

    if (is_trash(source)) {
        // Each step runs only if the one before it succeeded, so the error is that of the first
        // failure.
        const std::optional<KorvelVfsTrashLocation> location = _korvel_vfs_io_trash_path_parse(source, error);
        const std::optional<std::string> from = location ? resolve(*location, error) : std::nullopt;
        if (!from ||
            !_korvel_vfs_io_local_rename(from->c_str(), korvel_vfs_path_dup_string(target).c_str(), error))
            return false;
        // Only after the rename: if that fails, the item keeps its record and can still be
        // restored.
        drop_item_record(*location);
        if (real_target)
            *real_target = retain(target);
        return true;
    }

    const std::string from = korvel_vfs_path_dup_string(source);
    // A place inside a trashed folder is used as named, and no record is made, since the folder's
    // own record covers its contents.
    if (!makes_item(target)) {
        const std::optional<std::string> to = _korvel_vfs_io_trash_path_resolve(target, error);
        if (!to || !_korvel_vfs_io_local_rename(from.c_str(), to->c_str(), error))
            return false;
        if (real_target)
            *real_target = retain(target);
        return true;
    }

    const auto item = new_item(source, error);
    if (!item)
        return false;
    // Without an object the record would show nothing and still hold its id, so it is taken back.
    if (!_korvel_vfs_io_local_rename(from.c_str(), item->second.c_str(), error)) {
        forget_record(item->first);
        return false;
    }
    feed_root_changed();
    // The caller must learn the name actually given, which can differ from the target: a second
    // "a.txt" becomes "0-a.txt$1".
    if (real_target)
        *real_target = _korvel_vfs_io_trash_path_new(item->first.trash_id, item->first.file_id, "");
    return true;
}

bool _korvel_vfs_io_trash_copy(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               KorvelVfsIOProgress progress, gpointer user_data, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    if (is_trash(source) && is_trash(target))
        return within_trash(error);

    // Copying out of the trash leaves the item and its record alone, and a copy into a trashed
    // folder needs no record, so both are plain copies to the target as named.
    if (is_trash(source) || !makes_item(target)) {
        if (!_korvel_vfs_io_local_copy_file(source, target, progress, user_data, true, error))
            return false;
        if (real_target)
            *real_target = retain(target);
        return true;
    }

    const auto item = new_item(source, error);
    if (!item)
        return false;
    // The copy is aimed at the local path that was reserved in "files", not at the trash path that
    // the caller gave, which names no item yet.
    const Ref<KorvelVfsPath> copy = local_path(item->second);
    if (!_korvel_vfs_io_local_copy_file(source, copy.get(), progress, user_data, false, error)) {
        forget_record(item->first);
        return false;
    }
    feed_root_changed();
    if (real_target)
        *real_target = _korvel_vfs_io_trash_path_new(item->first.trash_id, item->first.file_id, "");
    return true;
}

// Deletes one object for good. A folder has to be empty by then; its contents are the caller's to
// remove first.
bool _korvel_vfs_io_trash_remove(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, false);
    const std::optional<KorvelVfsTrashLocation> location = _korvel_vfs_io_trash_path_parse(path, error);
    const std::optional<std::string> local = location ? resolve(*location, error) : std::nullopt;
    if (!local)
        return false;
    // unlink answers EISDIR for a folder, and rmdir is tried then; if that fails too, errno is the
    // one from rmdir, such as ENOTEMPTY. An object that is already gone counts as removed, so that
    // its leftover record is dropped below.
    if (unlink(local->c_str()) != 0 && !(errno == EISDIR && rmdir(local->c_str()) == 0) && errno != ENOENT) {
        _korvel_vfs_set_error_from_current_errno(error);
        return false;
    }
    drop_item_record(*location);
    return true;
}

// Answers for an item or for something inside it; both read the record of the item. Fails when the
// record is missing or has no usable path.
std::optional<KorvelVfsTrashInfo> _korvel_vfs_io_trash_get_trash_info(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, std::nullopt);
    const std::optional<KorvelVfsTrashLocation> location = _korvel_vfs_io_trash_path_parse(path, error);
    const std::optional<std::string> trash =
        location ? _korvel_vfs_io_trash_get_trash_dir(location->trash_id, error) : std::nullopt;
    const std::optional<std::string> top =
        trash ? _korvel_vfs_io_trash_get_top_dir(location->trash_id, error) : std::nullopt;
    if (!top)
        return std::nullopt;

    const Owned<GKeyFile, g_key_file_free> record(g_key_file_new());
    if (!g_key_file_load_from_file(record.get(), record_of(*trash, location->file_id).c_str(),
                                   G_KEY_FILE_NONE, error))
        return std::nullopt;
    const std::optional<std::string> escaped =
        take_optional_string(g_key_file_get_string(record.get(), "Trash Info", "Path", error));
    if (!escaped)
        return std::nullopt;
    std::optional<std::string> former =
        _korvel_vfs_unescape_rfc2396_string(escaped->c_str(), "/", false, error);
    if (!former)
        return std::nullopt;
    // Our own records hold absolute paths, but one may also be relative to the folder's base:
    // "docs/a.txt" with the base "/home/u" gives "/home/u/docs/a.txt".
    if (!g_path_is_absolute(former->c_str()))
        former = join_path(*top, *former);
    // The record knows only the trashed folder. For "a/b" inside one that was "/home/u/dir", the
    // former path is "/home/u/dir/a/b".
    if (!location->relative_path.empty())
        former = join_path(*former, location->relative_path);
    const std::string date =
        take_string(g_key_file_get_string(record.get(), "Trash Info", "DeletionDate", nullptr));
    return KorvelVfsTrashInfo{*former, date};
}

// Link targets are read from the object itself, the two trash items from its record; other items
// are reported as not supported.
std::optional<std::string> _korvel_vfs_io_trash_get_metadata(KorvelVfsPath* path, KorvelVfsInfoMetadata item,
                                                             GError** error)
{
    g_return_val_if_fail(path != NULL, std::nullopt);
    if (item == KORVEL_VFS_INFO_METADATA_FILE_LINK_TARGET) {
        const std::optional<std::string> local = _korvel_vfs_io_trash_path_resolve(path, error);
        if (!local)
            return std::nullopt;
        gchar* target = g_file_read_link(local->c_str(), error);
        return target ? std::optional(take_string(target)) : std::nullopt;
    }
    if (item == KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH ||
        item == KORVEL_VFS_INFO_METADATA_TRASH_DELETION_DATE) {
        const std::optional<KorvelVfsTrashInfo> info = _korvel_vfs_io_trash_get_trash_info(path, error);
        if (!info)
            return std::nullopt;
        return item == KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH ? info->former_path : info->deletion_date;
    }
    _korvel_vfs_set_error_not_supported(error);
    return std::nullopt;
}

// A folder that can't be opened, or does not exist, counts as empty. The search stops at the first
// real entry.
static bool folder_is_empty(const std::string& folder)
{
    const Directory directory(opendir(folder.c_str()));
    if (!directory)
        return true;
    while (const dirent* entry = readdir(directory.get())) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            return false;
    }
    return true;
}

// Compares the time of each "files" folder with the one remembered and tells the monitor when one
// differs. That time changes when entries are added or removed directly in the folder, not deeper
// inside an item.
void _korvel_vfs_io_trash_poll()
{
    bool changed = false;
    {
        const std::scoped_lock lock(trash_mutex);
        // The first call starts the repetition. Returning true keeps the timer running, and calls
        // from elsewhere start no second one while it is pending.
        if (!poll_timer.pending()) {
            poll_timer = Source::timeout(poll_interval, [] {
                _korvel_vfs_io_trash_poll();
                return true;
            });
        }
        for (TrashFolder& folder : trash_folders) {
            const std::string files = files_of(folder.trash);
            struct stat status;
            // In nanoseconds, so that two changes within the same second can differ: 2 s and 5 ns
            // give 2000000005. A missing folder has the time 0, so its creation and removal show
            // as changes too.
            const gint64 time =
                lstat(files.c_str(), &status) == 0
                    ? status.st_mtim.tv_sec * G_GINT64_CONSTANT(1000000000) + status.st_mtim.tv_nsec
                    : 0;
            if (time == folder.files_time)
                continue;
            // Stored before the monitor is told, so that a listener who asks for the root, and so
            // polls again, finds no new change and sets off no further round.
            folder.files_time = time;
            folder.empty = folder_is_empty(files);
            changed = true;
        }
    }
    // Outside the block above, so that the lock is free by now.
    if (changed)
        feed_root_changed();
}

// The root has no single folder on disk, so its information is made up from what the poll, run
// first, has just brought up to date.
static Ref<KorvelVfsInfo> root_info()
{
    _korvel_vfs_io_trash_poll();
    gint64 newest = 0;
    bool empty = true;
    {
        const std::scoped_lock lock(trash_mutex);
        for (const TrashFolder& folder : trash_folders) {
            newest = std::max(newest, folder.files_time);
            // The trash is empty only if each of its folders is.
            empty = empty && folder.empty;
        }
    }
    Ref<KorvelVfsInfo> info = adopt(new KorvelVfsInfo);
    info->type = KORVEL_VFS_FILE_TYPE_DIRECTORY;
    info->mode = KorvelVfsFileMode(0700);
    info->flags = KorvelVfsFileFlags(KORVEL_VFS_FILE_FLAGS_READABLE | KORVEL_VFS_FILE_FLAGS_WRITABLE);
    info->uid = getuid();
    info->gid = getgid();
    // Not a measure of the contents, only zero or not zero by whether there are any.
    info->size = empty ? 0 : 4096;
    // The newest change among the folders, cut down from nanoseconds to whole seconds.
    info->atime = info->mtime = info->ctime = newest / 1000000000;
    info->mime_info = _korvel_vfs_known_mime_infos().inode_directory;
    info->path = korvel_vfs_path_get_for_trash();
    info->custom_icon = empty ? "gnome-fs-trash-empty" : "gnome-fs-trash-full";
    info->display_name = _("Trash");
    return info;
}

Ref<KorvelVfsInfo> korvel_vfs_io_trash_new_info(KorvelVfsPath* path, GError** error, bool fast)
{
    g_return_val_if_fail(path != NULL, nullptr);
    if (korvel_vfs_path_is_root(path))
        return root_info();
    const std::optional<KorvelVfsTrashLocation> location = _korvel_vfs_io_trash_path_parse(path, error);
    const std::optional<std::string> local = location ? resolve(*location, error) : std::nullopt;
    if (!local)
        return nullptr;
    // The data come from the object in "files", but the result keeps the trash path, so that later
    // operations on it come back here.
    Ref<KorvelVfsInfo> info = korvel_vfs_info_new_from_stat(path, local->c_str(), error, fast);
    // Things inside a trashed folder still have their proper names. Only an item's own name
    // carries the trash id and perhaps a number.
    if (!info || !location->relative_path.empty())
        return info;

    // A launcher keeps the name that it gives itself.
    const std::string own_name = take_string(g_filename_display_name(korvel_vfs_path_get_name(path)));
    if (info->display_name != own_name)
        return info;
    // Shows "a.txt" for the item "0-a.txt$1". Without a readable record the item keeps its name in
    // the trash, and no error is reported.
    if (const std::optional<KorvelVfsTrashInfo> record = _korvel_vfs_io_trash_get_trash_info(path, nullptr))
        info->display_name = take_string(g_filename_display_basename(record->former_path.c_str()));
    return info;
}

// The type in the directory entry usually settles it without a stat. That is needed only where the
// file system gives no type, or for a symbolic link that is to be followed.
static bool entry_is_folder(int folder_fd, const dirent& entry, bool follow_links)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && !(entry.d_type == DT_LNK && follow_links))
        return false;
    struct stat status;
    return fstatat(folder_fd, entry.d_name, &status, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

static KorvelVfsPathList list_root(bool follow_links, std::vector<KorvelVfsPath*>* subfolders)
{
    // Has to come before the lock, which the poll takes itself.
    _korvel_vfs_io_trash_poll();
    KorvelVfsPathList items;
    const std::scoped_lock lock(trash_mutex);
    for (size_t trash_id = 0; trash_id < trash_folders.size(); ++trash_id) {
        const Directory directory(opendir(files_of(trash_folders[trash_id].trash).c_str()));
        // The "files" folder does not exist until something has been trashed, so this is no error.
        if (!directory)
            continue;
        while (const dirent* entry = readdir(directory.get())) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
                continue;
            Ref<KorvelVfsPath> item = _korvel_vfs_io_trash_path_new(unsigned(trash_id), entry->d_name, "");
            if (entry->d_type != DT_UNKNOWN)
                _korvel_vfs_path_set_type_hint(item.get(), entry->d_type);
            // These pointers are borrowed from the items, so they are valid only while the
            // returned list holds them. They are taken before the item is moved into the list,
            // which leaves it null.
            if (subfolders && entry_is_folder(dirfd(directory.get()), *entry, follow_links))
                subfolders->push_back(item.get());
            items.push_back(std::move(item));
        }
    }
    // As a listing of a local folder, the reverse of the order of the directory.
    std::reverse(items.begin(), items.end());
    // Reversed as well, to match the list. This turns the whole vector round, including anything
    // that the caller had in it already.
    if (subfolders)
        std::reverse(subfolders->begin(), subfolders->end());
    return items;
}

KorvelVfsPathList _korvel_vfs_io_trash_scandir(KorvelVfsPath* path, bool follow_links,
                                               std::vector<KorvelVfsPath*>* subfolders, GError** error)
{
    g_return_val_if_fail(path != NULL, KorvelVfsPathList());
    if (korvel_vfs_path_is_root(path))
        return list_root(follow_links, subfolders);
    const std::optional<std::string> local = _korvel_vfs_io_trash_path_resolve(path, error);
    if (!local)
        return {};
    // The local folder is what gets read, while the trash path goes along as the parent of the
    // results.
    return korvel_vfs_os_scandir(path, local->c_str(), follow_links, subfolders, error);
}

std::vector<Ref<KorvelVfsInfo>> korvel_vfs_io_trash_listdir(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, std::vector<Ref<KorvelVfsInfo>>());
    // An empty list can mean an empty folder or a failure, and the caller may have passed no place
    // for an error, so the failure is caught here first.
    Error failure;
    const KorvelVfsPathList children = _korvel_vfs_io_trash_scandir(path, true, nullptr, failure.out());
    if (failure) {
        failure.propagate(error);
        return {};
    }
    std::vector<Ref<KorvelVfsInfo>> infos;
    infos.reserve(children.size());
    for (const Ref<KorvelVfsPath>& child : children) {
        // A child without information, such as one deleted since the listing, is left out and does
        // not fail the whole listing. The result can thus be shorter than the list of children.
        if (Ref<KorvelVfsInfo> info = korvel_vfs_io_trash_new_info(child.get(), nullptr, true))
            infos.push_back(std::move(info));
    }
    return infos;
}
