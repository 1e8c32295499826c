/*
 * Runs jobs on a worker thread and checks what the main thread hears of them. Each test hands a
 * function to start, which wraps it in a TestJob, connects recording handlers and launches it; the
 * main thread then waits until "finished" has been counted. Notifications are delivered only when
 * the main loop runs, so a test can hold them back by not running it. The functions capture local
 * variables by reference, so a test must wait for the end before it reads them or returns.
 */
#include "vfs/jobs/job.h"

#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "vfs/jobs/job_private.h"

#include <gmock/gmock.h>

#include <functional>
#include <thread>

using testing::ElementsAre;

namespace {

// A job whose work is whatever the test gives it.
struct TestJob {
    // Must come first: GObject treats a pointer to the instance as a pointer to its parent, and
    // the casts below do the same.
    KorvelVfsInteractiveJob parent;

    struct State {
        std::function<void(KorvelVfsJob*)> work;
    } state;
};

struct TestJobClass {
    KorvelVfsInteractiveJobClass parent;
};

} // namespace

GType test_job_get_type();
DEFINE_TYPE(TestJob, test_job, KORVEL_VFS_TYPE_INTERACTIVE_JOB)

static void test_job_class_init(TestJobClass* klass)
{
    // The lambda captures nothing and so converts to the plain function pointer that the class
    // holds; the work is found through the job instead.
    reinterpret_cast<KorvelVfsJobClass*>(klass)->execute = [](KorvelVfsJob* job) {
        reinterpret_cast<TestJob*>(job)->state.work(job);
    };
}

static void test_job_init(TestJob*) {}

namespace {

// Runs a job to its end and records what the main thread heard of it.
class Jobs : public testing::Test {
protected:
    void SetUp() override { korvel_vfs_init(); }
    void TearDown() override { korvel_vfs_shutdown(); }

    // The handlers are connected before the launch so that no signal can be missed. The fixture
    // keeps its reference, so a test can still question the job after its end; a second start
    // replaces it.
    KorvelVfsJob* start(std::function<void(KorvelVfsJob*)> work)
    {
        job = adopt(KORVEL_VFS_JOB(g_object_new(test_job_get_type(), nullptr)));
        reinterpret_cast<TestJob*>(job.get())->state.work = std::move(work);
        // The unary plus turns the lambda into a function pointer, which G_CALLBACK can cast.
        // Swapped connection passes the counter as the first argument.
        g_signal_connect_swapped(job.get(), "finished", G_CALLBACK(+[](int* count) { ++*count; }), &finished);
        g_signal_connect_swapped(
            job.get(), "percent",
            G_CALLBACK(+[](std::vector<double>* seen, double value) { seen->push_back(value); }), &percents);
        g_signal_connect_swapped(job.get(), "info-message",
                                 G_CALLBACK(+[](std::vector<std::string>* seen, const char* message) {
                                     seen->push_back(message);
                                 }),
                                 &messages);
        return korvel_vfs_job_launch(job.get());
    }

    // Answers every "ask" with the next of `answers`, and counts the questions.
    void answer(std::vector<KorvelVfsJobResponse> answers)
    {
        this->answers = std::move(answers);
        // The tests call this after the launch, which works because a question reaches the handler
        // only once the main loop runs.
        g_signal_connect_swapped(job.get(), "ask",
                                 G_CALLBACK(+[](Jobs* self, const char* message, KorvelVfsJobResponse) {
                                     self->questions.push_back(message);
                                     // There must be an answer left for every question, since
                                     // front() of an empty vector is undefined.
                                     const KorvelVfsJobResponse next = self->answers.front();
                                     self->answers.erase(self->answers.begin());
                                     return next;
                                 }),
                                 this);
    }

    bool wait_for_end()
    {
        // The count is not reset here, so a test that runs a second job has to set it to 0 in
        // between.
        return wait_until([&] { return finished > 0; });
    }

    Ref<KorvelVfsJob> job;
    int finished = 0;
    std::vector<double> percents;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<KorvelVfsJobResponse> answers;
};

} // namespace

TEST_F(Jobs, OnlyTheLatestOfManyQueuedNotificationsArrives)
{
    std::atomic<bool> queued = false;
    start([&](KorvelVfsJob* job) {
        for (int step = 0; step < 1000; ++step)
            korvel_vfs_job_percent(job, step / 10.0);
        // Out of range on purpose: the value arrives as 100. It also replaces the thousand values
        // from 0 to 99.9 queued before it.
        korvel_vfs_job_percent(job, 250);
        korvel_vfs_job_info_message(job, "first");
        korvel_vfs_job_info_message(job, "last");
        // Has to come before the next call, which waits for the main thread. The main thread spins
        // on this flag, so in the other order both would wait for ever.
        queued = true;
        // Waits for the main thread, which delivers the queue first.
        korvel_vfs_job_infos_ready(job, {});
    });
    // The main thread is busy meanwhile.
    while (!queued)
        std::this_thread::yield();
    ASSERT_TRUE(wait_for_end());
    EXPECT_THAT(percents, ElementsAre(100.0));
    EXPECT_THAT(messages, ElementsAre("last"));
    EXPECT_EQ(finished, 1);
}

TEST_F(Jobs, WhatIsQueuedWhenTheWorkEndsIsDropped)
{
    std::atomic<bool> returned = false;
    start([&](KorvelVfsJob* job) {
        korvel_vfs_job_info_message(job, "never seen");
        // Set while the work is still going on, so the loop below also waits for the worker to
        // clear "running".
        returned = true;
    });
    // The main loop does not run until the worker has let go of the job.
    while (!returned || job->priv->running)
        std::this_thread::yield();
    ASSERT_TRUE(wait_for_end());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(finished, 1);
}

// Two answers serve six calls. YES_ALL comes back as YES and settles the second overwrite and the
// replace without a question; CANCEL then settles the first skip and, as the job is now cancelled,
// everything after it.
TEST_F(Jobs, ToAllAnswersAreRememberedAndCancelEndsTheQuestions)
{
    std::vector<KorvelVfsJobResponse> seen;
    const std::string source = write_file("source", "new");
    const std::string target = write_file("target", "old");
    start([&](KorvelVfsJob* job) {
        seen.push_back(korvel_vfs_job_ask_overwrite(job, "The file exists"));
        seen.push_back(korvel_vfs_job_ask_overwrite(job, "The file exists"));
        const Ref<KorvelVfsPath> from = korvel_vfs_path_new(source.c_str(), nullptr);
        const Ref<KorvelVfsPath> to = korvel_vfs_path_new(target.c_str(), nullptr);
        seen.push_back(korvel_vfs_job_ask_replace(job, from.get(), to.get()));
        seen.push_back(korvel_vfs_job_ask_skip(job, "Cannot read"));
        seen.push_back(korvel_vfs_job_ask_skip(job, "Cannot read"));
        seen.push_back(korvel_vfs_job_ask_overwrite(job, "The file exists"));
    });
    answer({KORVEL_VFS_JOB_RESPONSE_YES_ALL, KORVEL_VFS_JOB_RESPONSE_CANCEL});
    ASSERT_TRUE(wait_for_end());
    EXPECT_THAT(seen, ElementsAre(KORVEL_VFS_JOB_RESPONSE_YES, KORVEL_VFS_JOB_RESPONSE_YES,
                                  KORVEL_VFS_JOB_RESPONSE_YES, KORVEL_VFS_JOB_RESPONSE_CANCEL,
                                  KORVEL_VFS_JOB_RESPONSE_CANCEL, KORVEL_VFS_JOB_RESPONSE_CANCEL));
    EXPECT_THAT(questions, ElementsAre("The file exists.\n\nDo you want to overwrite it?",
                                       "Cannot read.\n\nDo you want to skip it?"));
    EXPECT_TRUE(korvel_vfs_job_cancelled(job.get()));
}

TEST_F(Jobs, WithoutHandlersAQuestionCancelsAndAReplaceBecomesAQuestion)
{
    const std::string source = write_file("a", "1");
    const std::string target = write_file("b", "2");
    KorvelVfsJobResponse replace = KorvelVfsJobResponse(0);
    start([&](KorvelVfsJob* job) {
        const Ref<KorvelVfsPath> from = korvel_vfs_path_new(source.c_str(), nullptr);
        const Ref<KorvelVfsPath> to = korvel_vfs_path_new(target.c_str(), nullptr);
        replace = korvel_vfs_job_ask_replace(job, from.get(), to.get());
    });
    // Only "ask" has a handler, so the replace arrives there as a text question. NO_ALL is handed
    // back to the work as NO.
    answer({KORVEL_VFS_JOB_RESPONSE_NO_ALL});
    ASSERT_TRUE(wait_for_end());
    EXPECT_EQ(replace, KORVEL_VFS_JOB_RESPONSE_NO);
    EXPECT_THAT(questions, ElementsAre("The file \"" + target +
                                       "\" already exists. Would you like to replace it?\n\n"
                                       "If you replace an existing file, its contents will be overwritten."));

    finished = 0;
    KorvelVfsJobResponse unanswered = KorvelVfsJobResponse(0);
    // start makes a new job, and the "ask" handler stayed with the old one. Nobody answers, so the
    // result is CANCEL even though YES was offered.
    start([&](KorvelVfsJob* job) {
        unanswered = korvel_vfs_job_ask(job, "Anyone", nullptr, KORVEL_VFS_JOB_RESPONSE_YES);
    });
    ASSERT_TRUE(wait_for_end());
    EXPECT_EQ(unanswered, KORVEL_VFS_JOB_RESPONSE_CANCEL);
    EXPECT_TRUE(korvel_vfs_job_cancelled(job.get()));
}

TEST_F(Jobs, ProgressCountsEveryEighthPath)
{
    // The job is given a pointer to this list, so the list has to outlive the run.
    KorvelVfsPathList paths;
    for (int index = 0; index < 20; ++index)
        paths.push_back(korvel_vfs_path_new(home_path("file" + std::to_string(index)).c_str(), nullptr));
    start([&](KorvelVfsJob* job) {
        korvel_vfs_job_set_total_paths(job, &paths);
        for (size_t index = 0; index < paths.size(); ++index) {
            korvel_vfs_job_process_path(job, paths[index].get(), index);
            // Lets the main thread deliver each message before the next replaces it; otherwise
            // fewer than 20 would arrive.
            korvel_vfs_job_infos_ready(job, {});
        }
    });
    ASSERT_TRUE(wait_for_end());
    // Indices 0, 8 and 16 of 20 paths give 0, 40 and 80 percent; no value follows for the last
    // three paths.
    EXPECT_THAT(percents, ElementsAre(0.0, 40.0, 80.0));
    EXPECT_EQ(messages.size(), 20);
    EXPECT_EQ(messages.back(), "file19");
}

TEST_F(Jobs, ShutdownRunsTheMainLoopUntilTheLastJobHasFinished)
{
    // SetUp has already started the layer once, so it now takes two shutdowns to bring it down.
    korvel_vfs_init();
    start([](KorvelVfsJob* job) {
        korvel_vfs_job_ask(job, "Still there", nullptr, KORVEL_VFS_JOB_RESPONSE_YES);
    });
    answer({KORVEL_VFS_JOB_RESPONSE_YES});
    korvel_vfs_shutdown();
    EXPECT_EQ(finished, 0) << "the layer was still up";
    // The worker is waiting for an answer that only the main loop can bring, so the last shutdown
    // has to run the loop or the job would never end.
    korvel_vfs_shutdown();
    EXPECT_EQ(finished, 1);
    EXPECT_THAT(questions, ElementsAre("Still there."));
    // Gives the shutdown in TearDown a start to match.
    korvel_vfs_init();
}
