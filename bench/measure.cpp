/*
 * Times work on a steady clock, makes large folders to time it on, and prints each figure beside
 * its bound. The timings build on one another: a command is wrapped as work, the best of several
 * runs is taken, and each run is timed singly. A missed bound is only marked in the printed line
 * and fails no test.
 */
#include "measure.h"

#include "base/fd.h"
#include "base/text.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best_seconds(const std::function<void()>& work, const std::function<void()>& prepare, int runs)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        // An empty function counts as none, so callers may pass {}.
        if (prepare)
            prepare();
        best = std::min(best, seconds(work));
    }
    return best;
}

double command_seconds(const std::vector<std::string>& argv, const std::function<void()>& prepare)
{
    const auto run = [&] {
        // Stays -1 if the command cannot be started, so the check below fails then too.
        int status = -1;
        g_spawn_sync(nullptr, borrow_strv(argv).data(), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL), nullptr, nullptr, nullptr,
                     nullptr, &status, nullptr);
        EXPECT_EQ(status, 0) << argv[0];
    };
    return best_seconds(run, prepare);
}

std::string make_large_folder(int count)
{
    static constexpr const char* stems[] = {"Report ", "notes-", "IMG_", "track", "backup_", "Chapter "};
    static constexpr const char* suffixes[] = {".txt", ".c", ".html", ".pdf", ".mp3", ".tar.gz", ".odt"};

    const std::string folder = make_folder(home_path(strprintf("%d files", count)));
    for (int index = 0; index < count; ++index) {
        // Six stems and seven suffixes share no factor, so all 42 pairings occur before one
        // repeats.
        const std::string path = strprintf("%s/%s%d%s", folder.c_str(), stems[index % std::size(stems)],
                                           index, suffixes[index % std::size(suffixes)]);
        EXPECT_TRUE(Fd::open(path.c_str(), O_WRONLY | O_CREAT, 0644)) << path;
    }
    return folder;
}

void report(const std::string& figure, double measured, double bound, const char* unit)
{
    // A figure that is not a number is marked as missed too, since it compares false.
    std::printf("figure: %-68s %9.2f %9.2f %-4s%s\n", figure.c_str(), measured, bound, unit,
                measured <= bound ? "" : " MISSED");
}
