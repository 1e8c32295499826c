// The back-and-forward list of one window. It follows the window's folder as a navigator, owns the actions
// "back" and "forward" with their drop-down menus of reachable folders, which it adds to the window's
// action group, and asks for a folder change through "change-directory". The lists have no length limit.
// Main thread only.
//
// Properties: "action-group" (GtkActionGroup) and "current-directory" (KorvelFile).
#pragma once

#include "app/core/model/navigator.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_HISTORY (korvel_history_get_type())
DECLARE_TYPE(KorvelHistory, korvel_history, KORVEL, HISTORY)

Ref<KorvelHistory> korvel_history_new();

// Borrowed; none while no group is set.
GtkActionGroup* korvel_history_get_action_group(KorvelHistory* history);
// Moves both actions from the old group, if any, to the new one.
void korvel_history_set_action_group(KorvelHistory* history, GtkActionGroup* action_group);
