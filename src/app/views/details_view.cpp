/*
 * Shows the folder in a tree view with one tree column for each list column, and passes the
 * standard view's requests about selection, cursor and scrolling on to that tree. Order,
 * visibility and widths come from the shared column model: its change signal rearranges the tree,
 * and widths seen in the tree are written back to it. Mouse presses first settle the selection and
 * then start a named action or a menu, which are not handed the row. During creation the model
 * must come first, then the tree, then its columns, and only then the fixed-columns binding, whose
 * setter walks all of them.
 */
#include "app/views/details_view.h"

#include "app/core/toolkit.h"
#include "app/views/column_editor.h"
#include "app/views/column_model.h"
#include "app/views/text_renderer.h"
#include "base/embedded.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "widgets/tree_view.h"

#include <array>

struct KorvelDetailsView {
    KorvelStandardView parent;

    struct State {
        Ref<KorvelColumnModel> column_model;
        // By column value.
        std::array<Ref<GtkTreeViewColumn>, KORVEL_COLUMN_MODEL_N_COLUMNS> columns;
        // Starts as the property's default, false, which matches columns that have not been given
        // fixed sizing.
        bool fixed_columns = false;
        // Names the merged menu description while it is in the UI manager; 0 when there is none.
        guint merge_id = 0;
        std::vector<Connection> handlers;
    } state;
};

struct KorvelDetailsViewClass {
    KorvelStandardViewClass parent;
};

DEFINE_TYPE(KorvelDetailsView, korvel_details_view, KORVEL_TYPE_STANDARD_VIEW)

static GtkTreeView* tree_of(KorvelStandardView* view)
{
    return GTK_TREE_VIEW(korvel_standard_view_get_child(view));
}

static GtkTreeSelection* selection_of(KorvelStandardView* view)
{
    return gtk_tree_view_get_selection(tree_of(view));
}

// The column's value is the index into the array, so it must be below
// KORVEL_COLUMN_MODEL_N_COLUMNS. The caller gets no reference of its own.
GtkTreeViewColumn* korvel_details_view_get_column(KorvelDetailsView* view, KorvelColumn column)
{
    return view->state.columns[column].get();
}

// ---- Columns

static void apply_columns(KorvelDetailsView* view)
{
    // Runs once at creation and again on each "columns-changed", setting everything afresh instead
    // of working out what changed.
    auto& state = view->state;
    KorvelColumnModel* model = state.column_model.get();
    for (int column = 0; column < KORVEL_COLUMN_MODEL_N_COLUMNS; ++column)
        gtk_tree_view_column_set_visible(
            state.columns[column].get(),
            korvel_column_model_get_column_visible(model, static_cast<KorvelColumn>(column)));
    // The first column in the order is the anchor and is not moved; each later one is put right
    // after its predecessor. With the tree at C A B and the order A B C, B stays after A, then C
    // moves after B, giving A B C. Hidden columns are moved too, so they reappear in their place.
    const auto& order = korvel_column_model_get_column_order(model);
    GtkTreeView* tree = tree_of(&view->parent);
    for (size_t position = 1; position < order.size(); ++position)
        gtk_tree_view_move_column_after(tree, state.columns[order[position]].get(),
                                        state.columns[order[position - 1]].get());
}

// Stores a new width in the shared model, whoever caused it: the user's dragging or the tree's own
// layout. The fixed sizing later falls back on these stored widths.
static void column_width_changed(KorvelDetailsView* view, GParamSpec*, GtkTreeViewColumn* column)
{
    // The sort id was set to the list column's value when the column was made, so it leads back
    // from the tree column to the model's entry.
    const auto value = static_cast<KorvelColumn>(gtk_tree_view_column_get_sort_column_id(column));
    const int width = gtk_tree_view_column_get_width(column);
    // A column that is not drawn has no width of its own to keep.
    if (width > 0 && gtk_tree_view_column_get_visible(column))
        korvel_column_model_set_column_width(view->state.column_model.get(), value, width);
}

// Builds one column with its renderers and its width handler, but does not add it to the tree; the
// caller does that. The column model must already be set, since the title is read from it.
static Ref<GtkTreeViewColumn> make_column(KorvelDetailsView* view, KorvelColumn value,
                                          GtkCellRenderer* left_text, GtkCellRenderer* right_text)
{
    KorvelStandardView* standard = &view->parent;
    Ref<GtkTreeViewColumn> column = sink(gtk_tree_view_column_new());
    GtkTreeViewColumn* raw = column.get();
    gtk_tree_view_column_set_min_width(raw, 50);
    gtk_tree_view_column_set_resizable(raw, TRUE);
    // This number has two uses: a click on the header sorts by the list model's column of that
    // number, and the width handler reads it to know which column it was called for.
    gtk_tree_view_column_set_sort_column_id(raw, value);
    gtk_tree_view_column_set_title(
        raw, korvel_column_model_get_column_name(view->state.column_model.get(), value));
    if (value == KORVEL_COLUMN_NAME) {
        gtk_tree_view_column_set_spacing(raw, 2);
        GtkCellRenderer* icon = standard->state.icon_renderer.get();
        GtkCellRenderer* name = standard->state.name_renderer.get();
        gtk_tree_view_column_pack_start(raw, icon, FALSE);
        // Both renderers of the name column receive the file object itself and not a text; the
        // other columns below read a ready text from the list model.
        gtk_tree_view_column_set_attributes(raw, icon, "file", KORVEL_COLUMN_FILE, nullptr);
        gtk_tree_view_column_pack_start(raw, name, TRUE);
        gtk_tree_view_column_set_attributes(raw, name, "file", KORVEL_COLUMN_FILE, nullptr);
    } else {
        // Sizes are aligned to the right so that their digits line up. The two text renderers are
        // shared among the columns, so a property set on one of them affects each column that uses
        // it.
        GtkCellRenderer* text = value == KORVEL_COLUMN_SIZE ? right_text : left_text;
        gtk_tree_view_column_pack_start(raw, text, TRUE);
        gtk_tree_view_column_set_attributes(raw, text, "text", value, nullptr);
    }
    view->state.handlers.push_back(connect_signal(raw, "notify::width", column_width_changed, view));
    return column;
}

// Setter of the "fixed-columns" property. It needs the tree and all its columns to exist, because
// it changes the sizing of each.
static void set_fixed_columns(KorvelDetailsView* view, bool fixed)
{
    auto& state = view->state;
    // An unchanged value does nothing, so a preference of false at creation leaves the columns as
    // they were made.
    if (state.fixed_columns == fixed)
        return;
    state.fixed_columns = fixed;
    for (int value = 0; value < KORVEL_COLUMN_MODEL_N_COLUMNS; ++value) {
        GtkTreeViewColumn* column = state.columns[value].get();
        if (fixed) {
            // A column that has been laid out keeps its present width; one with no width yet takes
            // the stored one. A drawn width of 180 stays 180, while 0 with 120 stored becomes 120.
            // If both are 0 the result is 1, as GTK 2 rejects a fixed width below 1.
            int width = gtk_tree_view_column_get_width(column);
            if (width <= 0)
                width = korvel_column_model_get_column_width(state.column_model.get(), KorvelColumn(value));
            gtk_tree_view_column_set_fixed_width(column, std::max(width, 1));
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        } else {
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_GROW_ONLY);
        }
    }
    // GTK accepts this mode only when every column has fixed sizing, so switching it on must wait
    // until the loop is done. It also makes the tree take all rows to be equally high.
    gtk_tree_view_set_fixed_height_mode(tree_of(&view->parent), fixed);
    g_object_notify(G_OBJECT(view), "fixed-columns");
}

// ---- Zoom

static void zoom_changed(KorvelDetailsView* view)
{
    KorvelStandardView* standard = &view->parent;
    GtkTreeView* tree = tree_of(standard);
    const int level = korvel_view_get_zoom_level(KORVEL_VIEW(view));
    PangoFontDescription* font = pango_font_description_from_string("Sans,normal,10");
    // Pango counts in fractions of a point, hence the scale. A level of 3 gives 16 points, and
    // there is no upper limit as in the compact view.
    pango_font_description_set_size(font, (2 * level + 10) * PANGO_SCALE);
    gtk_widget_modify_font(GTK_WIDGET(tree), font);
    pango_font_description_free(font);

    // The row near the middle is looked up before the new font changes the row heights, so that
    // the same row can be brought back there afterwards. Without a realized window, or with empty
    // space at that spot, the path stays null and nothing is scrolled.
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* column = nullptr;
    if (gtk_widget_get_realized(GTK_WIDGET(tree))) {
        const GtkAllocation& allocation = GTK_WIDGET(tree)->allocation;
        gtk_tree_view_get_path_at_pos(tree, allocation.width / 2, allocation.height / 2, &path, &column,
                                      nullptr, nullptr);
    }
    // Columns that only grow would otherwise keep the widths of a larger font after zooming out.
    gtk_tree_view_columns_autosize(tree);
    if (path) {
        gtk_tree_view_scroll_to_cell(tree, path, column, TRUE, 0.5, 0.5);
        gtk_tree_path_free(path);
    }
}

// ---- Input

static void open_row(KorvelDetailsView* view, GtkTreePath* path, bool new_window_for_folders)
{
    // The action is not given the path, so callers first make this row the only selected one. The
    // file is read here just to choose between the two actions.
    KorvelStandardView* standard = &view->parent;
    GtkTreeIter iter;
    // A path that no longer leads to a row opens nothing.
    if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(standard->state.model.get()), &iter, path))
        return;
    const Ref<KorvelFile> file = korvel_list_model_get_file(standard->state.model.get(), &iter);
    const bool folder = korvel_file_is_directory(file.get());
    korvel_standard_view_activate_action(standard,
                                         folder && new_window_for_folders ? "open-in-new-window" : "open");
}

static void row_activated(KorvelDetailsView* view, GtkTreePath* path)
{
    // The activated row may be one of several selected ones, so the selection is cut down to it
    // before opening.
    GtkTreeSelection* selection = selection_of(&view->parent);
    gtk_tree_selection_unselect_all(selection);
    gtk_tree_selection_select_path(selection, path);
    open_row(view, path, false);
}

// Decides what a press means before the tree's own handler sees it. TRUE ends the handling here;
// FALSE lets the tree go on with it.
static gboolean button_pressed(KorvelDetailsView* view, GdkEventButton* event)
{
    GtkTreeView* tree = tree_of(&view->parent);
    // Presses in the tree's other windows, such as the column headers, are left to GTK. The lookup
    // below also expects coordinates of the bin window.
    if (event->window != gtk_tree_view_get_bin_window(tree))
        return FALSE;
    GtkTreeSelection* selection = selection_of(&view->parent);
    GtkTreePath* hit = nullptr;
    gtk_tree_view_get_path_at_pos(tree, int(event->x), int(event->y), &hit, nullptr, nullptr, nullptr);
    const TreePath path(hit);
    // The mask drops lock keys such as Caps Lock and Num Lock, so a click with one of them on
    // still counts as plain.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    // A plain press on empty space clears the selection, whichever button it was; with Control or
    // Shift held the selection is kept.
    if (!path && modifiers == 0)
        gtk_tree_selection_unselect_all(selection);

    // A right press on a selected row keeps the whole selection, so with three rows selected the
    // menu is for all three. An unselected row replaces the selection, or joins it when Control is
    // held. Returning TRUE keeps the tree's default handler from changing the selection again.
    if (event->button == 3 && event->type == GDK_BUTTON_PRESS) {
        if (path) {
            if (!gtk_tree_selection_path_is_selected(selection, path.get())) {
                if (!(modifiers & GDK_CONTROL_MASK))
                    gtk_tree_selection_unselect_all(selection);
                gtk_tree_selection_select_path(selection, path.get());
            }
            korvel_standard_view_queue_popup(&view->parent, event);
        } else {
            korvel_standard_view_context_menu(&view->parent, event->button, event->time);
        }
        return TRUE;
    }
    // The middle button always selects the row alone. With single click set in the tree, the first
    // press opens it; otherwise that press only selects and the double press opens. Folders go to
    // a new window, other files open as usual.
    if (event->button == 2 && (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS)) {
        if (!path)
            return TRUE;
        gtk_tree_selection_unselect_all(selection);
        gtk_tree_selection_select_path(selection, path.get());
        if (event->type == GDK_2BUTTON_PRESS || vek_tree_view_get_single_click(VEK_TREE_VIEW(tree)))
            open_row(view, path.get(), true);
        return TRUE;
    }
    // The left button ends up here: the tree does its own selecting and emits "row-activated" when
    // a row is to be opened.
    return FALSE;
}

// ---- Menus

static void connect_ui_manager(KorvelStandardView* view, GtkUIManager* manager)
{
    KORVEL_DETAILS_VIEW(view)->state.merge_id =
        korvel_gtk_ui_manager_merge_embedded(manager, "menus/details_view.xml", "KorvelDetailsView");
}

static void disconnect_ui_manager(KorvelStandardView* view, GtkUIManager* manager)
{
    // The stored id is taken out and set back to 0 in one step, so no id of a removed merge stays
    // behind.
    gtk_ui_manager_remove_ui(manager, std::exchange(KORVEL_DETAILS_VIEW(view)->state.merge_id, 0));
}

static void add_actions(KorvelDetailsView* view)
{
    // GTK creates the action during the call below, so the entry may live on the stack. N_ only
    // marks the texts; translating them is left to the action group.
    const GtkActionEntry setup{
        "setup-columns",
        nullptr,
        N_("Configure _Columns..."),
        nullptr,
        N_("Configure the columns in the detailed list view"),
        G_CALLBACK(+[](GtkAction*, KorvelDetailsView* view) { korvel_show_column_editor(view); })};
    gtk_action_group_add_actions(view->parent.state.action_group.get(), &setup, 1, view);
}

// ---- Class slots

static void class_slots(KorvelStandardViewClass* klass)
{
    klass->zoom_level_property_name = "last-details-view-zoom-level";
    klass->connect_ui_manager = connect_ui_manager;
    klass->disconnect_ui_manager = disconnect_ui_manager;
    // GTK returns a new list of new paths, and the caller has to free both.
    klass->get_selected_items = [](KorvelStandardView* view) {
        return gtk_tree_selection_get_selected_rows(selection_of(view), nullptr);
    };
    klass->select_all = [](KorvelStandardView* view) { gtk_tree_selection_select_all(selection_of(view)); };
    klass->unselect_all = [](KorvelStandardView* view) {
        gtk_tree_selection_unselect_all(selection_of(view));
    };
    klass->select_path = [](KorvelStandardView* view, GtkTreePath* path) {
        gtk_tree_selection_select_path(selection_of(view), path);
    };
    klass->unselect_path = [](KorvelStandardView* view, GtkTreePath* path) {
        gtk_tree_selection_unselect_path(selection_of(view), path);
    };
    klass->path_is_selected = [](KorvelStandardView* view, GtkTreePath* path) -> bool {
        return gtk_tree_selection_path_is_selected(selection_of(view), path);
    };
    klass->set_cursor = [](KorvelStandardView* view, GtkTreePath* path, bool start_editing) {
        GtkCellRenderer* name = view->state.name_renderer.get();
        GtkTreeViewColumn* column = KORVEL_DETAILS_VIEW(view)->state.columns[KORVEL_COLUMN_NAME].get();
        // GTK starts editing only in a cell whose renderer is editable. The mode is switched just
        // for this call and then put back, so that an ordinary click on a name does not begin a
        // rename.
        GtkCellRendererMode mode{};
        g_object_get(name, "mode", &mode, nullptr);
        g_object_set(name, "mode", GTK_CELL_RENDERER_MODE_EDITABLE, nullptr);
        gtk_tree_view_set_cursor_on_cell(tree_of(view), path, column, name, start_editing);
        g_object_set(name, "mode", mode, nullptr);
    };
    klass->scroll_to_path = [](KorvelStandardView* view, GtkTreePath* path, bool use_align, float row_align,
                               float col_align) {
        // Column 0 is whichever column stands first in the present order, not necessarily the
        // name.
        gtk_tree_view_scroll_to_cell(tree_of(view), path, gtk_tree_view_get_column(tree_of(view), 0),
                                     use_align, row_align, col_align);
    };
    // Unlike the lookup used for presses, this one takes coordinates relative to the widget. The
    // returned path is new and belongs to the caller; null means there is no row at that position.
    klass->get_path_at_pos = [](KorvelStandardView* view, int x, int y) -> GtkTreePath* {
        GtkTreePath* path = nullptr;
        if (!gtk_tree_view_get_dest_row_at_pos(tree_of(view), x, y, &path, nullptr))
            return nullptr;
        return path;
    };
    klass->get_visible_range = [](KorvelStandardView* view, GtkTreePath** start, GtkTreePath** end) -> bool {
        return gtk_tree_view_get_visible_range(tree_of(view), start, end);
    };
    // A null path takes the highlight away again.
    klass->highlight_path = [](KorvelStandardView* view, GtkTreePath* path) {
        gtk_tree_view_set_drag_dest_row(tree_of(view), path, GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
    };
}

// ---- Life

static void korvel_details_view_init(KorvelDetailsView* view)
{
    auto& state = view->state;
    KorvelStandardView* standard = &view->parent;
    // Needed before any column is made, since titles, visibility and order are all read from it.
    state.column_model = korvel_column_model_get_default();

    GtkWidget* child = vek_tree_view_new();
    GtkTreeView* tree = GTK_TREE_VIEW(child);
    gtk_tree_view_set_rules_hint(tree, TRUE);
    gtk_tree_view_set_enable_search(tree, TRUE);
    gtk_tree_view_set_search_column(tree, KORVEL_COLUMN_NAME);
    gtk_tree_view_set_rubber_banding(tree, TRUE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tree), GTK_SELECTION_MULTIPLE);
    gtk_container_add(GTK_CONTAINER(view), child);
    gtk_widget_show(child);
    // GTK chooses a search column by itself whenever the tree gets another model, so the name
    // column has to be set again each time.
    state.handlers.push_back(connect_signal(
        child, "notify::model",
        +[](KorvelDetailsView*, GParamSpec*, GtkTreeView* tree) {
            gtk_tree_view_set_search_column(tree, KORVEL_COLUMN_NAME);
        },
        view));
    state.handlers.push_back(connect_signal(gtk_tree_view_get_selection(tree), "changed",
                                            korvel_standard_view_selection_changed, standard));
    state.handlers.push_back(connect_signal(child, "row-activated", row_activated, view));
    state.handlers.push_back(connect_signal(child, "button-press-event", button_pressed, view));

    GtkCellRenderer* left_text = korvel_text_renderer_new();
    GtkCellRenderer* right_text = korvel_text_renderer_new();
    g_object_set(left_text, "xalign", 0.0, nullptr);
    g_object_set(right_text, "xalign", 1.0, nullptr);
    g_object_set(standard->state.name_renderer.get(), "xalign", 0.0, nullptr);
    // Columns are appended in the order of their values; the array must be full and the tree
    // complete before apply_columns moves them into the stored order.
    for (int value = 0; value < KORVEL_COLUMN_MODEL_N_COLUMNS; ++value) {
        state.columns[value] = make_column(view, KorvelColumn(value), left_text, right_text);
        gtk_tree_view_append_column(tree, state.columns[value].get());
    }
    apply_columns(view);
    state.handlers.push_back(
        connect_signal(state.column_model.get(), "columns-changed", apply_columns, view));

    // Comes after the columns because the setter behind the property touches every one of them and
    // the tree.
    vek_binding_new(standard->state.preferences.get(), "last-details-view-fixed-columns", view,
                    "fixed-columns");
    // When the binding has already switched fixed columns on, nothing has been drawn yet, so the
    // stored widths are used, again with 1 as the least.
    if (state.fixed_columns)
        for (int value = 0; value < KORVEL_COLUMN_MODEL_N_COLUMNS; ++value)
            gtk_tree_view_column_set_fixed_width(
                state.columns[value].get(),
                std::max(korvel_column_model_get_column_width(state.column_model.get(), KorvelColumn(value)),
                         1));

    state.handlers.push_back(connect_signal(view, "notify::zoom-level", zoom_changed, view));
    add_actions(view);

    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
    atk_object_set_name(accessible, _("Details view"));
    atk_object_set_description(accessible, _("Detailed directory listing"));
    atk_object_set_role(accessible, ATK_ROLE_DIRECTORY_PANE);
}

static bool get_fixed_columns(KorvelDetailsView* view)
{
    return view->state.fixed_columns;
}

static void korvel_details_view_class_init(KorvelDetailsViewClass* klass)
{
    class_slots(&klass->parent);
    install_properties<KorvelDetailsView>(
        klass, {
                   property<get_fixed_columns, set_fixed_columns>(g_param_spec_boolean(
                       "fixed-columns", "fixed-columns", "fixed-columns", FALSE, G_PARAM_READWRITE)),
               });
}
