// The "Permissions" page of the properties dialog: the owner of a file, and the group and access rights that
// the user may change, with a program's execute rights and the repair of a folder whose read and search
// rights disagree. Every change runs as a job; on a folder the user or the preference decides whether it
// reaches the contents too, and such a change shows a progress bar with a stop button. The page never edits
// the mode itself: it shows what the file reports after each change.
//
// Properties: "file" (KorvelFile, read-write), "mutable" (boolean, read-only: a file is shown and the user
// may change its mode). Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_PERMISSIONS_CHOOSER (korvel_permissions_chooser_get_type())
DECLARE_TYPE(KorvelPermissionsChooser, korvel_permissions_chooser, KORVEL, PERMISSIONS_CHOOSER)

GtkWidget* korvel_permissions_chooser_new();
// Borrowed; null when none is shown.
KorvelFile* korvel_permissions_chooser_get_file(KorvelPermissionsChooser* chooser);
void korvel_permissions_chooser_set_file(KorvelPermissionsChooser* chooser, KorvelFile* file);
bool korvel_permissions_chooser_get_mutable(KorvelPermissionsChooser* chooser);
