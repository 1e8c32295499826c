// A file operation that works on a thread of one shared pool, while all that the user sees of it (questions,
// errors, progress, new files and its end) arrives as signals on the main thread.
//
// A worker emits in two ways. A question, an error or a list of new files waits until the main thread has
// run the handlers and knows their answer. Progress and information messages are queued without waiting;
// of each signal only the latest waits, and what is still queued when the work ends is dropped. Then the
// main thread emits "finished", once and last. The job keeps itself alive until then.
//
// The functions below that take no job pointer check are for the job's own work function, on its worker.
#pragma once

#include "base/object.h"
#include "base/value.h"
#include "vfs/files/enums.h"
#include "vfs/files/info.h"
#include "vfs/files/path_list.h"

#include <string>
#include <vector>

#define KORVEL_VFS_TYPE_JOB (korvel_vfs_job_get_type())
DECLARE_TYPE(KorvelVfsJob, korvel_vfs_job, KORVEL_VFS, JOB)

struct KorvelVfsJobPrivate;

struct KorvelVfsJob {
    GObject parent;

    KorvelVfsJobPrivate* priv;
};

struct KorvelVfsJobClass {
    GObjectClass parent;

    // The work, on a worker thread.
    void (*execute)(KorvelVfsJob* job);
    // The class handlers of "ask" and "ask-replace". The first answers cancel, the second asks "ask".
    KorvelVfsJobResponse (*ask)(KorvelVfsJob* job, const gchar* message, KorvelVfsJobResponse choices);
    KorvelVfsJobResponse (*ask_replace)(KorvelVfsJob* job, KorvelVfsInfo* source_info,
                                        KorvelVfsInfo* target_info);
};

// The base of the jobs that ask their user. It adds nothing of its own.
#define KORVEL_VFS_TYPE_INTERACTIVE_JOB (korvel_vfs_interactive_job_get_type())
DECLARE_TYPE(KorvelVfsInteractiveJob, korvel_vfs_interactive_job, KORVEL_VFS, INTERACTIVE_JOB)

struct KorvelVfsInteractiveJob {
    KorvelVfsJob parent;
};

struct KorvelVfsInteractiveJobClass {
    KorvelVfsJobClass parent;
};

// Starts a job that has not run yet. The caller's reference stays the caller's.
KorvelVfsJob* korvel_vfs_job_launch(KorvelVfsJob* job);
// Any thread. Work stops at the next point at which the job looks.
void korvel_vfs_job_cancel(KorvelVfsJob* job);
bool korvel_vfs_job_cancelled(const KorvelVfsJob* job);

// Emits a signal of the job on the main thread with the values of its parameters, and waits for it. The
// answer of the handlers, if the signal has one, is returned; the worker's values stay its own.
Value korvel_vfs_job_emit_values(KorvelVfsJob* job, guint signal_id, GQuark detail,
                                 std::vector<Value> parameters);
// Queues the emission and goes on. It replaces an undelivered one of the same signal and detail.
void korvel_vfs_job_notify_values(KorvelVfsJob* job, guint signal_id, GQuark detail,
                                  std::vector<Value> parameters);

// The values of a signal's parameters, each copied into a value of the type that the signal declares.
template <typename... Arguments>
std::vector<Value> korvel_vfs_job_signal_values(guint signal_id, const Arguments&... arguments)
{
    GSignalQuery query;
    g_signal_query(signal_id, &query);
    std::vector<Value> values;
    guint index = 0;
    (
        [&] {
            Value& value = values.emplace_back(query.param_types[index++] & ~G_SIGNAL_TYPE_STATIC_SCOPE);
            set_value(value.get(), arguments);
        }(),
        ...);
    return values;
}

// The questions. A cancelled job answers cancel at once, and a cancel answer cancels the job. A remembered
// "to all" answers without asking.
//
// The message says what is wrong, without a final full stop; the question follows it.
KorvelVfsJobResponse korvel_vfs_job_ask(KorvelVfsJob* job, const std::string& message, const char* question,
                                        KorvelVfsJobResponse choices);
// Yes, yes to all, no, cancel or no to all: answers yes, no or cancel.
KorvelVfsJobResponse korvel_vfs_job_ask_overwrite(KorvelVfsJob* job, const std::string& message);
// Shows both files. Also answers no when the source cannot be examined, and retry when the target cannot.
KorvelVfsJobResponse korvel_vfs_job_ask_replace(KorvelVfsJob* job, KorvelVfsPath* source_path,
                                                KorvelVfsPath* target_path);
// Yes, yes to all, cancel or retry: answers yes, cancel, retry, or 0 for anything else.
KorvelVfsJobResponse korvel_vfs_job_ask_skip(KorvelVfsJob* job, const std::string& message);

// Shows an error and waits until it has been seen.
void korvel_vfs_job_error(KorvelVfsJob* job, const GError* error);
void korvel_vfs_job_info_message(KorvelVfsJob* job, const std::string& message);
// Whether a handler took the records.
bool korvel_vfs_job_infos_ready(KorvelVfsJob* job, const std::vector<Ref<KorvelVfsInfo>>& infos);
// Once the file monitor has delivered all that it knows, so that the folders hold the files already.
void korvel_vfs_job_new_files(KorvelVfsJob* job, const KorvelVfsPathList& paths);
// Between 0 and 100.
void korvel_vfs_job_percent(KorvelVfsJob* job, double percent);

// Progress by the paths that the job works through in order: `total` stays the caller's. Each path is
// announced by name, and every eighth also as a percentage of the total.
void korvel_vfs_job_set_total_paths(KorvelVfsJob* job, const KorvelVfsPathList* total);
void korvel_vfs_job_process_path(KorvelVfsJob* job, KorvelVfsPath* path, size_t index);

// The pool, set up and taken down by the file-system layer. Shutdown runs the main loop until every job has
// emitted "finished".
void _korvel_vfs_job_init();
void _korvel_vfs_job_shutdown();
