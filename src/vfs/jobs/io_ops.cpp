/*
 * Carries out one change to one object and makes it known. An operation picks the trash or the
 * local implementation by the scheme of its paths, collects a failure in an error of its own, and
 * wraps it so that the message names the objects while domain and code stay as they were. The
 * monitor hears of a change once it has been made, under the path really made rather than the one
 * asked for. The two local renaming functions at the end do neither: they pass on the bare system
 * error and report nothing.
 */
#include "vfs/jobs/io_ops.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/monitor.h"
#include "vfs/files/utils.h"
#include "vfs/thumbnails/cache.h"
#include "vfs/trash/trash.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static bool is_trash(const KorvelVfsPath* path)
{
    return korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

static void feed(KorvelVfsMonitorEvent event, KorvelVfsPath* path)
{
    korvel_vfs_monitor_feed(korvel_vfs_monitor_get_default().get(), event, path);
}

// A trash path by its URI, a local one by its name, for showing.
static std::string display_form(KorvelVfsPath* path)
{
    if (is_trash(path))
        return korvel_vfs_path_dup_uri(path);
    // File names are bytes in no certain encoding, while messages must be valid UTF-8.
    return take_string(g_filename_display_name(korvel_vfs_path_dup_string(path).c_str()));
}

// Keeps the inner error's domain and code, in front of its message the action with both objects.
static void wrap(GError** error, GError* inner, const char* format, KorvelVfsPath* source,
                 KorvelVfsPath* target)
{
    // Takes over `inner` and frees it, so callers must not use it afterwards and must not pass
    // null. `format` needs two %s. Callers rely on the kept code, for instance to tell an existing
    // target from other failures.
    const std::string action = strprintf(format, display_form(source).c_str(), display_form(target).c_str());
    g_set_error(error, inner->domain, inner->code, "%s: %s", action.c_str(), inner->message);
    g_error_free(inner);
}

static std::optional<std::string> local_of(KorvelVfsPath* path, GError** error)
{
    return _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, error);
}

bool _korvel_vfs_io_ops_get_file_size_and_type(KorvelVfsPath* path, guint64* size, KorvelVfsFileType* type,
                                               GError** error)
{
    g_return_val_if_fail(path != NULL, false);
    Error failure;
    const std::optional<std::string> local = local_of(path, failure.out());
    struct stat status;
    if (local && lstat(local->c_str(), &status) != 0)
        _korvel_vfs_set_error_from_current_errno(failure.out());
    // Set either by the translation, when there is no local form, or after lstat(); past this
    // block `status` is filled.
    if (failure) {
        g_set_error(error, failure->domain, failure->code, _("Failed to determine file info for \"%s\": %s"),
                    korvel_vfs_path_dup_uri(path).c_str(), failure.message());
        return false;
    }
    if (size)
        *size = guint64(status.st_size);
    // The type bits moved down to a small number: a regular file, 0100000, gives 8, a folder,
    // 0040000, gives 4, and a link, 0120000, gives 10.
    if (type)
        *type = KorvelVfsFileType((status.st_mode & S_IFMT) >> 12);
    return true;
}

bool _korvel_vfs_io_ops_copy_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                  Ref<KorvelVfsPath>* real_target, KorvelVfsIOProgress progress,
                                  gpointer user_data, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    Ref<KorvelVfsPath> made;
    GError* inner = nullptr;
    // One side in the trash is enough for the trash implementation, so copying out of it goes the
    // same way as copying in.
    const bool copied = is_trash(source) || is_trash(target)
                            ? _korvel_vfs_io_trash_copy(source, target, &made, progress, user_data, &inner)
                            : _korvel_vfs_io_local_copy(source, target, &made, progress, user_data, &inner);
    if (!copied) {
        wrap(error, inner, _("Failed to copy \"%s\" to \"%s\""), source, target);
        return false;
    }
    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, made.get());
    if (real_target)
        *real_target = std::move(made);
    return true;
}

bool _korvel_vfs_io_ops_link_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                  Ref<KorvelVfsPath>* real_target, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    Ref<KorvelVfsPath> made;
    GError* inner = nullptr;
    if (is_trash(source) || is_trash(target))
        _korvel_vfs_set_error_not_supported(&inner);
    else
        _korvel_vfs_io_local_link(source, target, &made, &inner);
    // Judged by the error, not by a returned value, so that the refusal for the trash and a failed
    // link take the same way.
    if (inner) {
        wrap(error, inner, _("Failed to link \"%s\" to \"%s\""), source, target);
        return false;
    }
    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, made.get());
    if (real_target)
        *real_target = std::move(made);
    return true;
}

bool _korvel_vfs_io_ops_move_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                  Ref<KorvelVfsPath>* real_target, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    // A local move ends exactly at `target`; the trash move may put another path in its place.
    Ref<KorvelVfsPath> made = retain(target);
    GError* inner = nullptr;
    if (is_trash(source) || is_trash(target))
        _korvel_vfs_io_trash_move(source, target, &made, &inner);
    else
        _korvel_vfs_io_local_move_file(source, target, &inner);
    if (inner) {
        wrap(error, inner, _("Failed to move \"%s\" to \"%s\""), source, target);
        return false;
    }
    // The old name no longer has a file, so its thumbnails go too.
    korvel_vfs_thumbnails_remove_for_path(source);
    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, made.get());
    feed(KORVEL_VFS_MONITOR_EVENT_DELETED, source);
    if (real_target)
        *real_target = std::move(made);
    return true;
}

bool _korvel_vfs_io_ops_mkdir(KorvelVfsPath* path, mode_t mode, KorvelVfsIOOpsFlags flags, GError** error)
{
    g_return_val_if_fail(path != NULL, false);
    Error failure;
    const std::optional<std::string> local = local_of(path, failure.out());
    if (local && mkdir(local->c_str(), mode) != 0) {
        // EEXIST comes for any object of that name, not just a folder, and the flag accepts it as
        // it is. Nothing was made, so no event goes out.
        if (errno == EEXIST && (flags & KORVEL_VFS_IO_OPS_ACCEPT_EXISTING))
            return true;
        _korvel_vfs_set_error_from_current_errno(failure.out());
    }
    if (failure) {
        g_set_error(error, failure->domain, failure->code, _("Failed to create directory \"%s\": %s"),
                    korvel_vfs_path_dup_display_name(path).c_str(), failure.message());
        return false;
    }
    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, path);
    return true;
}

// Unlinks, or removes the folder when it is one.
static bool remove_local(const char* local, GError** error)
{
    // Linux answers EISDIR when unlink() meets a folder, and rmdir() then takes it if it is empty.
    // When that fails too, errno is the one from rmdir(), such as ENOTEMPTY.
    if (unlink(local) == 0 || (errno == EISDIR && rmdir(local) == 0))
        return true;
    _korvel_vfs_set_error_from_current_errno(error);
    return false;
}

bool _korvel_vfs_io_ops_remove(KorvelVfsPath* path, KorvelVfsIOOpsFlags flags, GError** error)
{
    g_return_val_if_fail(path != NULL, false);
    Error failure;
    if (is_trash(path)) {
        _korvel_vfs_io_trash_remove(path, failure.out());
    } else {
        const std::string local = korvel_vfs_path_dup_string(path);
        remove_local(local.c_str(), failure.out());
    }
    if (failure) {
        // Nothing was removed here, so thumbnails and monitor are left alone.
        if (failure.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT) && (flags & KORVEL_VFS_IO_OPS_IGNORE_MISSING))
            return true;
        g_set_error(error, failure->domain, failure->code, _("Failed to remove \"%s\": %s"),
                    korvel_vfs_path_dup_display_name(path).c_str(), failure.message());
        return false;
    }
    korvel_vfs_thumbnails_remove_for_path(path);
    feed(KORVEL_VFS_MONITOR_EVENT_DELETED, path);
    return true;
}

bool _korvel_vfs_io_local_rename(const char* source, const char* target, GError** error)
{
    // One step in the kernel: it fails with EEXIST when the target exists, so nothing another
    // process puts there in the meantime is overwritten. Moving to another file system fails with
    // EXDEV, which goes back to the caller.
    if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;
    int errnum = errno;
    if (errnum == EINVAL || errnum == ENOSYS) {
        // A file system that cannot rename without replacing; the gap between the look and the rename is
        // the best it allows.
        struct stat status;
        // lstat() makes a dangling link count as taken as well; rename() would replace it.
        if (lstat(target, &status) == 0)
            errnum = EEXIST;
        else if (rename(source, target) == 0)
            return true;
        else
            errnum = errno;
    }
    _korvel_vfs_set_error_from_errno(error, errnum);
    return false;
}

bool _korvel_vfs_io_local_move_file(KorvelVfsPath* source, KorvelVfsPath* target, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    return _korvel_vfs_io_local_rename(korvel_vfs_path_dup_string(source).c_str(),
                                       korvel_vfs_path_dup_string(target).c_str(), error);
}
