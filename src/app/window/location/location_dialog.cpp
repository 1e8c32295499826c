#include "app/window/location/location_dialog.h"

#include "app/core/prompts/abstract_dialog.h"
#include "app/core/toolkit.h"
#include "app/window/location/path_entry.h"
#include "base/i18n.h"
#include "widgets/binding.h"

struct KorvelLocationDialog {
    KorvelAbstractDialog parent;

    struct State {
        KorvelPathEntry* entry = nullptr;
    } state;
};

struct KorvelLocationDialogClass {
    KorvelAbstractDialogClass parent;
};

DEFINE_TYPE(KorvelLocationDialog, korvel_location_dialog, KORVEL_TYPE_ABSTRACT_DIALOG)

static gboolean is_set(const GValue* source, GValue* target, gpointer)
{
    g_value_set_boolean(target, g_value_get_object(source) != nullptr);
    return TRUE;
}

static void korvel_location_dialog_class_init(KorvelLocationDialogClass*) {}

static void korvel_location_dialog_init(KorvelLocationDialog* dialog)
{
    GtkDialog* gtk_dialog = GTK_DIALOG(dialog);
    GtkWidget* content = gtk_dialog_get_content_area(gtk_dialog);
    gtk_box_set_spacing(GTK_BOX(content), 2);
    gtk_container_set_border_width(GTK_CONTAINER(dialog), 5);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 350, -1);
    gtk_window_set_title(GTK_WINDOW(dialog), _("Open Location"));
    gtk_dialog_add_button(gtk_dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    GtkWidget* open = gtk_dialog_add_button(gtk_dialog, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(gtk_dialog, GTK_RESPONSE_ACCEPT);

    GtkWidget* box = gtk_hbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 5);
    gtk_box_pack_start(GTK_BOX(content), box, TRUE, TRUE, 0);
    gtk_widget_show(box);

    GtkWidget* label = gtk_label_new_with_mnemonic(_("_Location:"));
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, TRUE, 0);
    gtk_widget_show(label);

    GtkWidget* entry = korvel_path_entry_new();
    dialog->state.entry = KORVEL_PATH_ENTRY(entry);
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(box), entry, TRUE, TRUE, 0);
    gtk_widget_show(entry);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    korvel_gtk_label_set_a11y_relation(GTK_LABEL(label), entry);

    vek_binding_new_full(entry, "current-file", open, "sensitive", is_set, nullptr, nullptr);
}

GtkWidget* korvel_location_dialog_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_LOCATION_DIALOG, nullptr));
}

KorvelFile* korvel_location_dialog_get_selected_file(KorvelLocationDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_LOCATION_DIALOG(dialog), nullptr);
    return korvel_path_entry_get_current_file(dialog->state.entry);
}

void korvel_location_dialog_set_selected_file(KorvelLocationDialog* dialog, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_LOCATION_DIALOG(dialog));
    korvel_path_entry_set_current_file(dialog->state.entry, file);
}
