#include "app/dialogs/properties/properties_dialog.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/model/preferences.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/help.h"
#include "app/core/toolkit.h"
#include "app/dialogs/open_with/chooser_button.h"
#include "app/dialogs/properties/emblem_chooser.h"
#include "app/dialogs/properties/permissions_chooser.h"
#include "app/dialogs/properties/size_label.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "extensions/property_page.h"
#include "extensions/provider_factory.h"
#include "vfs/files/utils.h"
#include "widgets/binding.h"
#include "widgets/icon_chooser_dialog.h"

#include <gdk/gdkkeysyms.h>

#include <cstring>
#include <vector>

struct KorvelPropertiesDialog {
    KorvelAbstractDialog parent;

    struct State {
        Ref<KorvelPreferences> preferences;
        Connection date_style_changed;
        Ref<KorvelxProviderFactory> provider_factory;
        Ref<KorvelVfsVolumeManager> volume_manager;
        std::vector<Ref<KorvelxPropertyPage>> pages;

        Ref<KorvelFile> file;
        Connection file_changed;
        Connection file_destroyed;

        GtkWidget* notebook = nullptr;
        GtkWidget* icon_box = nullptr;
        GtkWidget* icon_button = nullptr;
        Ref<GtkWidget> icon_image;
        GtkWidget* name_entry = nullptr;
        GtkWidget* kind_box = nullptr;
        GtkWidget* kind_label = nullptr;
        GtkWidget* open_with_button = nullptr;
        GtkWidget* link_label = nullptr;
        GtkWidget* origin_label = nullptr;
        GtkWidget* deleted_label = nullptr;
        GtkWidget* modified_label = nullptr;
        GtkWidget* accessed_label = nullptr;
        GtkWidget* volume_box = nullptr;
        GtkWidget* volume_image = nullptr;
        GtkWidget* volume_label = nullptr;
        GtkWidget* free_space_label = nullptr;
        GtkWidget* permissions_chooser = nullptr;

        Source rename_idle;
    } state;
};

struct KorvelPropertiesDialogClass {
    KorvelAbstractDialogClass parent;

    gboolean (*reload)(KorvelPropertiesDialog* dialog);
};

DEFINE_TYPE(KorvelPropertiesDialog, korvel_properties_dialog, KORVEL_TYPE_ABSTRACT_DIALOG)

static KorvelDateStyle date_style(KorvelPropertiesDialog* dialog)
{
    return get_property<KorvelDateStyle>(dialog->state.preferences.get(), "misc-date-style");
}

// Showing the file.

static void set_row(GtkWidget* label, const std::optional<std::string>& text)
{
    if (text)
        gtk_label_set_text(GTK_LABEL(label), text->c_str());
    gtk_widget_set_visible(label, text.has_value());
}

static void show_icon(KorvelPropertiesDialog* dialog, KorvelFile* file)
{
    auto& state = dialog->state;
    GtkIconTheme* icon_theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(dialog)));
    const Ref<KorvelIconFactory> factory = korvel_icon_factory_get_for_icon_theme(icon_theme);
    const Ref<GdkPixbuf> icon =
        korvel_icon_factory_load_file_icon(factory.get(), file, KORVEL_FILE_ICON_STATE_DEFAULT, 48);
    gtk_image_set_from_pixbuf(GTK_IMAGE(state.icon_image.get()), icon.get());
    gtk_window_set_icon(GTK_WINDOW(dialog), icon.get());

    const bool changeable = korvel_file_is_desktop_file(file) &&
                            (korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_WRITABLE);
    GtkWidget* holder = changeable ? state.icon_button : state.icon_box;
    if (gtk_widget_get_parent(state.icon_image.get()) != holder) {
        if (GtkWidget* parent = gtk_widget_get_parent(state.icon_image.get()))
            gtk_container_remove(GTK_CONTAINER(parent), state.icon_image.get());
        gtk_container_add(GTK_CONTAINER(holder), state.icon_image.get());
    }
    gtk_widget_set_visible(state.icon_button, changeable);
}

// Selects the name up to its last extension, so that typing replaces the name and keeps the type.
static void select_name(GtkWidget* entry, const char* name)
{
    const char* dot = strrchr(name, '.');
    const glong end = dot && dot != name ? g_utf8_pointer_to_offset(name, dot) : 0;
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, end);
}

static void show_name(KorvelPropertiesDialog* dialog, KorvelFile* file)
{
    GtkWidget* entry = dialog->state.name_entry;
    const char* name = korvel_file_get_display_name(file);
    gtk_editable_set_editable(GTK_EDITABLE(entry), korvel_file_is_renameable(file));
    if (strcmp(gtk_entry_get_text(GTK_ENTRY(entry)), name) == 0)
        return;
    gtk_entry_set_text(GTK_ENTRY(entry), name);
    gtk_widget_grab_focus(entry);
    select_name(entry, name);
}

static void show_kind(KorvelPropertiesDialog* dialog, KorvelFile* file)
{
    auto& state = dialog->state;
    KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(file);
    const char* type = mime_info ? korvel_vfs_mime_info_get_name(mime_info) : "";
    std::string kind;
    if (strcmp(type, "inode/symlink") == 0)
        kind = _("broken link");
    else if (mime_info && (korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK))
        kind = strprintf(_("link to %s"), korvel_vfs_mime_info_get_comment(mime_info));
    else if (mime_info)
        kind = korvel_vfs_mime_info_get_comment(mime_info);
    gtk_label_set_text(GTK_LABEL(state.kind_label), kind.c_str());
    gtk_widget_set_tooltip_text(state.kind_box, type);
}

static std::optional<std::string> link_target(const KorvelVfsInfo* info)
{
    if (info->type != KORVEL_VFS_FILE_TYPE_SYMLINK && !(info->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK))
        return std::nullopt;
    const std::optional<std::string> target = korvel_vfs_info_read_link(info, nullptr);
    if (!target)
        return std::nullopt;
    return take_string(g_filename_display_name(target->c_str()));
}

static std::optional<std::string> date_text(KorvelFile* file, KorvelFileDateType type, KorvelDateStyle style)
{
    if (korvel_file_get_date(file, type) <= 0)
        return std::nullopt;
    return korvel_file_get_date_string(file, type, style);
}

static std::optional<std::string> free_space_text(KorvelFile* file)
{
    guint64 free_space = 0;
    if (!korvel_file_is_directory(file) ||
        !korvel_vfs_info_get_free_space(korvel_file_get_info(file), &free_space))
        return std::nullopt;
    return korvel_vfs_humanize_size(gint64(free_space));
}

static void show_volume(KorvelPropertiesDialog* dialog, KorvelFile* file, bool in_trash)
{
    auto& state = dialog->state;
    KorvelVfsVolume* volume = in_trash ? nullptr : korvel_file_get_volume(file, state.volume_manager.get());
    if (volume) {
        GtkIconTheme* icon_theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(dialog)));
        const Ref<KorvelIconFactory> factory = korvel_icon_factory_get_for_icon_theme(icon_theme);
        const Ref<GdkPixbuf> icon = korvel_icon_factory_load_icon(
            factory.get(), korvel_vfs_volume_lookup_icon_name(volume, icon_theme), 16,
            KORVEL_FILE_ICON_STATE_DEFAULT, false);
        gtk_image_set_from_pixbuf(GTK_IMAGE(state.volume_image), icon.get());
        gtk_label_set_text(GTK_LABEL(state.volume_label), korvel_vfs_volume_get_name(volume));
    }
    gtk_widget_set_visible(state.volume_box, volume != nullptr);
}

static void refresh(KorvelPropertiesDialog* dialog)
{
    auto& state = dialog->state;
    KorvelFile* file = state.file.get();
    if (!file)
        return;
    // A reloaded record may be a listing's, which knows neither dates nor sizes: never show those.
    korvel_file_refresh(file);
    const KorvelVfsInfo* info = korvel_file_get_info(file);
    const bool in_trash = korvel_vfs_path_get_scheme(info->path.get()) == KORVEL_VFS_PATH_SCHEME_TRASH;
    const KorvelDateStyle style = date_style(dialog);

    gtk_window_set_title(GTK_WINDOW(dialog),
                         strprintf(_("%s - Properties"), korvel_file_get_display_name(file)).c_str());
    show_icon(dialog, file);
    show_name(dialog, file);
    show_kind(dialog, file);
    gtk_widget_set_visible(state.open_with_button,
                           info->type == KORVEL_VFS_FILE_TYPE_REGULAR && !korvel_file_is_executable(file));
    set_row(state.link_label, link_target(info));
    const std::optional<std::string> origin = korvel_file_get_original_path(file);
    set_row(state.origin_label,
            origin ? std::optional(take_string(g_filename_display_name(origin->c_str()))) : std::nullopt);
    set_row(state.deleted_label, korvel_file_get_deletion_date(file, style));
    set_row(state.modified_label, date_text(file, KORVEL_FILE_DATE_MODIFIED, style));
    set_row(state.accessed_label, date_text(file, KORVEL_FILE_DATE_ACCESSED, style));
    set_row(state.free_space_label, free_space_text(file));
    show_volume(dialog, file, in_trash);
}

// Renaming and the icon.

static void rename_now(KorvelPropertiesDialog* dialog)
{
    auto& state = dialog->state;
    if (!state.file || !gtk_widget_is_sensitive(state.name_entry))
        return;
    const Ref<KorvelPropertiesDialog> alive = retain(dialog);
    const Ref<KorvelFile> file = state.file;
    const std::string old_name = korvel_file_get_display_name(file.get());
    const std::string text = gtk_entry_get_text(GTK_ENTRY(state.name_entry));
    if (g_utf8_collate(text.c_str(), old_name.c_str()) == 0)
        return;
    Error error;
    if (korvel_file_rename(file.get(), text.c_str(), error.out()))
        return;
    gtk_entry_set_text(GTK_ENTRY(state.name_entry), old_name.c_str());
    korvel_dialogs_show_error(dialog, error.get(), _("Failed to rename \"%s\""), old_name.c_str());
}

static void schedule_rename(KorvelPropertiesDialog* dialog)
{
    auto& state = dialog->state;
    if (!state.rename_idle.pending())
        state.rename_idle = Source::idle_once([dialog] { rename_now(dialog); }, G_PRIORITY_DEFAULT);
}

static gboolean on_name_focus_out(KorvelPropertiesDialog* dialog)
{
    schedule_rename(dialog);
    return false;
}

static void on_icon_button_clicked(KorvelPropertiesDialog* dialog)
{
    auto& state = dialog->state;
    if (!state.file)
        return;
    const Ref<KorvelPropertiesDialog> alive = retain(dialog);
    const Ref<KorvelFile> file = state.file;
    const std::string name = korvel_file_get_display_name(file.get());
    GtkWidget* chooser = vek_icon_chooser_dialog_new(
        strprintf(_("Select an Icon for \"%s\""), name.c_str()).c_str(), GTK_WINDOW(dialog), GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_alternative_button_order(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL,
                                            -1);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    if (const auto& custom_icon = korvel_file_get_info(file.get())->custom_icon)
        vek_icon_chooser_dialog_set_icon(VEK_ICON_CHOOSER_DIALOG(chooser), custom_icon->c_str());

    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT && state.file == file) {
        const std::optional<std::string> icon =
            vek_icon_chooser_dialog_get_icon(VEK_ICON_CHOOSER_DIALOG(chooser));
        Error error;
        if (icon && !korvel_file_set_custom_icon(file.get(), icon->c_str(), error.out())) {
            gtk_widget_hide(chooser);
            korvel_dialogs_show_error(dialog, error.get(), _("Failed to change icon of \"%s\""),
                                      name.c_str());
        }
    }
    gtk_widget_destroy(chooser);
}

// The file and its pages.

static void replace_pages(KorvelPropertiesDialog* dialog, KorvelFile* file)
{
    auto& state = dialog->state;
    PropertyPageList pages;
    KorvelxFileInfo* files[] = {KORVELX_FILE_INFO(file)};
    for (const Ref<KorvelxPropertyPageProvider>& provider :
         korvelx_provider_factory_list<KorvelxPropertyPageProvider>(state.provider_factory.get(),
                                                                    KORVELX_TYPE_PROPERTY_PAGE_PROVIDER)) {
        for (Ref<KorvelxPropertyPage>& page : korvelx_property_page_provider_get_pages(provider.get(), files))
            pages.push_back(std::move(page));
    }
    for (const Ref<KorvelxPropertyPage>& page : state.pages)
        gtk_widget_destroy(GTK_WIDGET(page.get()));
    state.pages = std::move(pages);
    for (const Ref<KorvelxPropertyPage>& page : state.pages) {
        GtkWidget* tab = korvelx_property_page_get_label_widget(page.get());
        gtk_notebook_append_page(GTK_NOTEBOOK(state.notebook), GTK_WIDGET(page.get()), tab);
        if (tab)
            gtk_widget_show(tab);
        gtk_widget_show(GTK_WIDGET(page.get()));
    }
}

static void release_file(KorvelPropertiesDialog* dialog)
{
    auto& state = dialog->state;
    state.file_changed.disconnect();
    state.file_destroyed.disconnect();
    if (state.file)
        korvel_file_unwatch(state.file.get());
    state.file.reset();
}

static void on_file_destroyed(KorvelPropertiesDialog* dialog)
{
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Responses and the reload signal.

static void korvel_properties_dialog_response(GtkDialog* dialog, gint response)
{
    if (response == GTK_RESPONSE_CLOSE)
        gtk_widget_destroy(GTK_WIDGET(dialog));
    else if (response == GTK_RESPONSE_HELP)
        korvel_dialogs_show_help(dialog, "working-with-files-and-folders", "file-properties");
    else if (GTK_DIALOG_CLASS(parent_class<KorvelPropertiesDialog>)->response)
        GTK_DIALOG_CLASS(parent_class<KorvelPropertiesDialog>)->response(dialog, response);
}

static gboolean korvel_properties_dialog_reload(KorvelPropertiesDialog* dialog)
{
    if (!dialog->state.file)
        return false;
    const Ref<KorvelFile> file = dialog->state.file;
    korvel_file_reload(file.get());
    return true;
}

// Building the window.

// The target is shown exactly while the source is, whoever shows the window with all that is in it.
static void follow_visibility(GtkWidget* source, GtkWidget* target)
{
    gtk_widget_set_no_show_all(target, true);
    vek_binding_new(source, "visible", target, "visible");
}

namespace {

struct GeneralPage {
    GtkTable* table;
    guint row = 0;

    static GtkWidget* caption(const char* text)
    {
        GtkWidget* label = gtk_label_new(text);
        gtk_label_set_attributes(GTK_LABEL(label), korvel_pango_attr_list_bold());
        gtk_misc_set_alignment(GTK_MISC(label), 1.0, 0.5);
        return label;
    }

    // The caption is shown exactly while the value is.
    GtkWidget* add(GtkWidget* left, GtkWidget* value, GtkWidget* follows = nullptr)
    {
        gtk_table_attach(table, left, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 3);
        gtk_table_attach(table, value, 1, 2, row, row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL,
                         0, 3);
        follow_visibility(follows ? follows : value, left);
        ++row;
        return left;
    }

    GtkWidget* add(const char* text, GtkWidget* value) { return add(caption(text), value); }

    GtkWidget* space()
    {
        GtkWidget* spacer = gtk_alignment_new(0, 0, 0, 0);
        gtk_widget_set_size_request(spacer, -1, 12);
        gtk_table_attach(table, spacer, 0, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
        ++row;
        return spacer;
    }
};

} // namespace

static GtkWidget* value_label(PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE)
{
    GtkWidget* label = gtk_label_new("");
    gtk_label_set_selectable(GTK_LABEL(label), true);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0, 0.5);
    gtk_label_set_ellipsize(GTK_LABEL(label), ellipsize);
    return label;
}

// A value that the file may lack: refreshing shows or hides it, never a caller's showing everything.
static GtkWidget* optional_value_label(PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE)
{
    GtkWidget* label = value_label(ellipsize);
    gtk_widget_set_no_show_all(label, true);
    return label;
}

static void build_name_rows(KorvelPropertiesDialog* dialog, GeneralPage& page)
{
    auto& state = dialog->state;
    state.icon_box = gtk_hbox_new(false, 6);
    state.icon_button = gtk_button_new();
    gtk_widget_set_no_show_all(state.icon_button, true);
    gtk_box_pack_start(GTK_BOX(state.icon_box), state.icon_button, false, false, 0);
    connect_object(state.icon_button, "clicked", on_icon_button_clicked, dialog);
    state.icon_image = sink(gtk_image_new());
    gtk_box_pack_start(GTK_BOX(state.icon_box), state.icon_image.get(), false, false, 0);
    GtkWidget* left = gtk_hbox_new(false, 6);
    gtk_box_pack_start(GTK_BOX(left), state.icon_box, false, false, 0);
    gtk_box_pack_start(GTK_BOX(left), GeneralPage::caption(_("Name:")), true, true, 0);
    gtk_widget_show_all(left);

    state.name_entry = gtk_entry_new();
    gtk_editable_set_editable(GTK_EDITABLE(state.name_entry), false);
    connect_object(state.name_entry, "activate", schedule_rename, dialog);
    connect_object(state.name_entry, "focus-out-event", on_name_focus_out, dialog);
    page.add(left, state.name_entry);

    GtkWidget* spacer = page.space();
    state.kind_box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(state.kind_box), false);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(state.kind_box), true);
    state.kind_label = value_label(PANGO_ELLIPSIZE_END);
    gtk_container_add(GTK_CONTAINER(state.kind_box), state.kind_label);
    follow_visibility(page.add(_("Kind:"), state.kind_box), spacer);

    state.open_with_button = korvel_chooser_button_new();
    vek_binding_new(dialog, "file", state.open_with_button, "file");
    page.add(_("Open With:"), state.open_with_button);
    state.link_label = optional_value_label(PANGO_ELLIPSIZE_START);
    page.add(_("Link Target:"), state.link_label);
    state.origin_label = optional_value_label(PANGO_ELLIPSIZE_START);
    page.add(_("Original Path:"), state.origin_label);
}

static void build_date_and_size_rows(KorvelPropertiesDialog* dialog, GeneralPage& page)
{
    auto& state = dialog->state;
    page.space();
    state.deleted_label = optional_value_label();
    page.add(_("Deleted:"), state.deleted_label);
    state.modified_label = optional_value_label();
    page.add(_("Modified:"), state.modified_label);
    state.accessed_label = optional_value_label();
    page.add(_("Accessed:"), state.accessed_label);
    page.space();

    GtkWidget* size_label = korvel_size_label_new();
    vek_binding_new(dialog, "file", size_label, "file");
    page.add(_("Size:"), size_label);
    state.volume_box = gtk_hbox_new(false, 6);
    state.volume_image = gtk_image_new();
    gtk_box_pack_start(GTK_BOX(state.volume_box), state.volume_image, false, true, 0);
    state.volume_label = value_label();
    gtk_box_pack_start(GTK_BOX(state.volume_box), state.volume_label, true, true, 0);
    page.add(_("Volume:"), state.volume_box);
    state.free_space_label = optional_value_label();
    page.add(_("Free Space:"), state.free_space_label);
    page.space();
}

static GtkWidget* build_general_page(KorvelPropertiesDialog* dialog)
{
    GtkWidget* table = gtk_table_new(15, 2, false);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_container_set_border_width(GTK_CONTAINER(table), 6);
    GeneralPage page{GTK_TABLE(table)};
    build_name_rows(dialog, page);
    build_date_and_size_rows(dialog, page);
    gtk_widget_show_all(table);
    // From here on shown by what the file is.
    gtk_widget_set_no_show_all(dialog->state.open_with_button, true);
    gtk_widget_set_no_show_all(dialog->state.volume_box, true);
    return table;
}

static void append_page(KorvelPropertiesDialog* dialog, GtkWidget* page, const char* title)
{
    vek_binding_new(dialog, "file", page, "file");
    gtk_notebook_append_page(GTK_NOTEBOOK(dialog->state.notebook), page, gtk_label_new(title));
    gtk_widget_show(page);
}

static void korvel_properties_dialog_init(KorvelPropertiesDialog* dialog)
{
    auto& state = dialog->state;
    state.preferences = korvel_preferences_get();
    state.provider_factory = korvelx_provider_factory_get_default();
    state.volume_manager = korvel_vfs_volume_manager_get_default();
    state.date_style_changed = connect_signal(
        state.preferences.get(), "notify::misc-date-style",
        +[](KorvelPropertiesDialog* dialog) {
            if (dialog->state.file)
                korvel_file_reload(dialog->state.file.get());
        },
        dialog);

    gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_HELP, GTK_RESPONSE_HELP, GTK_STOCK_CLOSE,
                           GTK_RESPONSE_CLOSE, nullptr);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 420, 430);

    state.notebook = gtk_notebook_new();
    gtk_container_set_border_width(GTK_CONTAINER(state.notebook), 6);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), state.notebook, true, true,
                       0);
    gtk_widget_show(state.notebook);

    gtk_notebook_append_page(GTK_NOTEBOOK(state.notebook), build_general_page(dialog),
                             gtk_label_new(_("General")));
    append_page(dialog, korvel_emblem_chooser_new(), _("Emblems"));
    state.permissions_chooser = korvel_permissions_chooser_new();
    gtk_widget_set_no_show_all(state.permissions_chooser, true);
    append_page(dialog, state.permissions_chooser, _("Permissions"));
    gtk_widget_grab_focus(state.name_entry);
}

static void korvel_properties_dialog_dispose(GObject* object)
{
    korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(object), nullptr);
    G_OBJECT_CLASS(parent_class<KorvelPropertiesDialog>)->dispose(object);
}

static void korvel_properties_dialog_finalize(GObject* object)
{
    auto& state = KORVEL_PROPERTIES_DIALOG(object)->state;
    state.date_style_changed.disconnect();
    state.rename_idle.cancel();
    finalize_instance<KorvelPropertiesDialog>(object);
}

static void korvel_properties_dialog_class_init(KorvelPropertiesDialogClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_properties_dialog_dispose;
    G_OBJECT_CLASS(klass)->finalize = korvel_properties_dialog_finalize;
    GTK_DIALOG_CLASS(klass)->response = korvel_properties_dialog_response;
    klass->reload = korvel_properties_dialog_reload;

    install_properties<KorvelPropertiesDialog>(
        klass, {property<korvel_properties_dialog_get_file, korvel_properties_dialog_set_file>(
                   g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
    add_signal(klass, "reload", {},
               {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                .class_offset = G_STRUCT_OFFSET(KorvelPropertiesDialogClass, reload),
                .returns = G_TYPE_BOOLEAN,
                .accumulator = g_signal_accumulator_true_handled});
    GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
    gtk_binding_entry_add_signal(bindings, GDK_F5, GdkModifierType(0), "reload", 0);
    gtk_binding_entry_add_signal(bindings, GDK_r, GDK_CONTROL_MASK, "reload", 0);
}

GtkWidget* korvel_properties_dialog_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_PROPERTIES_DIALOG, nullptr));
}

void korvel_show_properties_dialog(GtkWidget* parent, KorvelFile* file, bool modal)
{
    g_return_if_fail(GTK_IS_WIDGET(parent));
    g_return_if_fail(KORVEL_IS_FILE(file));
    GtkWidget* dialog = korvel_properties_dialog_new();
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(dialog), file);
    gtk_window_set_modal(GTK_WINDOW(dialog), modal);
    GtkWidget* toplevel = gtk_widget_get_toplevel(parent);
    if (gtk_widget_is_toplevel(toplevel) && GTK_IS_WINDOW(toplevel))
        gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(toplevel));
    else
        gtk_window_set_screen(GTK_WINDOW(dialog), gtk_widget_get_screen(parent));
    gtk_widget_show(dialog);
}

KorvelFile* korvel_properties_dialog_get_file(KorvelPropertiesDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_PROPERTIES_DIALOG(dialog), nullptr);
    return dialog->state.file.get();
}

void korvel_properties_dialog_set_file(KorvelPropertiesDialog* dialog, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_PROPERTIES_DIALOG(dialog));
    g_return_if_fail(file == NULL || KORVEL_IS_FILE(file));
    auto& state = dialog->state;
    if (state.file == file)
        return;
    release_file(dialog);
    if (file) {
        state.file = retain(file);
        korvel_file_watch(file);
        state.file_changed = connect_signal(file, "changed", refresh, dialog);
        state.file_destroyed = connect_signal(file, "destroy", on_file_destroyed, dialog);
        refresh(dialog);
        replace_pages(dialog, file);
        gtk_widget_set_visible(state.permissions_chooser, korvel_vfs_path_get_scheme(korvel_file_get_path(
                                                              file)) != KORVEL_VFS_PATH_SCHEME_TRASH);
    }
    g_object_notify(G_OBJECT(dialog), "file");
}
