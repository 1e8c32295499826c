// The file model in large folders: the table of files, listing and reloading a folder, and files that
// arrive and go one by one.

#include "app/core/model/folder.h"
#include "base/fd.h"
#include "base/signal.h"
#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "support/process.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "vfs/files/scandir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include <unistd.h>

namespace {

// Measures the file model on folders of up to 100,000 files, comparing times at two sizes or with
// ls, and the growth in resident memory with a fixed amount. Each test starts the VFS through the
// fixture, makes its folder on disk and opens it by way of path_of and open_folder. The reference
// to the opened folder is kept for as long as its files are measured. The last test also depends
// on the main loop, since it waits for changes on disk to show up in the open folder.
class ModelFiles : public testing::Test {
protected:
    ModelFiles() { korvel_vfs_init(); }
    ~ModelFiles() override { korvel_vfs_shutdown(); }
};

Ref<KorvelVfsPath> path_of(const std::string& text)
{
    return korvel_vfs_path_new(text.c_str(), nullptr);
}

// The path and the file are temporaries that last until the folder is returned, so the caller owns
// just the folder reference.
Ref<KorvelFolder> open_folder(const std::string& path)
{
    return korvel_folder_get_for_file(korvel_file_get_for_path(path_of(path).get(), nullptr).get());
}

double resident_mebibytes()
{
    // The status gives KiB, so 2048 becomes 2. The figure covers the whole process, which is why
    // callers use only the difference of two readings.
    return double(process_status_kib(getpid(), "VmRSS")) / 1024.0;
}

} // namespace

TEST_F(ModelFiles, LookingUpFilesInATableOfAHundredThousand)
{
    const std::string folder = make_large_folder(100000);
    const Ref<KorvelFolder> listed = open_folder(folder);
    const auto seconds_for = [&](int count) {
        // Probes come as a listing makes them: paths made anew, in the folder's order.
        KorvelVfsPathList probes;
        for (const Ref<KorvelVfsInfo>& info : korvel_vfs_listdir_sync_fast(path_of(folder).get(), nullptr)) {
            // A count of 10,000 takes the first 10,000 entries of the listing.
            if (probes.size() == size_t(count))
                break;
            probes.push_back(info->path);
        }
        return best_seconds([&] {
            size_t found = 0;
            for (const Ref<KorvelVfsPath>& probe : probes)
                found += korvel_file_cache_lookup(probe.get()) != nullptr;
            // Each probe has to find its file; a lookup that misses could take another time than
            // one that hits.
            EXPECT_EQ(found, probes.size());
        });
    };
    report("file table: cost per lookup of 100,000 over that of 10,000 files",
           (seconds_for(100000) / 100000) / (seconds_for(10000) / 10000), 1.5);
}

TEST_F(ModelFiles, ListingAFolderOfAHundredThousandFiles)
{
    const std::string path = make_large_folder(100000);
    const double ls = command_seconds({"ls", "-v", path});
    double growth = 0;
    const double listing = best_seconds([&] {
        // Read anew in each run, because memory from an earlier run may still belong to the
        // process. A later run may then grow less by reusing it, so the largest growth of the runs
        // is kept.
        const double before = resident_mebibytes();
        const Ref<KorvelFolder> folder = open_folder(path);
        EXPECT_EQ(korvel_folder_get_files(folder.get()).size(), 100000u);
        // The reading is taken while the folder is still referenced; the reference is dropped when
        // the lambda ends, which is still inside the timed run.
        growth = std::max(growth, resident_mebibytes() - before);
    });
    report("folder of 100,000 files from its path, against ls -v", listing / ls, 2);
    report("folder of 100,000 files: memory of its files and records", growth, 60, "MiB");
}

TEST_F(ModelFiles, ReloadingAFolder)
{
    const auto seconds_for = [](int count) {
        // Making and first opening the folder stay outside the timing, so that the runs measure
        // the reload alone.
        const Ref<KorvelFolder> folder = open_folder(make_large_folder(count));
        return best_seconds([&] { korvel_folder_reload(folder.get()); }, {}, 5);
    };
    // These are whole times, not times per file. Work of n log n gives 10 * 5 / 4 = 12.5 here,
    // which is below the bound of 15.
    report("folder reload: 100,000 files over 10,000", seconds_for(100000) / seconds_for(10000),
           n_log_n_bound);
}

// Files made and deleted by another program reach the folder through the kernel, one event each. The monitor
// delivers them together after a delay, so the time from the first announcement to the last is the work.
TEST_F(ModelFiles, FilesArrivingAndGoingOneByOne)
{
    const std::string path = make_large_folder(100000);
    const Ref<KorvelFolder> folder = open_folder(path);

    const auto seconds_for = [&](int count, bool arriving) {
        std::vector<std::string> names;
        for (int index = 0; index < count; ++index)
            names.push_back(join_path(path, strprintf("arrival %d-%d", count, index)));
        // Read before any file changes. For going files the negative count wraps when converted to
        // size_t and the sum wraps back, so 101,000 files less 1,000 gives 100,000.
        const size_t expected = korvel_folder_get_files(folder.get()).size() + (arriving ? count : -count);

        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> first;
        Clock::time_point last;
        // Declared after the two times its handler writes to, so it is destroyed before them.
        const Connection announced =
            connect_signal(folder.get(), arriving ? "files-added" : "files-removed", [&](GList*) {
                last = Clock::now();
                if (!first)
                    first = last;
            });
        for (const std::string& name : names) {
            if (arriving)
                EXPECT_TRUE(Fd::open(name.c_str(), O_WRONLY | O_CREAT, 0644));
            else
                EXPECT_EQ(unlink(name.c_str()), 0);
        }
        // The size must match exactly, so the wait ends only when every change has reached the
        // folder.
        EXPECT_TRUE(wait_until([&] { return korvel_folder_get_files(folder.get()).size() == expected; }));
        // Without any announcement the empty first time is replaced by the last one, and the
        // result is zero.
        return std::chrono::duration<double>(last - first.value_or(last)).count();
    };
    // The best of three rounds, each of which makes the files and then deletes them.
    const auto best_for = [&](int count) {
        // Starting from the largest double lets the first round replace both values.
        std::pair best{G_MAXDOUBLE, G_MAXDOUBLE};
        for (int round = 0; round < 3; ++round) {
            // Arriving has to come first, as the second call deletes the files of the same names.
            // Each round thus leaves the folder at its 100,000 files for the next.
            best.first = std::min(best.first, seconds_for(count, true));
            best.second = std::min(best.second, seconds_for(count, false));
        }
        return best;
    };
    const auto [few_arrive, few_go] = best_for(1000);
    const auto [many_arrive, many_go] = best_for(10000);
    report("in a folder of 100,000: 10,000 files arriving over 1,000", many_arrive / few_arrive,
           n_log_n_bound);
    report("in a folder of 100,000: 10,000 files going over 1,000", many_go / few_go, n_log_n_bound);
}
