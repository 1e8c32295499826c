/*
 * Builds the two-page dialog and moves values between its widgets and one row of the model. The
 * init function creates both pages and leaves in the shared state the widgets that loading and
 * saving use later. The icon has no entry of its own: its name hangs on the icon button as object
 * data, which the icon setter writes and which saving and the icon chooser read. The browse and
 * icon buttons each run a nested dialog and put its result into the widgets, so the row stays as
 * it was until the save function is called.
 */
#include "plugins/custom_actions/editor.h"

#include "base/i18n.h"
#include "base/signal.h"
#include "base/text.h"
#include "extensions/dynamic_type.h"
#include "plugins/custom_actions/command.h"
#include "widgets/icon_chooser_dialog.h"
#include "widgets/icon_names.h"
#include "widgets/pixbuf.h"

#include <array>

namespace {

// The parent class has to be the first member, because GObject reads the start of this struct as a
// GtkDialogClass.
struct KorvelUcaEditorClass {
    GtkDialogClass parent;
};

// A check button for a kind of file, and where it stands.
struct KindButton {
    // A bit of the mask in the model's types column: loading tests it with "&" and saving joins it
    // in with "|".
    KorvelUcaTypes type;
    const char* label;
    // The cell in the table of check buttons, which has two columns and three rows.
    guint column;
    guint row;
};

// A position in this array is also the position of the check button in the state, so loading and
// saving pair the two by index. N_ only marks a label for translation; the lookup happens through
// _() when the button is made, since a constant cannot hold translated text.
constexpr std::array kinds{
    KindButton{KORVEL_UCA_TYPE_DIRECTORIES, N_("_Directories"), 0, 0},
    KindButton{KORVEL_UCA_TYPE_AUDIO_FILES, N_("_Audio Files"), 0, 1},
    KindButton{KORVEL_UCA_TYPE_IMAGE_FILES, N_("_Image Files"), 0, 2},
    KindButton{KORVEL_UCA_TYPE_TEXT_FILES, N_("_Text Files"), 1, 0},
    KindButton{KORVEL_UCA_TYPE_VIDEO_FILES, N_("_Video Files"), 1, 1},
    KindButton{KORVEL_UCA_TYPE_OTHER_FILES, N_("_Other Files"), 1, 2},
};

// One line of the legend on the first page.
struct Parameter {
    const char* code;
    const char* explanation;
};

// Feeds the legend and nothing else. uca_expand_command decides which parameters are replaced, so
// an entry added here does not make a new parameter work.
constexpr std::array parameters{
    Parameter{"%f", N_("the path to the first selected file")},
    Parameter{"%F", N_("the paths to all selected files")},
    Parameter{"%d", N_("directory containing the file that is passed in %f")},
    Parameter{"%D", N_("directories containing the files that are passed in %F")},
    Parameter{"%n", N_("the first selected filename (without path)")},
    Parameter{"%N", N_("the selected filenames (without paths)")},
};

} // namespace

// The parent instance comes first, so that a pointer to the editor can be cast to GtkDialog and
// back.
struct KorvelUcaEditor {
    GtkDialog parent;

    struct State {
        // All of these belong to the dialog's tree of widgets.
        GtkWidget* name_entry = nullptr;
        GtkWidget* description_entry = nullptr;
        GtkWidget* command_entry = nullptr;
        // Its child is either the icon's image or the "No icon" label, and it carries the icon
        // name under icon_name_key.
        GtkWidget* icon_button = nullptr;
        GtkWidget* patterns_entry = nullptr;
        // In the order of `kinds`.
        std::array<GtkWidget*, kinds.size()> kind_buttons{};
    } state;
};

// The object data of the icon button under this key is a copy of the icon name that the button
// owns. No data means no icon.
static constexpr const char* icon_name_key = "korvel-uca-icon-name";
// In pixels, the limit for both width and height.
static constexpr int icon_size = 48;

DEFINE_DYNAMIC_TYPE(KorvelUcaEditor, korvel_uca_editor, GTK_TYPE_DIALOG)

static void korvel_uca_editor_class_init(KorvelUcaEditorClass*) {}

// The parts of the dialog.

static GtkWidget* make_table(guint rows, guint columns)
{
    // Not homogeneous, so the label column can stay narrow while the fields take the rest of the
    // width.
    GtkWidget* table = gtk_table_new(rows, columns, false);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_container_set_border_width(GTK_CONTAINER(table), 12);
    return table;
}

// Ties the two together twice: the underlined letter of the label moves the focus to the field,
// and the accessibility relation lets a screen reader announce the label when the field has the
// focus.
static void declare_label(GtkWidget* label, GtkWidget* field)
{
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), field);
    AtkObject* object = gtk_widget_get_accessible(field);
    // The set comes with a reference for the caller, given back at the end of the function.
    AtkRelationSet* relations = atk_object_ref_relation_set(object);
    AtkObject* targets[] = {gtk_widget_get_accessible(label)};
    AtkRelation* relation = atk_relation_new(targets, 1, ATK_RELATION_LABELLED_BY);
    atk_relation_set_add(relations, relation);
    // The set took its own reference when the relation was added, so the one from atk_relation_new
    // is dropped here.
    g_object_unref(relation);
    g_object_unref(relations);
}

// A left-aligned label for the field in the row, and the field beside it.
static void attach_field(GtkWidget* table, guint row, const char* label_text, GtkWidget* field,
                         GtkWidget* focus)
{
    GtkWidget* label = gtk_label_new_with_mnemonic(label_text);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0, 0.5);
    // `focus` differs from `field` where the field is a container. For the command, the table gets
    // the box with the entry and the browse button, but the label must lead to the entry, as a box
    // cannot take the focus.
    declare_label(label, focus);
    gtk_table_attach(GTK_TABLE(table), label, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(GTK_TABLE(table), field, 1, 2, row, row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                     GTK_FILL, 0, 0);
}

static GtkWidget* make_entry(const char* tooltip)
{
    GtkWidget* entry = gtk_entry_new();
    // Enter in the entry gives the dialog's default response, which the init function sets to OK.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), true);
    gtk_widget_set_tooltip_text(entry, tooltip);
    return entry;
}

static void attach_spacer(GtkWidget* table, guint row, int height)
{
    GtkWidget* spacer = gtk_alignment_new(0.5, 0.5, 1.0, 1.0);
    // A width of -1 leaves the width to the table, so only the height is forced.
    gtk_widget_set_size_request(spacer, -1, height);
    gtk_table_attach(GTK_TABLE(table), spacer, 0, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
}

// The info image and a text beside it.
static GtkWidget* make_info_row(GtkWidget* content)
{
    GtkWidget* row = gtk_hbox_new(false, 6);
    GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DIALOG);
    // Aligned to the top, so that the image stays beside the first lines of a text taller than
    // itself.
    gtk_misc_set_alignment(GTK_MISC(image), 0.5, 0.0);
    gtk_box_pack_start(GTK_BOX(row), image, false, true, 0);
    gtk_box_pack_start(GTK_BOX(row), content, true, true, 0);
    return row;
}

static GtkWidget* make_small_label(const char* text, bool bold)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0, 0.5);
    PangoAttrList* attributes = pango_attr_list_new();
    // Five sixths of the normal size, so a 12-point font shows at 10 points. The attribute has no
    // range set and therefore covers the whole text.
    pango_attr_list_insert(attributes, pango_attr_scale_new(0.8333333333333));
    if (bold)
        pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    // The label holds its own reference to the list by now.
    pango_attr_list_unref(attributes);
    return label;
}

static GtkWidget* make_legend()
{
    GtkWidget* column = gtk_vbox_new(false, 6);
    GtkWidget* intro =
        gtk_label_new(_("The following command parameters will be\nsubstituted when launching the action:"));
    gtk_misc_set_alignment(GTK_MISC(intro), 0.0, 0.5);
    gtk_label_set_line_wrap(GTK_LABEL(intro), true);
    gtk_box_pack_start(GTK_BOX(column), intro, false, true, 0);

    // Sized from `parameters`, so the legend grows with that array.
    GtkWidget* table = gtk_table_new(parameters.size(), 2, false);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_table_set_row_spacings(GTK_TABLE(table), 3);
    gtk_container_set_border_width(GTK_CONTAINER(table), 6);
    for (guint row = 0; row < parameters.size(); ++row) {
        // The code is shown as it is, because it must be typed that way in each language; only the
        // explanation goes through translation.
        gtk_table_attach(GTK_TABLE(table), make_small_label(parameters[row].code, true), 0, 1, row, row + 1,
                         GTK_FILL, GTK_FILL, 0, 0);
        gtk_table_attach(GTK_TABLE(table), make_small_label(_(parameters[row].explanation), false), 1, 2, row,
                         row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
    }
    gtk_box_pack_start(GTK_BOX(column), table, false, true, 0);
    return make_info_row(column);
}

// Declared early because the first page connects its buttons to these two, which are defined
// further down with the code that they use.
static void browse_program(KorvelUcaEditor* uca_editor, GtkButton*);
static void choose_icon(KorvelUcaEditor* uca_editor, GtkButton*);

// Rows 0 to 3 hold the fields, row 4 the gap and row 5 the legend. A new field needs a larger
// table and new numbers for the rows below it.
static GtkWidget* make_basic_page(KorvelUcaEditor* uca_editor)
{
    auto& state = uca_editor->state;
    GtkWidget* table = make_table(6, 2);

    state.name_entry = make_entry(_("The name of the action that will be displayed in the context menu."));
    attach_field(table, 0, _("_Name:"), state.name_entry, state.name_entry);
    state.description_entry =
        make_entry(_("The description of the action that will be displayed as tooltip "
                     "in the statusbar when selecting the item from the context menu."));
    attach_field(table, 1, _("_Description:"), state.description_entry, state.description_entry);

    state.command_entry = make_entry(_(
        "The command (including the necessary parameters) to perform the action. See the command parameter "
        "legend below for a list of supported parameter variables, which will be substituted when launching "
        "the command. When upper-case letters (e.g. %F, %D, %N) are used, the action will be applicable "
        "even if more than one item is selected. Else the action will only be applicable if exactly one "
        "item is selected."));
    GtkWidget* browse = gtk_button_new();
    gtk_widget_set_tooltip_text(browse, _("Browse the file system to select an application to use for this "
                                          "action."));
    gtk_container_add(GTK_CONTAINER(browse), gtk_image_new_from_stock(GTK_STOCK_OPEN, GTK_ICON_SIZE_BUTTON));
    connect_object(browse, "clicked", browse_program, uca_editor);
    // The entry takes the spare width and the browse button keeps its natural size.
    GtkWidget* command_row = gtk_hbox_new(false, 2);
    gtk_box_pack_start(GTK_BOX(command_row), state.command_entry, true, true, 0);
    gtk_box_pack_start(GTK_BOX(command_row), browse, false, false, 0);
    attach_field(table, 2, _("_Command:"), command_row, state.command_entry);

    // Starts out in the same state that korvel_uca_editor_set_icon_name gives it for no icon: this
    // label as the child and no name stored.
    state.icon_button = gtk_button_new_with_label(_("No icon"));
    gtk_button_set_alignment(GTK_BUTTON(state.icon_button), 0.0, 0.5);
    gtk_widget_set_tooltip_text(state.icon_button,
                                _("Click this button to select an icon file that will be displayed in the "
                                  "context menu in addition to the action name chosen above."));
    connect_object(state.icon_button, "clicked", choose_icon, uca_editor);
    // With a horizontal scale of 0 the button keeps its natural width at the left. Attached
    // directly, it would be stretched over the whole column.
    GtkWidget* icon_row = gtk_alignment_new(0.0, 0.5, 0.0, 1.0);
    gtk_container_add(GTK_CONTAINER(icon_row), state.icon_button);
    attach_field(table, 3, _("_Icon:"), icon_row, state.icon_button);

    attach_spacer(table, 4, 12);
    gtk_table_attach(GTK_TABLE(table), make_legend(), 0, 2, 5, 6, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                     GTK_FILL, 0, 0);
    return table;
}

static GtkWidget* make_conditions_page(KorvelUcaEditor* uca_editor)
{
    auto& state = uca_editor->state;
    GtkWidget* table = make_table(6, 2);

    state.patterns_entry = make_entry(_(
        "Enter a list of patterns that will be used to determine whether this action should be displayed for "
        "a selected file. If you specify more than one pattern here, the list items must be separated with "
        "semicolons (e.g. *.txt;*.doc)."));
    // A new action matches any file name until the user narrows it; loading a row replaces this
    // text.
    gtk_entry_set_text(GTK_ENTRY(state.patterns_entry), "*");
    attach_field(table, 0, _("_File Pattern:"), state.patterns_entry, state.patterns_entry);
    // Even at height 0 this row widens the gap: the table puts 6 pixels on either side of it, so
    // 12 separate the pattern field from the heading.
    attach_spacer(table, 1, 0);

    GtkWidget* heading = gtk_label_new(_("Appears if selection contains:"));
    gtk_misc_set_alignment(GTK_MISC(heading), 0.0, 0.5);
    gtk_table_attach(GTK_TABLE(table), heading, 0, 2, 2, 3, GTK_FILL, GTK_FILL, 0, 0);

    // Homogeneous, so the two columns of check buttons are equally wide whatever the length of the
    // translated labels.
    GtkWidget* kind_table = gtk_table_new(3, 2, true);
    gtk_table_set_col_spacings(GTK_TABLE(kind_table), 12);
    for (size_t index = 0; index < kinds.size(); ++index) {
        const KindButton& kind = kinds[index];
        GtkWidget* button = gtk_check_button_new_with_mnemonic(_(kind.label));
        // Text files are the one kind ticked for a new action. Loading a row sets each button
        // again, so this default does not mix with stored values.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), kind.type == KORVEL_UCA_TYPE_TEXT_FILES);
        gtk_table_attach(GTK_TABLE(kind_table), button, kind.column, kind.column + 1, kind.row, kind.row + 1,
                         GTK_FILL, GTK_FILL, 0, 0);
        state.kind_buttons[index] = button;
    }
    GtkWidget* indent = gtk_alignment_new(0.0, 0.5, 1.0, 1.0);
    // Indents the buttons by 18 pixels under their heading.
    gtk_alignment_set_padding(GTK_ALIGNMENT(indent), 0, 0, 18, 0);
    gtk_container_add(GTK_CONTAINER(indent), kind_table);
    gtk_table_attach(GTK_TABLE(table), indent, 0, 2, 3, 4, GTK_FILL, GTK_FILL, 0, 0);

    attach_spacer(table, 4, 12);
    GtkWidget* explanation = gtk_label_new(_(
        "This page lists the conditions under which the\naction will appear in the file managers context\n"
        "menus. The file patterns are specified as a list\nof simple file patterns separated by semicolons\n"
        "(e.g. *.txt;*.doc). For an action to appear in the\ncontext menu of a file or folder, atleast one of\n"
        "these patterns must match the name of the file\nor folder. Additionally, you can specify that the\n"
        "action should only appear for certain kinds of\nfiles."));
    gtk_misc_set_alignment(GTK_MISC(explanation), 0.0, 0.5);
    gtk_table_attach(GTK_TABLE(table), make_info_row(explanation), 0, 2, 5, 6,
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
    return table;
}

// Runs when the object is created, so the widgets in the state exist before a caller can load,
// save or set an icon.
static void korvel_uca_editor_init(KorvelUcaEditor* uca_editor)
{
    GtkDialog* dialog = GTK_DIALOG(uca_editor);
    gtk_dialog_add_button(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(dialog, GTK_STOCK_OK, GTK_RESPONSE_OK);
    // Applies on desktops whose settings ask for the alternative order, where OK comes before
    // Cancel.
    gtk_dialog_set_alternative_button_order(dialog, GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, -1);
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
    gtk_dialog_set_has_separator(dialog, false);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), true);
    gtk_window_set_resizable(GTK_WINDOW(dialog), false);

    GtkWidget* notebook = gtk_notebook_new();
    gtk_container_set_border_width(GTK_CONTAINER(notebook), 6);
    gtk_box_pack_start(GTK_BOX(dialog->vbox), notebook, true, true, 0);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), make_basic_page(uca_editor), gtk_label_new(_("Basic")));
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), make_conditions_page(uca_editor),
                             gtk_label_new(_("Appearance Conditions")));
    // Shows the pages and all they contain. The dialog itself is left hidden for the caller to run
    // or present.
    gtk_widget_show_all(notebook);
    // Has to follow the building of the first page, which sets name_entry.
    gtk_widget_grab_focus(uca_editor->state.name_entry);
}

// Loading and saving.

static const char* entry_text(GtkWidget* entry)
{
    // The text belongs to the entry and is valid until the entry changes, so callers use it at
    // once or copy it.
    return gtk_entry_get_text(GTK_ENTRY(entry));
}

void korvel_uca_editor_load(KorvelUcaEditor* uca_editor, KorvelUcaModel* uca_model, GtkTreeIter* iter)
{
    g_return_if_fail(KORVEL_UCA_IS_EDITOR(uca_editor));
    g_return_if_fail(KORVEL_UCA_IS_MODEL(uca_model));

    // Filled in the order name, description, icon, command, patterns. The model hands out newly
    // allocated strings, or null for a value that is not set, and they are freed at the end.
    gchar* texts[5] = {};
    guint types = 0;
    gtk_tree_model_get(GTK_TREE_MODEL(uca_model), iter, KORVEL_UCA_MODEL_COLUMN_NAME, &texts[0],
                       KORVEL_UCA_MODEL_COLUMN_DESCRIPTION, &texts[1], KORVEL_UCA_MODEL_COLUMN_ICON,
                       &texts[2], KORVEL_UCA_MODEL_COLUMN_COMMAND, &texts[3],
                       KORVEL_UCA_MODEL_COLUMN_PATTERNS, &texts[4], KORVEL_UCA_MODEL_COLUMN_TYPES, &types,
                       -1);
    auto& state = uca_editor->state;
    const std::pair<GtkWidget*, const char*> entries[] = {
        {state.name_entry, texts[0]},
        {state.description_entry, texts[1]},
        {state.command_entry, texts[3]},
        {state.patterns_entry, texts[4]},
    };
    // gtk_entry_set_text does not accept null, so a missing value shows as an empty entry.
    for (const auto& [entry, text] : entries)
        gtk_entry_set_text(GTK_ENTRY(entry), text ? text : "");
    for (size_t index = 0; index < kinds.size(); ++index) {
        // Sets the buttons off as well as on, so nothing is left from the defaults or an earlier
        // row. A mask with the directory and text bits ticks those two and clears the other four.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.kind_buttons[index]),
                                     (types & kinds[index].type) != 0);
    }
    // Must come before the strings are freed. The button keeps a copy of the name, not this
    // pointer.
    korvel_uca_editor_set_icon_name(uca_editor, texts[2]);
    for (gchar* text : texts)
        g_free(text);
}

void korvel_uca_editor_save(KorvelUcaEditor* uca_editor, KorvelUcaModel* uca_model, GtkTreeIter* iter)
{
    g_return_if_fail(KORVEL_UCA_IS_EDITOR(uca_editor));
    g_return_if_fail(KORVEL_UCA_IS_MODEL(uca_model));

    auto& state = uca_editor->state;
    // Built from nothing, so a kind that was unticked loses its bit; with no button ticked the
    // mask is 0.
    guint types = 0;
    for (size_t index = 0; index < kinds.size(); ++index) {
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state.kind_buttons[index])))
            types |= kinds[index].type;
    }
    // Null when no icon is set. The string still belongs to the button, so it is not freed here.
    const auto* icon =
        static_cast<const char*>(g_object_get_data(G_OBJECT(state.icon_button), icon_name_key));
    korvel_uca_model_update(uca_model, iter, entry_text(state.name_entry),
                            entry_text(state.description_entry), icon, entry_text(state.command_entry),
                            entry_text(state.patterns_entry), types);
}

// The icon.

static Ref<GdkPixbuf> load_icon(KorvelUcaEditor* uca_editor, const char* icon_name)
{
    // An absolute path names an image file and anything else a themed icon. The error is not asked
    // for: a file that fails to load gives a null image, which the caller treats as no icon.
    if (g_path_is_absolute(icon_name))
        return vek_gdk_pixbuf_new_from_file_at_max_size(icon_name, icon_size, icon_size, true, nullptr);
    GtkWidget* widget = GTK_WIDGET(uca_editor);
    // Screens can have different themes, so the icon comes from the one where the dialog is; the
    // default theme serves a widget without a screen.
    GtkIconTheme* theme = gtk_widget_has_screen(widget)
                              ? gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget))
                              : gtk_icon_theme_get_default();
    return vek_icon_theme_load_icon(theme, icon_name, icon_size);
}

void korvel_uca_editor_set_icon_name(KorvelUcaEditor* uca_editor, const char* icon_name)
{
    g_return_if_fail(KORVEL_UCA_IS_EDITOR(uca_editor));

    GtkWidget* button = uca_editor->state.icon_button;
    // A button holds a single child, so the old image or label must go before the new one is
    // added.
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(button)))
        gtk_container_remove(GTK_CONTAINER(button), child);

    // Null and the empty string both mean no icon and skip the loading.
    Ref<GdkPixbuf> icon = icon_name && *icon_name ? load_icon(uca_editor, icon_name) : nullptr;
    if (icon) {
        // Limits what either loader returned to 48 by 48 pixels, since the button would grow with
        // a larger image.
        icon = vek_gdk_pixbuf_scale_down(icon.get(), true, icon_size, icon_size);
        gtk_container_add(GTK_CONTAINER(button), gtk_image_new_from_pixbuf(icon.get()));
        // The copy is made before the name stored earlier is freed. g_free runs on it when the
        // next name replaces it or the button goes away.
        g_object_set_data_full(G_OBJECT(button), icon_name_key, g_strdup(icon_name), g_free);
    } else {
        // Reached for no name, an empty name and a name whose image did not load. The stored name
        // is cleared too, so the data agrees with what the button shows.
        gtk_container_add(GTK_CONTAINER(button), gtk_label_new(_("No icon")));
        g_object_set_data(G_OBJECT(button), icon_name_key, nullptr);
    }
    // The child was added after the init function showed the pages, so it has to be shown by
    // itself.
    gtk_widget_show(gtk_bin_get_child(GTK_BIN(button)));
}

static void choose_icon(KorvelUcaEditor* uca_editor, GtkButton*)
{
    const char* name = entry_text(uca_editor->state.name_entry);
    // The title quotes the name as typed so far, and an action still without one appears as
    // "Unknown".
    const std::string title = strprintf(_("Select an Icon for \"%s\""), *name ? name : _("Unknown"));
    GtkWidget* chooser =
        vek_icon_chooser_dialog_new(title.c_str(), GTK_WINDOW(uca_editor), GTK_STOCK_CANCEL,
                                    GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_alternative_button_order(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL,
                                            -1);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    // Opens the chooser on the present icon; with none stored it keeps its own initial state.
    if (const auto* icon = static_cast<const char*>(
            g_object_get_data(G_OBJECT(uca_editor->state.icon_button), icon_name_key)))
        vek_icon_chooser_dialog_set_icon(VEK_ICON_CHOOSER_DIALOG(chooser), icon);

    // gtk_dialog_run spins a main loop of its own, in which the editor may be destroyed. The
    // reference keeps the object's memory valid until this function returns.
    const Ref<KorvelUcaEditor> keep_alive = retain(uca_editor);
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        const std::optional<std::string> icon =
            vek_icon_chooser_dialog_get_icon(VEK_ICON_CHOOSER_DIALOG(chooser));
        // A chooser that returns no icon gives null here, which clears the button.
        korvel_uca_editor_set_icon_name(uca_editor, c_str_or_null(icon));
    }
    // gtk_dialog_run leaves the dialog in existence, whatever the response.
    gtk_widget_destroy(chooser);
}

// The program.

std::string korvel_uca_editor_command_for_program(const std::string& program)
{
    // Quotes only when the shell would not read the path as one word, so common paths stay easy to
    // read: "/usr/bin/gimp" becomes "/usr/bin/gimp %f".
    const std::string word = uca_is_plain_word(program) ? program : shell_quote(program);
    std::string command;
    // Doubles each "%", which uca_expand_command would otherwise read as the start of a parameter.
    // A path with "50%f" in it is written "50%%f" and expands back to "50%f".
    for (const char c : word)
        command += c == '%' ? "%%" : std::string(1, c);
    return command + " %f";
}

// A file passes the filter when it fits any one of the MIME types or patterns, so a script with an
// unrecognised type still shows by its extension.
static void add_filter(GtkFileChooser* chooser, const char* name, std::initializer_list<const char*> types,
                       std::initializer_list<const char*> patterns, bool selected = false)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name);
    for (const char* type : types)
        gtk_file_filter_add_mime_type(filter, type);
    for (const char* pattern : patterns)
        gtk_file_filter_add_pattern(filter, pattern);
    // The chooser takes over the new filter's floating reference, so there is nothing to release
    // here.
    gtk_file_chooser_add_filter(chooser, filter);
    // Chosen after it was added, because the chooser selects among the filters in its list.
    if (selected)
        gtk_file_chooser_set_filter(chooser, filter);
}

static void add_program_filters(GtkFileChooser* chooser)
{
    add_filter(chooser, _("All Files"), {}, {"*"});
    // The filter in force when the dialog opens; the first one lets the user see everything.
    add_filter(chooser, _("Executable Files"),
               {"application/x-csh", "application/x-executable", "application/x-perl", "application/x-python",
                "application/x-ruby", "application/x-shellscript"},
               {"*.pl", "*.py", "*.rb", "*.sh"}, true);
    add_filter(chooser, _("Perl Scripts"), {"application/x-perl"}, {"*.pl"});
    add_filter(chooser, _("Python Scripts"), {"application/x-python"}, {"*.py"});
    add_filter(chooser, _("Ruby Scripts"), {"application/x-ruby"}, {"*.rb"});
    add_filter(chooser, _("Shell Scripts"), {"application/x-csh", "application/x-shellscript"}, {"*.sh"});
}

// The program that the command entry names now, when the chooser can show it.
static std::optional<std::string> current_program(KorvelUcaEditor* uca_editor)
{
    const std::string_view text = entry_text(uca_editor->state.command_entry);
    // Cuts at the first space, or takes the whole text if it has none: "gimp -n %f" gives "gimp".
    // Quotes are not interpreted.
    std::string program(text.substr(0, text.find(' ')));
    // A bare name is looked up in PATH, as the chooser needs a full path; "gimp" may become
    // "/usr/bin/gimp". An empty entry skips the search.
    if (!program.empty() && !g_path_is_absolute(program.c_str()))
        program = take_string(g_find_program_in_path(program.c_str()));
    return g_path_is_absolute(program.c_str()) ? std::optional(program) : std::nullopt;
}

static void browse_program(KorvelUcaEditor* uca_editor, GtkButton*)
{
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        _("Select an Application"), GTK_WINDOW(uca_editor), GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
    // Keeps to local files, because the command needs a path and not a URI.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), true);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), "/usr/bin");
    add_program_filters(GTK_FILE_CHOOSER(chooser));
    // Comes after the folder is set, since selecting a file also moves the chooser to that file's
    // folder. In the opposite order "/usr/bin" would replace it.
    if (const std::optional<std::string> program = current_program(uca_editor))
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), program->c_str());

    // Needed for the nested main loop, as in choose_icon.
    const Ref<KorvelUcaEditor> keep_alive = retain(uca_editor);
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        const std::string program = take_string(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
        // Replaces the entire command, so arguments typed before are gone after a new choice.
        gtk_entry_set_text(GTK_ENTRY(uca_editor->state.command_entry),
                           korvel_uca_editor_command_for_program(program).c_str());
    }
    gtk_widget_destroy(chooser);
}
