#include "app/core/prompts/abstract_dialog.h"

#include <gdk/gdkkeysyms.h>

DEFINE_ABSTRACT_TYPE(KorvelAbstractDialog, korvel_abstract_dialog, GTK_TYPE_DIALOG)

// As if the window manager's close button had been pressed: whoever listens for "delete-event" hears of it.
static void close_dialog(GtkDialog* dialog)
{
    GtkWidget* widget = GTK_WIDGET(dialog);
    if (!gtk_widget_get_realized(widget))
        return;
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->any.send_event = true;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

static void korvel_abstract_dialog_class_init(KorvelAbstractDialogClass* klass)
{
    GTK_DIALOG_CLASS(klass)->close = close_dialog;
    GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
    for (const guint key : {GDK_w, GDK_W})
        gtk_binding_entry_add_signal(bindings, key, GDK_CONTROL_MASK, "close", 0);
}

static void korvel_abstract_dialog_init(KorvelAbstractDialog*) {}
