// One extra action of an application's desktop file, such as "New Window": a handler of its own, which
// the application owns. Immutable; any thread may read it.
#pragma once

#include "vfs/programs/handler.h"

#define KORVEL_VFS_TYPE_MIME_ACTION (korvel_vfs_mime_action_get_type())
DECLARE_TYPE(KorvelVfsMimeAction, korvel_vfs_mime_action, KORVEL_VFS, MIME_ACTION)

// The command is taken as it is: no field code is added.
Ref<KorvelVfsMimeAction> _korvel_vfs_mime_action_new(const char* command, const char* name, const char* icon,
                                                     KorvelVfsMimeHandlerFlags flags);
