/*
 * Extends GTK's tree view with activation by a single click, selection of the row on which the
 * pointer rests, and dragging of several selected rows at once. The event handlers override GTK's
 * and chain up to them, arranging flags, rubber banding and the drag source before a press and
 * repairing the selection after it. What a press sets up is undone by the matching release or, in
 * part, by a drag or by leaving the rows. Pointer motion records the row underneath and starts a
 * timer, which selects that row when it runs out.
 */
#include "widgets/tree_view.h"

#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/source.h"
#include "widgets/compat.h"
#include "widgets/library.h"

#include <cmath>
#include <optional>
#include <vector>

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

namespace {

// Time and position are kept as the event gave them, the position relative to the window that
// holds the rows.
struct Press {
    guint32 time;
    double x;
    double y;
};

} // namespace

struct VekTreeView {
    GtkTreeView parent;

    struct State {
        // Set by a plain single press of button 1 in single-click mode. The release uses it up,
        // and leaving the rows, a drag or a rubber band clears it.
        bool button_release_activates = false;
        // Set from a press away from the selection until its release: a rubber band, not a drag, may start.
        bool button_release_unblocks_dnd = false;
        // Set when a press on the selection has switched rubber banding off, so that it is
        // switched back on only where it was on before.
        bool button_release_enables_rubber_banding = false;
        gboolean single_click = FALSE;
        // Zero, the default, turns selection by resting off.
        guint single_click_timeout = 0;

        // The last press of button 1, with which the toolkit's tree view makes the next one a double click.
        std::optional<Press> last_press;

        Source hover_timer;
        // The modifiers of the latest motion over a row, not those held when the timer runs out.
        guint hover_modifiers = 0;
        // Null when the pointer is over no row. A path is a position rather than a row, so
        // on_hover_timeout() looks it up in the model before using it.
        TreePath hover_path;
        // The drag source whose handlers are blocked, if the tree has one.
        gpointer blocked_site = nullptr;
    } state;
};

struct VekTreeViewClass {
    GtkTreeViewClass parent;
};

DEFINE_TYPE(VekTreeView, vek_tree_view, GTK_TYPE_TREE_VIEW)

// Where the toolkit keeps a widget's drag source; its handlers are connected with it as their data.
static constexpr const char* drag_site_key = "gtk-site-data";
// In GLib a larger number is less urgent: 300 comes after the default idle priority of 200, so
// pending events and redrawing go first.
static constexpr int hover_priority = 300;

static GtkWidgetClass* parent_widget_class()
{
    return GTK_WIDGET_CLASS(parent_class<VekTreeView>);
}

// The mask covers keys such as Shift, Control and Alt but not Caps Lock, Num Lock or mouse
// buttons. A release event still carries its own button in the state and must count as plain.
static bool without_modifiers(guint state)
{
    return (state & gtk_accelerator_get_default_mod_mask()) == 0;
}

// Clicks on column headers arrive in other windows, where the coordinates do not fit path_at().
static bool in_rows(GtkTreeView* view, GdkWindow* window)
{
    return window == gtk_tree_view_get_bin_window(view);
}

// Gives null where there is no row. The coordinates are relative to the window of the rows, and
// `column` is filled in only if asked for.
static TreePath path_at(GtkTreeView* view, double x, double y, GtkTreeViewColumn** column = nullptr)
{
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(view, x, y, &path, column, nullptr, nullptr))
        return nullptr;
    return TreePath(path);
}

static std::vector<TreePath> selected_rows(GtkTreeSelection* selection)
{
    std::vector<TreePath> rows;
    GList* list = gtk_tree_selection_get_selected_rows(selection, nullptr);
    for (GList* node = list; node; node = node->next)
        rows.emplace_back(static_cast<GtkTreePath*>(node->data));
    // Only the list nodes are freed here; the paths now belong to the vector.
    g_list_free(list);
    return rows;
}

static void select_rows(GtkTreeSelection* selection, const std::vector<TreePath>& rows)
{
    for (const TreePath& row : rows)
        gtk_tree_selection_select_path(selection, row.get());
}

static void show_hand_cursor(VekTreeView* tree, bool hand)
{
    GtkWidget* widget = GTK_WIDGET(tree);
    if (!compat_gtk_widget_get_realized(widget))
        return;
    // With a null cursor the window goes back to showing that of its parent window.
    GdkCursor* cursor =
        hand ? gdk_cursor_new_for_display(gtk_widget_get_display(widget), GDK_HAND2) : nullptr;
    gdk_window_set_cursor(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(tree)), cursor);
    // The window keeps its own reference to the cursor, so this one can go.
    if (cursor)
        compat_gdk_cursor_unref(cursor);
}

// Runs when the pointer leaves the rows or the keyboard moves the cursor; a timer left pending
// could otherwise pull the selection back to the pointer's row.
static void forget_hover(VekTreeView* tree)
{
    tree->state.hover_timer.cancel();
    tree->state.hover_path.reset();
    show_hand_cursor(tree, false);
}

// Keeps a press away from the selection from starting a drag, so that the tree view starts a rubber band.
static void block_drag_source(VekTreeView* tree)
{
    auto& state = tree->state;
    // GObject counts blocks, so blocking twice would need two unblocks. The flag keeps them paired
    // if a second press comes before the release.
    if (state.button_release_unblocks_dnd)
        return;
    state.button_release_unblocks_dnd = true;
    // Without a drag source there is nothing to block, and matching null data would block every handler.
    state.blocked_site = g_object_get_data(G_OBJECT(tree), drag_site_key);
    if (state.blocked_site)
        g_signal_handlers_block_matched(tree, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                        state.blocked_site);
}

static void unblock_drag_source(VekTreeView* tree)
{
    auto& state = tree->state;
    if (!state.button_release_unblocks_dnd)
        return;
    state.button_release_unblocks_dnd = false;
    // A drag source that was replaced meanwhile took its handlers with it.
    if (state.blocked_site && g_object_get_data(G_OBJECT(tree), drag_site_key) == state.blocked_site)
        g_signal_handlers_unblock_matched(tree, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                          state.blocked_site);
    state.blocked_site = nullptr;
}

// Whether the toolkit's tree view takes this press for the second of a double click, which it activates.
static bool completes_double_click(VekTreeView* tree, GdkEventButton* event)
{
    const std::optional<Press>& last = tree->state.last_press;
    if (event->type != GDK_BUTTON_PRESS || event->button != 1 || !last)
        return false;
    int time = 0;
    int distance = 0;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(tree)), "gtk-double-click-time", &time,
                 "gtk-double-click-distance", &distance, nullptr);
    // With a limit of 250 ms and 5 pixels, a press at 1000 ms and (10, 10) is completed by one at
    // 1200 ms and (13, 8). One at 1250 ms is too late, as the time limit is exclusive while the
    // distance is not.
    return event->time < last->time + time && std::abs(event->x - last->x) <= distance &&
           std::abs(event->y - last->y) <= distance;
}

// Follows what the toolkit's tree view remembers of the presses that it is given.
static void remember_press(VekTreeView* tree, GdkEventButton* event, bool on_row, bool double_click)
{
    // Presses beside the rows leave the record alone.
    if (event->type != GDK_BUTTON_PRESS || event->button != 1 || !on_row)
        return;
    // A completed double click clears the record, so a third quick press counts as a first one
    // again.
    if (double_click)
        tree->state.last_press.reset();
    else
        tree->state.last_press = Press{event->time, event->x, event->y};
}

static gboolean button_press_event(GtkWidget* widget, GdkEventButton* event)
{
    VekTreeView* tree = VEK_TREE_VIEW(widget);
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    if (!in_rows(view, event->window))
        return parent_widget_class()->button_press_event(widget, event);

    auto& state = tree->state;
    // Cleared before the early return for double clicks below, so the release after a swallowed
    // press does not activate the row again.
    state.button_release_activates = false;
    // The click decides the selection now, and a timer still running would change it afterwards.
    state.hover_timer.cancel();

    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    const bool plain = without_modifiers(event->state);
    const bool single_press = event->type == GDK_BUTTON_PRESS;
    const TreePath path = path_at(view, event->x, event->y);
    if (!path && plain)
        gtk_tree_selection_unselect_all(selection);

    // The second press of a double click would activate the row a second time.
    const bool double_click = completes_double_click(tree, event);
    // Both forms of the second click are caught: the plain press that the toolkit would pair with
    // the last one, and GDK's own double-click event. Returning here also skips remember_press(),
    // so the record stays in step with a toolkit that never saw the press.
    if (state.single_click) {
        if (double_click || event->type == GDK_2BUTTON_PRESS)
            return TRUE;
        state.button_release_activates = single_press && event->button == 1 && plain;
    }

    const bool on_selection = path && gtk_tree_selection_path_is_selected(selection, path.get());
    // Filled only for a plain press on a selected row, and otherwise empty, so that putting it
    // back does nothing. With rows 2, 4 and 5 selected, a press on 4 makes the toolkit select 4
    // alone; restoring gives 2, 4 and 5 to drag, and a release without a drag narrows it to 4.
    std::vector<TreePath> selection_before;
    if (single_press && plain && on_selection)
        selection_before = selected_rows(selection);

    if (gtk_tree_selection_get_mode(selection) == GTK_SELECTION_MULTIPLE &&
        gtk_tree_view_get_rubber_banding(view) && single_press && event->button == 1) {
        // Rubber banding and dragging compete for the same movement. On the selection rubber
        // banding is turned off so that a drag can start; elsewhere the drag source is blocked
        // instead.
        if (on_selection) {
            gtk_tree_view_set_rubber_banding(view, FALSE);
            state.button_release_enables_rubber_banding = true;
        } else {
            block_drag_source(tree);
        }
    }

    // Comes after the double-click test, which needs the previous press, and before chaining up.
    remember_press(tree, event, path != nullptr, double_click);
    // Handlers run by the press may drop the tree view, which is still used below.
    const Ref<GtkWidget> alive = retain(widget);
    const gboolean handled = parent_widget_class()->button_press_event(widget, event);
    // The tree view narrows the selection to the pressed row; a drag takes all of it.
    if (single_press && plain && path && gtk_tree_selection_path_is_selected(selection, path.get()))
        select_rows(selection, selection_before);
    return handled;
}

static gboolean button_release_event(GtkWidget* widget, GdkEventButton* event)
{
    VekTreeView* tree = VEK_TREE_VIEW(widget);
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    if (!in_rows(view, event->window))
        return parent_widget_class()->button_release_event(widget, event);

    auto& state = tree->state;
    const Ref<GtkWidget> alive = retain(widget);
    if (state.single_click && state.button_release_activates) {
        state.button_release_activates = false;
        GtkTreeViewColumn* column = nullptr;
        // The row under the release is activated, whichever row was pressed; a release over no row
        // activates nothing.
        if (const TreePath path = path_at(view, event->x, event->y, &column))
            gtk_tree_view_row_activated(view, path.get(), column);
    } else if (without_modifiers(event->state) && !state.button_release_unblocks_dnd) {
        // A click without a drag on a selected row selects just that row.
        GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
        // This branch is skipped while the drag source is blocked, because such a release may end
        // a rubber band whose selection has to stay.
        const TreePath path = path_at(view, event->x, event->y);
        if (path && gtk_tree_selection_path_is_selected(selection, path.get())) {
            // Setting the cursor then selects the row again, which leaves it as the only one.
            gtk_tree_selection_unselect_all(selection);
            gtk_tree_view_set_cursor(view, path.get(), nullptr, FALSE);
        }
    }

    // This must follow the branches above, which read the flag that it clears.
    unblock_drag_source(tree);
    if (state.button_release_enables_rubber_banding) {
        state.button_release_enables_rubber_banding = false;
        gtk_tree_view_set_rubber_banding(view, TRUE);
    }
    return parent_widget_class()->button_release_event(widget, event);
}

static void toggle_row(GtkTreeSelection* selection, GtkTreePath* path, bool selected)
{
    if (selected)
        gtk_tree_selection_select_path(selection, path);
    else
        gtk_tree_selection_unselect_path(selection, path);
}

// Selects the resting row as a click there would, with the modifiers that were held when the pointer came.
static void select_hover_row(VekTreeView* tree, GtkTreePath* hover)
{
    GtkTreeView* view = GTK_TREE_VIEW(tree);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    const GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
    const guint modifiers = tree->state.hover_modifiers;

    GtkTreePath* cursor_path = nullptr;
    GtkTreeViewColumn* cursor_column = nullptr;
    gtk_tree_view_get_cursor(view, &cursor_path, &cursor_column);
    // The cursor path is a copy that the caller must free. It is null if the tree has no cursor
    // yet.
    const TreePath cursor(cursor_path);
    // Without alignment the tree scrolls no further than it takes to bring the row into view.
    gtk_tree_view_scroll_to_cell(view, hover, cursor_column, FALSE, 0, 0);

    const bool was_selected = gtk_tree_selection_path_is_selected(selection, hover);
    if (mode == GTK_SELECTION_NONE) {
        gtk_tree_view_set_cursor(view, hover, nullptr, FALSE);
    } else if ((modifiers & GDK_SHIFT_MASK) && mode == GTK_SELECTION_MULTIPLE) {
        // Extends from the cursor, which stays put: with the cursor on row 2, resting on 5 selects
        // 2 to 5 and then resting on 7 selects 2 to 7. Resting on a row already selected changes
        // nothing.
        if (!was_selected) {
            gtk_tree_selection_unselect_all(selection);
            if (!cursor)
                gtk_tree_view_set_cursor(view, hover, nullptr, FALSE);
            gtk_tree_selection_select_range(selection, hover, cursor ? cursor.get() : hover);
        }
    } else {
        // Moving the cursor reduces the selection to the resting row, so the old selection is
        // saved and added back. With 1 and 3 selected and Control held, resting on 5 gives 1, 3
        // and 5; resting on 3 restores 1 and 3, then toggles 3 off and leaves 1.
        const std::vector<TreePath> selection_before = selected_rows(selection);
        gtk_tree_view_set_cursor(view, hover, nullptr, FALSE);
        select_rows(selection, selection_before);
        // In single mode Control can only deselect the selected row; any other row is selected in
        // the usual way. Browse mode does not toggle, as it keeps a row selected.
        const bool may_toggle =
            mode == GTK_SELECTION_MULTIPLE || (mode == GTK_SELECTION_SINGLE && was_selected);
        if (may_toggle && (modifiers & GDK_CONTROL_MASK)) {
            toggle_row(selection, hover, !was_selected);
        } else if (!was_selected) {
            // Only an unselected row replaces the selection; resting on a selected one without
            // Control keeps the selection whole.
            gtk_tree_selection_unselect_all(selection);
            gtk_tree_selection_select_path(selection, hover);
        }
    }
}

static void on_hover_timeout(VekTreeView* tree)
{
    auto& state = tree->state;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(tree));
    GtkTreeIter iter;
    // Focus, mode, model and rows may all have changed since the timer was started. The lookup
    // fails if the path no longer leads to a row.
    if (!compat_gtk_widget_has_focus(GTK_WIDGET(tree)) || !state.single_click || !state.hover_path ||
        !model || !gtk_tree_model_get_iter(model, &iter, state.hover_path.get()))
        return;
    // Handlers of the selection may move the pointer's row meanwhile.
    const TreePath hover(gtk_tree_path_copy(state.hover_path.get()));
    select_hover_row(tree, hover.get());
}

static void follow_pointer(VekTreeView* tree, GdkEventMotion* event)
{
    auto& state = tree->state;
    TreePath path = path_at(GTK_TREE_VIEW(tree), event->x, event->y);
    const bool same =
        path && state.hover_path && gtk_tree_path_compare(path.get(), state.hover_path.get()) == 0;
    // The mouse cursor is touched only when the row changes, not on every motion; moving on over
    // empty space changes nothing.
    if (!same && (path || state.hover_path)) {
        show_hand_cursor(tree, path != nullptr);
        state.hover_path = std::move(path);
    }

    // Each motion over a row puts a new timer in place of the last, so the wait counts from when
    // the pointer came to rest, even within one row.
    if (state.single_click_timeout > 0 && state.hover_path) {
        state.hover_modifiers = event->state;
        state.hover_timer = Source::timeout_once(
            state.single_click_timeout, [tree] { on_hover_timeout(tree); }, hover_priority);
    }
}

static gboolean motion_notify_event(GtkWidget* widget, GdkEventMotion* event)
{
    VekTreeView* tree = VEK_TREE_VIEW(widget);
    if (tree->state.single_click && in_rows(GTK_TREE_VIEW(widget), event->window)) {
        if (tree->state.button_release_unblocks_dnd) {
            // A rubber band is running.
            tree->state.button_release_activates = false;
            show_hand_cursor(tree, false);
        } else {
            follow_pointer(tree, event);
        }
    }
    return parent_widget_class()->motion_notify_event(widget, event);
}

static gboolean leave_notify_event(GtkWidget* widget, GdkEventCrossing* event)
{
    VekTreeView* tree = VEK_TREE_VIEW(widget);
    if (in_rows(GTK_TREE_VIEW(widget), event->window)) {
        forget_hover(tree);
        // A press whose pointer has left the rows no longer counts as a click, even if the pointer
        // comes back before the release.
        tree->state.button_release_activates = false;
    }
    return parent_widget_class()->leave_notify_event(widget, event);
}

static void drag_begin(GtkWidget* widget, GdkDragContext* context)
{
    auto& state = VEK_TREE_VIEW(widget)->state;
    // The press has turned into a drag and must not activate the row as well.
    state.button_release_activates = false;
    // The drag takes the pointer, so the release of the press that turned rubber banding off never comes
    // here.
    if (state.button_release_enables_rubber_banding) {
        state.button_release_enables_rubber_banding = false;
        gtk_tree_view_set_rubber_banding(GTK_TREE_VIEW(widget), TRUE);
    }
    parent_widget_class()->drag_begin(widget, context);
}

static gboolean move_cursor(GtkTreeView* view, GtkMovementStep step, int count)
{
    forget_hover(VEK_TREE_VIEW(view));
    return GTK_TREE_VIEW_CLASS(parent_class<VekTreeView>)->move_cursor(view, step, count);
}

static void vek_tree_view_class_init(VekTreeViewClass* klass)
{
    vek_i18n_init();

    // Overriding the class methods lets each handler decide what happens before and after GTK's
    // own, or whether that runs at all.
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->button_press_event = button_press_event;
    widget_class->button_release_event = button_release_event;
    widget_class->motion_notify_event = motion_notify_event;
    widget_class->leave_notify_event = leave_notify_event;
    widget_class->drag_begin = drag_begin;
    GTK_TREE_VIEW_CLASS(klass)->move_cursor = move_cursor;

    install_properties<VekTreeView>(
        klass,
        {
            property<vek_tree_view_get_single_click, vek_tree_view_set_single_click>(
                g_param_spec_boolean("single-click", _("Single Click"),
                                     _("Whether the items in the view can be activated with single clicks"),
                                     FALSE, G_PARAM_READWRITE)),
            property<vek_tree_view_get_single_click_timeout, vek_tree_view_set_single_click_timeout>(
                g_param_spec_uint("single-click-timeout", _("Single Click Timeout"),
                                  _("The amount of time after which the item under the mouse cursor will be "
                                    "selected automatically in single click mode"),
                                  0, G_MAXUINT, 0, G_PARAM_READWRITE)),
        });
}

static void vek_tree_view_init(VekTreeView*) {}

GtkWidget* vek_tree_view_new()
{
    return GTK_WIDGET(g_object_new(VEK_TYPE_TREE_VIEW, nullptr));
}

gboolean vek_tree_view_get_single_click(VekTreeView* tree_view)
{
    g_return_val_if_fail(VEK_IS_TREE_VIEW(tree_view), FALSE);
    return tree_view->state.single_click;
}

void vek_tree_view_set_single_click(VekTreeView* tree_view, gboolean single_click)
{
    g_return_if_fail(VEK_IS_TREE_VIEW(tree_view));
    // Any nonzero value is stored as TRUE, so 5 and 1 count as the same setting.
    update_property(tree_view, "single-click", tree_view->state.single_click,
                    gboolean(single_click != FALSE));
}

guint vek_tree_view_get_single_click_timeout(VekTreeView* tree_view)
{
    g_return_val_if_fail(VEK_IS_TREE_VIEW(tree_view), 0);
    return tree_view->state.single_click_timeout;
}

void vek_tree_view_set_single_click_timeout(VekTreeView* tree_view, guint single_click_timeout)
{
    g_return_if_fail(VEK_IS_TREE_VIEW(tree_view));
    // An unchanged value sends no notification and leaves a running timer alone.
    if (tree_view->state.single_click_timeout == single_click_timeout)
        return;
    // A pending timer was started with the old delay. The new one applies from the next motion
    // over a row, and zero starts no timer at all.
    tree_view->state.hover_timer.cancel();
    tree_view->state.single_click_timeout = single_click_timeout;
    g_object_notify(G_OBJECT(tree_view), "single-click-timeout");
}
