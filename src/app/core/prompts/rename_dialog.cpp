#include "app/core/prompts/rename_dialog.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/text.h"
#include "base/weak_ref.h"

#include <gtk/gtk.h>

namespace {

constexpr int icon_size = 48;

} // namespace

// The file's icon as the views show it, a launcher's own icon or a thumbnail included, for the dialog's
// screen; or none.
static GtkWidget* file_image(GtkWidget* dialog, KorvelFile* file)
{
    const Ref<KorvelIconFactory> factory =
        korvel_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(dialog)));
    const Ref<GdkPixbuf> icon =
        korvel_icon_factory_load_file_icon(factory.get(), file, KORVEL_FILE_ICON_STATE_DEFAULT, icon_size);
    return icon ? gtk_image_new_from_pixbuf(icon.get()) : nullptr;
}

static std::optional<std::string> run_rename_dialog(gpointer parent, const char* name, KorvelFile* file,
                                                    glong selection)
{
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    const std::string title = strprintf(_("Rename \"%s\""), name);
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        title.c_str(), toplevel, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("_Rename"), GTK_RESPONSE_OK, nullptr);
    if (!toplevel)
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 300, -1);

    GtkWidget* table = gtk_table_new(2, 2, false);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_table_set_row_spacings(GTK_TABLE(table), 3);
    gtk_container_set_border_width(GTK_CONTAINER(table), 6);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), table, true, true, 0);

    if (GtkWidget* image = file ? file_image(dialog, file) : nullptr)
        gtk_table_attach(GTK_TABLE(table), image, 0, 1, 0, 2, GTK_FILL, GTK_FILL, 6, 6);
    GtkWidget* label = gtk_label_new(_("Enter the new name:"));
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_table_attach(GTK_TABLE(table), label, 1, 2, 0, 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL,
                     0, 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), name);
    gtk_entry_set_activates_default(GTK_ENTRY(entry), true);
    gtk_table_attach(GTK_TABLE(table), entry, 1, 2, 1, 2, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL,
                     0, 0);
    korvel_gtk_label_set_a11y_relation(GTK_LABEL(label), entry);
    gtk_widget_show_all(table);

    // The entry takes the focus either way; the toolkit would select all of it.
    gtk_widget_grab_focus(entry);
    if (selection > 0)
        gtk_editable_select_region(GTK_EDITABLE(entry), 0, gint(selection));
    else
        gtk_editable_set_position(GTK_EDITABLE(entry), -1);

    // The dialog goes with its parent, which may be destroyed while it runs.
    const Ref<GtkWidget> alive = retain(dialog);
    std::optional<std::string> result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        gtk_widget_hide(dialog);
        const char* text = gtk_entry_get_text(GTK_ENTRY(entry));
        if (!g_str_equal(text, name))
            result = text;
    }
    gtk_widget_destroy(dialog);
    return result;
}

std::optional<std::string> korvel_dialogs_show_rename_text(gpointer parent, const char* text)
{
    g_return_val_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent), std::nullopt);
    g_return_val_if_fail(text != NULL, std::nullopt);
    return run_rename_dialog(parent, text, nullptr, g_utf8_strlen(text, -1));
}

glong korvel_dialogs_rename_selection(const char* name, bool directory)
{
    g_return_val_if_fail(name != NULL, 0);
    const char* dot = directory ? nullptr : strrchr(name, '.');
    return dot && dot != name ? g_utf8_pointer_to_offset(name, dot) : 0;
}

bool korvel_dialogs_show_rename_file(gpointer parent, KorvelFile* file)
{
    g_return_val_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent), false);
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    // The dialog's loop may take the last other reference.
    const Ref<KorvelFile> alive = retain(file);
    // It may also destroy the parent, whose place the default screen then takes.
    const WeakRef<GObject> watched_parent(parent ? G_OBJECT(parent) : nullptr);
    const std::string old_name = korvel_file_get_display_name(file);
    const glong selection = korvel_dialogs_rename_selection(old_name.c_str(), korvel_file_is_directory(file));
    const std::optional<std::string> name = run_rename_dialog(parent, old_name.c_str(), file, selection);
    if (!name)
        return false;

    Error error;
    if (!korvel_file_rename(file, name->c_str(), error.out())) {
        korvel_dialogs_show_error(watched_parent.get(), error.get(), _("Failed to rename \"%s\""),
                                  old_name.c_str());
        return false;
    }
    return true;
}
