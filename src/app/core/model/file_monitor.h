// The process-wide broadcaster of changes to files: every "changed" of a KorvelFile and every destruction
// of one is announced here, so that views and models follow all files with one handler each. While it is
// frozen, changes are held back and then announced as one batch: the thumbnail generator freezes it while
// it applies its results. Main thread only.
//
// Signals, whose lists are GLists of borrowed files:
//     "file-changed"    (KorvelFile* file)    one file changed; not emitted for changes held back
//     "files-changed"   (GList* files)        one or more files changed
//     "file-destroyed"  (KorvelFile* file)    the file is going away
#pragma once

#include "base/object.h"
#include "base/ref.h"

#include <glib-object.h>

struct KorvelFile;

#define KORVEL_TYPE_FILE_MONITOR (korvel_file_monitor_get_type())
DECLARE_TYPE(KorvelFileMonitor, korvel_file_monitor, KORVEL, FILE_MONITOR)

// The shared monitor, made on first use and destroyed when the last reference goes.
Ref<KorvelFileMonitor> korvel_file_monitor_get_default();

// These do nothing while no monitor exists.
void korvel_file_monitor_file_changed(KorvelFile* file);
void korvel_file_monitor_files_changed(const GList* files);
void korvel_file_monitor_file_destroyed(KorvelFile* file);

// Counted. The last thaw announces all that was held back in one "files-changed", the newest first, a file
// once for each change. Holds the monitor only for the call, so it matters while others hold it.
void korvel_file_monitor_set_frozen(bool frozen);
