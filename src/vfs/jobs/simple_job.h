// A job that runs one function, its handler, over its own copies of typed parameters on a worker thread.
// A handler that fails is shown through "error"; failures of single items are its own to ask about.
#pragma once

#include "base/value.h"
#include "vfs/jobs/job.h"

#include <span>
#include <vector>

// False with the error set when the whole handler failed.
using KorvelVfsSimpleJobFunc = bool (*)(KorvelVfsJob* job, std::span<Value> parameters, GError** error);

#define KORVEL_VFS_TYPE_SIMPLE_JOB (korvel_vfs_simple_job_get_type())
DECLARE_TYPE(KorvelVfsSimpleJob, korvel_vfs_simple_job, KORVEL_VFS, SIMPLE_JOB)

// A parameter of the given type, holding its own copy of `content`: a boxed record such as a path list is
// copied.
template <typename T>
Value korvel_vfs_simple_job_parameter(GType type, const T& content)
{
    Value value(type);
    set_value(value.get(), content);
    return value;
}

// Makes and launches the job, which the caller owns.
Ref<KorvelVfsJob> korvel_vfs_simple_job_launch(KorvelVfsSimpleJobFunc handler, std::vector<Value> parameters);
