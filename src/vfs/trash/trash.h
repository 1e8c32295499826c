// The home trash, the second scheme of paths. trash:/// lists the trashed items; an item is named by the
// trash's number, "-" and its file id, which names both the trashed object in the trash folder's "files"
// and its record of where it came from in "info" (the file id and ".trashinfo"). Below an item, a trash
// path names what lies inside a trashed folder.
//
// Any thread. The table of trash folders is guarded by the trash lock; the timer that notices when the
// trash fills or empties runs on the main thread from the first look at the trash root until shutdown.
#pragma once

#include "vfs/files/info.h"
#include "vfs/files/path_list.h"
#include "vfs/jobs/local_copy.h"

#include <optional>
#include <string>
#include <vector>

// Set up and taken down with the file-system layer, on the main thread.
void korvel_vfs_io_trash_init();
void korvel_vfs_io_trash_shutdown();

// The record of the trash root, or of an item or what lies inside one.
Ref<KorvelVfsInfo> korvel_vfs_io_trash_new_info(KorvelVfsPath* path, GError** error, bool fast);
// The records of the root's items or of a trashed folder's entries, in fast mode.
std::vector<Ref<KorvelVfsInfo>> korvel_vfs_io_trash_listdir(KorvelVfsPath* path, GError** error);
// The child paths. `subfolders`, when given, gets those that are folders, borrowed from the result.
KorvelVfsPathList _korvel_vfs_io_trash_scandir(KorvelVfsPath* path, bool follow_links,
                                               std::vector<KorvelVfsPath*>* subfolders, GError** error);
// A link's target, or an item's former path or its deletion date as recorded.
std::optional<std::string> _korvel_vfs_io_trash_get_metadata(KorvelVfsPath* path, KorvelVfsInfoMetadata item,
                                                             GError** error);

// Where an item, or what lies inside one, is on disk.
std::optional<std::string> _korvel_vfs_io_trash_path_resolve(KorvelVfsPath* path, GError** error);

// Into the trash (a target at the root or at the top level makes a new item, which `real_target` gets), out
// of it, or into a trashed folder. Never over an existing object.
bool _korvel_vfs_io_trash_move(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               GError** error);
// The same, copying; a copy out of the trash keeps the item.
bool _korvel_vfs_io_trash_copy(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               KorvelVfsIOProgress progress, gpointer user_data, GError** error);
// Removes an item's object, or a file or empty folder inside it; an item's record goes after its object.
bool _korvel_vfs_io_trash_remove(KorvelVfsPath* path, GError** error);

// Copies of the table's folders for a trash number: the base of relative former paths, and the trash folder.
std::optional<std::string> _korvel_vfs_io_trash_get_top_dir(unsigned trash_id, GError** error);
std::optional<std::string> _korvel_vfs_io_trash_get_trash_dir(unsigned trash_id, GError** error);

struct KorvelVfsTrashLocation {
    unsigned trash_id = 0;
    std::string file_id;
    // Below the item, "" for the item itself.
    std::string relative_path;
};
std::optional<KorvelVfsTrashLocation> _korvel_vfs_io_trash_path_parse(KorvelVfsPath* path, GError** error);
Ref<KorvelVfsPath> _korvel_vfs_io_trash_path_new(unsigned trash_id, const std::string& file_id,
                                                 const std::string& relative_path);

// Writes the record for trashing `source` under a file id that is free in both "info" and "files".
std::optional<KorvelVfsTrashLocation> _korvel_vfs_io_trash_new_trashinfo(KorvelVfsPath* source,
                                                                         GError** error);

struct KorvelVfsTrashInfo {
    std::string former_path;
    std::string deletion_date;
};
std::optional<KorvelVfsTrashInfo> _korvel_vfs_io_trash_get_trash_info(KorvelVfsPath* path, GError** error);

// Looks whether the trash has filled or emptied, and tells the monitor when it has.
void _korvel_vfs_io_trash_poll();
