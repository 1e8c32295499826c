// The Open, Open With, Send To and Execute actions for a window's selection. As a navigator and component
// the launcher follows the window's folder and selection and merges its items into the window's "File"
// menu and file context menu, rebuilding the applications, desktop actions and send-to targets whenever
// the selection changes. It also opens files on request: folders in the same window, in new windows or in
// new processes of the program, other files with their default applications, programs by running them.
//
// Properties: "current-directory", "selected-files", "ui-manager" and "widget" (GtkWidget), whose screen
// and toplevel the dialogs and new windows use. Main thread only.
#pragma once

#include "app/core/model/component.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_LAUNCHER (korvel_launcher_get_type())
DECLARE_TYPE(KorvelLauncher, korvel_launcher, KORVEL, LAUNCHER)

// With `open_folders_in_new_windows` a folder never replaces the window's own; `screen` (may be null)
// overrides the widget's for new windows and dialogs.
Ref<KorvelLauncher> korvel_launcher_new(bool open_folders_in_new_windows, GdkScreen* screen);

// Borrowed; null when none.
GtkWidget* korvel_launcher_get_widget(KorvelLauncher* launcher);
void korvel_launcher_set_widget(KorvelLauncher* launcher, GtkWidget* widget);

// Opens one file: a folder in this window when `same_window` allows it, else in a new one.
void korvel_launcher_open_file(KorvelLauncher* launcher, KorvelFile* file, bool same_window);
