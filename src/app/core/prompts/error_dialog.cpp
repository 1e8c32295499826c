#include "app/core/prompts/error_dialog.h"

#include "app/core/toolkit.h"
#include "base/text.h"

#include <gtk/gtk.h>

#include <cstdarg>

void korvel_dialogs_show_error(gpointer parent, const GError* error, const char* format, ...)
{
    g_return_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent));
    g_return_if_fail(format != NULL);

    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);

    va_list arguments;
    va_start(arguments, format);
    const std::string primary = take_string(g_strdup_vprintf(format, arguments));
    va_end(arguments);

    GtkWidget* dialog =
        gtk_message_dialog_new(toplevel, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s.", primary.c_str());
    if (!toplevel)
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    if (error)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", error->message);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}
