// The dialog's checks are reported as the application's own.
#undef G_LOG_DOMAIN
#define G_LOG_DOMAIN "Korvel"

#include "widgets/titled_dialog.h"

#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "widgets/compat.h"
#include "widgets/heading.h"

#include <gdk/gdkkeysyms.h>

#include <cstdarg>

DEFINE_TYPE(YolmTitledDialog, yolm_titled_dialog, GTK_TYPE_DIALOG)

// Closes the dialog as the window manager would, so that it answers with GTK_RESPONSE_DELETE_EVENT.
static void close_dialog(GtkDialog* dialog)
{
    GtkWidget* widget = GTK_WIDGET(dialog);
    // Until it is realized the dialog has no GdkWindow for the event to name, so the request is
    // dropped.
    if (!compat_gtk_widget_get_realized(widget))
        return;

    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free() releases the event's window, so the event needs a reference of its own;
    // otherwise the dialog's would be used up.
    event->any.window = GDK_WINDOW(g_object_ref(compat_gtk_widget_get_window(widget)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Handles all three notifications and copies everything each time, so it need not know which
// property changed.
static void copy_window_to_heading(YolmTitledDialog* dialog)
{
    GtkWindow* window = GTK_WINDOW(dialog);
    yolm_heading_set_icon(dialog->state.heading, gtk_window_get_icon(window));
    yolm_heading_set_icon_name(dialog->state.heading, gtk_window_get_icon_name(window));
    yolm_heading_set_title(dialog->state.heading, gtk_window_get_title(window));
}

static void yolm_titled_dialog_class_init(YolmTitledDialogClass* klass)
{
    // GTK already binds Escape to the "close" signal, so that key and the shortcut added below
    // both end up in close_dialog().
    GTK_DIALOG_CLASS(klass)->close = close_dialog;

    // GTK also looks up the binding sets of parent classes, so derived dialogs inherit the
    // shortcut.
    GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
    for (guint key : {GDK_w, GDK_W})
        gtk_binding_entry_add_signal(bindings, key, GDK_CONTROL_MASK, "close", 0);

    install_properties<YolmTitledDialog>(
        klass, {
                   property<yolm_titled_dialog_get_subtitle, yolm_titled_dialog_set_subtitle>(
                       g_param_spec_string("subtitle", "subtitle", "subtitle", nullptr, G_PARAM_READWRITE)),
               });
}

static void yolm_titled_dialog_init(YolmTitledDialog* dialog)
{
    // The heading goes above the dialog's own box, which is moved into a new one.
    GtkWidget* content = GTK_WIDGET(g_object_ref(GTK_DIALOG(dialog)->vbox));
    // Removing the box drops the container's reference; the one taken above keeps it alive until
    // it is packed again below.
    gtk_container_remove(GTK_CONTAINER(dialog), content);

    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(dialog), box);
    gtk_widget_show(box);

    dialog->state.heading = YOLM_HEADING(yolm_heading_new());
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(dialog->state.heading), FALSE, FALSE, 0);
    gtk_widget_show(GTK_WIDGET(dialog->state.heading));

    GtkWidget* separator = gtk_hseparator_new();
    gtk_box_pack_start(GTK_BOX(box), separator, FALSE, FALSE, 0);
    gtk_widget_show(separator);

    // The dialog's vbox field still points to this box, which also holds the action area, so code
    // that packs into it or adds buttons works as with a plain dialog. It takes all the spare
    // height, while the heading and separator keep theirs.
    gtk_box_pack_start(GTK_BOX(box), content, TRUE, TRUE, 0);
    g_object_unref(content);

    for (const char* signal : {"notify::icon", "notify::icon-name", "notify::title"})
        connect_object(dialog, signal, copy_window_to_heading, dialog);
    // The notifications cover later changes only, so the starting values are copied once. A title
    // given to g_object_new() is set after init and arrives through "notify::title".
    copy_window_to_heading(dialog);
}

GtkWidget* yolm_titled_dialog_new()
{
    return GTK_WIDGET(g_object_new(YOLM_TYPE_TITLED_DIALOG, nullptr));
}

GtkWidget* yolm_titled_dialog_new_with_buttons(const char* title, GtkWindow* parent, GtkDialogFlags flags,
                                               const char* first_button_text, ...)
{
    // GTK_DIALOG_NO_SEPARATOR is a negative flag for a positive property, hence the comparison
    // with 0 where the other two flags use != 0.
    GtkWidget* dialog = GTK_WIDGET(g_object_new(
        YOLM_TYPE_TITLED_DIALOG, "destroy-with-parent", (flags & GTK_DIALOG_DESTROY_WITH_PARENT) != 0,
        "has-separator", (flags & GTK_DIALOG_NO_SEPARATOR) == 0, "modal", (flags & GTK_DIALOG_MODAL) != 0,
        "title", title, nullptr));
    if (parent)
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);

    va_list arguments;
    va_start(arguments, first_button_text);
    // The loop step reads a text and the body its response id, in the order they were passed.
    // Given "A", 1, "B", 2, null it adds two buttons and stops; a null first text reads no further
    // arguments.
    for (const char* text = first_button_text; text; text = va_arg(arguments, const char*)) {
        const int response = va_arg(arguments, int);
        gtk_dialog_add_button(GTK_DIALOG(dialog), text, response);
    }
    va_end(arguments);
    return dialog;
}

const char* yolm_titled_dialog_get_subtitle(YolmTitledDialog* titled_dialog)
{
    g_return_val_if_fail(YOLM_IS_TITLED_DIALOG(titled_dialog), nullptr);
    // The pointer holds only until the subtitle is set again or the dialog goes away.
    return c_str_or_null(titled_dialog->state.subtitle);
}

void yolm_titled_dialog_set_subtitle(YolmTitledDialog* titled_dialog, const char* subtitle)
{
    g_return_if_fail(YOLM_IS_TITLED_DIALOG(titled_dialog));
    // Checked before anything changes, so text that is not valid UTF-8 leaves the old subtitle in
    // place.
    g_return_if_fail(subtitle == NULL || g_utf8_validate(subtitle, -1, NULL));

    titled_dialog->state.subtitle = optional_string(subtitle);
    yolm_heading_set_subtitle(titled_dialog->state.heading, subtitle);
    // The notification is sent even if the new text equals the old.
    g_object_notify(G_OBJECT(titled_dialog), "subtitle");
}
