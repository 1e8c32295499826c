// The operations on one object through which the jobs change the disk, for paths of either scheme. Each
// reports what it changed to the file monitor, so that open folders follow at once, and wraps a failure into
// a message that names the objects. Any thread.
#pragma once

#include "vfs/files/enums.h"
#include "vfs/files/path.h"
#include "vfs/jobs/local_copy.h"

enum KorvelVfsIOOpsFlags : guint {
    KORVEL_VFS_IO_OPS_NONE = 0,
    // An object that exists already counts as made.
    KORVEL_VFS_IO_OPS_ACCEPT_EXISTING = 1 << 0,
    // An object that is missing counts as removed.
    KORVEL_VFS_IO_OPS_IGNORE_MISSING = 1 << 1,
};

// Examined without following a link.
bool _korvel_vfs_io_ops_get_file_size_and_type(KorvelVfsPath* path, guint64* size, KorvelVfsFileType* type,
                                               GError** error);
// `real_target`, when given, gets the path actually made: a copy or link name, or a new trash item.
bool _korvel_vfs_io_ops_copy_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                  Ref<KorvelVfsPath>* real_target, KorvelVfsIOProgress progress,
                                  gpointer user_data, GError** error);
bool _korvel_vfs_io_ops_link_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                  Ref<KorvelVfsPath>* real_target, GError** error);
// By renaming, never over an existing object.
bool _korvel_vfs_io_ops_move_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                  Ref<KorvelVfsPath>* real_target, GError** error);
bool _korvel_vfs_io_ops_mkdir(KorvelVfsPath* path, mode_t mode, KorvelVfsIOOpsFlags flags, GError** error);
// A file, a link or an empty folder.
bool _korvel_vfs_io_ops_remove(KorvelVfsPath* path, KorvelVfsIOOpsFlags flags, GError** error);

// Renames unless something, a dangling link too, has the target's name. The error of the system call.
bool _korvel_vfs_io_local_move_file(KorvelVfsPath* source, KorvelVfsPath* target, GError** error);
// The same for local names.
bool _korvel_vfs_io_local_rename(const char* source, const char* target, GError** error);
