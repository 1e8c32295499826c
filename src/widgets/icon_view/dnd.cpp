// Dragging and dropping the model's own rows, with the drop indicator and scrolling at the view's edges.

#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/icon_view/private.h"

using namespace icon_view;

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

// What belongs to one drag hangs on its GdkDragContext under these keys, so it is freed with the
// context and one drag can't pick up another's rows.
static constexpr const char* source_row_key = "vek-icon-view-source-row";
static constexpr const char* dest_row_key = "vek-icon-view-dest-row";
static constexpr const char* status_pending_key = "vek-icon-view-status-pending";
// Depth in pixels of the strip along each edge of the window where a drag makes the view scroll.
static constexpr int edge_zone = 30;

namespace {

// Where a drop goes, kept from drag_drop until drag_data_received has the data. The view's own
// dest_item can't serve, as drag_drop clears it in between.
struct DestRow {
    RowReference row;
    bool empty_view_drop = false;
    // The row is the last one and the drop goes after it: a row reference can't name a place where
    // no row exists yet.
    bool drop_append = false;
};

} // namespace

static void set_source_row(GdkDragContext* context, GtkTreeModel* model, GtkTreePath* path)
{
    // A row reference follows its row while others are inserted or removed, which a plain path
    // would not. A null model stores null, which removes the entry and frees the reference that
    // was there.
    GtkTreeRowReference* row = model ? gtk_tree_row_reference_new(model, path) : nullptr;
    g_object_set_data_full(G_OBJECT(context), source_row_key, row,
                           reinterpret_cast<GDestroyNotify>(gtk_tree_row_reference_free));
}

static GtkTreePath* source_row(GdkDragContext* context)
{
    auto* row = static_cast<GtkTreeRowReference*>(g_object_get_data(G_OBJECT(context), source_row_key));
    // The caller owns the path. It is null when no row was recorded, and also when the recorded
    // row has since been removed from the model.
    return row ? gtk_tree_row_reference_get_path(row) : nullptr;
}

static void set_dest_row(GdkDragContext* context, GtkTreeModel* model, GtkTreePath* path,
                         bool empty_view_drop, bool drop_append)
{
    DestRow* record = nullptr;
    if (model)
        record = new DestRow{RowReference(path ? gtk_tree_row_reference_new(model, path) : nullptr),
                             empty_view_drop, drop_append};
    // Replacing the entry deletes the previous record, so a pointer to it that was read earlier
    // must not be used after this call.
    g_object_set_data_full(G_OBJECT(context), dest_row_key, record,
                           [](gpointer data) { delete static_cast<DestRow*>(data); });
}

static void set_status_pending(GdkDragContext* context, GdkDragAction action)
{
    // A nonzero action means that the next data to arrive answers a question asked by drag_motion,
    // not a drop. Zero is stored as a null pointer, which removes the entry.
    g_object_set_data(G_OBJECT(context), status_pending_key, GINT_TO_POINTER(action));
}

static GdkDragAction status_pending(GdkDragContext* context)
{
    return GdkDragAction(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(context), status_pending_key)));
}

static bool check_model_dnd(GtkTreeModel* model, GType interface, const char* signal)
{
    // A null model fails as well, and gets the same warning as one without the interface.
    if (model && G_TYPE_CHECK_INSTANCE_TYPE(model, interface))
        return true;
    g_warning(
        "You must override the default '%s' handler on VekIconView when using models that don't support "
        "the %s interface and enabling drag-and-drop. The simplest way to do this is to connect to '%s' "
        "and call g_signal_stop_emission_by_name() in your signal handler to prevent the default handler "
        "from running.",
        signal, g_type_name(interface), signal);
    return false;
}

static void clear_reorderable(VekIconView* view)
{
    // Notifies only when the flag really changes, so the four functions that call this can do so
    // unconditionally.
    if (view->state.reorderable) {
        view->state.reorderable = false;
        g_object_notify(G_OBJECT(view), "reorderable");
    }
}

void icon_view::clear_drag_state(VekIconView* view)
{
    // Lets go of the row only; unlike vek_icon_view_set_drag_dest_item, it queues no redraw.
    view->state.dest_item.reset();
}

void vek_icon_view_enable_model_drag_source(VekIconView* icon_view, GdkModifierType start_button_mask,
                                            const GtkTargetEntry* targets, gint n_targets,
                                            GdkDragAction actions)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    // With an empty button mask GTK never starts a drag by itself; maybe_start_drag does so,
    // because it must first find the item under the press and ask the model.
    gtk_drag_source_set(widget_of(icon_view), GdkModifierType(0), nullptr, 0, actions);
    s.source_targets.reset(gtk_target_list_new(targets, n_targets));
    s.start_button_mask = start_button_mask;
    s.source_actions = actions;
    s.source_set = true;
    // An explicit setup replaces the one made by the reorderable property, so the property must no
    // longer read as true.
    clear_reorderable(icon_view);
}

void vek_icon_view_enable_model_drag_dest(VekIconView* icon_view, const GtkTargetEntry* targets,
                                          gint n_targets, GdkDragAction actions)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    // With no defaults GTK neither answers motion nor fetches data nor finishes the drop: the
    // handlers below must do all three.
    gtk_drag_dest_set(widget_of(icon_view), GtkDestDefaults(0), nullptr, 0, actions);
    s.dest_targets.reset(gtk_target_list_new(targets, n_targets));
    gtk_drag_dest_set_target_list(widget_of(icon_view), s.dest_targets.get());
    s.dest_actions = actions;
    s.dest_set = true;
    clear_reorderable(icon_view);
}

void vek_icon_view_unset_model_drag_source(VekIconView* icon_view)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    if (s.source_set) {
        gtk_drag_source_unset(widget_of(icon_view));
        s.source_targets.reset();
        s.source_set = false;
    }
    clear_reorderable(icon_view);
}

void vek_icon_view_unset_model_drag_dest(VekIconView* icon_view)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    if (s.dest_set) {
        gtk_drag_dest_unset(widget_of(icon_view));
        s.dest_targets.reset();
        s.dest_set = false;
    }
    clear_reorderable(icon_view);
}

gboolean vek_icon_view_get_reorderable(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    return icon_view->state.reorderable;
}

void vek_icon_view_set_reorderable(VekIconView* icon_view, gboolean reorderable)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    // The stored flag is a bool while the argument may be any nonzero integer, so the argument is
    // converted before the two are compared.
    if (icon_view->state.reorderable == bool(reorderable))
        return;
    static const GtkTargetEntry row_targets[] = {
        {const_cast<gchar*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, 0},
    };
    if (reorderable) {
        vek_icon_view_enable_model_drag_source(icon_view, GDK_BUTTON1_MASK, row_targets, 1, GDK_ACTION_MOVE);
        vek_icon_view_enable_model_drag_dest(icon_view, row_targets, 1, GDK_ACTION_MOVE);
    } else {
        vek_icon_view_unset_model_drag_source(icon_view);
        vek_icon_view_unset_model_drag_dest(icon_view);
    }
    // Set after the calls above, because each of them ends in clear_reorderable. Set before them,
    // turning the mode on would leave the flag false.
    icon_view->state.reorderable = reorderable;
    g_object_notify(G_OBJECT(icon_view), "reorderable");
}

static void queue_draw_row(VekIconView* view, GtkTreeRowReference* row)
{
    if (!row)
        return;
    const TreePath path(gtk_tree_row_reference_get_path(row));
    if (const Item* item = item_of_path(view, path.get()))
        queue_draw_item(view, item);
}

void vek_icon_view_set_drag_dest_item(VekIconView* icon_view, GtkTreePath* path, VekIconViewDropPosition pos)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    // The old item is redrawn while the reference still names it, which erases its indicator; the
    // new one gets its own redraw below.
    queue_draw_row(icon_view, s.dest_item.get());
    s.dest_item.reset();
    s.empty_view_drop = false;
    if (pos == VEK_ICON_VIEW_NO_DROP && path && gtk_tree_path_get_depth(path) == 1 &&
        gtk_tree_path_get_indices(path)[0] == 0 && s.model &&
        gtk_tree_model_iter_n_children(s.model.get(), nullptr) == 0)
        s.empty_view_drop = true;
    s.dest_pos = pos;
    if (path && s.model) {
        s.dest_item.reset(gtk_tree_row_reference_new(s.model.get(), path));
        queue_draw_row(icon_view, s.dest_item.get());
    }
}

void vek_icon_view_get_drag_dest_item(VekIconView* icon_view, GtkTreePath** path,
                                      VekIconViewDropPosition* pos)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    // The caller must free the path. It can be null even with a target set, if that row has been
    // removed in the meantime.
    if (path)
        *path = s.dest_item ? gtk_tree_row_reference_get_path(s.dest_item.get()) : nullptr;
    if (pos)
        *pos = s.dest_pos;
}

gboolean vek_icon_view_get_dest_item_at_pos(VekIconView* icon_view, gint drag_x, gint drag_y,
                                            GtkTreePath** path, VekIconViewDropPosition* pos)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    g_return_val_if_fail(drag_x >= 0, FALSE);
    g_return_val_if_fail(drag_y >= 0, FALSE);
    if (!precondition(icon_view->state.bin_window != nullptr, G_STRFUNC,
                      "icon_view->priv->bin_window != NULL"))
        return FALSE;
    if (path)
        *path = nullptr;
    int x = 0;
    int y = 0;
    // The arguments are relative to the widget, while item areas are in the icon coordinates that
    // item_at expects.
    vek_icon_view_widget_to_icon_coords(icon_view, drag_x, drag_y, &x, &y);
    const Item* item = item_at(icon_view, x, y, false, nullptr);
    if (!item)
        return FALSE;
    if (path)
        *path = path_of(item);
    if (pos) {
        // The left and right quarters are tested first and so win the corners. For an item at
        // 100,50 of 80 by 60, x below 120 is left and above 160 is right; between them, y below 65
        // is above, over 95 is below, and the rest is into. The point 110,55 is therefore left,
        // not above.
        const grid::Rect& a = item->area;
        *pos = x < a.x + a.width / 4        ? VEK_ICON_VIEW_DROP_LEFT
               : x > a.x + a.width * 3 / 4  ? VEK_ICON_VIEW_DROP_RIGHT
               : y < a.y + a.height / 4     ? VEK_ICON_VIEW_DROP_ABOVE
               : y > a.y + a.height * 3 / 4 ? VEK_ICON_VIEW_DROP_BELOW
                                            : VEK_ICON_VIEW_DROP_INTO;
    }
    return TRUE;
}

// The drag source

bool icon_view::maybe_start_drag(VekIconView* view, GdkEventMotion* event)
{
    State& s = view->state;
    GtkWidget* widget = widget_of(view);
    // A negative button means that no press is waiting to become a drag.
    if (!s.source_set || s.pressed_button < 0)
        return false;
    if (!gtk_drag_check_threshold(widget, s.press_start_x, s.press_start_y, int(event->x), int(event->y)))
        return false;
    if (!s.model)
        return false;
    // The drag is started with the button that was pressed, so it is read before it is forgotten.
    const int button = std::exchange(s.pressed_button, -1);
    // The item is the one under the press, not under the pointer, which has moved on by now. The
    // press is already forgotten here, so if this or a later check fails, further motion won't try
    // again until another press.
    const Item* item = item_at(view, s.press_start_x, s.press_start_y, true, nullptr);
    if (!item)
        return false;
    const TreePath path(path_of(item));
    GtkTreeModel* model = s.model.get();
    if (!GTK_IS_TREE_DRAG_SOURCE(model) ||
        !gtk_tree_drag_source_row_draggable(GTK_TREE_DRAG_SOURCE(model), path.get()))
        return false;
    // GTK emits drag-begin from inside this call, so drag_begin runs before the source row is
    // recorded on the context.
    GdkDragContext* context = gtk_drag_begin(widget, s.source_targets.get(), s.source_actions, button,
                                             reinterpret_cast<GdkEvent*>(event));
    set_source_row(context, model, path.get());
    return true;
}

static void drag_begin(GtkWidget* widget, GdkDragContext* context)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (!s.source_set && !s.dest_set)
        return;
    // The source row isn't on the context yet, so the item is found again from the press position,
    // just as maybe_start_drag found it.
    const Item* item = item_at(view, s.press_start_x, s.press_start_y, true, nullptr);
    if (!item)
        return;
    const TreePath path(path_of(item));
    GdkPixmap* icon = vek_icon_view_create_drag_icon(view, path.get());
    if (!icon)
        return;
    // The hot spot keeps the pixel that was pressed under the pointer; the 1 is for the icon's
    // border. A press at x = 130 on an item at x = 100 gives 31.
    gtk_drag_set_icon_pixmap(context, gdk_drawable_get_colormap(icon), icon, nullptr,
                             s.press_start_x - item->area.x + 1, s.press_start_y - item->area.y + 1);
    // GTK holds its own reference to the pixmap, so the one from vek_icon_view_create_drag_icon is
    // given up here.
    g_object_unref(icon);
}

static void drag_end(GtkWidget*, GdkDragContext*) {}

static void drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* selection, guint,
                          guint)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (!s.model || !s.source_set)
        return;
    // The row may have been removed since the drag began; then the selection is left unset.
    const TreePath path(source_row(context));
    if (!path)
        return;
    GtkTreeModel* model = s.model.get();
    // The model has the first say in how its row is represented; the generic row format below is
    // used only when it declines or has no drag source interface.
    if (GTK_IS_TREE_DRAG_SOURCE(model) &&
        gtk_tree_drag_source_drag_data_get(GTK_TREE_DRAG_SOURCE(model), path.get(), selection))
        return;
    if (compat_gtk_selection_data_get_target(selection) ==
        gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW"))
        gtk_tree_set_row_drag_data(selection, model, path.get());
}

static void drag_data_delete(GtkWidget* widget, GdkDragContext* context)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (!check_model_dnd(s.model.get(), GTK_TYPE_TREE_DRAG_SOURCE, "drag_data_delete") || !s.source_set)
        return;
    const TreePath path(source_row(context));
    if (!path)
        return;
    // After a move within the same model, the copy has been inserted before this runs. If row 3
    // was dropped at 1, the original is now row 4, and the row reference gives 4; the path from
    // the start of the drag would delete the wrong row.
    gtk_tree_drag_source_drag_data_delete(GTK_TREE_DRAG_SOURCE(s.model.get()), path.get());
    // Forgetting the row keeps a repeated request from deleting anything more.
    set_source_row(context, nullptr, nullptr);
}

// The drop destination

static void clear_dest(VekIconView* view)
{
    vek_icon_view_set_drag_dest_item(view, nullptr, VEK_ICON_VIEW_DROP_LEFT);
}

// The data format to ask for and the action to offer for it.
struct Destination {
    GdkAtom target = GDK_NONE;
    GdkDragAction action = GdkDragAction(0);
};

// Besides returning the target and action, this moves the view's drop target to the place under
// the pointer, which logical_destination reads afterwards and the drop indicator is painted from.
// An empty result means that the drag can't be taken here.
static std::optional<Destination> find_destination(VekIconView* view, GdkDragContext* context, int x, int y)
{
    State& s = view->state;
    GtkWidget* widget = widget_of(view);
    if (!s.dest_set) {
        clear_dest(view);
        // The view may have stopped being a destination in the middle of a drag, with the scroll
        // timer still running.
        s.scroll_timer.cancel();
        return std::nullopt;
    }
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, s.dest_targets.get());
    if (target == GDK_NONE)
        return std::nullopt;

    GtkTreePath* found = nullptr;
    VekIconViewDropPosition pos = VEK_ICON_VIEW_DROP_LEFT;
    // Negative coordinates are clamped because vek_icon_view_get_dest_item_at_pos refuses them: x
    // = -3 is looked up as 0.
    if (!vek_icon_view_get_dest_item_at_pos(view, std::max(0, x), std::max(0, y), &found, &pos)) {
        // Past the items: after the last one, or the first place of an empty view.
        const int rows = s.model ? gtk_tree_model_iter_n_children(s.model.get(), nullptr) : 0;
        // With 5 rows this is path 4, which together with the position below means the end of the
        // model.
        found = gtk_tree_path_new_from_indices(std::max(0, rows - 1), -1);
        pos = rows > 0 ? VEK_ICON_VIEW_DROP_BELOW : VEK_ICON_VIEW_DROP_ABOVE;
    }
    const TreePath path(found);
    // The suggested action may be a copy, but a drag that began in this view moves its rows
    // whenever its source permits a move.
    GdkDragAction action = compat_gdk_drag_context_get_suggested_action(context);
    if (gtk_drag_get_source_widget(context) == widget &&
        (compat_gdk_drag_context_get_actions(context) & GDK_ACTION_MOVE))
        action = GDK_ACTION_MOVE;
    vek_icon_view_set_drag_dest_item(view, path.get(), pos);
    return Destination{target, action};
}

// Where the dropped rows go: before the next row for a drop to the right or below.
static GtkTreePath* logical_destination(VekIconView* view, bool& drop_append)
{
    State& s = view->state;
    drop_append = false;
    GtkTreePath* path = nullptr;
    VekIconViewDropPosition pos;
    vek_icon_view_get_drag_dest_item(view, &path, &pos);
    if (!path)
        return nullptr;
    // With 5 rows, a drop to the right of row 1 yields path 2. To the right of row 4 the next
    // path, 5, has no row, so the result is path 4 with drop_append set, and drag_data_received
    // makes the step to 5 again.
    if (pos == VEK_ICON_VIEW_DROP_RIGHT || pos == VEK_ICON_VIEW_DROP_BELOW) {
        GtkTreeIter iter;
        gtk_tree_path_next(path);
        if (!s.model || !gtk_tree_model_get_iter(s.model.get(), &iter, path)) {
            gtk_tree_path_prev(path);
            drop_append = true;
        }
    }
    // For left, above and into, this is still the item's own path, so the dropped row takes its
    // place and pushes it back. The caller frees it.
    return path;
}

static bool drag_scroll(VekIconView* view)
{
    State& s = view->state;
    GdkWindow* window = compat_gtk_widget_get_window(widget_of(view));
    int px = 0;
    int py = 0;
    // The timer comes with no event, so the pointer's position has to be asked for at each tick.
    gdk_window_get_pointer(window, &px, &py, nullptr);
    int width = 0;
    int height = 0;
    gdk_drawable_get_size(window, &width, &height);
    // The pointer is already relative to the window.
    const auto step = [](int position, int extent) {
        // The step grows towards the edge and beyond it. In a window 400 pixels high, position 10
        // gives -20, 200 gives 0 and 390 gives 20.
        const int before = position - edge_zone;
        return before > 0 ? std::max(0, position + edge_zone - extent) : before;
    };
    const int dy = step(py, height);
    const int dx = step(px, width);
    if (dy != 0)
        set_adjustment_value(s.vadjustment.get(), compat_gtk_adjustment_get_value(s.vadjustment.get()) + dy);
    if (dx != 0)
        set_adjustment_value(s.hadjustment.get(), compat_gtk_adjustment_get_value(s.hadjustment.get()) + dx);
    // True keeps the timer going even while the pointer rests in the middle; it is cancelled when
    // the drag leaves or drops.
    return true;
}

static gboolean drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    const std::optional<Destination> destination = find_destination(view, context, x, y);
    if (!destination)
        return FALSE;
    // There is no place to drop here, so the action is refused, but TRUE still claims the drag for
    // this widget.
    if (!s.dest_item && !s.empty_view_drop) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return TRUE;
    }
    // Started once and then left alone: restarting it with every motion event would put off the
    // next scroll step for as long as the pointer moves.
    if (!s.scroll_timer.pending())
        s.scroll_timer = Source::timeout(50, [view] { return drag_scroll(view); });
    if (destination->target == gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW")) {
        // Whether the model takes the row decides the status, once the data is here.
        set_status_pending(context, destination->action);
        gtk_drag_get_data(widget, context, destination->target, time);
    } else {
        // Other formats are answered at once, so a question left over from an earlier motion must
        // not make later data look like its reply.
        set_status_pending(context, GdkDragAction(0));
        gdk_drag_status(context, destination->action, time);
    }
    return TRUE;
}

static void drag_leave(GtkWidget* widget, GdkDragContext*, guint)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    clear_dest(view);
    view->state.scroll_timer.cancel();
}

static gboolean drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    // GTK also sends a leave before the drop, but scrolling has to be over before the position is
    // looked up again.
    s.scroll_timer.cancel();
    if (!s.dest_set || !check_model_dnd(s.model.get(), GTK_TYPE_TREE_DRAG_DEST, "drag_drop"))
        return FALSE;
    // The leave that precedes a drop has cleared the target that drag_motion set, so it is worked
    // out afresh from the drop position.
    const std::optional<Destination> destination = find_destination(view, context, x, y);
    if (!destination)
        return FALSE;
    bool drop_append = false;
    const TreePath path(logical_destination(view, drop_append));
    if (destination->target != GDK_NONE && path) {
        // Without this, drag_data_received would take the dropped data for the answer to a motion
        // query and never insert the row.
        set_status_pending(context, GdkDragAction(0));
        // Must come before clear_dest, which resets both the target row and empty_view_drop.
        set_dest_row(context, s.model.get(), path.get(), s.empty_view_drop, drop_append);
    }
    clear_dest(view);
    if (destination->target == GDK_NONE)
        return FALSE;
    // The data arrives later, in drag_data_received, which then finds the record made above.
    gtk_drag_get_data(widget, context, destination->target, time);
    return TRUE;
}

static void drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                               GtkSelectionData* selection, guint, guint time)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (!check_model_dnd(s.model.get(), GTK_TYPE_TREE_DRAG_DEST, "drag_data_received") || !s.dest_set)
        return;
    GtkTreeDragDest* dest = GTK_TREE_DRAG_DEST(s.model.get());

    // Data fetched during motion: the model looks at the row and decides whether the pending
    // action stands. The target may have been cleared while the data was on its way, hence the
    // check for a null path.
    if (GdkDragAction action = status_pending(context)) {
        bool drop_append = false;
        const TreePath path(logical_destination(view, drop_append));
        if (!path || !gtk_tree_drag_dest_row_drop_possible(dest, path.get(), selection))
            action = GdkDragAction(0);
        gdk_drag_status(context, action, time);
        if (!action)
            clear_dest(view);
        // The drag is still under way, so nothing is inserted and gtk_drag_finish must not be
        // called.
        return;
    }

    const auto* record = static_cast<DestRow*>(g_object_get_data(G_OBJECT(context), dest_row_key));
    if (!record)
        return;
    // The reference has followed changes made to the model since the drop, and gives null if the
    // row was removed.
    TreePath path(record->row ? gtk_tree_row_reference_get_path(record->row.get()) : nullptr);
    if (!path && record->empty_view_drop)
        path.reset(gtk_tree_path_new_from_indices(0, -1));
    if (!path)
        return;
    // Makes the step that logical_destination took back: a record for row 4 of 5 inserts at path
    // 5.
    if (record->drop_append)
        gtk_tree_path_next(path.get());
    // A negative length means that the transfer failed, and then the model isn't asked.
    const bool accepted = compat_gtk_selection_data_get_length(selection) >= 0 &&
                          gtk_tree_drag_dest_drag_data_received(dest, path.get(), selection);
    // When moving is the only action offered, GTK asks the source of an accepted drop to delete
    // its row, which for this view ends up in drag_data_delete.
    gtk_drag_finish(context, accepted, compat_gdk_drag_context_get_actions(context) == GDK_ACTION_MOVE, time);
    // Deletes the record, so `record` is dangling from here on.
    set_dest_row(context, nullptr, nullptr, false, false);
}

void icon_view::install_drag_handlers(VekIconViewClass* klass)
{
    // As class handlers these run after the handlers that applications connect, which is why
    // stopping the emission there, as the warning in check_model_dnd advises, keeps them from
    // running.
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->drag_begin = drag_begin;
    widget_class->drag_end = drag_end;
    widget_class->drag_data_get = drag_data_get;
    widget_class->drag_data_delete = drag_data_delete;
    widget_class->drag_leave = drag_leave;
    widget_class->drag_motion = drag_motion;
    widget_class->drag_drop = drag_drop;
    widget_class->drag_data_received = drag_data_received;
}
