#include "app/views/column_editor.h"

#include "app/core/model/preferences.h"
#include "app/core/prompts/abstract_dialog.h"
#include "app/core/prompts/help.h"
#include "app/core/toolkit.h"
#include "app/views/column_model.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "widgets/binding.h"

struct KorvelColumnEditor {
    KorvelAbstractDialog parent;

    struct State {
        Ref<KorvelPreferences> preferences;
        Ref<KorvelColumnModel> column_model;
        GtkWidget* tree_view = nullptr;
        GtkWidget* up_button = nullptr;
        GtkWidget* down_button = nullptr;
        GtkWidget* show_button = nullptr;
        GtkWidget* hide_button = nullptr;
        std::vector<Connection> model_handlers;
    } state;
};

struct KorvelColumnEditorClass {
    KorvelAbstractDialogClass parent;
};

DEFINE_TYPE(KorvelColumnEditor, korvel_column_editor, KORVEL_TYPE_ABSTRACT_DIALOG)

static GtkTreeSelection* selection_of(KorvelColumnEditor* editor)
{
    return gtk_tree_view_get_selection(GTK_TREE_VIEW(editor->state.tree_view));
}

static bool selected(KorvelColumnEditor* editor, GtkTreeIter* iter)
{
    return gtk_tree_selection_get_selected(selection_of(editor), nullptr, iter);
}

static void update_buttons(KorvelColumnEditor* editor)
{
    auto& state = editor->state;
    GtkTreeIter iter;
    const bool any = selected(editor, &iter);
    int position = 0;
    bool may_hide = false;
    bool visible = false;
    if (any) {
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(state.column_model.get()), &iter);
        position = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        const KorvelColumn column = korvel_column_model_get_column_for_iter(state.column_model.get(), &iter);
        may_hide = column != KORVEL_COLUMN_NAME;
        visible = korvel_column_model_get_column_visible(state.column_model.get(), column);
    }
    gtk_widget_set_sensitive(state.up_button, any && position > 0);
    gtk_widget_set_sensitive(state.down_button, any && position < KORVEL_COLUMN_MODEL_N_COLUMNS - 1);
    gtk_widget_set_sensitive(state.show_button, any && may_hide && !visible);
    gtk_widget_set_sensitive(state.hide_button, any && may_hide && visible);
}

static void flip_visibility(KorvelColumnEditor* editor, GtkTreeIter* iter)
{
    KorvelColumnModel* model = editor->state.column_model.get();
    const KorvelColumn column = korvel_column_model_get_column_for_iter(model, iter);
    korvel_column_model_set_column_visible(model, column,
                                           !korvel_column_model_get_column_visible(model, column));
}

static void flip_selected(KorvelColumnEditor* editor)
{
    GtkTreeIter iter;
    if (selected(editor, &iter))
        flip_visibility(editor, &iter);
}

static void toggled(KorvelColumnEditor* editor, const char* path_text)
{
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(editor->state.column_model.get()), &iter,
                                            path_text))
        flip_visibility(editor, &iter);
}

static void move_selected(KorvelColumnEditor* editor, int step)
{
    GtkTreeIter iter;
    if (!selected(editor, &iter))
        return;
    GtkTreeModel* model = GTK_TREE_MODEL(editor->state.column_model.get());
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    const int position = gtk_tree_path_get_indices(path)[0] + step;
    gtk_tree_path_free(path);
    GtkTreeIter other;
    if (gtk_tree_model_iter_nth_child(model, &other, nullptr, position)) {
        korvel_column_model_exchange(editor->state.column_model.get(), &iter, &other);
        gtk_tree_selection_select_iter(selection_of(editor), &other);
    }
}

static void use_default(KorvelColumnEditor* editor)
{
    GObject* preferences = G_OBJECT(editor->state.preferences.get());
    for (const char* name : {"last-details-view-column-order", "last-details-view-visible-columns"}) {
        GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(preferences), name);
        g_object_set(preferences, name, G_PARAM_SPEC_STRING(spec)->default_value, nullptr);
    }
    gtk_tree_selection_unselect_all(selection_of(editor));
}

// A plain button rather than a response, which would end the editor's modal run.
static void add_help_button(KorvelColumnEditor* editor)
{
    GtkWidget* button = gtk_button_new_from_stock(GTK_STOCK_HELP);
    connect_object(
        button, "clicked",
        +[](KorvelColumnEditor* editor) {
            korvel_dialogs_show_help(editor, "the-file-manager-window",
                                     "visible-columns-in-the-detailed-list-view");
        },
        editor);
    GtkWidget* action_area = GTK_DIALOG(editor)->action_area;
    gtk_box_pack_end(GTK_BOX(action_area), button, FALSE, TRUE, 0);
    gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(action_area), button, TRUE);
    gtk_widget_show(button);
}

static GtkWidget* bold_frame(const char* title)
{
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_NONE);
    GtkWidget* label = gtk_label_new(title);
    gtk_label_set_attributes(GTK_LABEL(label), korvel_pango_attr_list_bold());
    gtk_frame_set_label_widget(GTK_FRAME(frame), label);
    return frame;
}

static GtkWidget* make_list(KorvelColumnEditor* editor)
{
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    GtkWidget* tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(editor->state.column_model.get()));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* check = gtk_cell_renderer_toggle_new();
    gtk_tree_view_column_pack_start(column, check, FALSE);
    gtk_tree_view_column_set_attributes(column, check, "active", KORVEL_COLUMN_MODEL_COLUMN_VISIBLE,
                                        "activatable", KORVEL_COLUMN_MODEL_COLUMN_MUTABLE, nullptr);
    connect_object(check, "toggled", toggled, editor);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, text, TRUE);
    gtk_tree_view_column_set_attributes(column, text, "text", KORVEL_COLUMN_MODEL_COLUMN_NAME, nullptr);
    gtk_tree_view_append_column(GTK_TREE_VIEW(tree), column);
    gtk_container_add(GTK_CONTAINER(scrolled), tree);
    editor->state.tree_view = tree;
    return scrolled;
}

static GtkWidget* make_button(const char* label, const char* stock_image)
{
    GtkWidget* button = gtk_button_new_with_mnemonic(label);
    if (stock_image)
        gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_stock(stock_image, GTK_ICON_SIZE_BUTTON));
    return button;
}

static GtkWidget* make_visible_columns(KorvelColumnEditor* editor)
{
    auto& state = editor->state;
    GtkWidget* frame = bold_frame(_("Visible Columns"));
    GtkWidget* table = gtk_table_new(2, 2, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_container_set_border_width(GTK_CONTAINER(table), 12);
    gtk_container_add(GTK_CONTAINER(frame), table);

    GtkWidget* intro =
        gtk_label_new(_("Choose the order of information to appear in the\ndetailed list view."));
    gtk_misc_set_alignment(GTK_MISC(intro), 0.0, 0.5);
    gtk_table_attach(GTK_TABLE(table), intro, 0, 2, 0, 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(GTK_TABLE(table), make_list(editor), 0, 1, 1, 2, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), 0, 0);

    GtkWidget* buttons = gtk_vbox_new(FALSE, 6);
    gtk_table_attach(GTK_TABLE(table), buttons, 1, 2, 1, 2, GTK_FILL, GTK_FILL, 0, 0);
    state.up_button = make_button(_("Move _Up"), GTK_STOCK_GO_UP);
    state.down_button = make_button(_("Move Dow_n"), GTK_STOCK_GO_DOWN);
    state.show_button = make_button(_("_Show"), nullptr);
    state.hide_button = make_button(_("Hi_de"), nullptr);
    GtkWidget* defaults = make_button(_("Use De_fault"), nullptr);
    for (GtkWidget* button : {state.up_button, state.down_button, state.show_button, state.hide_button})
        gtk_box_pack_start(GTK_BOX(buttons), button, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), gtk_hseparator_new(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), defaults, FALSE, FALSE, 0);
    connect_object(
        state.up_button, "clicked", +[](KorvelColumnEditor* editor) { move_selected(editor, -1); }, editor);
    connect_object(
        state.down_button, "clicked", +[](KorvelColumnEditor* editor) { move_selected(editor, 1); }, editor);
    connect_object(state.show_button, "clicked", flip_selected, editor);
    connect_object(state.hide_button, "clicked", flip_selected, editor);
    connect_object(defaults, "clicked", use_default, editor);
    return frame;
}

static GtkWidget* make_column_sizing(KorvelColumnEditor* editor)
{
    GtkWidget* frame = bold_frame(_("Column Sizing"));
    GtkWidget* box = gtk_vbox_new(FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_container_add(GTK_CONTAINER(frame), box);
    GtkWidget* text = gtk_label_new(_("By default columns will be automatically expanded if\n"
                                      "needed to ensure the text is fully visible. If you dis-\n"
                                      "able this behavior below the file manager will always\n"
                                      "use the user defined column widths."));
    gtk_misc_set_alignment(GTK_MISC(text), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(box), text, FALSE, FALSE, 0);
    GtkWidget* check = gtk_check_button_new_with_mnemonic(_("Automatically _expand columns as needed"));
    gtk_box_pack_start(GTK_BOX(box), check, FALSE, FALSE, 0);
    vek_mutual_binding_new_with_negation(editor->state.preferences.get(), "last-details-view-fixed-columns",
                                         check, "active");
    korvel_gtk_label_set_a11y_relation(GTK_LABEL(text), check);
    return frame;
}

static void korvel_column_editor_init(KorvelColumnEditor* editor)
{
    auto& state = editor->state;
    state.preferences = korvel_preferences_get();
    state.column_model = korvel_column_model_get_default();
    GtkDialog* dialog = GTK_DIALOG(editor);
    gtk_window_set_title(GTK_WINDOW(editor), _("Configure Columns in the Detailed List View"));
    gtk_window_set_resizable(GTK_WINDOW(editor), FALSE);
    gtk_dialog_set_has_separator(dialog, FALSE);
    add_help_button(editor);
    gtk_dialog_add_button(dialog, GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CLOSE);

    GtkWidget* box = gtk_vbox_new(FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    gtk_box_pack_start(GTK_BOX(dialog->vbox), box, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), make_visible_columns(editor), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), make_column_sizing(editor), FALSE, FALSE, 0);
    gtk_widget_show_all(box);

    GtkTreeModel* model = GTK_TREE_MODEL(state.column_model.get());
    for (const char* signal : {"row-changed", "rows-reordered"})
        state.model_handlers.push_back(connect_signal(model, signal, update_buttons, editor));
    connect_object(selection_of(editor), "changed", update_buttons, editor);
    GtkTreeIter first;
    if (gtk_tree_model_get_iter_first(model, &first))
        gtk_tree_selection_select_iter(selection_of(editor), &first);
    gtk_widget_grab_focus(state.tree_view);
    update_buttons(editor);
}

static void korvel_column_editor_class_init(KorvelColumnEditorClass*) {}

GtkWidget* korvel_column_editor_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_COLUMN_EDITOR, nullptr));
}

void korvel_show_column_editor(gpointer parent)
{
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    GtkWidget* editor = korvel_column_editor_new();
    gtk_window_set_screen(GTK_WINDOW(editor), screen);
    if (toplevel) {
        gtk_window_set_modal(GTK_WINDOW(editor), TRUE);
        gtk_window_set_transient_for(GTK_WINDOW(editor), toplevel);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(editor), TRUE);
    }
    // The parent may be destroyed while the dialog runs, and the dialog with it.
    const Ref<GtkWidget> hold = retain(editor);
    gtk_dialog_run(GTK_DIALOG(editor));
    gtk_widget_destroy(editor);
}
