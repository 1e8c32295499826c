#include "app/core/model/view.h"

#include <gtk/gtk.h>

static void korvel_view_default_init(KorvelViewInterface* iface)
{
    const auto install = [iface](GParamSpec* spec) { g_object_interface_install_property(iface, spec); };
    install(g_param_spec_boolean("loading", "loading", "loading", false, G_PARAM_READABLE));
    install(
        g_param_spec_string("statusbar-text", "statusbar-text", "statusbar-text", nullptr, G_PARAM_READABLE));
    install(g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", false, G_PARAM_READWRITE));
    install(g_param_spec_enum("zoom-level", "zoom-level", "zoom-level", KORVEL_TYPE_ZOOM_LEVEL,
                              KORVEL_ZOOM_LEVEL_NORMAL, G_PARAM_READWRITE));
    install(g_param_spec_int("view-flags", "view-flags", "view-flags", 0, 16,
                             KORVEL_VIEW_SHOW_ICON | KORVEL_VIEW_SHOW_NAME, G_PARAM_READWRITE));
}

// A view is both a widget and a component, which the interface macro cannot say.
GType korvel_view_get_type()
{
    static const GType type = [] {
        GTypeInfo info{.class_size = sizeof(KorvelViewInterface)};
        info.class_init = [](gpointer iface, gpointer) {
            korvel_view_default_init(static_cast<KorvelViewInterface*>(iface));
        };
        const GType registered = g_type_register_static(G_TYPE_INTERFACE, "KorvelView", &info, GTypeFlags());
        g_type_interface_add_prerequisite(registered, GTK_TYPE_WIDGET);
        g_type_interface_add_prerequisite(registered, KORVEL_TYPE_COMPONENT);
        return registered;
    }();
    return type;
}

static KorvelViewInterface* implementation(KorvelView* view)
{
    return interface_of<KorvelViewInterface>(view, KORVEL_TYPE_VIEW);
}

bool korvel_view_get_loading(KorvelView* view)
{
    return implementation(view)->get_loading(view);
}

const char* korvel_view_get_statusbar_text(KorvelView* view)
{
    return implementation(view)->get_statusbar_text(view);
}

bool korvel_view_get_show_hidden(KorvelView* view)
{
    return implementation(view)->get_show_hidden(view);
}

void korvel_view_set_show_hidden(KorvelView* view, bool show_hidden)
{
    implementation(view)->set_show_hidden(view, show_hidden);
}

KorvelZoomLevel korvel_view_get_zoom_level(KorvelView* view)
{
    return implementation(view)->get_zoom_level(view);
}

void korvel_view_set_zoom_level(KorvelView* view, KorvelZoomLevel zoom_level)
{
    implementation(view)->set_zoom_level(view, zoom_level);
}

void korvel_view_reset_zoom_level(KorvelView* view)
{
    implementation(view)->reset_zoom_level(view);
}

void korvel_view_reload(KorvelView* view)
{
    implementation(view)->reload(view);
}

bool korvel_view_get_visible_range(KorvelView* view, Ref<KorvelFile>* first, Ref<KorvelFile>* last)
{
    return implementation(view)->get_visible_range(view, first, last);
}

void korvel_view_scroll_to_file(KorvelView* view, KorvelFile* file, bool select, bool use_align,
                                float row_align, float col_align)
{
    implementation(view)->scroll_to_file(view, file, select, use_align, row_align, col_align);
}
