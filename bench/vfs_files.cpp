// Listing large folders, the table of paths, path-list texts and the monitor's queue.

#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "vfs/files/monitor.h"
#include "vfs/files/path_list.h"
#include "vfs/files/scandir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

namespace {

// Measures the lower layer of the VFS: a fast directory listing against ls, and the cost per item
// of path tables, path-list parsing and monitor events as their number grows tenfold. The growth
// tests each define a seconds_for that prepares its input untimed and returns a best time, and
// per_item_growth turns two such times into one ratio. Each timed part also checks its result, so
// a call that does less than its share of the work fails the test.
class VfsFiles : public testing::Test {
protected:
    VfsFiles() { korvel_vfs_init(); }
    ~VfsFiles() override { korvel_vfs_shutdown(); }
};

// What ten times as many items may cost when each costs the same, with room for the caches' misses.
constexpr double linear_bound = 1.5;

// How much more each item costs at `large` items than at `small`.
double per_item_growth(const std::function<double(int)>& seconds_for, int small, int large)
{
    // Work that costs the same for each item gives 1. With 0.01 s for 10,000 items and 0.12 s for
    // 100,000 the result is 1.2, which is within linear_bound.
    return (seconds_for(large) / large) / (seconds_for(small) / small);
}

Ref<KorvelVfsPath> path_of(const std::string& text)
{
    return korvel_vfs_path_new(text.c_str(), nullptr);
}

} // namespace

TEST_F(VfsFiles, ListingAHundredThousandFiles)
{
    const std::string folder = make_large_folder(100000);
    const Ref<KorvelVfsPath> path = path_of(folder);
    size_t count = 0;
    const double fast =
        best_seconds([&] { count = korvel_vfs_listdir_sync_fast(path.get(), nullptr).size(); });
    // Checks the size that the last run left behind; the check itself is not timed.
    EXPECT_EQ(count, 100000u);
    const double ls = command_seconds({"ls", "-f", folder});
    report("fast listing of 100,000 files, against ls -f", fast / ls, 4);
}

TEST_F(VfsFiles, LookingUpPathsInATableOfAHundredThousand)
{
    const auto seconds_for = [](int count) {
        const Ref<KorvelVfsPath> folder = path_of(home_path("table"));
        // Owns the paths that the table below keeps as bare pointers, so it has to outlive every
        // run.
        KorvelVfsPathList paths;
        for (int index = 0; index < count; ++index)
            paths.push_back(korvel_vfs_path_relative(folder.get(), strprintf("IMG_%d.jpg", index).c_str()));
        // Lookups come with paths made anew below a folder parsed anew, as a listing makes them.
        const Ref<KorvelVfsPath> listed = path_of(home_path("table"));
        KorvelVfsPathList probes;
        for (int index = 0; index < count; ++index)
            probes.push_back(korvel_vfs_path_relative(listed.get(), strprintf("IMG_%d.jpg", index).c_str()));

        return best_seconds([&] {
            // The keys are pointers, and the probes are other objects than the paths put in. The
            // hash and the equality given here must therefore go by the path itself, or no probe
            // would be found. The table is new in each run, so filling and freeing it are part of
            // the time.
            std::unordered_map<KorvelVfsPath*, int, KorvelVfsPathHash, KorvelVfsPathEqual> table;
            for (const Ref<KorvelVfsPath>& path : paths)
                table.emplace(path.get(), 0);
            size_t found = 0;
            for (const Ref<KorvelVfsPath>& probe : probes)
                found += table.count(probe.get());
            EXPECT_EQ(found, size_t(count));
        });
    };
    report("path table: cost per path at 100,000 over that at 10,000",
           per_item_growth(seconds_for, 10000, 100000), linear_bound);
}

TEST_F(VfsFiles, ParsingPathListTexts)
{
    const auto seconds_for = [](int count) {
        std::string text;
        // Every line ends in a newline, the last one too. The size checked below must equal the
        // count, so the end of the text may not add an entry.
        for (int index = 0; index < count; ++index)
            text += home_path(strprintf("Documents/Chapter %d.odt\n", index));
        return best_seconds([&] {
            EXPECT_EQ(korvel_vfs_path_list_from_string(text.c_str(), nullptr).size(), size_t(count));
        });
    };
    report("path list text: cost per line at 100,000 over that at 10,000",
           per_item_growth(seconds_for, 10000, 100000), linear_bound);
}

TEST_F(VfsFiles, QueueingAndDeliveringMonitorEvents)
{
    const Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    const Ref<KorvelVfsPath> folder = path_of(home_path("watched"));
    // The callback gets the address of this counter, so the watch has to be removed before the
    // counter goes out of scope.
    size_t delivered = 0;
    KorvelVfsMonitorHandle* handle = korvel_vfs_monitor_add_directory(
        monitor.get(), folder.get(),
        [](KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent, KorvelVfsPath*, KorvelVfsPath*,
           gpointer count) { ++*static_cast<size_t*>(count); },
        &delivered);

    // Queueing and delivering are timed apart, without the wait for the delivery timer between them.
    const auto seconds_for = [&](int count) {
        KorvelVfsPathList files;
        for (int index = 0; index < count; ++index)
            files.push_back(korvel_vfs_path_relative(folder.get(), strprintf("copy %d", index).c_str()));
        // The best is kept by hand because a run here is the sum of two timed stretches with an
        // untimed pause between them, while best_seconds times one stretch.
        double best = G_MAXDOUBLE;
        for (int run = 0; run < 3; ++run) {
            // Set back before each run, since the wait below ends on an exact count and not on a
            // minimum.
            delivered = 0;
            const double queueing = seconds([&] {
                for (const Ref<KorvelVfsPath>& file : files)
                    korvel_vfs_monitor_feed(monitor.get(), KORVEL_VFS_MONITOR_EVENT_CREATED, file.get());
            });
            // Sleeps 20 ms without running the main loop, so the timer can come due while this
            // thread delivers nothing.
            g_usleep(20000);
            // The wait succeeds only if every fed event is delivered, and it would miss its mark
            // if events were merged or repeated.
            const double delivering =
                seconds([&] { EXPECT_TRUE(wait_until([&] { return delivered == size_t(count); })); });
            best = std::min(best, queueing + delivering);
        }
        return best;
    };
    report("monitor: cost per event at 100,000 over that at 10,000",
           per_item_growth(seconds_for, 10000, 100000), linear_bound);
    // The monitor's reference is still held here, and the handle must not be used after this.
    korvel_vfs_monitor_remove(monitor.get(), handle);
}
