// The question whether a file that is copied or moved replaces one of the same name, with the size and the
// modification time of both. Main thread only; it runs a nested main loop.
#pragma once

#include "vfs/files/enums.h"
#include "vfs/files/info.h"

#include <glib.h>

// Shows the two records as they are given: `source_info` of the new file, `target_info` of the one that
// exists. Yes, yes to all, no, or cancel when the dialog is closed.
KorvelVfsJobResponse korvel_dialogs_show_job_ask_replace(gpointer parent, KorvelVfsInfo* source_info,
                                                         KorvelVfsInfo* target_info);
