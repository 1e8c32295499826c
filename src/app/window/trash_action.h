// The window's action "open-trash", whose icon tells whether the trash holds anything. It watches the trash
// folder for as long as it lives; what activating it does is up to the window. Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_TRASH_ACTION (korvel_trash_action_get_type())
DECLARE_TYPE(KorvelTrashAction, korvel_trash_action, KORVEL, TRASH_ACTION)

Ref<GtkAction> korvel_trash_action_new();
