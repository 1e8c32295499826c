// One button of the path bar: a folder's icon and name in a toggle button that cannot take the focus. It
// accepts drops (and opens its folder when a drag rests on it), can be dragged as the folder's URI, and
// asks for a context menu on a right click. It holds and watches its folder. Main thread only.
//
// Properties: "active" (boolean), "file" (KorvelFile).
// Signals: "clicked" (), "context-menu" (GdkEvent* press), "gone" () when the folder was destroyed.
#pragma once

#include "app/core/model/file.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_LOCATION_BUTTON (korvel_location_button_get_type())
DECLARE_TYPE(KorvelLocationButton, korvel_location_button, KORVEL, LOCATION_BUTTON)

// A floating widget.
GtkWidget* korvel_location_button_new();

bool korvel_location_button_get_active(KorvelLocationButton* button);
void korvel_location_button_set_active(KorvelLocationButton* button, bool active);
// Borrowed.
KorvelFile* korvel_location_button_get_file(KorvelLocationButton* button);
void korvel_location_button_set_file(KorvelLocationButton* button, KorvelFile* file);
