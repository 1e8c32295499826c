// The selection, the anchor and the cursor; the rubber band that selects what it touches; editing of cells.
// The selected items are also kept in a set, so that clearing a selection costs what it holds, not the view.

#include "widgets/compat.h"
#include "widgets/icon_view/private.h"

#include <algorithm>

using namespace icon_view;

void icon_view::set_selected(VekIconView* view, Item* item, bool selected)
{
    item->selected = selected;
    if (selected)
        view->state.selected.insert(item);
    else
        view->state.selected.erase(item);
}

void icon_view::select_item(VekIconView* view, Item* item)
{
    State& s = view->state;
    if (item->selected || s.selection_mode == GTK_SELECTION_NONE)
        return;
    if (s.selection_mode != GTK_SELECTION_MULTIPLE)
        unselect_all_internal(view);
    set_selected(view, item, true);
    queue_draw_item(view, item);
    emit_selection_changed(view);
}

void icon_view::unselect_item(VekIconView* view, Item* item)
{
    State& s = view->state;
    if (!item->selected || s.selection_mode == GTK_SELECTION_NONE || s.selection_mode == GTK_SELECTION_BROWSE)
        return;
    set_selected(view, item, false);
    emit_selection_changed(view);
    queue_draw_item(view, item);
}

bool icon_view::unselect_all_internal(VekIconView* view)
{
    State& s = view->state;
    if (s.selection_mode == GTK_SELECTION_NONE)
        return false;
    const bool any = !s.selected.empty();
    for (Item* item : s.selected) {
        item->selected = false;
        queue_draw_item(view, item);
    }
    s.selected.clear();
    return any;
}

bool icon_view::select_all_items(VekIconView* view)
{
    bool changed = false;
    for (Item* item = view->state.items.first(); item; item = ItemList<Item>::next(item)) {
        if (!item->selected) {
            set_selected(view, item, true);
            queue_draw_item(view, item);
            changed = true;
        }
    }
    return changed;
}

bool icon_view::select_range(VekIconView* view, Item* anchor, Item* cursor)
{
    if (!anchor || !cursor)
        return false;
    Item* first = anchor;
    Item* last = cursor;
    if (index_of(first) > index_of(last))
        std::swap(first, last);
    bool changed = false;
    for (Item* item = first;; item = ItemList<Item>::next(item)) {
        if (!item->selected) {
            set_selected(view, item, true);
            changed = true;
        }
        queue_draw_item(view, item);
        if (item == last)
            break;
    }
    return changed;
}

void icon_view::set_cursor_item(VekIconView* view, Item* item, int cell)
{
    State& s = view->state;
    if (s.cursor == item && (cell < 0 || cell == s.cursor_cell))
        return;
    if (s.cursor)
        queue_draw_item(view, s.cursor);
    s.cursor = item;
    if (cell >= 0)
        s.cursor_cell = cell;
    queue_draw_item(view, item);
}

void icon_view::forget_item(VekIconView* view, Item* item)
{
    State& s = view->state;
    Item* neighbour = ItemList<Item>::next(item);
    if (!neighbour)
        neighbour = ItemList<Item>::previous(item);
    if (s.anchor == item)
        s.anchor = neighbour;
    if (s.cursor == item)
        s.cursor = neighbour;
    if (s.prelit == item) {
        s.prelit = nullptr;
        s.hover_timer.cancel();
        reset_pointer_cursor(view);
    }
    if (s.last_single_clicked == item)
        s.last_single_clicked = nullptr;
}

// The public selection

static Item* checked_item(VekIconView* view, GtkTreePath* path)
{
    return item_of_path(view, path);
}

// The checks of the functions that take a path.
static bool path_arguments_hold(VekIconView* icon_view, GtkTreePath* path, const char* function)
{
    if (!VEK_IS_ICON_VIEW(icon_view))
        return precondition(false, function, "VEK_IS_ICON_VIEW (icon_view)");
    return precondition(icon_view->state.model != nullptr, function, "icon_view->priv->model != NULL") &&
           precondition(gtk_tree_path_get_depth(path) > 0, function, "gtk_tree_path_get_depth (path) > 0");
}

void vek_icon_view_select_path(VekIconView* icon_view, GtkTreePath* path)
{
    if (!path_arguments_hold(icon_view, path, G_STRFUNC))
        return;
    if (Item* item = checked_item(icon_view, path))
        select_item(icon_view, item);
}

void vek_icon_view_unselect_path(VekIconView* icon_view, GtkTreePath* path)
{
    if (!path_arguments_hold(icon_view, path, G_STRFUNC))
        return;
    if (Item* item = checked_item(icon_view, path))
        unselect_item(icon_view, item);
}

gboolean vek_icon_view_path_is_selected(VekIconView* icon_view, GtkTreePath* path)
{
    if (!path_arguments_hold(icon_view, path, G_STRFUNC))
        return FALSE;
    const Item* item = checked_item(icon_view, path);
    return item && item->selected;
}

static std::vector<int> selected_indices(VekIconView* view)
{
    std::vector<int> indices;
    indices.reserve(view->state.selected.size());
    for (const Item* item : view->state.selected)
        indices.push_back(index_of(item));
    std::ranges::sort(indices);
    return indices;
}

GList* vek_icon_view_get_selected_items(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), nullptr);
    GList* list = nullptr;
    const std::vector<int> indices = selected_indices(icon_view);
    for (auto index = indices.rbegin(); index != indices.rend(); ++index)
        list = g_list_prepend(list, gtk_tree_path_new_from_indices(*index, -1));
    return list;
}

void vek_icon_view_selected_foreach(VekIconView* icon_view, VekIconViewForeachFunc func, gpointer data)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    const Owned<GtkTreePath, gtk_tree_path_free> path(gtk_tree_path_new_first());
    int at = 0;
    for (int index : selected_indices(icon_view)) {
        for (; at < index; ++at)
            gtk_tree_path_next(path.get());
        func(icon_view, path.get(), data);
    }
}

void vek_icon_view_select_all(VekIconView* icon_view)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    if (icon_view->state.selection_mode != GTK_SELECTION_MULTIPLE || icon_view->state.items.empty())
        return;
    if (select_all_items(icon_view))
        emit_selection_changed(icon_view);
}

void vek_icon_view_unselect_all(VekIconView* icon_view)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    if (icon_view->state.selection_mode == GTK_SELECTION_BROWSE)
        return;
    if (unselect_all_internal(icon_view))
        emit_selection_changed(icon_view);
}

GtkSelectionMode vek_icon_view_get_selection_mode(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), GTK_SELECTION_SINGLE);
    return icon_view->state.selection_mode;
}

void vek_icon_view_set_selection_mode(VekIconView* icon_view, GtkSelectionMode mode)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    if (s.selection_mode == mode)
        return;
    // While the old mode holds: a browse selection survives a change to none.
    if (mode == GTK_SELECTION_NONE || s.selection_mode == GTK_SELECTION_MULTIPLE)
        vek_icon_view_unselect_all(icon_view);
    s.selection_mode = mode;
    g_object_notify(G_OBJECT(icon_view), "selection-mode");
}

void vek_icon_view_item_activated(VekIconView* icon_view, GtkTreePath* path)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
    g_signal_emit(icon_view, signals[ITEM_ACTIVATED], 0, path);
}

// The cursor

gboolean vek_icon_view_get_cursor(VekIconView* icon_view, GtkTreePath** path, GtkCellRenderer** cell)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    const State& s = icon_view->state;
    if (path)
        *path = s.cursor ? path_of(s.cursor) : nullptr;
    if (cell) {
        const bool valid = s.cursor && s.cursor_cell >= 0 && s.cursor_cell < int(s.cells.size());
        *cell = valid ? s.cells[s.cursor_cell]->cell.get() : nullptr;
    }
    return s.cursor != nullptr;
}

void vek_icon_view_set_cursor(VekIconView* icon_view, GtkTreePath* path, GtkCellRenderer* cell,
                              gboolean start_editing)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(path != NULL);
    g_return_if_fail(cell == NULL || GTK_IS_CELL_RENDERER(cell));
    stop_editing(icon_view, true);
    Item* item = item_of_path(icon_view, path);
    if (!item)
        return;
    const int position = cell ? cell_position(icon_view, cell) : -1;
    set_cursor_item(icon_view, item, position);
    if (position < 0)
        icon_view->state.cursor_cell = -1;
    vek_icon_view_scroll_to_path(icon_view, path, FALSE, 0, 0);
    if (start_editing && position >= 0)
        icon_view::start_editing(icon_view, item, icon_view->state.cells[position].get(), nullptr);
}

// Action signals

static void real_select_all(VekIconView* view)
{
    vek_icon_view_select_all(view);
}

static void real_unselect_all(VekIconView* view)
{
    vek_icon_view_unselect_all(view);
}

static void real_select_cursor_item(VekIconView* view)
{
    vek_icon_view_unselect_all(view);
    if (view->state.cursor)
        select_item(view, view->state.cursor);
}

static void real_toggle_cursor_item(VekIconView* view)
{
    State& s = view->state;
    Item* item = s.cursor;
    if (!item)
        return;
    switch (s.selection_mode) {
    case GTK_SELECTION_NONE:
        break;
    case GTK_SELECTION_BROWSE:
        select_item(view, item);
        break;
    case GTK_SELECTION_SINGLE:
        if (item->selected)
            unselect_item(view, item);
        else
            select_item(view, item);
        break;
    case GTK_SELECTION_MULTIPLE:
        set_selected(view, item, !item->selected);
        emit_selection_changed(view);
        queue_draw_item(view, item);
        break;
    }
}

static gboolean real_activate_cursor_item(VekIconView* view)
{
    State& s = view->state;
    if (!s.cursor)
        return FALSE;
    if (s.cursor_cell >= 0 && s.cursor_cell < int(s.cells.size())) {
        Cell* cell = s.cells[s.cursor_cell].get();
        const GtkCellRendererMode mode = compat_gtk_cell_renderer_get_mode(cell->cell.get());
        if (mode == GTK_CELL_RENDERER_MODE_ACTIVATABLE) {
            activate_cell(view, s.cursor, cell, nullptr);
            return TRUE;
        }
        if (mode == GTK_CELL_RENDERER_MODE_EDITABLE) {
            start_editing(view, s.cursor, cell, nullptr);
            return TRUE;
        }
    }
    const Owned<GtkTreePath, gtk_tree_path_free> path(path_of(s.cursor));
    vek_icon_view_item_activated(view, path.get());
    return TRUE;
}

void icon_view::install_action_handlers(VekIconViewClass* klass)
{
    klass->select_all = real_select_all;
    klass->unselect_all = real_unselect_all;
    klass->select_cursor_item = real_select_cursor_item;
    klass->toggle_cursor_item = real_toggle_cursor_item;
    klass->activate_cursor_item = real_activate_cursor_item;
}

// The rubber band

// The drag destination's own handlers would react to the band's motion; they belong to the drag source data.
static void block_drag_destination(VekIconView* view, bool block)
{
    gpointer site = g_object_get_data(G_OBJECT(view), "gtk-site-data");
    if (!site)
        return;
    if (block)
        g_signal_handlers_block_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, site);
    else
        g_signal_handlers_unblock_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, site);
}

static GdkColor band_fill(VekIconView* view)
{
    GtkWidget* widget = widget_of(view);
    GtkStyle* style = compat_gtk_widget_get_style(widget);
    GdkColor* color = nullptr;
    guchar alpha = 64;
    gtk_widget_style_get(widget, "selection-box-color", &color, "selection-box-alpha", &alpha, nullptr);
    const GdkColor box = color ? *color : style->base[GTK_STATE_SELECTED];
    if (color)
        gdk_color_free(color);
    const double w = alpha / 255.0;
    const GdkColor& base = style->base[GTK_STATE_NORMAL];
    const auto mix = [w](guint16 a, guint16 b) { return guint16(w * a + (1 - w) * b); };
    return {0, mix(box.red, base.red), mix(box.green, base.green), mix(box.blue, base.blue)};
}

void icon_view::start_rubberband(VekIconView* view, int x, int y)
{
    State& s = view->state;
    if (s.doing_rubberband)
        stop_rubberband(view);
    // Each item remembers its selection when the band first reaches it; until then it is what it was.
    ++s.band;
    s.band_start_x = s.band_end_x = x;
    s.band_start_y = s.band_end_y = y;
    s.doing_rubberband = true;
    s.band_fill = band_fill(view);
    gtk_grab_add(widget_of(view));
    block_drag_destination(view, true);
}

static grid::Rect band_area(int x0, int y0, int x1, int y1)
{
    grid::Rect rect = grid::band_rect(x0, y0, x1, y1);
    ++rect.width;
    ++rect.height;
    return rect;
}

static void invalidate_band_change(VekIconView* view, const grid::Rect& before, const grid::Rect& after)
{
    const GdkRectangle old_rect{before.x, before.y, before.width, before.height};
    const GdkRectangle new_rect{after.x, after.y, after.width, after.height};
    const Owned<GdkRegion, gdk_region_destroy> region(compat_gdk_region_rectangle(&old_rect));
    compat_gdk_region_union_with_rect(region.get(), &new_rect);
    GdkRectangle common;
    if (gdk_rectangle_intersect(&old_rect, &new_rect, &common) && common.width > 2 && common.height > 2) {
        const GdkRectangle inside{common.x + 1, common.y + 1, common.width - 2, common.height - 2};
        const Owned<GdkRegion, gdk_region_destroy> hole(compat_gdk_region_rectangle(&inside));
        gdk_region_subtract(region.get(), hole.get());
    }
    gdk_window_invalidate_region(view->state.bin_window, region.get(), TRUE);
}

void icon_view::update_rubberband(VekIconView* view)
{
    State& s = view->state;
    int x = 0;
    int y = 0;
    gdk_window_get_pointer(s.bin_window, &x, &y, nullptr);
    x = std::max(0, x);
    y = std::max(0, y);
    const grid::Rect before = band_area(s.band_start_x, s.band_start_y, s.band_end_x, s.band_end_y);
    const grid::Rect after = band_area(s.band_start_x, s.band_start_y, x, y);
    invalidate_band_change(view, before, after);
    s.band_end_x = x;
    s.band_end_y = y;

    // Only items under the old or the new band can change.
    const int left = std::min(before.x, after.x);
    const int top = std::min(before.y, after.y);
    const grid::Rect reach{left, top, std::max(before.x + before.width, after.x + after.width) - left,
                           std::max(before.y + before.height, after.y + after.height) - top};
    const grid::Rect band = grid::band_rect(s.band_start_x, s.band_start_y, x, y);
    const std::span<grid::Item* const> order = current_order(view);
    bool changed = false;
    for (int index : grid::items_in(order, s.grid, layout_settings(view).mode, reach)) {
        Item* item = static_cast<Item*>(order[index]);
        if (item->band != s.band) {
            item->band = s.band;
            item->selected_before = item->selected;
        }
        const bool selected = grid::band_covers(*item, band) != item->selected_before;
        if (selected != item->selected) {
            set_selected(view, item, selected);
            queue_draw_item(view, item);
            changed = true;
        }
    }
    if (changed)
        emit_selection_changed(view);
}

void icon_view::stop_rubberband(VekIconView* view)
{
    State& s = view->state;
    if (!s.doing_rubberband)
        return;
    s.doing_rubberband = false;
    gtk_grab_remove(widget_of(view));
    gtk_widget_queue_draw(widget_of(view));
    s.band_fill.reset();
    block_drag_destination(view, false);
}

void icon_view::autoscroll_rubberband(VekIconView* view, int event_x, int event_y)
{
    State& s = view->state;
    const bool rows = s.layout_mode == VEK_ICON_VIEW_LAYOUT_ROWS;
    GtkAdjustment* adjustment = rows ? s.vadjustment.get() : s.hadjustment.get();
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget_of(view));
    const double range =
        compat_gtk_adjustment_get_upper(adjustment) - compat_gtk_adjustment_get_lower(adjustment);
    const double offset = range > 0 ? compat_gtk_adjustment_get_value(adjustment) / range : 0;
    const int position = int((rows ? event_y : event_x) - offset * (rows ? s.grid.height : s.grid.width));
    const int extent = rows ? allocation.height : allocation.width;
    if (position >= 0 && position <= extent) {
        s.scroll_timer.cancel();
        return;
    }
    s.scroll_step = position < 0 ? position : position - extent;
    s.event_last_x = event_x;
    s.event_last_y = event_y;
    if (s.scroll_timer.pending())
        return;
    s.scroll_timer = Source::timeout(30, [view] {
        State& state = view->state;
        GtkAdjustment* scrolled = state.layout_mode == VEK_ICON_VIEW_LAYOUT_ROWS ? state.vadjustment.get()
                                                                                 : state.hadjustment.get();
        set_adjustment_value(scrolled, compat_gtk_adjustment_get_value(scrolled) + state.scroll_step);
        update_rubberband(view);
        return true;
    });
}

// Cells that react: activation and editing

static GdkRectangle cell_rect(VekIconView* view, const Item* item, const Cell* cell)
{
    const grid::Rect area =
        grid::cell_area(*item, cell->position, view->state.orientation == GTK_ORIENTATION_HORIZONTAL);
    return {area.x, area.y, area.width, area.height};
}

static std::string path_string(const Item* item)
{
    return std::to_string(index_of(item));
}

// A cell's place is the layout's: a row that came or changed, or a cell packed since, is laid out first.
static void lay_out_if_stale(VekIconView* view, const Item* item)
{
    if (item->area.width < 0 || item->cells.size() != view->state.cells.size())
        lay_out(view);
}

void icon_view::activate_cell(VekIconView* view, Item* item, Cell* cell, GdkEvent* event)
{
    GtkCellRenderer* renderer = cell->cell.get();
    if (!compat_gtk_cell_renderer_get_visible(renderer) ||
        compat_gtk_cell_renderer_get_mode(renderer) != GTK_CELL_RENDERER_MODE_ACTIVATABLE)
        return;
    lay_out_if_stale(view, item);
    set_cell_data(view, item);
    const GdkRectangle area = cell_rect(view, item, cell);
    gtk_cell_renderer_activate(renderer, event, widget_of(view), path_string(item).c_str(), &area, &area,
                               GtkCellRendererState(0));
}

static void on_remove_widget(VekIconView* view, GtkCellEditable* editable)
{
    State& s = view->state;
    Item* item = std::exchange(s.edited, nullptr);
    s.editable = nullptr;
    for (const auto& cell : s.cells)
        cell->editing = false;
    GtkWidget* widget = GTK_WIDGET(editable);
    // A cancelled editor that loses the focus asks to be removed once more.
    s.remove_widget.disconnect();
    if (compat_gtk_widget_has_focus(widget))
        gtk_widget_grab_focus(widget_of(view));
    gtk_container_remove(GTK_CONTAINER(view), widget);
    if (item)
        queue_draw_item(view, item);
}

void icon_view::start_editing(VekIconView* view, Item* item, Cell* cell, GdkEvent* event)
{
    State& s = view->state;
    GtkCellRenderer* renderer = cell->cell.get();
    if (!compat_gtk_cell_renderer_get_visible(renderer) ||
        compat_gtk_cell_renderer_get_mode(renderer) != GTK_CELL_RENDERER_MODE_EDITABLE)
        return;
    s.draw_focus = true;
    lay_out_if_stale(view, item);
    // The editor starts from the cell's properties, which must be this item's.
    set_cell_data(view, item);
    const GdkRectangle area = cell_rect(view, item, cell);
    GtkCellEditable* editable = gtk_cell_renderer_start_editing(
        renderer, event, widget_of(view), path_string(item).c_str(), &area, &area, GtkCellRendererState(0));
    if (!editable)
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(editable), "has-frame"))
        g_object_set(editable, "has-frame", TRUE, nullptr);

    GtkWidget* widget = GTK_WIDGET(editable);
    s.edited = item;
    s.editable = editable;
    cell->editing = true;
    s.children.push_back({item, widget, cell->position});
    if (compat_gtk_widget_get_realized(widget_of(view)))
        gtk_widget_set_parent_window(widget, s.bin_window);
    gtk_widget_set_parent(widget, widget_of(view));
    gtk_cell_editable_start_editing(editable, event);
    gtk_widget_grab_focus(widget);
    s.remove_widget = connect_signal(editable, "remove-widget", on_remove_widget, view);
}

void icon_view::stop_editing(VekIconView* view, bool cancel)
{
    State& s = view->state;
    if (!s.edited)
        return;
    for (const auto& cell : s.cells) {
        if (cell->editing) {
            gtk_cell_renderer_stop_editing(cell->cell.get(), cancel);
            break;
        }
    }
    // The editable may go while it is told.
    GtkCellEditable* editable = s.editable;
    const Ref<GObject> keep = retain(G_OBJECT(editable));
    if (!cancel)
        gtk_cell_editable_editing_done(editable);
    if (s.editable == editable)
        gtk_cell_editable_remove_widget(editable);
}
