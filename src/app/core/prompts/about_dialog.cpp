#include "app/core/prompts/about_dialog.h"

#include "app/core/toolkit.h"
#include "base/embedded.h"
#include "base/i18n.h"
#include "base/text.h"
#include "util/about.h"
#include "vfs/install/prefix.h"

#include <gtk/gtk.h>

#include <cstdarg>

// The installed logo, else the one that the program carries.
static Ref<GdkPixbuf> load_logo()
{
    const std::string file = join_path(extra_resource_get_install_dir(EXTRA_RESOURCE_DATADIR),
                                       "pixmaps/Bravolen/Bravolen-about-logo.png");
    if (Ref<GdkPixbuf> logo = adopt(gdk_pixbuf_new_from_file(file.c_str(), nullptr)))
        return logo;
    const std::string_view bytes = embedded_file("images/about-logo.png");
    const Ref<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
    const bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                                bytes.size(), nullptr);
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !loaded)
        return nullptr;
    return retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

void korvel_dialogs_show_about(gpointer parent, const char* program_name, const char* format, ...)
{
    g_return_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent));
    g_return_if_fail(program_name != NULL);
    g_return_if_fail(format != NULL);

    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    va_list arguments;
    va_start(arguments, format);
    const std::string comment = take_string(g_strdup_vprintf(format, arguments));
    va_end(arguments);

    GtkWidget* dialog = gtk_about_dialog_new();
    GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), true);
    if (toplevel)
        gtk_window_set_transient_for(GTK_WINDOW(dialog), toplevel);
    else
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    gtk_about_dialog_set_program_name(about, program_name);
    gtk_about_dialog_set_comments(about, comment.c_str());
    gtk_about_dialog_set_version(about, "1.0.2");
    gtk_about_dialog_set_license(about, yolm_get_license_text(YOLM_LICENSE_TEXT_GPL));
    gtk_about_dialog_set_logo(about, load_logo().get());
    // Untranslated, the message id would stand where the names belong.
    const char* credits = _("translator-credits");
    if (!g_str_equal(credits, "translator-credits"))
        gtk_about_dialog_set_translator_credits(about, credits);

    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}
