/*
 * Starts child programs with their output going to numbered log files, and tracks how they end.
 * running() polls without blocking and stores the exit status once the child is reaped; wait() and
 * stop() build on it. run_command() ties these together for a program that runs to its end.
 */
#include "support/process.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/text.h"
#include "support/files.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/wait.h>

// A test that crashes must not leave an X server behind.
static void end_with_parent(gpointer)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

Process::Process(const std::vector<std::string>& argv, const std::string& folder)
{
    static int count = 0;
    // The first process writes logs/1.out and logs/1.err, the second logs/2.out, and so on.
    log_prefix_ = join_path(make_folder(scratch_path("logs")), std::to_string(++count));
    const Fd output = Fd::open((log_prefix_ + ".out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const Fd errors = Fd::open((log_prefix_ + ".err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    Error error;
    // The child must not be reaped by GLib, because running() and stop() collect its status with
    // waitpid().
    if (!g_spawn_async_with_fds(folder.empty() ? nullptr : folder.c_str(), borrow_strv(argv).data(), nullptr,
                                GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), end_with_parent,
                                nullptr, &pid_, -1, output.get(), errors.get(), error.out()))
        throw std::runtime_error(error.message());
}

Process::~Process()
{
    stop();
}

static int exit_status(int wait_status)
{
    // An exit code is passed on; death by SIGTERM, signal 15, gives 143.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

bool Process::running()
{
    int status = 0;
    // Once a status is stored the pid is not used again, as the system may have given it to
    // another process.
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = exit_status(status);
    return !status_;
}

int Process::wait()
{
    EXPECT_TRUE(wait_until([this] { return !running(); })) << "The program did not end. " << errors();
    // After a timeout this ends the program, so a status is normally there to return.
    stop();
    return status_.value_or(-1);
}

void Process::stop()
{
    int status = 0;
    if (running() && kill(pid_, SIGTERM) == 0 && waitpid(pid_, &status, 0) == pid_)
        status_ = exit_status(status);
}

std::string Process::output() const
{
    return read_file(log_prefix_ + ".out");
}

std::string Process::errors() const
{
    return read_file(log_prefix_ + ".err");
}

Outcome run_command(const std::vector<std::string>& argv, const std::string& folder)
{
    Process process(argv, folder);
    const int status = process.wait();
    return {status, process.output(), process.errors()};
}

long process_status_kib(pid_t pid, const std::string& field)
{
    // Each line is "Name:\tvalue kB"; the line break in front keeps "VmRSS" from matching inside another
    // name.
    const std::string text =
        "\n" + read_regular_file(strprintf("/proc/%d/status", int(pid)).c_str()).value_or("");
    const std::string label = "\n" + field + ":";
    const size_t at = text.find(label);
    // For "VmRSS:\t  2048 kB" the conversion skips the blanks, stops before the unit and gives
    // 2048.
    return at == std::string::npos ? 0 : std::atol(text.c_str() + at + label.size());
}
