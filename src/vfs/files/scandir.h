// Listing folders: the names of one folder with the type hints of its entries, the records that a folder
// view shows, and the scans of whole trees that jobs make before they delete, copy or change them.
// Any thread; nothing here changes the process's current folder.
#pragma once

#include "vfs/files/info.h"
#include "vfs/files/path_list.h"

#include <atomic>
#include <vector>

// The name of the file with which a large or slow folder lists its entries for views, one a line, a trailing
// "/" marking a folder.
inline constexpr const char* KORVEL_VFS_RAW_INDEX_NAME = "this-directory-raw-index";

enum KorvelVfsScandirFlags : guint {
    KORVEL_VFS_SCANDIR_RECURSIVE = 1 << 0,
    KORVEL_VFS_SCANDIR_FOLLOW_SYMLINKS = 1 << 1,
};

// The entries of the folder `path`, whose local form is `local`, with their type hints, in the reverse of
// the order of the directory. Without `follow_links`, a link to a folder is refused. `subfolders`, when
// given, gets those entries that are folders, borrowed from the result.
KorvelVfsPathList korvel_vfs_os_scandir(KorvelVfsPath* path, const char* local, bool follow_links,
                                        std::vector<KorvelVfsPath*>* subfolders, GError** error);

// The records of a folder's entries, for showing: from the raw index file when the folder has one. An
// entry that vanishes meanwhile is left out. In fast mode entries with a type hint cost no system call.
std::vector<Ref<KorvelVfsInfo>> korvel_vfs_io_local_listdir(KorvelVfsPath* path, GError** error, bool fast);
std::vector<Ref<KorvelVfsInfo>> korvel_vfs_listdir_sync(KorvelVfsPath* path, GError** error, bool fast);
std::vector<Ref<KorvelVfsInfo>> korvel_vfs_listdir_sync_fast(KorvelVfsPath* path, GError** error);

// Everything below `path`, and below its subfolders when asked to recurse: each folder's contents before
// the folder itself, so that deleting in this order empties every folder before it is reached. Subfolders
// that cannot be read are left out. Stops with G_FILE_ERROR_INTR once `cancelled` is set.
KorvelVfsPathList _korvel_vfs_io_scandir(KorvelVfsPath* path, const std::atomic<bool>* cancelled,
                                         KorvelVfsScandirFlags flags, GError** error);
