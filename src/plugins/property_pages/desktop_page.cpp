#include "plugins/property_pages/desktop_page.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/text.h"
#include "vfs/files/info.h"

#include <unistd.h>

namespace {

// A text key and the entry that shows it. The last known value tells the file's own changes from the
// user's edits, and keeps an untouched entry from being written back.
struct TextField {
    const char* key;
    bool localised;
    GtkEntry* entry = nullptr;
    GtkWidget* caption = nullptr;
    std::optional<std::string> known;
};

struct Option {
    const char* key;
    GtkToggleButton* button = nullptr;
    Connection toggled;
};

} // namespace

struct KorvelAprDesktopPage {
    KorvelAprAbstractPage parent;

    struct State {
        TextField description{"GenericName", true};
        TextField command{"Exec", false};
        TextField url{"URL", false};
        TextField comment{"Comment", true};
        Option startup_notify{"StartupNotify"};
        Option terminal{"Terminal"};
        GtkWidget* options_caption = nullptr;
    } state;
};

struct KorvelAprDesktopPageClass {
    KorvelAprAbstractPageClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelAprDesktopPage, korvel_apr_desktop_page, KORVEL_APR_TYPE_ABSTRACT_PAGE)

static constexpr const char* desktop_group = "Desktop Entry";

static std::optional<std::string> local_filename(KorvelAprDesktopPage* page)
{
    KorvelxFileInfo* file = korvel_apr_abstract_page_get_file(KORVEL_APR_ABSTRACT_PAGE(page));
    if (!file)
        return std::nullopt;
    return take_optional_string(
        g_filename_from_uri(korvelx_file_info_get_uri(file).c_str(), nullptr, nullptr));
}

static std::array<TextField*, 4> text_fields(KorvelAprDesktopPage* page)
{
    auto& state = page->state;
    return {&state.description, &state.command, &state.url, &state.comment};
}

static void set_field_visible(TextField& field, bool visible)
{
    gtk_widget_set_visible(GTK_WIDGET(field.entry), visible);
    gtk_widget_set_visible(field.caption, visible);
}

static void set_options_visible(KorvelAprDesktopPage* page, bool visible)
{
    gtk_widget_set_visible(GTK_WIDGET(page->state.startup_notify.button), visible);
    gtk_widget_set_visible(GTK_WIDGET(page->state.terminal.button), visible);
    gtk_widget_set_visible(page->state.options_caption, visible);
}

// Shows the file's value unless it is still the one the entry was given, which the user may be editing.
static void show_text(TextField& field, GKeyFile* key_file)
{
    const std::optional<std::string> value =
        field.localised
            ? take_optional_string(
                  g_key_file_get_locale_string(key_file, desktop_group, field.key, nullptr, nullptr))
            : take_optional_string(g_key_file_get_string(key_file, desktop_group, field.key, nullptr));
    if (value == field.known)
        return;
    gtk_entry_set_text(field.entry, value.value_or("").c_str());
    field.known = value;
}

static void show_option(Option& option, GKeyFile* key_file)
{
    const SignalBlock quiet(option.toggled);
    gtk_toggle_button_set_active(option.button,
                                 g_key_file_get_boolean(key_file, desktop_group, option.key, nullptr));
}

static void show_unknown(KorvelAprDesktopPage* page)
{
    korvelx_property_page_set_label(KORVELX_PROPERTY_PAGE(page), _("Unknown"));
    for (TextField* field : text_fields(page))
        set_field_visible(*field, false);
    set_options_visible(page, false);
}

static void show_entry(KorvelAprAbstractPage* abstract_page, KorvelxFileInfo*)
{
    auto* page = KORVEL_APR_DESKTOP_PAGE(abstract_page);
    auto& state = page->state;
    const std::optional<std::string> filename = local_filename(page);
    const Owned<GKeyFile, g_key_file_free> key_file(g_key_file_new());
    if (!filename || !g_key_file_load_from_file(key_file.get(), filename->c_str(), G_KEY_FILE_NONE, nullptr))
        return show_unknown(page);

    const std::string type =
        take_optional_string(g_key_file_get_string(key_file.get(), desktop_group, "Type", nullptr))
            .value_or("Application");
    const bool application = type == "Application";
    const bool link = type == "Link";
    korvelx_property_page_set_label(KORVELX_PROPERTY_PAGE(page), application ? _("Launcher")
                                                                 : link      ? _("Link")
                                                                             : type.c_str());

    show_text(state.description, key_file.get());
    show_text(state.comment, key_file.get());
    set_field_visible(state.description, true);
    set_field_visible(state.comment, true);
    if (application) {
        show_text(state.command, key_file.get());
        show_option(state.startup_notify, key_file.get());
        show_option(state.terminal, key_file.get());
    } else if (link) {
        show_text(state.url, key_file.get());
    }
    set_field_visible(state.command, application);
    set_options_visible(page, application);
    set_field_visible(state.url, link);

    const bool writable = access(filename->c_str(), W_OK) == 0;
    for (TextField* field : text_fields(page))
        gtk_editable_set_editable(GTK_EDITABLE(field->entry), writable);
    for (Option* option : {&state.startup_notify, &state.terminal})
        gtk_widget_set_sensitive(GTK_WIDGET(option->button), writable);
}

static void show_save_error(KorvelAprDesktopPage* page, const std::string& filename, const GError* error)
{
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(page));
    GtkWidget* dialog =
        gtk_message_dialog_new(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                               GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, _("Failed to save \"%s\"."),
                               take_string(g_filename_display_name(filename.c_str())).c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", error->message);
    // The page may go while the dialog runs; the dialog is ours to destroy either way.
    const Ref<GtkWidget> keep = retain(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

// The key and text that a control would write, or none when it has nothing new to say.
static std::optional<std::pair<const TextField*, std::string>> changed_text(KorvelAprDesktopPage* page,
                                                                            GtkWidget* widget)
{
    for (TextField* field : text_fields(page)) {
        if (GTK_WIDGET(field->entry) != widget)
            continue;
        const std::string text = gtk_entry_get_text(field->entry);
        // An entry left as it was shown writes nothing: no empty keys, and values that are not UTF-8 stay.
        if (text == field->known.value_or(""))
            return std::nullopt;
        field->known = text;
        return std::pair{field, text};
    }
    return std::nullopt;
}

void korvel_apr_desktop_page_save_widget(KorvelAprDesktopPage* page, GtkWidget* widget)
{
    g_return_if_fail(KORVEL_APR_IS_DESKTOP_PAGE(page));
    g_return_if_fail(GTK_IS_WIDGET(widget));

    const std::optional<std::string> filename = local_filename(page);
    if (!filename)
        return;

    Error error;
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
        const auto& state = page->state;
        const char* key = GTK_TOGGLE_BUTTON(widget) == state.terminal.button ? state.terminal.key
                                                                             : state.startup_notify.key;
        const char* value = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? "true" : "false";
        if (_korvel_vfs_desktop_file_set_value(filename->c_str(), key, value, error.out(), false))
            return;
    } else if (const auto change = changed_text(page, widget)) {
        const auto& [field, text] = *change;
        if (_korvel_vfs_desktop_file_set_value(filename->c_str(), field->key, text.c_str(), error.out(),
                                               field->localised))
            return;
    } else {
        return;
    }
    show_save_error(page, *filename, error.get());
}

void korvel_apr_desktop_page_activated(GtkWidget* entry, KorvelAprDesktopPage* page)
{
    g_return_if_fail(GTK_IS_ENTRY(entry));
    g_return_if_fail(KORVEL_APR_IS_DESKTOP_PAGE(page));
    if (gtk_editable_get_editable(GTK_EDITABLE(entry)))
        korvel_apr_desktop_page_save_widget(page, entry);
}

gboolean korvel_apr_desktop_page_focus_out_event(GtkWidget* entry, GdkEventFocus*, KorvelAprDesktopPage* page)
{
    g_return_val_if_fail(GTK_IS_ENTRY(entry), FALSE);
    g_return_val_if_fail(KORVEL_APR_IS_DESKTOP_PAGE(page), FALSE);
    if (gtk_editable_get_editable(GTK_EDITABLE(entry)))
        korvel_apr_desktop_page_save_widget(page, entry);
    return FALSE;
}

void korvel_apr_desktop_page_toggled(GtkWidget* button, KorvelAprDesktopPage* page)
{
    g_return_if_fail(GTK_IS_TOGGLE_BUTTON(button));
    g_return_if_fail(KORVEL_APR_IS_DESKTOP_PAGE(page));
    korvel_apr_desktop_page_save_widget(page, button);
}

static void korvel_apr_desktop_page_class_init(KorvelAprDesktopPageClass* klass)
{
    reinterpret_cast<KorvelAprAbstractPageClass*>(klass)->file_changed = show_entry;
}

namespace {

struct Row {
    TextField KorvelAprDesktopPage::State::*field;
    const char* caption;
    const char* tooltip;
};

} // namespace

static const Row text_rows[] = {
    {&KorvelAprDesktopPage::State::description, N_("Description:"),
     N_("The generic name of the entry, for example \"Web Browser\" in case of Firefox.")},
    {&KorvelAprDesktopPage::State::command, N_("Command:"),
     N_("The program to execute, possibly with arguments.")},
    {&KorvelAprDesktopPage::State::url, N_("URL:"), N_("The URL to access.")},
    {&KorvelAprDesktopPage::State::comment, N_("Comment:"),
     N_("Tooltip for the entry, for example \"View sites on the Internet\" in case of Firefox. Should not be "
        "redundant with the name or the description.")},
};

static void add_text_row(KorvelAprDesktopPage* page, GtkTable* table, guint row, const Row& description)
{
    TextField& field = page->state.*description.field;
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_tooltip_text(entry, _(description.tooltip));
    g_signal_connect(entry, "activate", G_CALLBACK(korvel_apr_desktop_page_activated), page);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(korvel_apr_desktop_page_focus_out_event), page);
    field.entry = GTK_ENTRY(entry);
    field.caption = korvel_apr_caption_new(_(description.caption), entry);
    // Which rows show is the page's own decision, whatever its container shows.
    gtk_widget_set_no_show_all(entry, TRUE);
    gtk_widget_set_no_show_all(field.caption, TRUE);
    gtk_table_attach(table, field.caption, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(table, entry, 1, 2, row, row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0,
                     0);
}

static void add_option(KorvelAprDesktopPage* page, GtkTable* table, guint row, Option& option,
                       const char* label, const char* tooltip)
{
    GtkWidget* button = gtk_check_button_new_with_mnemonic(label);
    gtk_widget_set_tooltip_text(button, tooltip);
    option.button = GTK_TOGGLE_BUTTON(button);
    gtk_widget_set_no_show_all(button, TRUE);
    option.toggled = connect_signal(
        button, "toggled",
        +[](KorvelAprDesktopPage* self, GtkWidget* toggled) {
            korvel_apr_desktop_page_toggled(toggled, self);
        },
        page);
    gtk_table_attach(table, button, 1, 2, row, row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0,
                     0);
}

static void korvel_apr_desktop_page_init(KorvelAprDesktopPage* page)
{
    gtk_container_set_border_width(GTK_CONTAINER(page), 12);

    GtkTable* table = GTK_TABLE(gtk_table_new(7, 2, FALSE));
    gtk_table_set_col_spacings(table, 12);
    gtk_table_set_row_spacings(table, 0);
    gtk_table_set_row_spacing(table, 4, 24);
    for (guint row = 0; row < std::size(text_rows); ++row)
        add_text_row(page, table, row, text_rows[row]);

    auto& state = page->state;
    add_option(
        page, table, 5, state.startup_notify, _("Use _startup notification"),
        _("Select this option to enable startup notification when the command is run from the file manager "
          "or the menu. Not every application supports startup notification."));
    add_option(page, table, 6, state.terminal, _("Run in _terminal"),
               _("Select this option to run the command in a terminal window."));
    state.options_caption = korvel_apr_caption_new(_("Options:"), GTK_WIDGET(state.startup_notify.button));
    atk_object_add_relationship(gtk_widget_get_accessible(GTK_WIDGET(state.terminal.button)),
                                ATK_RELATION_LABELLED_BY, gtk_widget_get_accessible(state.options_caption));
    gtk_widget_set_no_show_all(state.options_caption, TRUE);
    gtk_table_attach(table, state.options_caption, 0, 1, 5, 6, GTK_FILL, GTK_FILL, 0, 0);

    gtk_container_add(GTK_CONTAINER(page), GTK_WIDGET(table));
    gtk_widget_show_all(GTK_WIDGET(table));
}
