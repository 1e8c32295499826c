// The interface of the window's location selectors, the path bar and the location entry: components that
// show the current folder and may take the keyboard focus when the user asks to type a location.
// Main thread only.
#pragma once

#include "app/core/model/component.h"

#define KORVEL_TYPE_LOCATION_BAR (korvel_location_bar_get_type())
DECLARE_TYPE(KorvelLocationBar, korvel_location_bar, KORVEL, LOCATION_BAR)

struct KorvelLocationBarInterface {
    GTypeInterface parent;

    gboolean (*accept_focus)(KorvelLocationBar* bar, const char* initial_text);
};

// Gives the bar the focus, with the text to start from or none. False when the bar takes no focus, and
// the window asks for the location otherwise.
bool korvel_location_bar_accept_focus(KorvelLocationBar* bar, const char* initial_text);
