// The file operations that the application starts: each checks its arguments, makes the job and launches it,
// and returns the running job, which the caller owns and connects its progress dialog to. Main thread.
//
// On a bad argument they log a critical message and return none; on a refused operation none with the
// error set.
#pragma once

#include "vfs/files/enums.h"
#include "vfs/files/path_list.h"
#include "vfs/jobs/job.h"

Ref<KorvelVfsJob> korvel_vfs_copy_files(const KorvelVfsPathList& source_path_list,
                                        const KorvelVfsPathList& target_path_list, GError** error);
Ref<KorvelVfsJob> korvel_vfs_copy_file(KorvelVfsPath* source_path, KorvelVfsPath* target_path,
                                       GError** error);
Ref<KorvelVfsJob> korvel_vfs_move_files(const KorvelVfsPathList& source_path_list,
                                        const KorvelVfsPathList& target_path_list, GError** error);
Ref<KorvelVfsJob> korvel_vfs_move_file(KorvelVfsPath* source_path, KorvelVfsPath* target_path,
                                       GError** error);
Ref<KorvelVfsJob> korvel_vfs_link_files(const KorvelVfsPathList& source_path_list,
                                        const KorvelVfsPathList& target_path_list, GError** error);
Ref<KorvelVfsJob> korvel_vfs_link_file(KorvelVfsPath* source_path, KorvelVfsPath* target_path,
                                       GError** error);
Ref<KorvelVfsJob> korvel_vfs_unlink_files(const KorvelVfsPathList& path_list, GError** error);
Ref<KorvelVfsJob> korvel_vfs_unlink_file(KorvelVfsPath* path, GError** error);
Ref<KorvelVfsJob> korvel_vfs_make_directories(const KorvelVfsPathList& path_list, GError** error);
Ref<KorvelVfsJob> korvel_vfs_make_directory(KorvelVfsPath* path, GError** error);
Ref<KorvelVfsJob> korvel_vfs_create_files(const KorvelVfsPathList& path_list, GError** error);
Ref<KorvelVfsJob> korvel_vfs_create_file(KorvelVfsPath* path, GError** error);
Ref<KorvelVfsJob> korvel_vfs_change_mode(KorvelVfsPath* path, KorvelVfsFileMode dir_mask,
                                         KorvelVfsFileMode dir_mode, KorvelVfsFileMode file_mask,
                                         KorvelVfsFileMode file_mode, bool recursive, GError** error);
Ref<KorvelVfsJob> korvel_vfs_change_group(KorvelVfsPath* path, gint gid, bool recursive, GError** error);
Ref<KorvelVfsJob> korvel_vfs_change_owner(KorvelVfsPath* path, gint uid, bool recursive, GError** error);
Ref<KorvelVfsJob> korvel_vfs_deep_count(KorvelVfsPath* path, KorvelVfsDeepCountFlags flags, GError** error);
// Hands the folder's records to "infos-ready".
Ref<KorvelVfsJob> korvel_vfs_listdir(KorvelVfsPath* path, GError** error);
