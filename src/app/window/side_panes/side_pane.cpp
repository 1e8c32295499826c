/*
 * Registers the interface that the side panes implement and forwards its two calls to the
 * implementing class's function table. A class has to be both a widget and a component before it
 * can add the interface. A separate helper gives a pane's scrolled window its frame and scroll
 * bars.
 */
#include "app/window/side_panes/side_pane.h"

#include "base/object.h"

#include <gtk/gtk.h>

// Both a widget and a component, so the one-prerequisite helper does not fit.
GType korvel_side_pane_get_type()
{
    // The initializer of the static runs on the first call alone, so later calls get the same type
    // id back.
    static const GType type = [] {
        GTypeInfo info{.class_size = sizeof(KorvelSidePaneInterface)};
        info.class_init = [](gpointer iface, gpointer) {
            g_object_interface_install_property(
                iface,
                g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, G_PARAM_READWRITE));
        };
        const GType registered =
            g_type_register_static(G_TYPE_INTERFACE, "KorvelSidePane", &info, GTypeFlags());
        g_type_interface_add_prerequisite(registered, GTK_TYPE_WIDGET);
        g_type_interface_add_prerequisite(registered, KORVEL_TYPE_COMPONENT);
        return registered;
    }();
    return type;
}

static KorvelSidePaneInterface* implementation(KorvelSidePane* side_pane)
{
    return interface_of<KorvelSidePaneInterface>(side_pane, KORVEL_TYPE_SIDE_PANE);
}

bool korvel_side_pane_get_show_hidden(KorvelSidePane* side_pane)
{
    return implementation(side_pane)->get_show_hidden(side_pane);
}

void korvel_side_pane_set_show_hidden(KorvelSidePane* side_pane, bool show_hidden)
{
    implementation(side_pane)->set_show_hidden(side_pane, show_hidden);
}

void korvel_side_pane_set_up_scrolling(GtkScrolledWindow* window, GtkPolicyType horizontal)
{
    // A null adjustment makes GTK create a fresh one for the window.
    gtk_scrolled_window_set_hadjustment(window, nullptr);
    gtk_scrolled_window_set_vadjustment(window, nullptr);
    gtk_scrolled_window_set_shadow_type(window, GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(window, horizontal, GTK_POLICY_AUTOMATIC);
}
