#include "app/window/statusbar.h"

#include "base/property.h"

struct KorvelStatusbar {
    GtkStatusbar parent;

    struct State {
        guint context_id = 0;
    } state;
};

struct KorvelStatusbarClass {
    GtkStatusbarClass parent;
};

DEFINE_TYPE(KorvelStatusbar, korvel_statusbar, GTK_TYPE_STATUSBAR)

static void set_text(KorvelStatusbar* statusbar, std::optional<std::string> text)
{
    korvel_statusbar_set_text(statusbar, c_str_or_null(text));
}

static void korvel_statusbar_class_init(KorvelStatusbarClass* klass)
{
    install_properties<KorvelStatusbar>(klass, {property<nullptr, set_text>(g_param_spec_string(
                                                   "text", "text", "text", nullptr, G_PARAM_WRITABLE))});
}

static void korvel_statusbar_init(KorvelStatusbar* statusbar)
{
    statusbar->state.context_id = gtk_statusbar_get_context_id(GTK_STATUSBAR(statusbar), "Main text");
    gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(statusbar), TRUE);
}

GtkWidget* korvel_statusbar_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_STATUSBAR, nullptr));
}

void korvel_statusbar_set_text(KorvelStatusbar* statusbar, const char* text)
{
    g_return_if_fail(KORVEL_IS_STATUSBAR(statusbar));
    GtkStatusbar* bar = GTK_STATUSBAR(statusbar);
    gtk_statusbar_pop(bar, statusbar->state.context_id);
    if (text)
        gtk_statusbar_push(bar, statusbar->state.context_id, text);
}
