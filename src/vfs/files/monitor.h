// The one process-wide watch on files and folders: kernel events through inotify, and the changes that this
// process's own jobs make, fed in so that views follow them at once, even where the kernel says nothing.
//
// Changes are queued and handed to the callbacks on the main thread in batches: fed ones within 10 ms,
// kernel ones within 200 ms. Handles may be added and removed, and changes fed, on any thread; a callback
// runs without the monitor's lock, so it may do all of these itself.
#pragma once

#include "base/object.h"
#include "vfs/files/enums.h"
#include "vfs/files/path.h"

#define KORVEL_VFS_TYPE_MONITOR (korvel_vfs_monitor_get_type())
DECLARE_TYPE(KorvelVfsMonitor, korvel_vfs_monitor, KORVEL_VFS, MONITOR)

// One watch request. It belongs to the monitor and lives until it is removed.
struct KorvelVfsMonitorHandle;

// The paths are borrowed for the call. `event_path` is the handle's own path, or an entry of its folder.
using KorvelVfsMonitorCallback = void (*)(KorvelVfsMonitor* monitor, KorvelVfsMonitorHandle* handle,
                                          KorvelVfsMonitorEvent event, KorvelVfsPath* handle_path,
                                          KorvelVfsPath* event_path, gpointer user_data);

// The monitor that the file-system layer set up.
Ref<KorvelVfsMonitor> korvel_vfs_monitor_get_default();

// A directory handle also hears of the folder's entries: made, deleted, moved in or out, and written.
// None for the pseudo files below /proc/ and /dev/.
KorvelVfsMonitorHandle* korvel_vfs_monitor_add_fso(KorvelVfsMonitor* monitor, KorvelVfsPath* path,
                                                   KorvelVfsMonitorCallback callback, bool directory,
                                                   gpointer user_data);
KorvelVfsMonitorHandle* korvel_vfs_monitor_add_directory(KorvelVfsMonitor* monitor, KorvelVfsPath* path,
                                                         KorvelVfsMonitorCallback callback,
                                                         gpointer user_data);
KorvelVfsMonitorHandle* korvel_vfs_monitor_add_file(KorvelVfsMonitor* monitor, KorvelVfsPath* path,
                                                    KorvelVfsMonitorCallback callback, gpointer user_data);
// What is still queued for the handle is dropped. A null handle does nothing.
void korvel_vfs_monitor_remove(KorvelVfsMonitor* monitor, KorvelVfsMonitorHandle* handle);

// Tells the handles of `path`, and the directory handles of its folder, of a change that this process made.
void korvel_vfs_monitor_feed(KorvelVfsMonitor* monitor, KorvelVfsMonitorEvent event, KorvelVfsPath* path);

// Blocks until all that is queued has been delivered. For worker threads: the main thread delivers.
void korvel_vfs_monitor_wait(KorvelVfsMonitor* monitor);

KorvelVfsPath* korvel_vfs_monitor_handle_get_path(const KorvelVfsMonitorHandle* handle);

// Made and released by the file-system layer's set-up. Main thread.
void _korvel_vfs_monitor_init();
void _korvel_vfs_monitor_shutdown();
