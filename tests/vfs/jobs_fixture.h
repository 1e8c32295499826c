// Running a job to its end from a test: its questions are answered as the test says, and all that the main
// thread heard of it is kept.
#pragma once

#include "base/fd.h"
#include "base/text.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/path_list.h"
#include "vfs/jobs/job.h"
#include "vfs_fixture.h"

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct Question {
    // "ask", or "replace" with the target's path as its text.
    std::string kind;
    std::string text;
};

class JobTest : public VfsTest {
protected:
    // Answers each question; by default the test fails and the job is cancelled.
    std::function<KorvelVfsJobResponse(const Question&)> answer = [](const Question& question) {
        ADD_FAILURE() << "unexpected question: " << question.text;
        return KORVEL_VFS_JOB_RESPONSE_CANCEL;
    };
    std::function<void(double)> on_percent;

    std::vector<Question> questions;
    std::vector<std::string> errors;
    std::vector<std::string> new_files;

    // Connects to the job, which has been launched, and runs the main loop until it has finished.
    [[nodiscard]] bool run(const Ref<KorvelVfsJob>& job)
    {
        if (!job)
            return false;
        ended = false;
        g_signal_connect_swapped(job.get(), "finished",
                                 G_CALLBACK(+[](JobTest* self) { self->ended = true; }), this);
        g_signal_connect_swapped(job.get(), "ask",
                                 G_CALLBACK(+[](JobTest* self, const char* message, KorvelVfsJobResponse) {
                                     return self->asked({"ask", message});
                                 }),
                                 this);
        g_signal_connect_swapped(
            job.get(), "ask-replace", G_CALLBACK(+[](JobTest* self, KorvelVfsInfo*, KorvelVfsInfo* target) {
                return self->asked({"replace", korvel_vfs_path_dup_string(target->path.get())});
            }),
            this);
        g_signal_connect_swapped(job.get(), "error", G_CALLBACK(+[](JobTest* self, const GError* error) {
                                     self->errors.push_back(error->message);
                                 }),
                                 this);
        g_signal_connect_swapped(job.get(), "new-files",
                                 G_CALLBACK(+[](JobTest* self, const KorvelVfsPathList* paths) {
                                     for (const Ref<KorvelVfsPath>& path : *paths)
                                         self->new_files.push_back(korvel_vfs_path_dup_uri(path.get()));
                                 }),
                                 this);
        g_signal_connect_swapped(job.get(), "percent", G_CALLBACK(+[](JobTest* self, double percent) {
                                     if (self->on_percent)
                                         self->on_percent(percent);
                                 }),
                                 this);
        return wait_until([&] { return ended; }, std::chrono::minutes(2));
    }

    static KorvelVfsPathList paths_of(std::initializer_list<std::string> texts)
    {
        KorvelVfsPathList paths;
        for (const std::string& text : texts)
            paths.push_back(path_of(text));
        return paths;
    }

private:
    KorvelVfsJobResponse asked(const Question& question)
    {
        questions.push_back(question);
        return answer(question);
    }

    bool ended = false;
};

// Folders below the folder, which must exist, deeper than any path can name: a scan of the tree fails below
// its top.
inline void make_too_deep(const std::string& folder)
{
    Fd at = Fd::open(home_path(folder).c_str(), O_RDONLY | O_DIRECTORY);
    for (int depth = 0; depth < 24 && at; ++depth) {
        const std::string name(200, char('a' + depth));
        ASSERT_EQ(mkdirat(at.get(), name.c_str(), 0755), 0) << depth;
        at = Fd::open(name.c_str(), O_RDONLY | O_DIRECTORY, 0, at.get());
    }
    ASSERT_TRUE(at);
}

// A socket, which no job can copy.
inline std::string make_socket(const std::string& path)
{
    const std::string absolute = home_path(path);
    sockaddr_un address{.sun_family = AF_UNIX};
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", absolute.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << absolute;
    close(fd);
    return absolute;
}
