/*
 * Runs jobs on a shared thread pool and carries their signals to the main thread. Launching queues
 * the job and attaches a source to the default main context; the worker then sends signals in two
 * ways. A notification is queued without waiting and gives way to a newer one of its kind, while
 * an emission that needs an answer, or whose arguments are borrowed, waits in a single slot until
 * the handlers have run. The source delivers both, notifications first, and emits "finished" once
 * the worker is done. Its reference keeps the job alive from launch until then.
 */
#include "vfs/jobs/job.h"

#include "base/i18n.h"
#include "base/signal.h"
#include "base/text.h"
#include "vfs/files/monitor.h"
#include "vfs/jobs/job_private.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

using namespace job_detail;

enum {
    ASK,
    ASK_REPLACE,
    ERROR,
    FINISHED,
    INFO_MESSAGE,
    INFOS_READY,
    NEW_FILES,
    PERCENT,
    N_SIGNALS,
};

static guint job_signals[N_SIGNALS];

// Shared by all jobs: the queues and pending emissions are guarded by the one mutex, and every worker that
// waits for an answer waits on the one condition.
static std::mutex job_mutex;
static std::condition_variable job_condition;
static GThreadPool* job_pool = nullptr;
// Jobs whose source is still attached to the main loop.
static std::atomic<int> live_sources = 0;

DEFINE_TYPE(KorvelVfsJob, korvel_vfs_job, G_TYPE_OBJECT)
DEFINE_TYPE(KorvelVfsInteractiveJob, korvel_vfs_interactive_job, KORVEL_VFS_TYPE_JOB)

static void korvel_vfs_interactive_job_class_init(KorvelVfsInteractiveJobClass*) {}
static void korvel_vfs_interactive_job_init(KorvelVfsInteractiveJob*) {}

// Stops at the first handler that answers; the class handler then does not run.
static gboolean first_answer_wins(GSignalInvocationHint*, GValue* accumulated, const GValue* handler_return,
                                  gpointer)
{
    g_value_copy(handler_return, accumulated);
    return FALSE;
}

// Stops at the first handler that takes the list.
static gboolean taken(GSignalInvocationHint*, GValue* accumulated, const GValue* handler_return, gpointer)
{
    const gboolean took = g_value_get_boolean(handler_return);
    g_value_set_boolean(accumulated, took);
    return !took;
}

static std::string display_form(KorvelVfsPath* path)
{
    if (korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH)
        return korvel_vfs_path_dup_uri(path);
    return take_string(g_filename_display_name(korvel_vfs_path_dup_string(path).c_str()));
}

static KorvelVfsJobResponse default_ask(KorvelVfsJob*, const gchar*, KorvelVfsJobResponse)
{
    // With no handler connected a question cancels the job, since korvel_vfs_job_ask() acts on
    // this answer.
    return KORVEL_VFS_JOB_RESPONSE_CANCEL;
}

static KorvelVfsJobResponse default_ask_replace(KorvelVfsJob* job, KorvelVfsInfo*, KorvelVfsInfo* target_info)
{
    const std::string message =
        strprintf(_("The file \"%s\" already exists. Would you like to replace it?\n\n"
                    "If you replace an existing file, its contents will be overwritten."),
                  display_form(target_info->path.get()).c_str());
    auto answer = KorvelVfsJobResponse(0);
    // This class handler already runs on the main thread, so it emits directly;
    // korvel_vfs_job_emit_values() would wait for the very thread it is blocking.
    g_signal_emit(job, job_signals[ASK], 0, message.c_str(),
                  KorvelVfsJobResponse(KORVEL_VFS_JOB_RESPONSE_YES | KORVEL_VFS_JOB_RESPONSE_YES_ALL |
                                       KORVEL_VFS_JOB_RESPONSE_NO | KORVEL_VFS_JOB_RESPONSE_CANCEL |
                                       KORVEL_VFS_JOB_RESPONSE_NO_ALL),
                  &answer);
    return answer;
}

static void finalize(GObject* object)
{
    delete KORVEL_VFS_JOB(object)->priv;
    G_OBJECT_CLASS(parent_class<KorvelVfsJob>)->finalize(object);
}

static void korvel_vfs_job_class_init(KorvelVfsJobClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
    klass->ask = default_ask;
    klass->ask_replace = default_ask_replace;

    const GType response = KORVEL_VFS_TYPE_JOB_RESPONSE;
    const auto slot = [](auto member) { return glong(member); };
    // Run last, the class handler serves as the fallback: it is reached when no connected handler
    // has answered.
    job_signals[ASK] = add_signal(klass, "ask", {G_TYPE_STRING, response},
                                  {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS,
                                   .class_offset = slot(G_STRUCT_OFFSET(KorvelVfsJobClass, ask)),
                                   .returns = response,
                                   .accumulator = first_answer_wins});
    job_signals[ASK_REPLACE] =
        add_signal(klass, "ask-replace", {KORVEL_VFS_TYPE_INFO, KORVEL_VFS_TYPE_INFO},
                   {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS,
                    .class_offset = slot(G_STRUCT_OFFSET(KorvelVfsJobClass, ask_replace)),
                    .returns = response,
                    .accumulator = first_answer_wins});
    job_signals[ERROR] = add_signal(klass, "error", {G_TYPE_POINTER}, {.flags = G_SIGNAL_NO_HOOKS});
    job_signals[FINISHED] = add_signal(klass, "finished", {}, {.flags = G_SIGNAL_NO_HOOKS});
    job_signals[INFO_MESSAGE] =
        add_signal(klass, "info-message", {G_TYPE_STRING}, {.flags = G_SIGNAL_NO_HOOKS});
    job_signals[INFOS_READY] = add_signal(
        klass, "infos-ready", {G_TYPE_POINTER},
        {.flags = G_SIGNAL_NO_HOOKS | G_SIGNAL_RUN_LAST, .returns = G_TYPE_BOOLEAN, .accumulator = taken});
    job_signals[NEW_FILES] = add_signal(klass, "new-files", {G_TYPE_POINTER}, {.flags = G_SIGNAL_NO_HOOKS});
    job_signals[PERCENT] = add_signal(klass, "percent", {G_TYPE_DOUBLE}, {.flags = G_SIGNAL_NO_HOOKS});
}

static void korvel_vfs_job_init(KorvelVfsJob* job)
{
    job->priv = new KorvelVfsJobPrivate;
}

// The job's values for an emission: the job itself, then the parameters.
static Emission make_emission(KorvelVfsJob* job, guint signal_id, GQuark detail,
                              std::vector<Value> parameters)
{
    Emission emission{signal_id, detail, {}};
    emission.values.reserve(parameters.size() + 1);
    set_value(emission.values.emplace_back(G_TYPE_OBJECT).get(), job);
    for (Value& parameter : parameters)
        emission.values.push_back(std::move(parameter));
    return emission;
}

static GValue* values_of(Emission& emission)
{
    // A Value is exactly a GValue.
    static_assert(sizeof(Value) == sizeof(GValue));
    return emission.values.front().get();
}

// The source by which a job's signals reach the main thread.
namespace {

struct JobSource {
    // Must come first: GLib allocates the whole and passes a GSource pointer, which is cast to
    // this type.
    GSource source;
    // A reference taken at launch and given up in the source's finalize.
    KorvelVfsJob* job;
};

} // namespace

static bool has_work(KorvelVfsJob* job)
{
    const std::scoped_lock lock(job_mutex);
    // A finished job counts as work as well, or "finished" would not be emitted.
    return !job->priv->running || !job->priv->notifications.empty() || job->priv->pending;
}

static void deliver_notifications(KorvelVfsJob* job)
{
    for (;;) {
        std::unique_lock lock(job_mutex);
        if (job->priv->notifications.empty())
            return;
        // Moved out before the lock goes, since the worker may replace or drop queued entries
        // while the handlers run.
        Emission emission = std::move(job->priv->notifications.front());
        job->priv->notifications.pop_front();
        lock.unlock();
        g_signal_emitv(values_of(emission), emission.signal_id, emission.detail, nullptr);
    }
}

static void deliver_pending(KorvelVfsJob* job)
{
    PendingEmission* pending = nullptr;
    {
        const std::scoped_lock lock(job_mutex);
        // Emptying the slot keeps has_work() from reporting this emission again; a second dispatch
        // would use an object that has gone with the worker's stack frame.
        pending = std::exchange(job->priv->pending, nullptr);
    }
    if (!pending)
        return;
    Emission& emission = pending->emission;
    // Without the lock, since a handler may show a dialog for as long as the user likes, and other
    // jobs must go on meanwhile.
    g_signal_emitv(values_of(emission), emission.signal_id, emission.detail, pending->result.get());
    {
        const std::scoped_lock lock(job_mutex);
        // From here on the worker may return and destroy the object, so `pending` must not be
        // touched after the lock is released.
        pending->pending = false;
    }
    // Workers of different jobs share the condition; waking just one could wake the wrong one and
    // leave the right one asleep.
    job_condition.notify_all();
}

// has_work() is asked before and after polling, and the timeout has an idle loop ask again after
// 200 milliseconds, even without a wakeup.
static GSourceFuncs job_source_funcs = {
    .prepare = [](GSource* source, gint* timeout) -> gboolean {
        *timeout = 200;
        return has_work(reinterpret_cast<JobSource*>(source)->job);
    },
    .check = [](GSource* source) -> gboolean { return has_work(reinterpret_cast<JobSource*>(source)->job); },
    .dispatch = [](GSource* source, GSourceFunc, gpointer) -> gboolean {
        KorvelVfsJob* job = reinterpret_cast<JobSource*>(source)->job;
        // Before the pending emission, so that a message about an item is shown before the
        // question about it.
        deliver_notifications(job);
        if (job->priv->running) {
            deliver_pending(job);
            return G_SOURCE_CONTINUE;
        }
        g_signal_emit(job, job_signals[FINISHED], 0);
        return G_SOURCE_REMOVE;
    },
    .finalize =
        [](GSource* source) {
            g_object_unref(reinterpret_cast<JobSource*>(source)->job);
            --live_sources;
            // Makes a blocking iteration in _korvel_vfs_job_shutdown() return and look at the
            // count again.
            g_main_context_wakeup(nullptr);
        },
};

static void run_job(gpointer data, gpointer)
{
    auto* job = static_cast<KorvelVfsJob*>(data);
    class_of<KorvelVfsJobClass>(job)->execute(job);

    std::list<Emission> dropped;
    {
        const std::scoped_lock lock(job_mutex);
        // The source may now emit "finished" and release its reference, so the job must not be
        // used after this block.
        job->priv->running = false;
        // Whatever was not delivered while the job ran is news no longer.
        dropped.swap(job->priv->notifications);
    }
    g_main_context_wakeup(nullptr);
}

KorvelVfsJob* korvel_vfs_job_launch(KorvelVfsJob* job)
{
    g_return_val_if_fail(KORVEL_VFS_IS_JOB(job), nullptr);
    g_return_val_if_fail(!job->priv->running, nullptr);
    g_return_val_if_fail(job_pool != NULL, nullptr);

    GSource* source = g_source_new(&job_source_funcs, sizeof(JobSource));
    // The pool gets a bare pointer, so this reference is what keeps the job alive while the worker
    // runs.
    reinterpret_cast<JobSource*>(source)->job = KORVEL_VFS_JOB(g_object_ref(job));
    g_source_set_priority(source, -100);
    ++live_sources;

    // Before the push: a quick worker could otherwise clear the flag first and have it set again,
    // and "finished" would never come. Attaching after the push loses nothing, since has_work()
    // looks at the state and not at a past wakeup.
    job->priv->running = true;
    g_thread_pool_push(job_pool, job, nullptr);
    g_source_attach(source, nullptr);
    g_source_unref(source);
    return job;
}

void korvel_vfs_job_cancel(KorvelVfsJob* job)
{
    g_return_if_fail(KORVEL_VFS_IS_JOB(job));
    // A request that the worker notices at its next look; one waiting for an answer goes on
    // waiting until the handlers return.
    job->priv->cancelled = true;
}

bool korvel_vfs_job_cancelled(const KorvelVfsJob* job)
{
    g_return_val_if_fail(KORVEL_VFS_IS_JOB(job), false);
    return job->priv->cancelled;
}

Value korvel_vfs_job_emit_values(KorvelVfsJob* job, guint signal_id, GQuark detail,
                                 std::vector<Value> parameters)
{
    GSignalQuery query;
    g_signal_query(signal_id, &query);
    // The flag bit is no part of the type and must go before a Value is made of it.
    const GType result_type = query.return_type & ~G_SIGNAL_TYPE_STATIC_SCOPE;
    PendingEmission pending{make_emission(job, signal_id, detail, std::move(parameters)),
                            result_type == G_TYPE_NONE ? Value() : Value(result_type)};

    std::unique_lock lock(job_mutex);
    // The slot points into this stack frame, so the function may not return before the main thread
    // is done with it. There is one slot per job, so calls for the same job must not overlap; on
    // the main thread the wait below would never end.
    job->priv->pending = &pending;
    g_main_context_wakeup(nullptr);
    // The test is needed besides the wakeup, because notify_all() also wakes this worker for
    // answers to other jobs.
    job_condition.wait(lock, [&] { return !pending.pending; });
    return std::move(pending.result);
}

void korvel_vfs_job_notify_values(KorvelVfsJob* job, guint signal_id, GQuark detail,
                                  std::vector<Value> parameters)
{
    // After the swap below it holds the replaced values, which are freed outside the lock.
    Emission emission = make_emission(job, signal_id, detail, std::move(parameters));
    {
        const std::scoped_lock lock(job_mutex);
        auto& queue = job->priv->notifications;
        // Posting percent 10 and then 12 before the main thread gets there delivers 12 alone. The
        // arguments must own their data, as they are used after this call has returned.
        const auto same = std::ranges::find_if(queue, [&](const Emission& queued) {
            return queued.signal_id == signal_id && queued.detail == detail;
        });
        if (same != queue.end())
            std::swap(*same, emission);
        else
            queue.push_front(std::move(emission));
    }
    g_main_context_wakeup(nullptr);
}

static KorvelVfsJobResponse emit_ask(KorvelVfsJob* job, const std::string& text, KorvelVfsJobResponse choices)
{
    const Value answer = korvel_vfs_job_emit_values(
        job, job_signals[ASK], 0, korvel_vfs_job_signal_values(job_signals[ASK], text, choices));
    return get_value<KorvelVfsJobResponse>(answer.get());
}

KorvelVfsJobResponse korvel_vfs_job_ask(KorvelVfsJob* job, const std::string& message, const char* question,
                                        KorvelVfsJobResponse choices)
{
    // The message comes without a final period: "Failed" with a question becomes "Failed.", an
    // empty line and the question.
    const std::string text = question ? message + ".\n\n" + question : message + ".";
    const KorvelVfsJobResponse answer = emit_ask(job, text, choices);
    if (answer == KORVEL_VFS_JOB_RESPONSE_CANCEL)
        korvel_vfs_job_cancel(job);
    return answer;
}

// A remembered answer, or none.
static std::optional<KorvelVfsJobResponse> remembered_answer(KorvelVfsJob* job)
{
    if (korvel_vfs_job_cancelled(job))
        return KORVEL_VFS_JOB_RESPONSE_CANCEL;
    if (job->priv->remembered & REMEMBER_YES_ALL)
        return KORVEL_VFS_JOB_RESPONSE_YES;
    if (job->priv->remembered & REMEMBER_NO_ALL)
        return KORVEL_VFS_JOB_RESPONSE_NO;
    return std::nullopt;
}

// Remembers a "to all" answer and turns it into its one-time form.
static KorvelVfsJobResponse remember(KorvelVfsJob* job, KorvelVfsJobResponse answer)
{
    switch (answer) {
    case KORVEL_VFS_JOB_RESPONSE_YES_ALL:
        // Remembered for the job's overwrite and replace questions together; skipping has a flag
        // of its own.
        job->priv->remembered |= REMEMBER_YES_ALL;
        return KORVEL_VFS_JOB_RESPONSE_YES;
    case KORVEL_VFS_JOB_RESPONSE_NO_ALL:
        job->priv->remembered |= REMEMBER_NO_ALL;
        return KORVEL_VFS_JOB_RESPONSE_NO;
    default:
        return answer;
    }
}

static constexpr auto overwrite_choices = KorvelVfsJobResponse(
    KORVEL_VFS_JOB_RESPONSE_YES | KORVEL_VFS_JOB_RESPONSE_YES_ALL | KORVEL_VFS_JOB_RESPONSE_NO |
    KORVEL_VFS_JOB_RESPONSE_CANCEL | KORVEL_VFS_JOB_RESPONSE_NO_ALL);

KorvelVfsJobResponse korvel_vfs_job_ask_overwrite(KorvelVfsJob* job, const std::string& message)
{
    if (const auto answer = remembered_answer(job))
        return *answer;
    return remember(job,
                    korvel_vfs_job_ask(job, message, _("Do you want to overwrite it?"), overwrite_choices));
}

KorvelVfsJobResponse korvel_vfs_job_ask_replace(KorvelVfsJob* job, KorvelVfsPath* source_path,
                                                KorvelVfsPath* target_path)
{
    if (const auto answer = remembered_answer(job))
        return *answer;
    // A source that cannot be examined has nothing to replace the target with, so the answer is
    // no. A target that cannot be examined may have gone, so the caller is to try again.
    const Ref<KorvelVfsInfo> source_info = korvel_vfs_info_new_for_path(source_path, nullptr);
    if (!source_info)
        return KORVEL_VFS_JOB_RESPONSE_NO;
    const Ref<KorvelVfsInfo> target_info = korvel_vfs_info_new_for_path(target_path, nullptr);
    if (!target_info)
        return KORVEL_VFS_JOB_RESPONSE_RETRY;

    const guint signal = job_signals[ASK_REPLACE];
    const Value answer = korvel_vfs_job_emit_values(
        job, signal, 0, korvel_vfs_job_signal_values(signal, source_info.get(), target_info.get()));
    const auto response = get_value<KorvelVfsJobResponse>(answer.get());
    // Needed here because this way does not pass through korvel_vfs_job_ask().
    if (response == KORVEL_VFS_JOB_RESPONSE_CANCEL)
        korvel_vfs_job_cancel(job);
    return remember(job, response);
}

KorvelVfsJobResponse korvel_vfs_job_ask_skip(KorvelVfsJob* job, const std::string& message)
{
    if (korvel_vfs_job_cancelled(job))
        return KORVEL_VFS_JOB_RESPONSE_CANCEL;
    // Yes means skip here; the handlers in io_jobs.cpp try an item again just for the retry
    // answer.
    if (job->priv->remembered & REMEMBER_SKIP_ALL)
        return KORVEL_VFS_JOB_RESPONSE_YES;

    constexpr auto choices =
        KorvelVfsJobResponse(KORVEL_VFS_JOB_RESPONSE_YES | KORVEL_VFS_JOB_RESPONSE_YES_ALL |
                             KORVEL_VFS_JOB_RESPONSE_CANCEL | KORVEL_VFS_JOB_RESPONSE_RETRY);
    switch (const KorvelVfsJobResponse answer =
                korvel_vfs_job_ask(job, message, _("Do you want to skip it?"), choices)) {
    case KORVEL_VFS_JOB_RESPONSE_YES_ALL:
        job->priv->remembered |= REMEMBER_SKIP_ALL;
        return KORVEL_VFS_JOB_RESPONSE_YES;
    case KORVEL_VFS_JOB_RESPONSE_YES:
    case KORVEL_VFS_JOB_RESPONSE_CANCEL:
    case KORVEL_VFS_JOB_RESPONSE_RETRY:
        return answer;
    default:
        return KorvelVfsJobResponse(0);
    }
}

void korvel_vfs_job_error(KorvelVfsJob* job, const GError* error)
{
    g_return_if_fail(error != NULL);
    const guint signal = job_signals[ERROR];
    // Waiting keeps the borrowed error valid while handlers read it; a notification could outlive
    // it.
    korvel_vfs_job_emit_values(job, signal, 0, korvel_vfs_job_signal_values(signal, error));
}

void korvel_vfs_job_info_message(KorvelVfsJob* job, const std::string& message)
{
    const guint signal = job_signals[INFO_MESSAGE];
    korvel_vfs_job_notify_values(job, signal, 0, korvel_vfs_job_signal_values(signal, message));
}

bool korvel_vfs_job_infos_ready(KorvelVfsJob* job, const std::vector<Ref<KorvelVfsInfo>>& infos)
{
    const guint signal = job_signals[INFOS_READY];
    const Value taken =
        korvel_vfs_job_emit_values(job, signal, 0, korvel_vfs_job_signal_values(signal, &infos));
    return get_value<bool>(taken.get());
}

void korvel_vfs_job_new_files(KorvelVfsJob* job, const KorvelVfsPathList& paths)
{
    if (paths.empty())
        return;
    korvel_vfs_monitor_wait(korvel_vfs_monitor_get_default().get());
    const guint signal = job_signals[NEW_FILES];
    korvel_vfs_job_emit_values(job, signal, 0, korvel_vfs_job_signal_values(signal, &paths));
}

void korvel_vfs_job_percent(KorvelVfsJob* job, double percent)
{
    const guint signal = job_signals[PERCENT];
    korvel_vfs_job_notify_values(job, signal, 0,
                                 korvel_vfs_job_signal_values(signal, std::clamp(percent, 0.0, 100.0)));
}

void korvel_vfs_job_set_total_paths(KorvelVfsJob* job, const KorvelVfsPathList* total)
{
    // Borrowed, not copied: the caller must clear it with null before the list goes, as walk()
    // does in io_jobs.cpp.
    job->priv->total_paths = total;
}

void korvel_vfs_job_process_path(KorvelVfsJob* job, KorvelVfsPath* path, size_t index)
{
    korvel_vfs_job_info_message(job, korvel_vfs_path_dup_display_name(path));
    const KorvelVfsPathList* total = job->priv->total_paths;
    // Posted at indexes 0, 8, 16 and so on: with 40 paths, index 8 gives 20 percent and index 32
    // the last value, 80.
    if (total && !total->empty() && index % 8 == 0)
        korvel_vfs_job_percent(job, double(index) * 100.0 / double(total->size()));
}

void _korvel_vfs_job_init()
{
    // At most eight jobs run at once and further ones queue; a job waiting for an answer keeps its
    // thread. The limits on idle threads below, four of them for ten seconds, hold for all GLib
    // pools of the process.
    job_pool = g_thread_pool_new(run_job, nullptr, 8, FALSE, nullptr);
    g_thread_pool_set_max_unused_threads(4);
    g_thread_pool_set_max_idle_time(10000);
}

void _korvel_vfs_job_shutdown()
{
    // Runs the main loop rather than just waiting, since workers may need answers from it to end.
    // Jobs are not cancelled here, so one that runs long holds this up.
    while (live_sources > 0)
        g_main_context_iteration(nullptr, TRUE);
    // The pointer is null before the pool is freed, so launches are refused from here on; the call
    // returns once the pool's work is done.
    g_thread_pool_free(std::exchange(job_pool, nullptr), FALSE, TRUE);
}
