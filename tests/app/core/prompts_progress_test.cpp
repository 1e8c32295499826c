/*
 * Runs jobs with made-up work under a real progress dialog and checks that each follows the other:
 * progress, questions and errors reach the dialog, and its responses cancel the job or leave it
 * running. The work runs on the job's thread while the test turns the main loop in wait_until, so
 * values passed between the two are atomics. The work refers to locals of the test, which
 * therefore waits for the "finished" signal before they go out of scope. The estimate of the
 * remaining time is tested alone, with given times in place of a clock.
 */
#include "app/core/prompts/abstract_dialog.h"
#include "app/core/prompts/progress_dialog.h"
#include "app/core/prompts/remaining_time.h"
#include "base/signal.h"
#include "prompts_fixture.h"
#include "support/wait.h"
#include "vfs/jobs/job.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <thread>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// A job whose work is whatever the test gives it.
struct TestJob {
    // GObject casts between a type and its parent by address, so the parent has to be the first
    // member.
    KorvelVfsInteractiveJob parent;

    struct State {
        std::function<void(KorvelVfsJob*)> work;
    } state;
};

struct TestJobClass {
    KorvelVfsInteractiveJobClass parent;
};

#define TEST_TYPE_JOB (test_job_get_type())
DECLARE_TYPE(TestJob, test_job, TEST, JOB)
DEFINE_TYPE(TestJob, test_job, KORVEL_VFS_TYPE_INTERACTIVE_JOB)

void test_job_class_init(TestJobClass* klass)
{
    // Replaces the execute step of the job class with a call to the stored function. That function
    // must be set before the launch, since calling an empty std::function throws.
    reinterpret_cast<KorvelVfsJobClass*>(klass)->execute = [](KorvelVfsJob* job) {
        TEST_JOB(job)->state.work(job);
    };
}

void test_job_init(TestJob*) {}

// A dialog of the abstract kind, which cannot be made itself.
struct TestDialog {
    KorvelAbstractDialog parent;
};

struct TestDialogClass {
    KorvelAbstractDialogClass parent;
};

#define TEST_TYPE_DIALOG (test_dialog_get_type())
DECLARE_TYPE(TestDialog, test_dialog, TEST, DIALOG)
DEFINE_TYPE(TestDialog, test_dialog, KORVEL_TYPE_ABSTRACT_DIALOG)

void test_dialog_class_init(TestDialogClass*) {}
void test_dialog_init(TestDialog*) {}

class Progress : public PromptsTest {
protected:
    ~Progress() override
    {
        // The dialog is still set only if no response has closed it; the response handler empties
        // this member.
        if (dialog)
            gtk_widget_destroy(GTK_WIDGET(dialog.get()));
    }

    // Starts the job under a dialog that, as the program's does, goes on its first response.
    void start(std::function<void(KorvelVfsJob*)> work)
    {
        // The work is stored and both signals are connected before the launch at the end, so even
        // a job that ends at once finds its function and is counted.
        job = adopt(KORVEL_VFS_JOB(g_object_new(TEST_TYPE_JOB, nullptr)));
        TEST_JOB(job.get())->state.work = std::move(work);
        finished_handler = connect_signal(job.get(), "finished", [this] { ++finished; });
        dialog =
            sink(KORVEL_PROGRESS_DIALOG(g_object_new(KORVEL_TYPE_PROGRESS_DIALOG, "title", "Copying files",
                                                     "icon-name", "edit-copy", "job", job.get(), nullptr)));
        response_handler = connect_signal(
            dialog.get(), "response",
            [this](gint response) {
                responses.push_back(response);
                // Moving the reference out makes the member null first, so neither the tests nor
                // the destructor see a destroyed dialog. The local reference keeps the object
                // alive until the destruction is over. As the handler is connected with
                // G_CONNECT_AFTER, the dialog's own class handler has already dealt with the
                // response.
                const Ref<KorvelProgressDialog> closed = std::move(dialog);
                gtk_widget_destroy(GTK_WIDGET(closed.get()));
            },
            G_CONNECT_AFTER);
        korvel_vfs_job_launch(job.get());
    }

    GtkProgressBar* bar() const
    {
        // Valid only while the dialog is open, because the member is null after a response.
        return GTK_PROGRESS_BAR(find_widgets(GTK_WIDGET(dialog.get()), GTK_TYPE_PROGRESS_BAR).at(0));
    }

    std::vector<std::string> labels() const
    {
        return label_texts(find_widgets(GTK_WIDGET(dialog.get()), GTK_TYPE_TABLE).at(0));
    }

    Ref<KorvelVfsJob> job;
    Ref<KorvelProgressDialog> dialog;
    Connection finished_handler;
    Connection response_handler;
    int finished = 0;
    std::vector<gint> responses;
};

} // namespace

TEST(RemainingTime, IsTheElapsedTimeScaledByWhatIsLeft)
{
    // The estimate is elapsed * (100 - percent) / percent: 600 s at 25 % gives 600 * 75 / 25 =
    // 1800 s, or 30 minutes. Units are cut down, so 61 s is 1 minute, while 60 s is still given in
    // seconds. At 0 % there is nothing to divide by and from 100 % on nothing is left; both give a
    // single space.
    const struct {
        gint64 elapsed;
        double percent;
        const char* text;
    } cases[] = {
        {0, 0, " "},
        {30, 0, " "},
        {30, 50, "(30 seconds remaining)"},
        {1, 50, "(1 second remaining)"},
        {60, 50, "(60 seconds remaining)"},
        {61, 50, "(1 minute remaining)"},
        {600, 25, "(30 minutes remaining)"},
        {3601, 50, "(1 hour remaining)"},
        {1200, 10, "(3 hours remaining)"},
        {100, 100, " "},
        {100, 150, " "},
    };
    for (const auto& example : cases)
        EXPECT_EQ(korvel_remaining_time_text(example.elapsed, example.percent), example.text)
            << example.elapsed << " s at " << example.percent << " %";
}

TEST(RemainingTime, ChangesAtMostOnceInASecondOfTheClock)
{
    constexpr gint64 second = G_USEC_PER_SEC;
    // The clock starts at 1000.9 s. The first update falls in second 1000 and gives the blank
    // text; the next one, in the same second, gives no value, meaning no change. At 1030.1 s only
    // 29.2 s have really passed, but whole seconds give 1030 - 1000 = 30, and at 50 % as many
    // remain.
    KorvelRemainingTime estimate(1000 * second + 900000);
    EXPECT_EQ(estimate.update(1000 * second + 950000, 10), " ");
    EXPECT_EQ(estimate.update(1000 * second + 990000, 20), std::nullopt);
    // Only whole seconds count: 30 of them have passed.
    EXPECT_EQ(estimate.update(1030 * second + 100000, 50), "(30 seconds remaining)");
    EXPECT_EQ(estimate.update(1030 * second + 200000, 60), std::nullopt);
}

TEST_F(Progress, FollowsItsJobAndAnswersWhenItEnds)
{
    // Both are written on the job's thread and read on the main one.
    std::atomic<KorvelVfsJobResponse> answer = KorvelVfsJobResponse(0);
    std::atomic<bool> shown = false;
    start([&](KorvelVfsJob* job) {
        korvel_vfs_job_info_message(job, "/home/user/some/deep/folder/report.txt");
        korvel_vfs_job_percent(job, 40);
        // Waits until the main thread has delivered what was queued.
        korvel_vfs_job_infos_ready(job, {});
        shown = true;
        answer = korvel_vfs_job_ask_overwrite(job, "The file \"report.txt\" exists");
    });
    // A question shows the hidden dialog at once, and stands over it.
    const DialogScript script({[&](GtkWindow* question) {
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(dialog.get())));
        EXPECT_EQ(gtk_window_get_transient_for(question), GTK_WINDOW(dialog.get()));
        save_screenshot("progress-question");
        press_keys("Return");
    }});
    // Dialogs are shown by the main thread, so the script is in place in time although the job was
    // launched before it was made.
    ASSERT_TRUE(wait_until([&] { return shown.load(); }));
    EXPECT_THAT(labels(), UnorderedElementsAre("Copying files", "/home/user/some/deep/folder/report.txt"));
    // The job reports 40 percent, while GTK measures the bar from 0 to 1.
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(bar()), 0.4);
    EXPECT_STREQ(gtk_progress_bar_get_text(bar()), " ");
    GtkImage* image = GTK_IMAGE(find_widgets(GTK_WIDGET(dialog.get()), GTK_TYPE_IMAGE).at(0));
    EXPECT_EQ(property_text(image, "icon-name"), "edit-copy");
    EXPECT_EQ(korvel_progress_dialog_get_job(dialog.get()), job.get());

    ASSERT_TRUE(wait_until([&] { return finished > 0; }));
    EXPECT_TRUE(script.done());
    // Return took the question's default button, and that answer travelled back to the job's
    // thread.
    EXPECT_EQ(answer, KORVEL_VFS_JOB_RESPONSE_YES);
    // A job that ends by itself closes the dialog with ACCEPT, which must not count as a
    // cancellation.
    EXPECT_THAT(responses, ElementsAre(GTK_RESPONSE_ACCEPT));
    EXPECT_FALSE(korvel_vfs_job_cancelled(job.get()));
}

TEST_F(Progress, EscapeCancelsTheJobAndClosesTheDialog)
{
    // This job ends only by being cancelled, so reaching "finished" already proves that Escape got
    // through to it.
    start([](KorvelVfsJob* job) {
        korvel_vfs_job_percent(job, 10);
        while (!korvel_vfs_job_cancelled(job))
            std::this_thread::yield();
    });
    // No question brings this dialog up, so the test shows it itself; key presses need a focused
    // window.
    GtkWidget* window = GTK_WIDGET(dialog.get());
    show_and_focus(window);
    save_screenshot("progress-dialog");
    press_keys("Escape");
    ASSERT_TRUE(wait_until([&] { return finished > 0; }));
    EXPECT_TRUE(korvel_vfs_job_cancelled(job.get()));
    EXPECT_EQ(dialog, nullptr);
    // The job's end comes after the dialog has gone.
    EXPECT_THAT(responses, ElementsAre(GTK_RESPONSE_DELETE_EVENT));
}

TEST_F(Progress, OnlyResponsesThatDeclineCancelTheJob)
{
    // The numbers that GTK predefines are negative; 7 stands for a response that a program adds
    // itself and must not cancel.
    const struct {
        gint response;
        bool cancels;
    } cases[] = {
        {GTK_RESPONSE_NO, true},           {GTK_RESPONSE_CLOSE, true},  {GTK_RESPONSE_CANCEL, true},
        {GTK_RESPONSE_DELETE_EVENT, true}, {GTK_RESPONSE_REJECT, true}, {GTK_RESPONSE_NONE, true},
        {GTK_RESPONSE_YES, false},         {GTK_RESPONSE_OK, false},    {GTK_RESPONSE_ACCEPT, false},
        {GTK_RESPONSE_APPLY, false},       {GTK_RESPONSE_HELP, false},  {7, false},
    };
    for (const auto& example : cases) {
        std::atomic<bool> release = false;
        // Without the reset, the count from the previous round would end the wait below at once.
        finished = 0;
        start([&](KorvelVfsJob* job) {
            while (!release && !korvel_vfs_job_cancelled(job))
                std::this_thread::yield();
        });
        // The response is handled before this call returns, so the job's state can be checked on
        // the next line without waiting.
        gtk_dialog_response(GTK_DIALOG(dialog.get()), example.response);
        EXPECT_EQ(korvel_vfs_job_cancelled(job.get()), example.cancels) << example.response;
        // Rows that do not cancel need this to end their job. The wait that follows also keeps the
        // flag alive until the work has stopped reading it.
        release = true;
        ASSERT_TRUE(wait_until([&] { return finished > 0; }));
    }
}

TEST_F(Progress, ErrorsAndReplaceQuestionsShowTheDialogAtOnce)
{
    const std::string source = write_file("new/name", "new");
    const std::string target = write_file("old/name", "old");
    std::atomic<KorvelVfsJobResponse> answer = KorvelVfsJobResponse(0);
    // The question blocks the work until it is answered, so the error always comes second, in the
    // order of the script's steps.
    start([&](KorvelVfsJob* job) {
        answer = korvel_vfs_job_ask_replace(job, path_of(source).get(), path_of(target).get());
        Error error;
        g_set_error_literal(error.out(), G_FILE_ERROR, G_FILE_ERROR_ACCES,
                            "Failed to open \"name\": Permission denied");
        korvel_vfs_job_error(job, error.get());
    });
    std::vector<std::string> seen;
    const DialogScript script({
        [&](GtkWindow* replace) {
            EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(dialog.get())));
            seen.push_back(gtk_window_get_title(replace));
            click(center_of(GTK_WIDGET(find_button(GTK_WIDGET(replace), "Skip"))));
        },
        [&](GtkWindow* error) {
            // The message is split at its colon and both parts get a full stop, which gives the
            // joined text expected below.
            seen.push_back(property_text(error, "text") + " " + property_text(error, "secondary-text"));
            press_keys("Escape");
        },
    });
    ASSERT_TRUE(wait_until([&] { return finished > 0; }));
    EXPECT_TRUE(script.done());
    // "Skip" declines this one file only; the job goes on, which is why its error is still shown.
    EXPECT_EQ(answer, KORVEL_VFS_JOB_RESPONSE_NO);
    EXPECT_THAT(seen, ElementsAre("Confirm to replace files", "Failed to open \"name\". Permission denied."));
}

TEST_F(Progress, ControlWClosesAnyDialogOfTheAbstractKind)
{
    const Ref<GtkWidget> window = sink(GTK_WIDGET(g_object_new(TEST_TYPE_DIALOG, nullptr)));
    int deleted = 0;
    std::vector<gint> seen;
    // Returning false leaves the event unhandled, so the usual closing of the dialog goes on and
    // can produce the response.
    const Connection delete_handler = connect_signal(window.get(), "delete-event", [&](GdkEvent*) {
        ++deleted;
        return false;
    });
    const Connection response_handler =
        connect_signal(window.get(), "response", [&](gint response) { seen.push_back(response); });
    show_and_focus(window.get());
    press_keys("ctrl+w");
    // Ctrl+W takes the same way as closing the window from outside: one delete-event, then the
    // matching response.
    EXPECT_EQ(deleted, 1);
    EXPECT_THAT(seen, ElementsAre(GTK_RESPONSE_DELETE_EVENT));
    // This window is a local that the fixture's destructor does not know of, so the test destroys
    // it itself.
    gtk_widget_destroy(window.get());
}
