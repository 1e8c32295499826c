/*
 * Runs a dialog that switches one area between a filtered list of theme icons and a file chooser,
 * as a combo box directs. The combo's active entry is the shared state: the filter's row test, the
 * reading of the result and, through it, the buttons' sensitivity depend on it. Picking an entry
 * shows the matching half, filters the list again and updates the buttons; a new selection in
 * either half updates them too. Setting an icon from code moves the same combo where needed, so
 * the handlers run as for a user's pick.
 */
#include "widgets/icon_chooser_dialog.h"

#include "base/i18n.h"
#include "base/owned.h"
#include "base/signal.h"
#include "base/text.h"
#include "widgets/binding.h"
#include "widgets/cell_renderer_ellipsized_text.h"
#include "widgets/cell_renderer_icon.h"
#include "widgets/compat.h"
#include "widgets/icon_chooser_model.h"
#include "widgets/icon_view/icon_view.h"
#include "widgets/library.h"
#include "widgets/thumbnail_preview.h"

#include <gdk/gdkkeysyms.h>

#include <cstdarg>

// The entries of the list of what to choose from. The first ones are the model's contexts, in their order.
static constexpr const char* choices[] = {
    N_("Action Icons"),
    N_("Animations"),
    N_("Application Icons"),
    N_("Menu Icons"),
    N_("Device Icons"),
    N_("Emblems"),
    N_("Emoticons"),
    N_("International Denominations"),
    N_("File Type Icons"),
    N_("Location Icons"),
    N_("Status Icons"),
    N_("Uncategorized Icons"),
    "#",
    N_("All Icons"),
    "#",
    N_("Image Files"),
};
// Positions in choices, counted from 0: the separators are 12 and 14, All Icons is 13 and Image
// Files is 15. These numbers have to move along when an entry is added or removed.
static constexpr int last_context_choice = 12; // above: every icon
static constexpr int all_icons_choice = 13;
static constexpr int image_files_choice = 15;
// Context numbers of the model double as positions in choices: applications is 2 in both.
static constexpr int applications_choice = VEK_ICON_CHOOSER_CONTEXT_APPLICATIONS;

struct VekIconChooserDialog {
    GtkDialog parent;

    // The three widgets are plain pointers to children that the dialog's containers keep alive.
    // The filter is a counted reference, replaced when the theme's model becomes another one.
    struct State {
        GtkComboBox* combo = nullptr;
        VekIconView* icon_view = nullptr;
        GtkWidget* file_chooser = nullptr;
        Ref<GtkTreeModel> filter;
    } state;
};

struct VekIconChooserDialogClass {
    GtkDialogClass parent;
};

DEFINE_TYPE(VekIconChooserDialog, vek_icon_chooser_dialog, GTK_TYPE_DIALOG)

using State = VekIconChooserDialog::State;

// Only Image Files, 15, lies above 13 and can be picked. With no active entry GTK gives -1, which
// counts as the icon list.
static bool shows_files(VekIconChooserDialog* dialog)
{
    return gtk_combo_box_get_active(dialog->state.combo) > all_icons_choice;
}

// Reads the half that the combo shows and ignores the other, so a file left selected behind the
// icon list does not count.
std::optional<std::string> vek_icon_chooser_dialog_get_icon(VekIconChooserDialog* icon_chooser_dialog)
{
    g_return_val_if_fail(VEK_IS_ICON_CHOOSER_DIALOG(icon_chooser_dialog), std::nullopt);
    State& s = icon_chooser_dialog->state;
    if (shows_files(icon_chooser_dialog)) {
        std::optional<std::string> file =
            take_optional_string(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(s.file_chooser)));
        // The format information is used only as a test: null means that the file is not an image
        // gdk-pixbuf knows, so a folder or a text file gives no result.
        if (file && gdk_pixbuf_get_file_info(file->c_str(), nullptr, nullptr))
            return file;
        return std::nullopt;
    }

    GList* selected = vek_icon_view_get_selected_items(s.icon_view);
    std::optional<std::string> name;
    GtkTreeIter iter;
    // The paths count rows of the filter, not of the model beneath it, so the filter has to turn
    // them into iterators. Only the first selected path is used.
    if (selected &&
        gtk_tree_model_get_iter(s.filter.get(), &iter, static_cast<GtkTreePath*>(selected->data))) {
        gchar* text = nullptr;
        gtk_tree_model_get(s.filter.get(), &iter, VEK_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME, &text, -1);
        name = take_optional_string(text);
    }
    // The list and the paths in it belong to the caller, also when no name was found.
    g_list_free_full(selected, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    return name;
}

// Makes the affirmative responses available only while there is something to return. Buttons with
// other ids, such as cancel, keep their state. Responses without a button are simply not matched,
// so a caller may use any of the four.
static void update_buttons(VekIconChooserDialog* dialog)
{
    const bool chosen = vek_icon_chooser_dialog_get_icon(dialog).has_value();
    for (const int response : {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_YES, GTK_RESPONSE_OK, GTK_RESPONSE_APPLY})
        gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), response, chosen);
}

// Leaves the view where it is when nothing is selected.
static void scroll_to_selection(VekIconChooserDialog* dialog)
{
    GList* selected = vek_icon_view_get_selected_items(dialog->state.icon_view);
    if (selected)
        vek_icon_view_scroll_to_path(dialog->state.icon_view, static_cast<GtkTreePath*>(selected->data),
                                     FALSE, 0, 0);
    g_list_free_full(selected, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
}

// Runs for every change of the combo, by the user or by code. The buttons come last because their
// state is read from the half now in charge.
static void on_choice_changed(VekIconChooserDialog* dialog)
{
    State& s = dialog->state;
    if (shows_files(dialog)) {
        gtk_widget_show(s.file_chooser);
        gtk_widget_hide(GTK_WIDGET(s.icon_view));
    } else {
        gtk_widget_hide(s.file_chooser);
        gtk_widget_show(GTK_WIDGET(s.icon_view));
        // The filter cannot know that is_visible depends on the combo, so it has to be told to
        // test its rows again. Scrolling waits for that, since row positions change with it.
        gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(s.filter.get()));
        scroll_to_selection(dialog);
    }
    update_buttons(dialog);
}

// The filter's row test. With choice 4 only rows of context 4 pass; with 13, with 15 or with no
// active entry every row passes.
static gboolean is_visible(GtkTreeModel* model, GtkTreeIter* iter, gpointer data)
{
    auto* dialog = static_cast<VekIconChooserDialog*>(data);
    const int choice = gtk_combo_box_get_active(dialog->state.combo);
    if (choice > last_context_choice || choice < 0)
        return TRUE;
    guint context = 0;
    gtk_tree_model_get(model, iter, VEK_ICON_CHOOSER_MODEL_COLUMN_CONTEXT, &context, -1);
    return int(context) == choice;
}

// Shows the icons of the theme of the dialog's screen, unless it shows them already.
static void follow_theme(VekIconChooserDialog* dialog)
{
    State& s = dialog->state;
    // The filter holds its own reference to the model, so this one may end with the function.
    const Ref<VekIconChooserModel> model = vek_icon_chooser_model_get_for_widget(GTK_WIDGET(dialog));
    // Style changes can come often. Keeping the filter while the model is the same object spares
    // the view a new model each time; a changed theme reloads its rows within that same model.
    if (s.filter &&
        gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(s.filter.get())) == GTK_TREE_MODEL(model.get()))
        return;
    s.filter = adopt(gtk_tree_model_filter_new(GTK_TREE_MODEL(model.get()), nullptr));
    gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(s.filter.get()), is_visible, dialog,
                                           nullptr);
    vek_icon_view_set_model(s.icon_view, s.filter.get());
    vek_icon_view_set_search_column(s.icon_view, VEK_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME);
}

// An absolute path goes to the file chooser, any other text is looked up as an icon name. An
// unknown name returns false before the combo or the selection is touched.
bool vek_icon_chooser_dialog_set_icon(VekIconChooserDialog* icon_chooser_dialog, const char* icon)
{
    g_return_val_if_fail(VEK_IS_ICON_CHOOSER_DIALOG(icon_chooser_dialog), false);
    g_return_val_if_fail(icon != NULL, false);
    State& s = icon_chooser_dialog->state;
    if (g_path_is_absolute(icon)) {
        if (!gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(s.file_chooser), icon))
            return false;
        // Changing the combo runs on_choice_changed, which brings the file chooser into view.
        gtk_combo_box_set_active(s.combo, image_files_choice);
        return true;
    }

    GtkTreeModelFilter* filter = GTK_TREE_MODEL_FILTER(s.filter.get());
    auto* model = VEK_ICON_CHOOSER_MODEL(gtk_tree_model_filter_get_model(filter));
    GtkTreeIter child;
    if (!vek_icon_chooser_model_get_iter_for_icon_name(model, &child, icon))
        return false;
    guint context = 0;
    gtk_tree_model_get(GTK_TREE_MODEL(model), &child, VEK_ICON_CHOOSER_MODEL_COLUMN_CONTEXT, &context, -1);
    const int choice = gtk_combo_box_get_active(s.combo);
    // Moves the combo only if the icon would be hidden. For an icon of context 4, choice 2 becomes
    // 4 and Image Files, 15, becomes 4, while All Icons, 13, stays.
    if ((choice <= last_context_choice && choice != int(context)) || choice > all_icons_choice)
        gtk_combo_box_set_active(s.combo, int(context));

    GtkTreeIter iter;
    // The conversion fails for a row that the filter hides. The combo has to be set before it,
    // because its handler filters again at once. The child iterator stays good meanwhile, as
    // filtering does not alter the model.
    if (!gtk_tree_model_filter_convert_child_iter_to_iter(filter, &iter, &child))
        return false;
    const Owned<GtkTreePath, gtk_tree_path_free> path(gtk_tree_model_get_path(s.filter.get(), &iter));
    vek_icon_view_select_path(s.icon_view, path.get());
    // Moves the keyboard cursor along with the selection, without starting to edit.
    vek_icon_view_set_cursor(s.icon_view, path.get(), nullptr, FALSE);
    return true;
}

// Making the dialog

static gboolean is_separator(GtkTreeModel* model, GtkTreeIter* iter, gpointer)
{
    gchar* text = nullptr;
    gtk_tree_model_get(model, iter, 0, &text, -1);
    return take_string(text) == "#";
}

// Has to run before the other two parts are made, because reading the choice needs the combo in
// the state. The combo has no active entry yet; the init function sets one once all parts exist.
static GtkWidget* make_choice_row(VekIconChooserDialog* dialog)
{
    State& s = dialog->state;
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const char* choice : choices)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), _(choice));
    gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(combo), is_separator, nullptr, nullptr);
    s.combo = GTK_COMBO_BOX(combo);

    GtkWidget* label = gtk_label_new_with_mnemonic(_("Select _icon from:"));
    gtk_misc_set_alignment(GTK_MISC(label), 0, 0.5);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), combo);

    GtkWidget* row = gtk_hbox_new(FALSE, 12);
    gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), combo, TRUE, TRUE, 0);
    return row;
}

// Lets a double click or Enter on an icon or file answer the dialog. No default response is set
// here, so the dialog's user has to choose one for this to press a button.
static void activate_default(GtkWindow* window)
{
    gtk_window_activate_default(window);
}

static GtkWidget* make_icon_list(VekIconChooserDialog* dialog)
{
    State& s = dialog->state;
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_ETCHED_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);

    s.icon_view = VEK_ICON_VIEW(vek_icon_view_new());
    GtkCellLayout* layout = GTK_CELL_LAYOUT(s.icon_view);
    GtkCellRenderer* icon = vek_cell_renderer_icon_new();
    gtk_cell_layout_pack_start(layout, icon, TRUE);
    // The filter passes the model's columns through unchanged, so the model's column numbers fit
    // here.
    gtk_cell_layout_add_attribute(layout, icon, "icon", VEK_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME);
    GtkCellRenderer* text = vek_cell_renderer_ellipsized_text_new();
    // Long names wrap between words, and within a word only where it does not fit a line. Top
    // alignment keeps the first lines of neighbours level when their line counts differ.
    g_object_set(text, "follow-state", TRUE, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 104, "xalign",
                 0.5, "yalign", 0.0, nullptr);
    gtk_cell_layout_pack_start(layout, text, FALSE);
    gtk_cell_layout_add_attribute(layout, text, "text", VEK_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME);

    gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(s.icon_view));
    // on_choice_changed shows and hides the icon view alone. Tying the scrolled window's
    // visibility to it keeps an empty frame from staying beside the file chooser.
    vek_binding_new(s.icon_view, "visible", scrolled, "visible");
    connect_object(s.icon_view, "item-activated", activate_default, GTK_WINDOW(dialog));
    connect_object(s.icon_view, "selection-changed", update_buttons, dialog);
    return scrolled;
}

static GtkWidget* make_file_chooser(VekIconChooserDialog* dialog)
{
    GtkWidget* chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_OPEN);
    // With local files only, the selection has a path that gtk_file_chooser_get_filename can
    // return.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    vek_gtk_file_chooser_add_thumbnail_preview(GTK_FILE_CHOOSER(chooser));
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), "/usr/share/pixmaps");
    GtkFileFilter* images = gtk_file_filter_new();
    gtk_file_filter_set_name(images, _("Image Files"));
    gtk_file_filter_add_pixbuf_formats(images);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), images);
    // Adding a filter only offers it; setting it makes it the active one.
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), images);
    connect_object(chooser, "file-activated", activate_default, GTK_WINDOW(dialog));
    connect_object(chooser, "selection-changed", update_buttons, dialog);
    dialog->state.file_chooser = chooser;
    return chooser;
}

// The parent class comes first, so that the new style is in place before the theme is followed.
static void style_set(GtkWidget* widget, GtkStyle* previous)
{
    GTK_WIDGET_CLASS(parent_class<VekIconChooserDialog>)->style_set(widget, previous);
    follow_theme(VEK_ICON_CHOOSER_DIALOG(widget));
}

static void screen_changed(GtkWidget* widget, GdkScreen* previous)
{
    // GtkWidget gives this method no default, so the parent's pointer may be null.
    if (auto handler = GTK_WIDGET_CLASS(parent_class<VekIconChooserDialog>)->screen_changed)
        handler(widget, previous);
    follow_theme(VEK_ICON_CHOOSER_DIALOG(widget));
}

// Closes as the window manager's close button does.
static void close(GtkDialog* dialog)
{
    GtkWidget* widget = GTK_WIDGET(dialog);
    // The event needs a GdkWindow, which exists only once the widget is realized.
    if (!compat_gtk_widget_get_realized(widget))
        return;
    const Owned<GdkEvent, gdk_event_free> event(gdk_event_new(GDK_DELETE));
    // gdk_event_free releases the event's window, so the event needs a reference of its own.
    event->any.window = GDK_WINDOW(g_object_ref(compat_gtk_widget_get_window(widget)));
    event->any.send_event = TRUE;
    // The event takes the usual delete-event path: handlers may refuse it, and GtkDialog answers
    // with GTK_RESPONSE_DELETE_EVENT.
    gtk_main_do_event(event.get());
}

static void vek_icon_chooser_dialog_class_init(VekIconChooserDialogClass* klass)
{
    vek_i18n_init();
    GTK_WIDGET_CLASS(klass)->style_set = style_set;
    GTK_WIDGET_CLASS(klass)->screen_changed = screen_changed;
    GTK_DIALOG_CLASS(klass)->close = close;
    GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
    // The signal is GtkDialog's own, and its class handler is the close function set above.
    gtk_binding_entry_add_signal(bindings, GDK_w, GDK_CONTROL_MASK, "close", 0);
    gtk_binding_entry_add_signal(bindings, GDK_W, GDK_CONTROL_MASK, "close", 0);
}

// Order matters: the three parts fill the state, then the filter is made for the icon view, and
// only then is the combo's handler connected, as it uses all of them.
static void vek_icon_chooser_dialog_init(VekIconChooserDialog* dialog)
{
    gtk_dialog_set_has_separator(GTK_DIALOG(dialog), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 780, 560);

    GtkWidget* box = gtk_vbox_new(FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    gtk_box_pack_start(GTK_BOX(compat_gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);
    gtk_widget_show(box);

    GtkWidget* choice_row = make_choice_row(dialog);
    gtk_box_pack_start(GTK_BOX(box), choice_row, FALSE, FALSE, 0);
    gtk_widget_show_all(choice_row);
    GtkWidget* icons = make_icon_list(dialog);
    gtk_box_pack_start(GTK_BOX(box), icons, TRUE, TRUE, 0);
    gtk_widget_show_all(icons);
    GtkWidget* files = make_file_chooser(dialog);
    gtk_box_pack_start(GTK_BOX(box), files, TRUE, TRUE, 0);
    // Which of the two shows is the list's choice, also when the dialog's parts are shown all at once.
    gtk_widget_set_no_show_all(icons, TRUE);
    gtk_widget_set_no_show_all(files, TRUE);

    follow_theme(dialog);
    connect_object(dialog->state.combo, "changed", on_choice_changed, dialog);
    // The active entry goes from -1 to 2, so the handler runs once here, hides the file chooser
    // and filters the list.
    gtk_combo_box_set_active(dialog->state.combo, applications_choice);
}

GtkWidget* vek_icon_chooser_dialog_new(const char* title, GtkWindow* parent, const char* first_button_text,
                                       ...)
{
    g_return_val_if_fail(parent == NULL || GTK_IS_WINDOW(parent), nullptr);
    GtkWidget* dialog = GTK_WIDGET(g_object_new(VEK_TYPE_ICON_CHOOSER_DIALOG, "title", title, nullptr));
    if (parent) {
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
        // Modal exactly when the parent is, since a modal parent's grab would otherwise keep input
        // from this dialog.
        gtk_window_set_modal(GTK_WINDOW(dialog), gtk_window_get_modal(parent));
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    }
    va_list arguments;
    va_start(arguments, first_button_text);
    // A null text ends the loop before a response is read, so a null first text means no buttons
    // at all. Each response has to be passed as an int.
    for (const char* text = first_button_text; text; text = va_arg(arguments, const char*)) {
        const int response = va_arg(arguments, int);
        gtk_dialog_add_button(GTK_DIALOG(dialog), text, response);
    }
    va_end(arguments);
    // The init function ran before these buttons were there, so their sensitivity is set now.
    update_buttons(VEK_ICON_CHOOSER_DIALOG(dialog));
    return dialog;
}
