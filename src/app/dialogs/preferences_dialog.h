// The dialog in which the user edits the preferences, on the pages "Display", "Side Pane", "Behavior" and
// "Advanced". Every control is bound both ways to its setting, so a change takes effect, and is stored, at
// once; there is no apply step. The dialog holds a reference to the preferences, lives on its own and is
// destroyed by any answer but help. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_PREFERENCES_DIALOG (korvel_preferences_dialog_get_type())
DECLARE_TYPE(KorvelPreferencesDialog, korvel_preferences_dialog, KORVEL, PREFERENCES_DIALOG)

// A new dialog, unshown. With a parent it goes to the parent's screen, centred over the parent and kept on
// the parent's monitor.
GtkWidget* korvel_preferences_dialog_new(GtkWindow* parent);

// Where a dialog of `width` by `height` goes: centred over `parent`, then moved onto `monitor` where it
// would stand out of it. Where it is larger than the monitor, its top left corner stays on it.
GdkPoint korvel_preferences_dialog_place(const GdkRectangle& parent, int width, int height,
                                         const GdkRectangle& monitor);
