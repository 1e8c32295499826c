// The real program on an X server of its own: from its start until its window is drawn and it rests, its
// peak of memory, and what single commands cost in a large folder, each against a yardstick of the same
// run (ls -v on the folder, or an empty window of the toolkit).

#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The processor time that the process has used so far, in clock ticks.
long cpu_ticks(pid_t pid)
{
    std::ifstream stat(strprintf("/proc/%d/stat", pid));
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stol(field);
        if (index == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

double peak_mib(pid_t pid)
{
    return double(process_status_kib(pid, "VmHWM")) / 1024;
}

// How long the process was busy from `start` on: until the window of that title is on the screen and the
// process has then used no processor time for a while, the moment it last did.
double seconds_until_rest(pid_t pid, const std::string& title, Clock::time_point start)
{
    constexpr auto rest = std::chrono::milliseconds(700);
    ScreenWindow::find(title);
    long ticks = cpu_ticks(pid);
    Clock::time_point last_busy = Clock::now();
    while (Clock::now() - last_busy < rest) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (const long now = cpu_ticks(pid); now != ticks) {
            ticks = now;
            last_busy = Clock::now();
        }
    }
    return std::chrono::duration<double>(last_busy - start).count();
}

void write_settings(const std::string& view)
{
    write_file(".config/Korvel/korvelrc",
               "[Configuration]\nDefaultView=" + view + "\nLastView=" + view + "\n");
}

struct Measured {
    double seconds;
    double peak_mib;
};

// The program started on the folder, measured until it rests; `then` works it afterwards.
Measured run_program(const std::string& folder, const std::function<void(Program&)>& then = {})
{
    const auto start = Clock::now();
    Program program({folder});
    const std::string title = folder.substr(folder.rfind('/') + 1) + " - File Manager";
    Measured run{seconds_until_rest(program.pid(), title, start), peak_mib(program.pid())};
    if (then)
        then(program);
    ScreenWindow::find(title).close();
    program.wait();
    return run;
}

// The time from a key press until the program rests again.
double seconds_for_keys(Program& program, const std::string& title, const std::string& keys)
{
    ScreenWindow::find(title).focus();
    const auto start = Clock::now();
    press_keys(keys);
    return seconds_until_rest(program.pid(), title, start);
}

} // namespace

TEST(WindowBench, AHundredThousandFilesInEachView)
{
    const std::string large = make_large_folder(100000);
    const std::string small = make_large_folder(10000);
    const double ls = command_seconds({"ls", "-v", large});
    const struct {
        const char* type;
        const char* name;
        double bound;
    } views[] = {
        {"KorvelIconView", "icon view", 8},
        {"KorvelCompactView", "compact list", 8},
        {"KorvelDetailsView", "detailed list", 20},
    };
    for (const auto& [type, name, bound] : views) {
        write_settings(type);
        const Measured run = run_program(large);
        const Measured smaller = run_program(small);
        report(strprintf("%s of 100,000 files until drawn and idle, against ls -v", name), run.seconds / ls,
               bound);
        report(strprintf("%s of 100,000 files: peak memory", name), run.peak_mib, 130, "MiB");
        report(strprintf("%s: 100,000 files over 10,000", name), run.seconds / smaller.seconds, 12);
    }
}

// Both take a few hundredths of a second, about as long as the processor's ticks that tell when a process
// rests: each gets the best of several runs, and the memory is the highest peak.
TEST(WindowBench, AHundredFilesAgainstAnEmptyWindow)
{
    write_settings("KorvelIconView");
    const std::string folder = make_large_folder(100);
    constexpr int runs = 3;
    Measured best{std::numeric_limits<double>::max(), 0};
    double yardstick = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const Measured measured = run_program(folder);
        best = {std::min(best.seconds, measured.seconds), std::max(best.peak_mib, measured.peak_mib)};

        const auto start = Clock::now();
        Program empty({}, "", build_path("bench/empty_window"));
        yardstick = std::min(yardstick, seconds_until_rest(empty.pid(), "Empty", start));
        ScreenWindow::find("Empty").close();
        empty.wait();
    }
    report("window of 100 files until drawn and idle, against an empty window", best.seconds / yardstick, 5);
    report("window of 100 files: peak memory", best.peak_mib, 40, "MiB");
}

TEST(WindowBench, AWindowAtRestUsesNoProcessorTime)
{
    write_settings("KorvelIconView");
    run_program(make_large_folder(1000), [](Program& program) {
        const long before = cpu_ticks(program.pid());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double share = double(cpu_ticks(program.pid()) - before) / sysconf(_SC_CLK_TCK) / 5;
        report("a window at rest: processor time", share * 100, 1, "%");
    });
}

TEST(WindowBench, SelectingAllAndTypingALocationInALargeFolder)
{
    write_settings("KorvelIconView");
    const std::string large = make_large_folder(100000);
    const double ls = command_seconds({"ls", "-v", large});
    const std::string title = "100000 files - File Manager";
    run_program(large, [&](Program& program) {
        report("select all in 100,000 files, against ls -v", seconds_for_keys(program, title, "ctrl+a") / ls,
               2);
        seconds_for_keys(program, title, "ctrl+l");
        report("a key in the location entry of 100,000 files, against ls -v",
               seconds_for_keys(program, title, "R") / ls, 2);
    });
}
