// Starting a handler on files. Main thread.
#pragma once

#include "vfs/files/path_list.h"
#include "vfs/programs/handler.h"

#include <gdk/gdk.h>

#include <span>
#include <string>
#include <vector>

// Starts the handler once with all the paths when it takes several files or none is given, else once for
// each path, in the folder that holds it, up to the first failure. A null screen is the default one; a
// null environment the process's own.
bool korvel_vfs_mime_handler_exec_with_env(KorvelVfsMimeHandler* mime_handler, GdkScreen* screen,
                                           std::span<const Ref<KorvelVfsPath>> paths,
                                           const std::vector<std::string>* environment, GError** error);
bool korvel_vfs_mime_handler_exec(KorvelVfsMimeHandler* mime_handler, GdkScreen* screen,
                                  std::span<const Ref<KorvelVfsPath>> paths, GError** error);

// One start of the handler on the paths.
bool _korvel_vfs_mime_handler_exec_once(KorvelVfsMimeHandler* mime_handler, GdkScreen* screen,
                                        std::span<const Ref<KorvelVfsPath>> paths,
                                        const std::vector<std::string>* environment, GError** error);
