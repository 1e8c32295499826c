#include "app/dialogs/open_with/chooser_button.h"

#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "app/dialogs/open_with/chooser_dialog.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/signal.h"
#include "extensions/file_info.h"
#include "vfs/mime/applications.h"
#include "widgets/binding.h"
#include "widgets/compat.h"

#include <algorithm>
#include <string>

struct KorvelChooserButton {
    GtkHBox parent;

    struct State {
        Ref<KorvelVfsMimeDatabase> database;
        Ref<KorvelFile> file;
        Connection file_changed;
        GtkWidget* button = nullptr;
        GtkWidget* image = nullptr;
        GtkWidget* label = nullptr;
    } state;
};

struct KorvelChooserButtonClass {
    GtkHBoxClass parent;
};

DEFINE_TYPE(KorvelChooserButton, korvel_chooser_button, GTK_TYPE_HBOX)

static KorvelVfsMimeInfo* mime_info_of(KorvelChooserButton* chooser_button)
{
    return chooser_button->state.file ? korvel_file_get_mime_info(chooser_button->state.file.get()) : nullptr;
}

static void update(KorvelChooserButton* chooser_button)
{
    auto& state = chooser_button->state;
    KorvelVfsMimeInfo* mime_info = mime_info_of(chooser_button);
    const Ref<KorvelVfsMimeApplication> application =
        mime_info ? korvel_vfs_mime_database_get_default_application(state.database.get(), mime_info)
                  : nullptr;
    if (application) {
        auto* handler = KORVEL_VFS_MIME_HANDLER(application.get());
        GtkIconTheme* icon_theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(state.image));
        gtk_image_set_from_icon_name(GTK_IMAGE(state.image),
                                     korvel_vfs_mime_handler_lookup_icon_name(handler, icon_theme),
                                     GTK_ICON_SIZE_MENU);
        gtk_label_set_attributes(GTK_LABEL(state.label), nullptr);
        gtk_label_set_text(GTK_LABEL(state.label), korvel_vfs_mime_handler_get_name(handler));
    } else {
        gtk_image_clear(GTK_IMAGE(state.image));
        gtk_label_set_attributes(GTK_LABEL(state.label), korvel_pango_attr_list_italic());
        gtk_label_set_text(GTK_LABEL(state.label), _("No application selected"));
    }
    if (mime_info)
        korvel_gtk_widget_set_tooltip(
            state.button,
            _("The selected application is used to open this and other files of type "
              "\"%s\"."),
            korvel_vfs_mime_info_get_comment(mime_info));
}

void korvel_chooser_button_set_file(KorvelChooserButton* chooser_button, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_CHOOSER_BUTTON(chooser_button));
    g_return_if_fail(file == NULL || KORVEL_IS_FILE(file));
    auto& state = chooser_button->state;
    if (state.file == file)
        return;
    state.file_changed.disconnect();
    state.file = retain(file);
    if (file)
        state.file_changed = connect_signal(file, "changed", update, chooser_button);
    update(chooser_button);
    g_object_notify(G_OBJECT(chooser_button), "file");
}

KorvelFile* korvel_chooser_button_get_file(KorvelChooserButton* chooser_button)
{
    g_return_val_if_fail(KORVEL_IS_CHOOSER_BUTTON(chooser_button), nullptr);
    return chooser_button->state.file.get();
}

GtkWidget* korvel_chooser_button_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_CHOOSER_BUTTON, nullptr));
}

static void run_chooser_dialog(KorvelChooserButton* chooser_button)
{
    GtkWidget* dialog = korvel_chooser_dialog_new();
    vek_binding_new(chooser_button, "file", dialog, "file");
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(chooser_button));
    if (gtk_widget_is_toplevel(toplevel))
        gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(toplevel));
    gtk_window_set_modal(GTK_WINDOW(dialog), true);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

static void set_default(KorvelChooserButton* chooser_button, KorvelVfsMimeApplication* application)
{
    const Ref<KorvelFile> file = chooser_button->state.file;
    KorvelVfsMimeInfo* mime_info = mime_info_of(chooser_button);
    if (!mime_info)
        return;
    Error error;
    if (korvel_vfs_mime_database_set_default_application(chooser_button->state.database.get(), mime_info,
                                                         application, error.out())) {
        korvelx_file_info_changed(KORVELX_FILE_INFO(file.get()));
        return;
    }
    korvel_dialogs_show_error(chooser_button, error.get(), _("Failed to set default application for \"%s\""),
                              korvel_file_get_display_name(file.get()));
}

static void on_application_chosen(KorvelChooserButton* chooser_button, GtkMenuItem* item)
{
    set_default(chooser_button,
                KORVEL_VFS_MIME_APPLICATION(g_object_get_data(G_OBJECT(item), "korvel-application")));
}

static GtkWidget* application_item(KorvelChooserButton* chooser_button,
                                   const Ref<KorvelVfsMimeApplication>& application)
{
    auto* handler = KORVEL_VFS_MIME_HANDLER(application.get());
    GtkWidget* item = gtk_image_menu_item_new_with_label(korvel_vfs_mime_handler_get_name(handler));
    GtkIconTheme* icon_theme =
        gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(chooser_button)));
    if (const char* icon = korvel_vfs_mime_handler_lookup_icon_name(handler, icon_theme))
        gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                      gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_MENU));
    g_object_set_data_full(G_OBJECT(item), "korvel-application", g_object_ref(application.get()),
                           g_object_unref);
    connect_object(item, "activate", on_application_chosen, chooser_button);
    return item;
}

// The menu's top left at the button's, raised to end level with the button where the monitor ends first.
static void position_menu(GtkMenu* menu, int* x, int* y, gboolean* push_in, gpointer data)
{
    GtkWidget* button = GTK_WIDGET(data);
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(button);
    gdk_window_get_origin(gtk_widget_get_window(button), x, y);
    *x += allocation.x;
    *y += allocation.y;
    GtkRequisition requisition;
    gtk_widget_size_request(GTK_WIDGET(menu), &requisition);
    GdkScreen* screen = gtk_widget_get_screen(button);
    GdkRectangle monitor;
    gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, *x, *y), &monitor);
    if (*y + requisition.height > monitor.y + monitor.height)
        *y += allocation.height - requisition.height;
    *push_in = true;
}

static void popup_menu(KorvelChooserButton* chooser_button)
{
    auto& state = chooser_button->state;
    KorvelVfsMimeInfo* mime_info = mime_info_of(chooser_button);
    const Ref<KorvelVfsMimeApplication> default_application =
        korvel_vfs_mime_database_get_default_application(state.database.get(), mime_info);
    if (!default_application) {
        run_chooser_dialog(chooser_button);
        return;
    }
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), application_item(chooser_button, default_application));
    for (const auto& application :
         korvel_vfs_mime_database_get_applications(state.database.get(), mime_info)) {
        if (!korvel_vfs_mime_application_equal(application.get(), default_application.get()))
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), application_item(chooser_button, application));
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
    GtkWidget* other = gtk_menu_item_new_with_mnemonic(_("_Other Application..."));
    connect_object(other, "activate", run_chooser_dialog, chooser_button);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), other);
    gtk_widget_show_all(menu);
    GtkRequisition requisition;
    gtk_widget_size_request(menu, &requisition);
    const int button_width = compat_gtk_widget_get_allocation(state.button).width;
    if (requisition.width < button_width)
        gtk_widget_set_size_request(menu, button_width, -1);
    korvel_gtk_menu_run(GTK_MENU(menu), state.button, position_menu, state.button, 0,
                        gtk_get_current_event_time());
}

static void on_pressed(KorvelChooserButton* chooser_button)
{
    if (!chooser_button->state.file)
        return;
    const Ref<KorvelChooserButton> held = retain(chooser_button);
    popup_menu(chooser_button);
    gtk_button_released(GTK_BUTTON(chooser_button->state.button));
}

static void korvel_chooser_button_dispose(GObject* object)
{
    auto& state = KORVEL_CHOOSER_BUTTON(object)->state;
    state.file_changed.disconnect();
    state.file.reset();
    G_OBJECT_CLASS(parent_class<KorvelChooserButton>)->dispose(object);
}

static void korvel_chooser_button_class_init(KorvelChooserButtonClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_chooser_button_dispose;
    install_properties<KorvelChooserButton>(
        klass, {property<korvel_chooser_button_get_file, korvel_chooser_button_set_file>(
                   g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
}

static void korvel_chooser_button_init(KorvelChooserButton* chooser_button)
{
    auto& state = chooser_button->state;
    state.database = korvel_vfs_mime_database_get_default();

    state.button = gtk_button_new();
    connect_object(state.button, "pressed", on_pressed, chooser_button);
    gtk_box_pack_start(GTK_BOX(chooser_button), state.button, true, true, 0);

    GtkWidget* row = gtk_hbox_new(false, 4);
    gtk_container_add(GTK_CONTAINER(state.button), row);
    state.image = gtk_image_new();
    gtk_box_pack_start(GTK_BOX(row), state.image, false, false, 0);
    state.label = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(state.label), 0.0, 0.0);
    gtk_box_pack_start(GTK_BOX(row), state.label, true, true, 0);
    GtkWidget* separator = gtk_vseparator_new();
    gtk_widget_set_size_request(separator, -1, 16);
    gtk_box_pack_start(GTK_BOX(row), separator, false, false, 0);
    gtk_box_pack_start(GTK_BOX(row), gtk_arrow_new(GTK_ARROW_DOWN, GTK_SHADOW_NONE), false, false, 0);
    gtk_widget_show_all(state.button);
    update(chooser_button);
}
