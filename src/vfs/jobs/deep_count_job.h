// Counts the size, files and folders below a folder on a worker thread, for the properties dialog. Interim
// totals arrive through "status-ready" at most about four times a second, then the final ones; the worker
// goes on only once the main thread has run the handlers.
#pragma once

#include "vfs/jobs/job.h"

#define KORVEL_VFS_TYPE_DEEP_COUNT_JOB (korvel_vfs_deep_count_job_get_type())
DECLARE_TYPE(KorvelVfsDeepCountJob, korvel_vfs_deep_count_job, KORVEL_VFS, DEEP_COUNT_JOB)

struct KorvelVfsDeepCountJobClass {
    KorvelVfsJobClass parent;
    // "status-ready": the total size, files, folders and folders that could not be read.
    void (*status_ready)(KorvelVfsDeepCountJob* job, guint64 total_size, guint files, guint folders,
                         guint unreadable_folders);
};

// Not launched yet.
Ref<KorvelVfsJob> korvel_vfs_deep_count_job_new(KorvelVfsPath* path, KorvelVfsDeepCountFlags flags);
