// Running a file as the user asked by opening it: a launcher (a desktop entry file) starts its program or
// opens its link, and any other executable file is started with the selected files as its arguments.
// Main thread.
#pragma once

#include "vfs/files/info.h"

#include <gdk/gdk.h>

#include <span>

// Runs the file on `screen` (null: the default one) with `paths` as the files it is to open. The program
// starts in `working_directory` when given, else in the folder of the first path, else in the file's own.
// False with the error set when the file cannot be run or its program cannot be started.
bool korvel_vfs_info_execute(const KorvelVfsInfo* info, GdkScreen* screen,
                             std::span<const Ref<KorvelVfsPath>> paths, const char* working_directory,
                             GError** error);
