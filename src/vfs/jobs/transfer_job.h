// Copying and moving, any number of sources each to its own target. The job first moves what a rename can
// move, then collects the remaining trees and their size, and then copies them object by object, asking
// whether to replace, skip or retry. A move removes each source object once its copy is complete.
//
// Whatever fails, every file stays whole at its source or its target: a replaced regular file is written
// beside its target and renamed over it, and a failed copy leaves no partial file.
#pragma once

#include "vfs/jobs/job.h"

#define KORVEL_VFS_TYPE_TRANSFER_JOB (korvel_vfs_transfer_job_get_type())
DECLARE_TYPE(KorvelVfsTransferJob, korvel_vfs_transfer_job, KORVEL_VFS, TRANSFER_JOB)

// Not launched yet. Fails with "Operation not supported" when a source or a target is a root. The lists are
// taken pairwise; for a move a pair whose source is its target is left out.
Ref<KorvelVfsJob> korvel_vfs_transfer_job_new(const KorvelVfsPathList& source_paths,
                                              const KorvelVfsPathList& target_paths, bool move,
                                              GError** error);
