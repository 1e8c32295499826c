/*
 * Shows the custom actions of the default model in a dialog where the user can add, edit, delete
 * and reorder them. The buttons and the activation of a row lead to handlers that look up the
 * selected row, change the model and save it at once, so closing the dialog has nothing left to
 * apply. A change of selection updates which buttons can be used. The model must be set before the
 * list is built, and the list and buttons must exist before that update first runs. The editor and
 * the questions run nested main loops, so row iterators are not carried across them.
 */
#include "plugins/custom_actions/chooser.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "base/text.h"
#include "extensions/dynamic_type.h"
#include "plugins/custom_actions/editor.h"
#include "plugins/custom_actions/model.h"

namespace {

struct KorvelUcaChooserClass {
    GtkDialogClass parent;
};

} // namespace

struct KorvelUcaChooser {
    GtkDialog parent;

    struct State {
        // Holds a reference, so the model lasts as long as the chooser's state; the handlers use
        // plain pointers taken from it.
        Ref<KorvelUcaModel> model;
        // These belong to the dialog's tree of widgets.
        GtkWidget* tree_view = nullptr;
        GtkWidget* add_button = nullptr;
        GtkWidget* edit_button = nullptr;
        GtkWidget* delete_button = nullptr;
        GtkWidget* up_button = nullptr;
        GtkWidget* down_button = nullptr;
    } state;
};

DEFINE_DYNAMIC_TYPE(KorvelUcaChooser, korvel_uca_chooser, GTK_TYPE_DIALOG)

static void korvel_uca_chooser_response(GtkDialog* dialog, gint response)
{
    // The dialog is gone after the destroy, so this returns without passing the response on. Other
    // responses, such as the one for the window's own close button, go to the parent class.
    if (response == GTK_RESPONSE_CLOSE) {
        gtk_widget_destroy(GTK_WIDGET(dialog));
        return;
    }
    // The help button has nothing bound to it.
    if (GTK_DIALOG_CLASS(parent_class<KorvelUcaChooser>)->response)
        GTK_DIALOG_CLASS(parent_class<KorvelUcaChooser>)->response(dialog, response);
}

static void korvel_uca_chooser_class_init(KorvelUcaChooserClass* klass)
{
    GTK_DIALOG_CLASS(klass)->response = korvel_uca_chooser_response;
    // Escape closes the dialog as its close button does.
    GTK_DIALOG_CLASS(klass)->close = [](GtkDialog* dialog) {
        gtk_dialog_response(dialog, GTK_RESPONSE_CLOSE);
    };
}

// The selected row, if any.
static bool selected_row(KorvelUcaChooser* uca_chooser, GtkTreeIter* iter)
{
    // This query works only while the selection is not in multiple mode; make_list() sets single
    // mode. The iterator is filled in only when the result is true.
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(uca_chooser->state.tree_view));
    return gtk_tree_selection_get_selected(selection, nullptr, iter);
}

void korvel_uca_chooser_selection_changed(KorvelUcaChooser* uca_chooser)
{
    g_return_if_fail(KORVEL_UCA_IS_CHOOSER(uca_chooser));

    auto& state = uca_chooser->state;
    GtkTreeModel* model = GTK_TREE_MODEL(state.model.get());
    GtkTreeIter iter;
    const bool selected = selected_row(uca_chooser, &iter);
    bool first = false;
    bool last = false;
    // The first row has path index 0, and the last is the one with no successor. The step is tried
    // on a copy because a failed gtk_tree_model_iter_next() invalidates its iterator. Of three
    // rows, index 2 allows up but not down; a lone row is both first and last and allows neither.
    if (selected) {
        const TreePath path(gtk_tree_model_get_path(model, &iter));
        first = gtk_tree_path_get_indices(path.get())[0] == 0;
        GtkTreeIter next = iter;
        last = !gtk_tree_model_iter_next(model, &next);
    }
    // With nothing selected these four are switched off. The add button is left alone, as it needs
    // no row.
    gtk_widget_set_sensitive(state.edit_button, selected);
    gtk_widget_set_sensitive(state.delete_button, selected);
    gtk_widget_set_sensitive(state.up_button, selected && !first);
    gtk_widget_set_sensitive(state.down_button, selected && !last);
}

void korvel_uca_chooser_save(KorvelUcaChooser* uca_chooser)
{
    g_return_if_fail(KORVEL_UCA_IS_CHOOSER(uca_chooser));

    Error error;
    // A failed save is reported, but nothing here takes the change back out of the model.
    if (korvel_uca_model_save(uca_chooser->state.model.get(), error.out()))
        return;
    GtkWidget* dialog = gtk_message_dialog_new(
        GTK_WINDOW(uca_chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", _("Failed to save actions to disk."));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", error.message());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

void korvel_uca_chooser_open_editor(KorvelUcaChooser* uca_chooser, bool edit)
{
    g_return_if_fail(KORVEL_UCA_IS_CHOOSER(uca_chooser));

    // The nested main loop below may drop other references to the chooser. This one keeps it, and
    // with it the model behind the plain pointer, until the function returns.
    const Ref<KorvelUcaChooser> keep_alive = retain(uca_chooser);
    KorvelUcaModel* model = uca_chooser->state.model.get();
    GtkWidget* editor = GTK_WIDGET(g_object_new(KORVEL_UCA_TYPE_EDITOR, nullptr));
    gtk_window_set_title(GTK_WINDOW(editor), edit ? _("Edit Action") : _("Create Action"));
    gtk_window_set_transient_for(GTK_WINDOW(editor), GTK_WINDOW(uca_chooser));

    GtkTreeIter iter;
    // When nothing is selected, the editor opens blank even for an edit, and accepting it then
    // adds a new row unless one has been selected meanwhile.
    if (edit && selected_row(uca_chooser, &iter))
        korvel_uca_editor_load(KORVEL_UCA_EDITOR(editor), model, &iter);

    if (gtk_dialog_run(GTK_DIALOG(editor)) == GTK_RESPONSE_OK) {
        // The row may have gone while the editor ran: a new one takes the edit then.
        if (!edit || !selected_row(uca_chooser, &iter))
            korvel_uca_model_append(model, &iter);
        // The iterator now names either the selected row or the one just appended, so one call
        // serves both cases. Any response other than OK leaves the model as it was.
        korvel_uca_editor_save(KORVEL_UCA_EDITOR(editor), model, &iter);
        // Hidden before saving, so that an error message from the save does not appear beside a
        // finished editor.
        gtk_widget_hide(editor);
        korvel_uca_chooser_save(uca_chooser);
    }
    gtk_widget_destroy(editor);
}

static void delete_selected(KorvelUcaChooser* uca_chooser, GtkButton*)
{
    GtkTreeIter iter;
    if (!selected_row(uca_chooser, &iter))
        return;
    // The model hands out a newly allocated string, which take_string() takes over.
    gchar* name = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(uca_chooser->state.model.get()), &iter, KORVEL_UCA_MODEL_COLUMN_NAME,
                       &name, -1);
    const std::string action = take_string(name);

    const Ref<KorvelUcaChooser> keep_alive = retain(uca_chooser);
    GtkWidget* question = gtk_message_dialog_new(
        GTK_WINDOW(uca_chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, _("Are you sure that you want to delete\naction \"%s\"?"),
        action.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s",
                                             _("If you delete a custom action, it is permanently lost."));
    gtk_dialog_add_buttons(GTK_DIALOG(question), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_DELETE,
                           GTK_RESPONSE_YES, nullptr);
    // Enter confirms the deletion. Cancel, Escape and closing the window give other responses,
    // which leave the row in place.
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_YES);
    const gint response = gtk_dialog_run(GTK_DIALOG(question));
    gtk_widget_destroy(question);

    // The question ran a main loop of its own, so the row is looked up again.
    if (response == GTK_RESPONSE_YES && selected_row(uca_chooser, &iter)) {
        korvel_uca_model_remove(uca_chooser->state.model.get(), &iter);
        korvel_uca_chooser_save(uca_chooser);
    }
}

static void move_selected(KorvelUcaChooser* uca_chooser, bool up)
{
    GtkTreeModel* model = GTK_TREE_MODEL(uca_chooser->state.model.get());
    GtkTreeIter iter;
    if (!selected_row(uca_chooser, &iter))
        return;
    // The path is a copy, so stepping it moves neither the row nor the iterator, which still names
    // the selected row.
    const TreePath path(gtk_tree_model_get_path(model, &iter));
    // gtk_tree_path_prev() reports when there is no earlier row, but gtk_tree_path_next() returns
    // nothing, so the comma expression supplies false. Moving down from index 2 of three rows
    // gives path 3, which the iterator lookup below then rejects.
    if (up ? !gtk_tree_path_prev(path.get()) : (gtk_tree_path_next(path.get()), false))
        return;
    GtkTreeIter other;
    if (!gtk_tree_model_get_iter(model, &other, path.get()))
        return;
    korvel_uca_model_exchange(uca_chooser->state.model.get(), &iter, &other);
    // The same row may stay selected without a "changed" signal, yet its neighbours differ: moved
    // up from index 1 to 0, it can no longer go up.
    korvel_uca_chooser_selection_changed(uca_chooser);
    korvel_uca_chooser_save(uca_chooser);
}

// The parts of the dialog.

static GtkWidget* make_button(const char* stock_id, const char* tooltip)
{
    GtkWidget* button = gtk_button_new();
    // The button shows just an icon, so the tooltip is its only text.
    gtk_widget_set_tooltip_text(button, tooltip);
    gtk_container_add(GTK_CONTAINER(button), gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_BUTTON));
    return button;
}

static GtkWidget* make_list(KorvelUcaChooser* uca_chooser)
{
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);

    GtkWidget* tree_view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(uca_chooser->state.model.get()));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree_view), false);
    gtk_tree_view_set_rules_hint(GTK_TREE_VIEW(tree_view), true);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_expand(column, true);
    // Fixed sizing spares the view from measuring rows to find the width; the expand flag makes
    // the column fill the space.
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    g_object_set(icon, "stock-size", GTK_ICON_SIZE_DND, "xpad", 2, "ypad", 2, nullptr);
    gtk_tree_view_column_pack_start(column, icon, false);
    gtk_tree_view_column_add_attribute(column, icon, "stock-id", KORVEL_UCA_MODEL_COLUMN_STOCK_ID);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, text, true);
    // The column is read as Pango markup, so special characters such as "&" must already be
    // escaped in the model.
    gtk_tree_view_column_add_attribute(column, text, "markup", KORVEL_UCA_MODEL_COLUMN_STOCK_LABEL);
    gtk_tree_view_append_column(GTK_TREE_VIEW(tree_view), column);

    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(tree_view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    // Handlers connected this way receive the chooser first and the emitting object last. The plus
    // sign turns the lambda into a plain function pointer.
    connect_object(
        selection, "changed",
        +[](KorvelUcaChooser* chooser, GtkTreeSelection*) { korvel_uca_chooser_selection_changed(chooser); },
        uca_chooser);
    connect_object(
        tree_view, "row-activated",
        +[](KorvelUcaChooser* chooser, GtkTreePath*, GtkTreeViewColumn*, GtkTreeView*) {
            korvel_uca_chooser_open_editor(chooser, true);
        },
        uca_chooser);
    gtk_container_add(GTK_CONTAINER(scrolled), tree_view);
    // The selection handler reads this field and the button fields, so no row may be selected
    // before both parts are built.
    uca_chooser->state.tree_view = tree_view;
    return scrolled;
}

static GtkWidget* make_buttons(KorvelUcaChooser* uca_chooser)
{
    auto& state = uca_chooser->state;
    GtkWidget* column = gtk_vbox_new(false, 3);
    state.add_button = make_button(GTK_STOCK_ADD, _("Add a new custom action."));
    state.edit_button = make_button(GTK_STOCK_EDIT, _("Edit the currently selected action."));
    state.delete_button = make_button(GTK_STOCK_DELETE, _("Delete the currently selected action."));
    state.up_button = make_button(GTK_STOCK_GO_UP, _("Move the currently selected action up by one row."));
    state.down_button =
        make_button(GTK_STOCK_GO_DOWN, _("Move the currently selected action down by one row."));
    for (GtkWidget* button :
         {state.add_button, state.edit_button, state.delete_button, state.up_button, state.down_button})
        gtk_box_pack_start(GTK_BOX(column), button, false, false, 0);

    // Add and edit share one function; the flag alone tells them apart, as it does for up and down
    // below.
    connect_object(
        state.add_button, "clicked",
        +[](KorvelUcaChooser* chooser, GtkButton*) { korvel_uca_chooser_open_editor(chooser, false); },
        uca_chooser);
    connect_object(
        state.edit_button, "clicked",
        +[](KorvelUcaChooser* chooser, GtkButton*) { korvel_uca_chooser_open_editor(chooser, true); },
        uca_chooser);
    connect_object(state.delete_button, "clicked", delete_selected, uca_chooser);
    connect_object(
        state.up_button, "clicked",
        +[](KorvelUcaChooser* chooser, GtkButton*) { move_selected(chooser, true); }, uca_chooser);
    connect_object(
        state.down_button, "clicked",
        +[](KorvelUcaChooser* chooser, GtkButton*) { move_selected(chooser, false); }, uca_chooser);
    return column;
}

static void korvel_uca_chooser_init(KorvelUcaChooser* uca_chooser)
{
    // Comes first because make_list() gives this model to the tree view.
    uca_chooser->state.model = korvel_uca_model_get_default();

    GtkDialog* dialog = GTK_DIALOG(uca_chooser);
    gtk_dialog_add_button(dialog, GTK_STOCK_HELP, GTK_RESPONSE_HELP);
    gtk_dialog_add_button(dialog, GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CLOSE);
    gtk_dialog_set_has_separator(dialog, false);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 500, 350);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), true);
    gtk_window_set_title(GTK_WINDOW(dialog), _("Custom Actions"));

    GtkWidget* top = gtk_hbox_new(false, 3);
    gtk_container_set_border_width(GTK_CONTAINER(top), 6);
    gtk_box_pack_start(GTK_BOX(top), gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND),
                       false, true, 0);
    GtkWidget* intro = gtk_label_new(_("You can configure custom actions that will appear in the\n"
                                       "file managers context menus for certain kinds of files."));
    gtk_misc_set_alignment(GTK_MISC(intro), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(top), intro, true, true, 0);
    gtk_box_pack_start(GTK_BOX(dialog->vbox), top, false, true, 0);

    GtkWidget* main_row = gtk_hbox_new(false, 3);
    gtk_container_set_border_width(GTK_CONTAINER(main_row), 6);
    gtk_box_pack_start(GTK_BOX(main_row), make_list(uca_chooser), true, true, 0);
    gtk_box_pack_start(GTK_BOX(main_row), make_buttons(uca_chooser), false, true, 0);
    gtk_box_pack_start(GTK_BOX(dialog->vbox), main_row, true, true, 0);
    // The contents are shown here but not the dialog itself, which is left to whoever creates it.
    gtk_widget_show_all(top);
    gtk_widget_show_all(main_row);

    // No selection signal has come yet, so this sets the starting state, with the four row buttons
    // off while nothing is selected.
    korvel_uca_chooser_selection_changed(uca_chooser);
}
