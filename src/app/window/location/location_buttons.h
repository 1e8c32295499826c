// The path bar: one toggle button per folder from the root down to the deepest folder visited, the current
// one pressed in. Going up keeps the deeper buttons; Alt+Down clicks the next deeper one. When the row does
// not fit, two sliders scroll it. Each button has a context menu of folder actions, merged into the
// window's UI manager while one is set. It keeps no selection and never takes the focus for typing.
// Main thread only.
//
// Properties: "current-directory", "selected-files" (always none), "ui-manager".
// Style property "spacing" (integer): the room between the buttons.
#pragma once

#include "app/window/location/location_bar.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_LOCATION_BUTTONS (korvel_location_buttons_get_type())
DECLARE_TYPE(KorvelLocationButtons, korvel_location_buttons, KORVEL, LOCATION_BUTTONS)

// A floating widget.
GtkWidget* korvel_location_buttons_new();
