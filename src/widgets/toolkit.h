// Small conveniences on top of the toolkit. Main thread only.
#pragma once

#include "base/ref.h"

#include <gtk/gtk.h>

#define VEK_IS_OBJECT(object) GTK_IS_OBJECT(object)

// Claims a floating reference, or adds one.
template <typename T>
Ref<T> vek_gtk_object_ref_sink(T* object)
{
    g_return_val_if_fail(G_IS_OBJECT(object), nullptr);
    return sink(object);
}

// Destroys a GtkObject as soon as the main loop is back in control.
void vek_vek_object_destroy_later(gpointer object);

// Activates the member of the action's group that has this value; with no such member, none is active.
void vek_gtk_radio_action_set_current_value(GtkRadioAction* action, int value);

// Whether an absolute path is an image, or any other name an icon of the default theme. Warns when not.
bool vek_gtk_icon_is_loadable(const char* name);

// Tells a widget that it has gained or lost the focus, without moving the focus.
void vek_gtk_widget_send_focus_change(GtkWidget* widget, bool in);
