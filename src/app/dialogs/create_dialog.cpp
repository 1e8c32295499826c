#include "app/dialogs/create_dialog.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/weak_ref.h"

#include <cstring>

struct KorvelCreateDialog {
    KorvelAbstractDialog parent;

    struct State {
        GtkWidget* image = nullptr;
        GtkWidget* entry = nullptr;
        Ref<KorvelVfsMimeInfo> mime_info;
    } state;
};

struct KorvelCreateDialogClass {
    KorvelAbstractDialogClass parent;
};

DEFINE_TYPE(KorvelCreateDialog, korvel_create_dialog, KORVEL_TYPE_ABSTRACT_DIALOG)

namespace {

constexpr int icon_size = 48;

} // namespace

GtkWidget* korvel_create_dialog_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_CREATE_DIALOG, nullptr));
}

const char* korvel_create_dialog_get_filename(KorvelCreateDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_CREATE_DIALOG(dialog), nullptr);
    return gtk_entry_get_text(GTK_ENTRY(dialog->state.entry));
}

void korvel_create_dialog_set_filename(KorvelCreateDialog* dialog, const char* filename)
{
    g_return_if_fail(KORVEL_IS_CREATE_DIALOG(dialog));
    g_return_if_fail(filename != nullptr);
    GtkWidget* entry = dialog->state.entry;
    gtk_entry_set_text(GTK_ENTRY(entry), filename);
    if (const char* dot = strrchr(filename, '.')) {
        // Grabbing the focus selects the whole text; the stem alone is wanted.
        gtk_widget_grab_focus(entry);
        const glong end = dot != filename ? g_utf8_pointer_to_offset(filename, dot) : -1;
        gtk_editable_select_region(GTK_EDITABLE(entry), 0, gint(end));
    } else {
        gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    }
    g_object_notify(G_OBJECT(dialog), "filename");
}

KorvelVfsMimeInfo* korvel_create_dialog_get_mime_info(KorvelCreateDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_CREATE_DIALOG(dialog), nullptr);
    return dialog->state.mime_info.get();
}

static void update_image(KorvelCreateDialog* dialog)
{
    auto& state = dialog->state;
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(dialog)));
    const char* name =
        state.mime_info ? korvel_vfs_mime_info_lookup_icon_name(state.mime_info.get(), theme) : nullptr;
    const Ref<KorvelIconFactory> factory = korvel_icon_factory_get_for_icon_theme(theme);
    const Ref<GdkPixbuf> icon = name ? korvel_icon_factory_load_icon(factory.get(), name, icon_size,
                                                                     KORVEL_FILE_ICON_STATE_DEFAULT, false)
                                     : nullptr;
    gtk_image_set_from_pixbuf(GTK_IMAGE(state.image), icon.get());
    if (icon)
        gtk_widget_show(state.image);
    else
        gtk_widget_hide(state.image);
}

void korvel_create_dialog_set_mime_info(KorvelCreateDialog* dialog, KorvelVfsMimeInfo* mime_info)
{
    g_return_if_fail(KORVEL_IS_CREATE_DIALOG(dialog));
    dialog->state.mime_info = retain(mime_info);
    if (gtk_widget_get_realized(GTK_WIDGET(dialog)))
        update_image(dialog);
    g_object_notify(G_OBJECT(dialog), "mime-info");
}

// A name that the folder could hold.
static void text_changed(KorvelCreateDialog* dialog)
{
    const char* text = gtk_entry_get_text(GTK_ENTRY(dialog->state.entry));
    gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_OK, *text && !strchr(text, '/'));
}

static void realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelCreateDialog>)->realize(widget);
    update_image(KORVEL_CREATE_DIALOG(widget));
}

static void korvel_create_dialog_init(KorvelCreateDialog* dialog)
{
    auto& state = dialog->state;
    GtkDialog* base = GTK_DIALOG(dialog);
    gtk_dialog_add_buttons(base, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("C_reate"), GTK_RESPONSE_OK,
                           nullptr);
    gtk_dialog_set_default_response(base, GTK_RESPONSE_OK);
    gtk_dialog_set_response_sensitive(base, GTK_RESPONSE_OK, false);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 300, -1);

    GtkWidget* table = gtk_table_new(2, 2, false);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_table_set_row_spacings(GTK_TABLE(table), 3);
    gtk_container_set_border_width(GTK_CONTAINER(table), 6);
    gtk_box_pack_start(GTK_BOX(base->vbox), table, true, true, 0);

    state.image = gtk_image_new();
    gtk_misc_set_padding(GTK_MISC(state.image), 6, 6);
    gtk_table_attach(GTK_TABLE(table), state.image, 0, 1, 0, 2, GTK_FILL, GTK_FILL, 0, 0);
    GtkWidget* label = gtk_label_new(_("Enter the new name:"));
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_table_attach(GTK_TABLE(table), label, 1, 2, 0, 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL,
                     0, 0);
    state.entry = gtk_entry_new();
    gtk_entry_set_activates_default(GTK_ENTRY(state.entry), true);
    gtk_table_attach(GTK_TABLE(table), state.entry, 1, 2, 1, 2, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                     GTK_FILL, 0, 0);
    korvel_gtk_label_set_a11y_relation(GTK_LABEL(label), state.entry);
    g_signal_connect_swapped(state.entry, "changed", G_CALLBACK(text_changed), dialog);
    gtk_widget_show(label);
    gtk_widget_show(state.entry);
    gtk_widget_show(table);
}

static std::string get_filename(KorvelCreateDialog* dialog)
{
    return korvel_create_dialog_get_filename(dialog);
}

static void set_filename(KorvelCreateDialog* dialog, const std::string& filename)
{
    korvel_create_dialog_set_filename(dialog, filename.c_str());
}

static void korvel_create_dialog_class_init(KorvelCreateDialogClass* klass)
{
    GTK_WIDGET_CLASS(klass)->realize = realize;
    install_properties<KorvelCreateDialog>(
        klass, {
                   property<get_filename, set_filename>(
                       g_param_spec_string("filename", "filename", "filename", nullptr, G_PARAM_READWRITE)),
                   property<korvel_create_dialog_get_mime_info, korvel_create_dialog_set_mime_info>(
                       g_param_spec_boxed("mime-info", "mime-info", "mime-info", KORVEL_VFS_TYPE_MIME_INFO,
                                          G_PARAM_READWRITE)),
               });
}

std::optional<std::string> korvel_show_create_dialog(GtkWidget* parent, KorvelVfsMimeInfo* mime_info,
                                                     const char* filename, const char* title)
{
    g_return_val_if_fail(parent == nullptr || GTK_IS_WIDGET(parent), std::nullopt);
    g_return_val_if_fail(filename != nullptr, std::nullopt);
    GtkWidget* dialog = korvel_create_dialog_new();
    KorvelCreateDialog* create = KORVEL_CREATE_DIALOG(dialog);
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    gtk_window_set_modal(GTK_WINDOW(dialog), true);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), true);
    korvel_create_dialog_set_filename(create, filename);
    korvel_create_dialog_set_mime_info(create, mime_info);
    if (parent) {
        gtk_window_set_screen(GTK_WINDOW(dialog), gtk_widget_get_screen(parent));
        GtkWidget* toplevel = gtk_widget_get_toplevel(parent);
        if (GTK_IS_WINDOW(toplevel) && gtk_widget_is_toplevel(toplevel))
            gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(toplevel));
    }

    // The dialog goes with its parent, which may be destroyed while it runs.
    const Ref<GtkWidget> alive = retain(dialog);
    const WeakRef<GtkWidget> watched_parent(parent);
    std::optional<std::string> result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        const std::string text = korvel_create_dialog_get_filename(create);
        gtk_widget_hide(dialog);
        Error error;
        const Owned<char, g_free> local(
            g_filename_from_utf8(text.c_str(), -1, nullptr, nullptr, error.out()));
        if (local)
            result = local.get();
        else
            korvel_dialogs_show_error(watched_parent.get(), error.get(),
                                      _("Cannot convert filename \"%s\" to the local encoding"),
                                      text.c_str());
    }
    gtk_widget_destroy(dialog);
    return result;
}
