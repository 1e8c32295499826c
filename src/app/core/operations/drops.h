// What happens to files dropped on a target, shared by every place that accepts drops: the folder views,
// the path bar, the shortcuts pane and the folder tree. Which actions a target takes is the file's to say
// (korvel_file_accepts_drop). Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "app/core/operations/application.h"

#include <gtk/gtk.h>

// Asks with a menu what to do with a drop of the paths into the folder, offering the allowed ones of copy,
// move and link and the extensions' drop actions. Returns the chosen action, or 0 when cancelled.
GdkDragAction korvel_dnd_ask(GtkWidget* widget, KorvelFile* folder, const KorvelVfsPathList& paths,
                             guint32 time, GdkDragAction actions);

// Copies, moves or links the paths into a folder, or runs a program target with them. True when an
// operation started or the program ran.
bool korvel_dnd_perform(GtkWidget* widget, KorvelFile* file, const KorvelVfsPathList& paths,
                        GdkDragAction action, KorvelNewFilesClosure new_files);
