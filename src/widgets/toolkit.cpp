/*
 * Independent helpers for GTK objects, radio actions, icons and focus events, which share no
 * state.
 */
#include "widgets/toolkit.h"

#include "base/list.h"
#include "base/property.h"
#include "base/source.h"
#include "widgets/icon_names.h"

void vek_vek_object_destroy_later(gpointer object)
{
    g_return_if_fail(VEK_IS_OBJECT(object));
    const Ref<GtkObject> doomed = vek_gtk_object_ref_sink(GTK_OBJECT(object));
    // The callback holds its own reference, so the object stays valid until the idle call has
    // destroyed it, even if others let go of it first.
    Source::idle_once([doomed] { gtk_object_destroy(doomed.get()); }, G_PRIORITY_HIGH).detach();
}

void vek_gtk_radio_action_set_current_value(GtkRadioAction* action, int value)
{
    g_return_if_fail(GTK_IS_RADIO_ACTION(action));

    const auto members = list_items<GtkToggleAction>(gtk_radio_action_get_group(action));
    for (GtkToggleAction* member : members) {
        if (get_property<int>(member, "value") == value)
            return gtk_toggle_action_set_active(member, TRUE);
    }
    for (GtkToggleAction* member : members)
        gtk_toggle_action_set_active(member, FALSE);
}

bool vek_gtk_icon_is_loadable(const char* name)
{
    g_return_val_if_fail(name != NULL, false);

    if (g_path_is_absolute(name)) {
        // The image is decoded merely to see whether that works, and dropped at once.
        if (adopt(gdk_pixbuf_new_from_file(name, nullptr)))
            return true;
        g_warning("Failed to load icon file %s", name);
    } else {
        if (vek_icon_theme_has_icon(nullptr, name))
            return true;
        g_warning("Failed to load theme icon %s", name);
    }
    return false;
}

void vek_gtk_widget_send_focus_change(GtkWidget* widget, bool in)
{
    // Focus handlers may destroy the widget, so it is held until the event has been delivered.
    const Ref<GtkWidget> keep_alive = retain(widget);
    const Owned<GdkEvent, gdk_event_free> event(gdk_event_new(GDK_FOCUS_CHANGE));
    // Freeing the event releases its window, so the event is given a reference of its own.
    event->focus_change.window = retain(gtk_widget_get_window(widget)).release();
    event->focus_change.in = in;
    gtk_widget_send_focus_change(widget, event.get());
}
