// The handlers of the simple jobs that create, link, delete, change and list files, and the collection of
// what a recursive handler acts on. Each runs on its job's worker; a failure of one item is asked about,
// and only the failures named below end a handler.
#pragma once

#include "vfs/jobs/simple_job.h"

#include <optional>

// Every path, each after all that lies below it, later paths first. Nothing below a link is gathered.
// Stops with G_FILE_ERROR_INTR once the job is cancelled.
std::optional<KorvelVfsPathList> korvel_vfs_io_jobs_collect(KorvelVfsJob* job, const KorvelVfsPathList& paths,
                                                            GError** error);

// A path list first, then, for links, the target list; for a mode change the folder mask and mode, the file
// mask and mode (KorvelVfsFileMode) and whether to recurse; for an owner change the owner and the group
// (integers, -1 keeps the current one) and whether to recurse. Listing takes one path.
bool korvel_vfs_io_jobs_create(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
bool korvel_vfs_io_jobs_mkdir(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
bool korvel_vfs_io_jobs_link(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
// Fails only when collecting fails.
bool korvel_vfs_io_jobs_unlink(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
bool korvel_vfs_io_jobs_chmod(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
bool korvel_vfs_io_jobs_chown(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
// Hands the records of the folder's entries to "infos-ready".
bool korvel_vfs_io_jobs_listdir(KorvelVfsJob* job, std::span<Value> parameters, GError** error);
