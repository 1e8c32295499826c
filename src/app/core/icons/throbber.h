// The small image in the menu bar that spins while the window's folder loads, and beside the size of a
// folder that is being counted. It shows the icon theme's "process-working" sprite of 16 by 16 pixel frames,
// and the program's own one where the theme has none: frame 0 rests, the others turn. Main thread only.
//
// Property "animated" (boolean): whether it turns.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_THROBBER (korvel_throbber_get_type())
DECLARE_TYPE(KorvelThrobber, korvel_throbber, KORVEL, THROBBER)

// A floating widget.
GtkWidget* korvel_throbber_new();
bool korvel_throbber_get_animated(KorvelThrobber* throbber);
void korvel_throbber_set_animated(KorvelThrobber* throbber, bool animated);
