// The text-style location selector: a path entry that shows the window's folder, goes to a typed folder on
// Enter, and a button with a drop-down menu of the shortcuts. Escape restores the folder's path. It keeps
// no selection and merges nothing into the window's menus. Main thread only.
//
// Properties: "current-directory", "selected-files", "ui-manager" (the last two always none).
// Signal "reset" (-> gboolean): the action bound to Escape.
#pragma once

#include "app/window/location/location_bar.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_LOCATION_ENTRY (korvel_location_entry_get_type())
DECLARE_TYPE(KorvelLocationEntry, korvel_location_entry, KORVEL, LOCATION_ENTRY)

struct KorvelLocationEntryClass {
    GtkHBoxClass parent;

    gboolean (*reset)(KorvelLocationEntry* entry);
};

// A floating widget.
GtkWidget* korvel_location_entry_new();
