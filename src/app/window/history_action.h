// An action whose tool item is a button with a drop-down menu, as for going back and forward. The menu is
// made anew each time it opens: the action emits "show-menu" with an empty menu for its owner to fill.
// Main thread only.
//
// Signal "show-menu" (GtkMenu* menu).
#pragma once

#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_HISTORY_ACTION (korvel_history_action_get_type())
DECLARE_TYPE(KorvelHistoryAction, korvel_history_action, KORVEL, HISTORY_ACTION)

Ref<GtkAction> korvel_history_action_new(const char* name, const char* label, const char* tooltip,
                                         const char* stock_id);
