/*
 * Checks that file changes, whether seen by the kernel or fed in by the program, reach the right
 * monitor handles. The Monitor fixture starts the path and monitor code, and watch registers
 * handles whose callback, Listener::record, appends to one shared list. Delivery happens later, so
 * tests cause a change, wait with hears for an expected entry and then look at the list. The
 * fixture removes leftover handles before it shuts the monitor down.
 */
#include "vfs/files/monitor.h"

#include "base/text.h"
#include "support/files.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;

namespace {

struct Heard {
    KorvelVfsMonitorHandle* handle;
    KorvelVfsMonitorEvent event;
    std::string path;

    bool operator==(const Heard&) const = default;
};

// Used by the test library to print a failed comparison; the handle is left out.
std::ostream& operator<<(std::ostream& stream, const Heard& heard)
{
    return stream << heard.event << " " << heard.path;
}

// What the callbacks of a test's handles were told, in order.
struct Listener {
    std::vector<Heard> heard;

    // Static, so that it fits a plain callback; the listener comes back as the last argument given
    // to korvel_vfs_monitor_add_fso. The path is stored as text, so an entry does not depend on
    // event_path after the call.
    static void record(KorvelVfsMonitor*, KorvelVfsMonitorHandle* handle, KorvelVfsMonitorEvent event,
                       KorvelVfsPath*, KorvelVfsPath* event_path, gpointer self)
    {
        static_cast<Listener*>(self)->heard.push_back(
            {handle, event, korvel_vfs_path_dup_string(event_path)});
    }

    bool has(const Heard& expected) const { return std::ranges::find(heard, expected) != heard.end(); }
};

class Monitor : public testing::Test {
protected:
    Monitor()
    {
        _korvel_vfs_path_init();
        _korvel_vfs_monitor_init();
        monitor = korvel_vfs_monitor_get_default();
    }
    ~Monitor() override
    {
        for (KorvelVfsMonitorHandle* handle : handles)
            korvel_vfs_monitor_remove(monitor.get(), handle);
        // Members are destroyed after this body has run, so without the reset the reference would
        // be released only after both shutdowns. These run in the reverse order of the
        // constructor.
        monitor.reset();
        _korvel_vfs_monitor_shutdown();
        _korvel_vfs_path_shutdown();
    }

    KorvelVfsMonitorHandle* watch(const std::string& path, bool directory = true)
    {
        KorvelVfsMonitorHandle* handle =
            korvel_vfs_monitor_add_fso(monitor.get(), korvel_vfs_path_new(path.c_str(), nullptr).get(),
                                       Listener::record, directory, &listener);
        // A refused watch gives null, which must not get into the list that the destructor
        // removes.
        if (handle)
            handles.push_back(handle);
        return handle;
    }

    void unwatch(KorvelVfsMonitorHandle* handle)
    {
        korvel_vfs_monitor_remove(monitor.get(), handle);
        // Keeps the destructor from removing the handle a second time.
        std::erase(handles, handle);
    }

    void feed(KorvelVfsMonitorEvent event, const std::string& path)
    {
        korvel_vfs_monitor_feed(monitor.get(), event, korvel_vfs_path_new(path.c_str(), nullptr).get());
    }

    // Gives events time to arrive, while listener.has looks at the list just once. For a false
    // result to mean anything, has should follow a successful hears.
    bool hears(const Heard& expected)
    {
        return wait_until([&] { return listener.has(expected); });
    }

    Ref<KorvelVfsMonitor> monitor;
    Listener listener;
    std::vector<KorvelVfsMonitorHandle*> handles;
};

} // namespace

TEST_F(Monitor, TwoWatchersOfOneFolderBothHearAndTheSecondOutlivesTheFirst)
{
    const std::string folder = make_folder("watched");
    KorvelVfsMonitorHandle* first = watch(folder);
    KorvelVfsMonitorHandle* second = watch(folder);

    write_file("watched/a");
    EXPECT_TRUE(hears({first, KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/a"}));
    EXPECT_TRUE(hears({second, KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/a"}));

    unwatch(first);
    // The list is emptied so that entries from the first half cannot satisfy the checks on the
    // second.
    listener.heard.clear();
    write_file("watched/b");
    EXPECT_TRUE(hears({second, KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/b"}));
    EXPECT_FALSE(listener.has({first, KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/b"}));
}

TEST_F(Monitor, KernelEventsNameTheEntryThatChanged)
{
    const std::string folder = make_folder("watched");
    // Both files exist before the watch starts, so their creation is not among the events.
    write_file("watched/old", "x");
    write_file("watched/kept", "x");
    KorvelVfsMonitorHandle* handle = watch(folder);

    ASSERT_EQ(rename((folder + "/old").c_str(), (folder + "/new").c_str()), 0);
    write_file("watched/kept", "written again");
    ASSERT_EQ(unlink((folder + "/new").c_str()), 0);

    // The unlink comes last, so once it is heard the earlier events are in the list and need no
    // wait of their own. A rename arrives as DELETED for the old name and CREATED for the new one.
    EXPECT_TRUE(hears({handle, KORVEL_VFS_MONITOR_EVENT_DELETED, folder + "/new"}));
    EXPECT_TRUE(listener.has({handle, KORVEL_VFS_MONITOR_EVENT_DELETED, folder + "/old"}));
    EXPECT_TRUE(listener.has({handle, KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/new"}));
    EXPECT_TRUE(listener.has({handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, folder + "/kept"}));
    // A change to an entry must not be reported as a change of the folder itself.
    EXPECT_FALSE(listener.has({handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, folder}));
}

TEST_F(Monitor, NewTimesAndRightsSetFromOutsideAreChanges)
{
    const std::string folder = make_folder("watched");
    write_file("watched/dated", "x");
    write_file("watched/opened", "x");
    KorvelVfsMonitorHandle* handle = watch(folder);

    // Neither call below writes to a file: one sets its times, the other its mode, and both must
    // still count as CHANGED.
    const timespec times[] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/dated").c_str(), times, 0), 0);
    ASSERT_EQ(chmod((folder + "/opened").c_str(), 0755), 0);
    EXPECT_TRUE(hears({handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, folder + "/dated"}));
    EXPECT_TRUE(hears({handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, folder + "/opened"}));
}

TEST_F(Monitor, AFolderThatGoesTellsItsOwnHandlesAndTheOthersGoOn)
{
    const std::string gone = make_folder("gone");
    const std::string other = make_folder("other");
    KorvelVfsMonitorHandle* gone_handle = watch(gone);
    KorvelVfsMonitorHandle* other_handle = watch(other);
    KorvelVfsMonitorHandle* trash_handle = watch("trash:///");

    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_TRUE(hears({gone_handle, KORVEL_VFS_MONITOR_EVENT_DELETED, gone}));

    // The kernel has dropped the first watch, and the trash never had one: neither removal stops the rest.
    unwatch(gone_handle);
    unwatch(trash_handle);
    write_file("other/x");
    EXPECT_TRUE(hears({other_handle, KORVEL_VFS_MONITOR_EVENT_CREATED, other + "/x"}));
}

TEST_F(Monitor, FedChangesReachTheFileAndItsFolderInOrder)
{
    // The folder is not created here, so the events come from feed alone and the lists below can
    // be compared exactly.
    const std::string folder = home_path("fed");
    KorvelVfsMonitorHandle* folder_handle = watch(folder);
    KorvelVfsMonitorHandle* file_handle = watch(folder + "/x", false);
    // Not a directory handle, so its entries are none of its business.
    KorvelVfsMonitorHandle* plain_handle = watch(folder, false);

    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/x");
    // A repeat of the event just fed for the same path is delivered once. The CREATED after the
    // DELETED is no such repeat and must arrive, so four events on x become three.
    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/x");
    feed(KORVEL_VFS_MONITOR_EVENT_DELETED, folder + "/x");
    feed(KORVEL_VFS_MONITOR_EVENT_CREATED, folder + "/x");
    feed(KORVEL_VFS_MONITOR_EVENT_CHANGED, folder);
    ASSERT_TRUE(hears({plain_handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, folder}));
    // The wait ends as soon as plain_handle has heard the last event; this lets deliveries to the
    // other handles finish before the lists are compared.
    run_pending();

    // Picks out one handle's events, because the order between different handles is not checked.
    const auto events_of = [&](KorvelVfsMonitorHandle* handle) {
        std::vector<std::pair<KorvelVfsMonitorEvent, std::string>> events;
        for (const Heard& heard : listener.heard) {
            if (heard.handle == handle)
                events.emplace_back(heard.event, heard.path);
        }
        return events;
    };
    const std::string x = folder + "/x";
    EXPECT_THAT(events_of(file_handle), ElementsAre(std::pair(KORVEL_VFS_MONITOR_EVENT_CREATED, x),
                                                    std::pair(KORVEL_VFS_MONITOR_EVENT_DELETED, x),
                                                    std::pair(KORVEL_VFS_MONITOR_EVENT_CREATED, x)));
    EXPECT_THAT(events_of(folder_handle), ElementsAre(std::pair(KORVEL_VFS_MONITOR_EVENT_CREATED, x),
                                                      std::pair(KORVEL_VFS_MONITOR_EVENT_DELETED, x),
                                                      std::pair(KORVEL_VFS_MONITOR_EVENT_CREATED, x),
                                                      std::pair(KORVEL_VFS_MONITOR_EVENT_CHANGED, folder)));
    EXPECT_THAT(events_of(plain_handle), ElementsAre(std::pair(KORVEL_VFS_MONITOR_EVENT_CHANGED, folder)));
}

TEST_F(Monitor, PseudoFilesAreNotWatched)
{
    // watch returns null for these entries inside /proc and /dev, while /proc itself can be
    // watched.
    EXPECT_FALSE(watch("/proc/self"));
    EXPECT_FALSE(watch("/dev/null", false));
    EXPECT_TRUE(watch("/proc"));
}

TEST_F(Monitor, AnOverflowTellsEveryWatchedHandleThatItChanged)
{
    const std::string busy = make_folder("busy");
    const std::string quiet = make_folder("quiet");
    KorvelVfsMonitorHandle* busy_handle = watch(busy);
    KorvelVfsMonitorHandle* quiet_handle = watch(quiet);

    // The kernel queues no more than this by default, and the main loop reads nothing meanwhile.
    for (int index = 0; index < 17000; ++index)
        write_file(strprintf("busy/%d", index));
    // Once the queue is full, events are lost and nobody can tell which folders they were for. So
    // every handle is told that its own path changed, even that of quiet, where nothing was
    // written.
    EXPECT_TRUE(hears({busy_handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, busy}));
    EXPECT_TRUE(hears({quiet_handle, KORVEL_VFS_MONITOR_EVENT_CHANGED, quiet}));
}

TEST_F(Monitor, AWorkerWaitsUntilItsChangeWasDelivered)
{
    KorvelVfsMonitorHandle* handle = watch(home_path("job"));
    std::atomic<bool> done = false;
    std::atomic<size_t> heard_before_return = 0;
    // korvel_vfs_monitor_wait blocks the worker until the main thread has delivered the event, so
    // the main thread has to wait in wait_until and not in join. The count is taken before done is
    // set; a count of 0 would mean that the wait returned too early.
    std::thread worker([&] {
        feed(KORVEL_VFS_MONITOR_EVENT_CREATED, home_path("job/new"));
        korvel_vfs_monitor_wait(monitor.get());
        heard_before_return = listener.heard.size();
        done = true;
    });
    EXPECT_TRUE(wait_until([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(heard_before_return, 1u);
    EXPECT_THAT(listener.heard,
                ElementsAre(Heard{handle, KORVEL_VFS_MONITOR_EVENT_CREATED, home_path("job/new")}));
}
