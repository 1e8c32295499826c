/*
 * Runs one function over stored parameters as a job: the launch function creates the object, fills
 * its state and launches it, and execute calls the handler with a view of those parameters and
 * passes a failure to korvel_vfs_job_error.
 */
#include "vfs/jobs/simple_job.h"

#include "base/error.h"

struct KorvelVfsSimpleJob {
    KorvelVfsInteractiveJob parent;

    struct State {
        KorvelVfsSimpleJobFunc handler = nullptr;
        std::vector<Value> parameters;
    } state;
};

struct KorvelVfsSimpleJobClass {
    KorvelVfsInteractiveJobClass parent;
};

DEFINE_TYPE(KorvelVfsSimpleJob, korvel_vfs_simple_job, KORVEL_VFS_TYPE_INTERACTIVE_JOB)

static void execute(KorvelVfsJob* job)
{
    auto& state = KORVEL_VFS_SIMPLE_JOB(job)->state;
    Error error;
    if (!state.handler(job, state.parameters, error.out()))
        korvel_vfs_job_error(job, error.get());
}

static void korvel_vfs_simple_job_class_init(KorvelVfsSimpleJobClass* klass)
{
    reinterpret_cast<KorvelVfsJobClass*>(klass)->execute = execute;
}

static void korvel_vfs_simple_job_init(KorvelVfsSimpleJob*) {}

Ref<KorvelVfsJob> korvel_vfs_simple_job_launch(KorvelVfsSimpleJobFunc handler, std::vector<Value> parameters)
{
    g_return_val_if_fail(handler != NULL, nullptr);
    Ref<KorvelVfsJob> job = adopt(KORVEL_VFS_JOB(g_object_new(KORVEL_VFS_TYPE_SIMPLE_JOB, nullptr)));
    auto& state = KORVEL_VFS_SIMPLE_JOB(job.get())->state;
    // The state must be complete before the launch below, because execute calls the handler
    // without testing it.
    state.handler = handler;
    state.parameters = std::move(parameters);
    korvel_vfs_job_launch(job.get());
    return job;
}
