#include "vfs/files/monitor.h"

#include "base/fd.h"
#include "base/source.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/inotify.h>

struct KorvelVfsMonitorHandle {
    KorvelVfsMonitorCallback callback;
    gpointer user_data;
    Ref<KorvelVfsPath> path;
    bool directory;
    // The kernel's watch, -1 for none. Several handles of one file share one.
    int watch;
    guint id;
};

namespace {

using Handle = KorvelVfsMonitorHandle;

// Which path of a handle a change concerns: the handle's own (no name) or one of its folder's entries.
struct Subject {
    guint handle_id;
    std::optional<std::string> name;

    bool operator==(const Subject&) const = default;
};

struct SubjectHash {
    size_t operator()(const Subject& subject) const
    {
        const size_t name = subject.name ? std::hash<std::string>()(*subject.name) : 0;
        return name * 31 + subject.handle_id;
    }
};

struct Notification {
    Subject subject;
    KorvelVfsMonitorEvent event;
    guint64 serial;
};

struct Latest {
    KorvelVfsMonitorEvent event;
    guint64 serial;
};

// The table holds its keys, which outlive the handle that added them while other handles share the path.
using PathHandles =
    std::unordered_map<Ref<KorvelVfsPath>, std::vector<Handle*>, KorvelVfsPathHash, KorvelVfsPathEqual>;

constexpr guint fed_delay_ms = 10;
constexpr guint kernel_delay_ms = 200;
// A change of times, rights or owner counts as a modification: otherwise a date set or a mode changed by
// another program would stay unseen until the folder is read again.
constexpr uint32_t watched_events = IN_MOVE_SELF | IN_DELETE_SELF | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                    IN_MOVED_TO | IN_MODIFY | IN_ATTRIB;

} // namespace

struct KorvelVfsMonitor {
    GObject parent;

    struct State {
        std::mutex mutex;
        std::condition_variable delivered;

        std::unordered_map<Handle*, std::unique_ptr<Handle>> handles;
        std::unordered_map<guint, Handle*> by_id;
        // Each list in the order of adding; the newest is told first.
        PathHandles by_path;
        std::unordered_map<int, std::vector<Handle*>> by_watch;
        guint next_id = 1;

        // In the order of arrival. A change merges only with the latest pending one of its subject, so the
        // last word on a file is never lost or moved ahead of an earlier one.
        std::deque<Notification> queue;
        std::unordered_map<Subject, Latest, SubjectHash> latest;
        guint64 next_serial = 0;

        Source timer;
        bool timer_is_fast = false;
        // From the first change queued to the end of the run that delivers it.
        bool delivery_due = false;

        Fd inotify;
        Source inotify_watch;
    } state;
};

struct KorvelVfsMonitorClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelVfsMonitor, korvel_vfs_monitor, G_TYPE_OBJECT)

using Lock = std::unique_lock<std::mutex>;

static Ref<KorvelVfsMonitor> default_monitor;

static void read_kernel_events_locked(KorvelVfsMonitor* monitor);

static void close_backend_locked(KorvelVfsMonitor* monitor)
{
    auto& state = monitor->state;
    state.inotify_watch.cancel();
    state.inotify = Fd();
    state.by_watch.clear();
    for (auto& [handle, owned] : state.handles)
        handle->watch = -1;
}

static void korvel_vfs_monitor_class_init(KorvelVfsMonitorClass*) {}

static void korvel_vfs_monitor_init(KorvelVfsMonitor* monitor)
{
    auto& state = monitor->state;
    state.inotify = Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!state.inotify)
        return;
    state.inotify_watch = Source::readable(state.inotify.get(), [monitor] {
        const Lock lock(monitor->state.mutex);
        read_kernel_events_locked(monitor);
        return monitor->state.inotify_watch.pending();
    });
}

static void deliver(KorvelVfsMonitor* monitor);

static void schedule_locked(KorvelVfsMonitor* monitor, bool fed)
{
    auto& state = monitor->state;
    if (state.timer.pending() && (state.timer_is_fast || !fed))
        return;
    state.timer_is_fast = fed;
    state.delivery_due = true;
    state.timer = Source::timeout_once(fed ? fed_delay_ms : kernel_delay_ms, [monitor] { deliver(monitor); });
}

static void queue_locked(KorvelVfsMonitor* monitor, Subject subject, KorvelVfsMonitorEvent event, bool fed)
{
    auto& state = monitor->state;
    const auto [latest, added] = state.latest.try_emplace(subject, Latest{event, state.next_serial});
    if (!added) {
        if (latest->second.event == event)
            return;
        latest->second = {event, state.next_serial};
    }
    state.queue.push_back({std::move(subject), event, state.next_serial++});
    schedule_locked(monitor, fed);
}

static void queue_for_watch_locked(KorvelVfsMonitor* monitor, const inotify_event& event)
{
    auto& state = monitor->state;
    if (event.mask & IN_Q_OVERFLOW) {
        // What was lost is unknown, so everything watched may have changed.
        for (auto& [watch, handles] : state.by_watch) {
            for (Handle* handle : handles)
                queue_locked(monitor, {handle->id, std::nullopt}, KORVEL_VFS_MONITOR_EVENT_CHANGED, false);
        }
        return;
    }

    const auto found = state.by_watch.find(event.wd);
    if (found == state.by_watch.end())
        return;
    if (event.mask & IN_IGNORED) {
        // The kernel has dropped the watch and may give its number to the next one.
        for (Handle* handle : found->second)
            handle->watch = -1;
        state.by_watch.erase(found);
        return;
    }

    std::optional<std::string> name;
    if (event.len > 0 && event.name[0] != '\0')
        name = event.name;
    KorvelVfsMonitorEvent kind = KORVEL_VFS_MONITOR_EVENT_CHANGED;
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
        kind = KORVEL_VFS_MONITOR_EVENT_DELETED;
        name.reset();
    } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        kind = KORVEL_VFS_MONITOR_EVENT_CREATED;
    } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
        kind = KORVEL_VFS_MONITOR_EVENT_DELETED;
    }
    for (Handle* handle : found->second)
        queue_locked(monitor, {handle->id, name}, kind, false);
}

static void read_kernel_events_locked(KorvelVfsMonitor* monitor)
{
    auto& state = monitor->state;
    alignas(inotify_event) char buffer[16384];
    while (state.inotify) {
        const ssize_t count = read_some(state.inotify.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EAGAIN)
            return;
        if (count <= 0) {
            close_backend_locked(monitor);
            return;
        }
        for (ssize_t offset = 0; offset < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            queue_for_watch_locked(monitor, *event);
            offset += sizeof(inotify_event) + event->len;
        }
    }
}

static void deliver(KorvelVfsMonitor* monitor)
{
    const Ref<KorvelVfsMonitor> alive = retain(monitor);
    auto& state = monitor->state;
    Lock lock(state.mutex);
    while (!state.queue.empty()) {
        Notification notification = std::move(state.queue.front());
        state.queue.pop_front();
        const auto latest = state.latest.find(notification.subject);
        if (latest != state.latest.end() && latest->second.serial == notification.serial)
            state.latest.erase(latest);

        const auto found = state.by_id.find(notification.subject.handle_id);
        if (found == state.by_id.end())
            continue;
        Handle* handle = found->second;
        const KorvelVfsMonitorCallback callback = handle->callback;
        const gpointer user_data = handle->user_data;
        const Ref<KorvelVfsPath> handle_path = handle->path;
        const Ref<KorvelVfsPath> event_path =
            notification.subject.name
                ? korvel_vfs_path_relative(handle_path.get(), notification.subject.name->c_str())
                : handle_path;

        lock.unlock();
        callback(monitor, handle, notification.event, handle_path.get(), event_path.get(), user_data);
        lock.lock();
    }
    state.delivery_due = false;
    state.delivered.notify_all();
}

Ref<KorvelVfsMonitor> korvel_vfs_monitor_get_default()
{
    g_return_val_if_fail(default_monitor, nullptr);
    return default_monitor;
}

static bool is_pseudo_file(const std::string& local)
{
    return local.starts_with("/proc/") || local.starts_with("/dev/");
}

KorvelVfsMonitorHandle* korvel_vfs_monitor_add_fso(KorvelVfsMonitor* monitor, KorvelVfsPath* path,
                                                   KorvelVfsMonitorCallback callback, bool directory,
                                                   gpointer user_data)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MONITOR(monitor), nullptr);
    g_return_val_if_fail(callback != NULL, nullptr);
    g_return_val_if_fail(path != NULL, nullptr);

    const bool local = korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_FILE;
    const std::string form = korvel_vfs_path_dup_string(path);
    if (local && is_pseudo_file(form))
        return nullptr;

    auto& state = monitor->state;
    const Lock lock(state.mutex);
    auto owned =
        std::make_unique<Handle>(Handle{callback, user_data, retain(path), directory, -1, state.next_id++});
    Handle* handle = owned.get();
    if (local && state.inotify && form.size() <= KORVEL_VFS_PATH_MAX) {
        // A file that cannot be watched still hears of what this process does to it.
        handle->watch = inotify_add_watch(state.inotify.get(), form.c_str(), watched_events);
        if (handle->watch >= 0)
            state.by_watch[handle->watch].push_back(handle);
    }
    state.by_id.emplace(handle->id, handle);
    state.by_path[handle->path].push_back(handle);
    state.handles.emplace(handle, std::move(owned));
    return handle;
}

KorvelVfsMonitorHandle* korvel_vfs_monitor_add_directory(KorvelVfsMonitor* monitor, KorvelVfsPath* path,
                                                         KorvelVfsMonitorCallback callback,
                                                         gpointer user_data)
{
    return korvel_vfs_monitor_add_fso(monitor, path, callback, true, user_data);
}

KorvelVfsMonitorHandle* korvel_vfs_monitor_add_file(KorvelVfsMonitor* monitor, KorvelVfsPath* path,
                                                    KorvelVfsMonitorCallback callback, gpointer user_data)
{
    return korvel_vfs_monitor_add_fso(monitor, path, callback, false, user_data);
}

template <typename Map, typename Key>
static void remove_from(Map& map, const Key& key, Handle* handle)
{
    const auto found = map.find(key);
    if (found == map.end())
        return;
    std::erase(found->second, handle);
    if (found->second.empty())
        map.erase(found);
}

void korvel_vfs_monitor_remove(KorvelVfsMonitor* monitor, KorvelVfsMonitorHandle* handle)
{
    g_return_if_fail(KORVEL_VFS_IS_MONITOR(monitor));
    if (!handle)
        return;

    auto& state = monitor->state;
    const Lock lock(state.mutex);
    const auto owned = state.handles.find(handle);
    g_return_if_fail(owned != state.handles.end());

    if (handle->watch >= 0) {
        // Events that wait in the kernel still belong to the watch's other handles.
        read_kernel_events_locked(monitor);
    }
    if (handle->watch >= 0) {
        remove_from(state.by_watch, handle->watch, handle);
        // The kernel drops a watch by itself when its file goes; that is no failure.
        if (!state.by_watch.contains(handle->watch))
            inotify_rm_watch(state.inotify.get(), handle->watch);
    }
    remove_from(state.by_path, handle->path.get(), handle);
    state.by_id.erase(handle->id);
    state.handles.erase(owned);
}

void korvel_vfs_monitor_feed(KorvelVfsMonitor* monitor, KorvelVfsMonitorEvent event, KorvelVfsPath* path)
{
    g_return_if_fail(KORVEL_VFS_IS_MONITOR(monitor));
    g_return_if_fail(event == KORVEL_VFS_MONITOR_EVENT_CHANGED || event == KORVEL_VFS_MONITOR_EVENT_CREATED ||
                     event == KORVEL_VFS_MONITOR_EVENT_DELETED);
    g_return_if_fail(path != NULL);

    auto& state = monitor->state;
    const Lock lock(state.mutex);
    const auto tell = [&](KorvelVfsPath* watched, bool entries_only, std::optional<std::string> name) {
        const auto found = state.by_path.find(watched);
        if (found == state.by_path.end())
            return;
        for (auto handle = found->second.rbegin(); handle != found->second.rend(); ++handle) {
            if (!entries_only || (*handle)->directory)
                queue_locked(monitor, {(*handle)->id, name}, event, true);
        }
    };
    tell(path, false, std::nullopt);
    if (KorvelVfsPath* folder = korvel_vfs_path_get_parent(path))
        tell(folder, true, korvel_vfs_path_get_name(path));
}

void korvel_vfs_monitor_wait(KorvelVfsMonitor* monitor)
{
    g_return_if_fail(KORVEL_VFS_IS_MONITOR(monitor));
    auto& state = monitor->state;
    Lock lock(state.mutex);
    state.delivered.wait(lock, [&] { return !state.delivery_due; });
}

KorvelVfsPath* korvel_vfs_monitor_handle_get_path(const KorvelVfsMonitorHandle* handle)
{
    g_return_val_if_fail(handle != NULL, nullptr);
    return handle->path.get();
}

void _korvel_vfs_monitor_init()
{
    g_return_if_fail(!default_monitor);
    default_monitor = adopt(KORVEL_VFS_MONITOR(g_object_new(KORVEL_VFS_TYPE_MONITOR, nullptr)));
}

void _korvel_vfs_monitor_shutdown()
{
    default_monitor.reset();
}
