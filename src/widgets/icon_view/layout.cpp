// The widget's side of the layout: it measures the items, hands them to the geometry, and scrolls.

#include "widgets/compat.h"
#include "widgets/icon_view/private.h"

#include <cmath>

using namespace icon_view;

// Changes queue a one-shot timer, and lay_out then measures the stale items, has the grid
// functions place them, and fits the adjustments and the bin window to the result. Code that needs
// positions sooner goes through current_order, which lays out at once if rows came, went or moved
// since. Item areas are in bin window coordinates, and that window sits at the negated adjustment
// values, so scrolling moves the window and leaves the areas alone. A request to scroll to a path
// runs at once on a realized widget with no layout pending, and is stored otherwise.
static constexpr guint layout_delay_ms = 100;

// Nothing is cached here: layouts and hit tests read the allocation, direction and options as they
// are at the call.
grid::Settings icon_view::layout_settings(VekIconView* view)
{
    const State& s = view->state;
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget_of(view));
    return {
        .mode = s.layout_mode == VEK_ICON_VIEW_LAYOUT_ROWS ? grid::Mode::rows : grid::Mode::columns,
        .horizontal = s.orientation == GTK_ORIENTATION_HORIZONTAL,
        .right_to_left = gtk_widget_get_direction(widget_of(view)) == GTK_TEXT_DIR_RTL,
        .allocation_width = allocation.width,
        .allocation_height = allocation.height,
        .columns = s.columns,
        .item_width = s.item_width,
        .spacing = s.spacing,
        .row_spacing = s.row_spacing,
        .column_spacing = s.column_spacing,
        .margin = s.margin,
        .focus_width = focus_width(view),
    };
}

// Follows the order of the cell list, so a spec and an item's box with the same index belong to
// the same cell.
static std::vector<grid::CellSpec> cell_specs(VekIconView* view)
{
    std::vector<grid::CellSpec> specs;
    for (const auto& cell : view->state.cells) {
        GtkCellRenderer* renderer = cell->cell.get();
        specs.push_back({
            .pack_end = cell->pack_end,
            .xalign = compat_gtk_cell_renderer_get_xalign(renderer),
            .yalign = compat_gtk_cell_renderer_get_yalign(renderer),
            .xpad = compat_gtk_cell_renderer_get_xpad(renderer),
            .ypad = compat_gtk_cell_renderer_get_ypad(renderer),
        });
    }
    return specs;
}

void icon_view::queue_layout(VekIconView* view)
{
    State& s = view->state;
    // A pending timer is not restarted, so a steady stream of changes cannot keep putting the
    // layout off: requests at 0, 40 and 90 ms share one layout due at about 100 ms. The callback
    // holds a bare pointer, so the timer must not outlive the view.
    if (!s.layout_timer.pending())
        s.layout_timer = Source::timeout_once(
            layout_delay_ms, [view] { lay_out(view); }, G_PRIORITY_DEFAULT_IDLE);
}

// Shrinking the content can leave the value past its end. With a page of 200 and a value of 700,
// an upper of 600 gives a largest value of 400, and the value is pulled back to it. An unchanged
// upper emits nothing.
void icon_view::set_adjustment_upper(GtkAdjustment* adjustment, double upper)
{
    if (compat_gtk_adjustment_get_upper(adjustment) == upper)
        return;
    // Content smaller than the page gives 0, not a negative limit: an upper of 150 with a page of
    // 200 would otherwise yield -50.
    const double largest = std::max(0.0, upper - compat_gtk_adjustment_get_page_size(adjustment));
    compat_gtk_adjustment_set_upper(adjustment, upper);
    // Setting the value announces it.
    if (compat_gtk_adjustment_get_value(adjustment) > largest)
        compat_gtk_adjustment_set_value(adjustment, largest);
    // Emitted last, so that listeners find the new upper and a value that fits it.
    gtk_adjustment_changed(adjustment);
}

// Callers pass raw targets, such as the current value plus a step, and leave the limits to the
// clamp here.
void icon_view::set_adjustment_value(GtkAdjustment* adjustment, double value)
{
    compat_gtk_adjustment_set_value(adjustment,
                                    grid::clamp_value(value, compat_gtk_adjustment_get_lower(adjustment),
                                                      compat_gtk_adjustment_get_upper(adjustment),
                                                      compat_gtk_adjustment_get_page_size(adjustment)));
}

void icon_view::lay_out(VekIconView* view)
{
    State& s = view->state;
    // The order stays out of date without a model, which is how current_order knows to return an
    // empty span.
    if (!s.model)
        return;
    const grid::Settings settings = layout_settings(view);
    std::vector<grid::Item*> order;
    order.reserve(s.items.size());
    for (Item* item = s.items.first(); item; item = ItemList<Item>::next(item)) {
        order.push_back(item);
    }

    // The anchor is found where the items were, before they move.
    int bin_x = 0;
    int bin_y = 0;
    if (s.bin_window)
        gdk_window_get_position(s.bin_window, &bin_x, &bin_y);
    // The bin window's position is negative once scrolled: at y = -300 the top visible line of the
    // content is 300. Before there is a window, the corner is taken as 0, 0.
    const grid::Anchor anchor = grid::find_anchor(order, settings, -bin_x, -bin_y);
    // Kept as a pointer because the local order is moved into the state before the anchor is used
    // again.
    const grid::Item* anchor_item = anchor.item >= 0 ? order[anchor.item] : nullptr;

    // Natural sizes have to be in place before the grid is computed from the items.
    measure_items(view, order);
    s.grid = grid::lay_out(order, cell_specs(view), settings, s.grid);
    s.order = std::move(order);
    // Set before the adjustments change, so that a handler of their signals that asks for
    // current_order gets this layout and does not start another inside it.
    s.order_current = true;

    set_adjustment_upper(s.hadjustment.get(), s.grid.width);
    set_adjustment_upper(s.vadjustment.get(), s.grid.height);
    if (compat_gtk_widget_get_realized(widget_of(view))) {
        // The window covers at least the whole widget: a grid 300 high in an allocation of 500
        // gets a window 500 high.
        gdk_window_resize(s.bin_window, std::max(s.grid.width, settings.allocation_width),
                          std::max(s.grid.height, settings.allocation_height));
    }
    // The layout may have been run directly through current_order, and a timer still pending would
    // only repeat it.
    s.layout_timer.cancel();
    // An edit goes on while other rows change, and its widget moves with its item.
    if (!s.children.empty())
        allocate_children(view);

    if (anchor_item && s.bin_window) {
        // Rows stack downwards and columns sideways, so the anchor is held along the axis in which
        // the content grows.
        GtkAdjustment* adjustment =
            settings.mode == grid::Mode::rows ? s.vadjustment.get() : s.hadjustment.get();
        const int value = grid::anchor_value(*anchor_item, anchor, settings);
        if (value != compat_gtk_adjustment_get_value(adjustment))
            set_adjustment_value(adjustment, value);
    }
    gtk_widget_queue_draw(widget_of(view));
}

// The span views the state's own vector, so it must not be kept across another layout or a change
// of model. Stale sizes alone do not trigger a layout here: after invalidate_sizes the former
// positions serve until the timer fires.
std::span<grid::Item* const> icon_view::current_order(VekIconView* view)
{
    State& s = view->state;
    if (!s.order_current)
        lay_out(view);
    if (!s.order_current)
        return {};
    return s.order;
}

// Takes bin window coordinates. With only_in_cell, a point inside an item but outside its cells
// counts as a miss. The cell index is optional and is -1 when no cell was hit.
Item* icon_view::item_at(VekIconView* view, int x, int y, bool only_in_cell, int* cell)
{
    const std::span<grid::Item* const> order = current_order(view);
    const int index = grid::item_at(order, view->state.grid, layout_settings(view), x, y);
    if (cell)
        *cell = -1;
    if (index < 0)
        return nullptr;
    Item* item = static_cast<Item*>(order[index]);
    // The caller wants neither a cell nor a cell test, so the search through the boxes is skipped.
    if (!only_in_cell && !cell)
        return item;
    // Until the item is measured again, its boxes may stand for cells that have since gone.
    int found = grid::cell_at(*item, x, y);
    // With three old boxes and two cells left, a hit on box 2 becomes -1, which keeps callers from
    // indexing past the cell list.
    if (found >= int(view->state.cells.size()))
        found = -1;
    if (found < 0 && only_in_cell)
        return nullptr;
    if (cell)
        *cell = found;
    return item;
}

// Scrolling

void icon_view::adjustment_changed(VekIconView* view)
{
    State& s = view->state;
    // The bin window exists only while the widget is realized, and the adjustments can change
    // before that.
    if (!compat_gtk_widget_get_realized(widget_of(view)))
        return;
    gdk_window_move(s.bin_window, -int(compat_gtk_adjustment_get_value(s.hadjustment.get())),
                    -int(compat_gtk_adjustment_get_value(s.vadjustment.get())));
    gtk_widget_queue_draw(widget_of(view));
    // The content has shifted under a pointer that may be still, so the band is brought up to date
    // after the move.
    if (s.doing_rubberband)
        update_rubberband(view);
}

// Uses the item's area as it stands and lays nothing out, so the caller has to make sure the
// layout is current.
void icon_view::scroll_to_item(VekIconView* view, Item* item, Item* reference, bool partial)
{
    State& s = view->state;
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget_of(view));
    const int f = focus_width(view);
    const grid::Rect& area = item->area;
    // The reference is compared on both axes: sharing y means the same row and concerns vertical
    // scrolling, sharing x the same column and horizontal scrolling. Without a reference both are
    // false.
    const bool same_row = reference && reference->area.y == area.y;
    const bool same_column = reference && reference->area.x == area.x;

    GtkAdjustment* vertical = s.vadjustment.get();
    GtkAdjustment* horizontal = s.hadjustment.get();
    const double vvalue = compat_gtk_adjustment_get_value(vertical);
    const double hvalue = compat_gtk_adjustment_get_value(horizontal);
    const int new_v =
        grid::scroll_into_view(vvalue, allocation.height, {area.y, area.height}, f, partial, same_row);
    const int new_h =
        grid::scroll_into_view(hvalue, allocation.width, {area.x, area.width}, f, partial, same_column);
    // Compared in whole pixels: a value of 120.6 and a target of 120 count as equal, and the
    // fraction is left alone.
    if (new_v != int(vvalue))
        set_adjustment_value(vertical, new_v);
    if (new_h != int(hvalue))
        set_adjustment_value(horizontal, new_h);
    gtk_adjustment_changed(vertical);
    gtk_adjustment_changed(horizontal);
}

void icon_view::scroll_to_path_now(VekIconView* view, GtkTreePath* path, bool use_align, float row_align,
                                   float col_align)
{
    State& s = view->state;
    // Called for its effect: the item's area is read below and must match the present rows.
    current_order(view);
    Item* item = item_of_path(view, path);
    if (!item)
        return;
    if (!use_align) {
        scroll_to_item(view, item, nullptr, false);
        return;
    }
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget_of(view));
    const int f = focus_width(view);
    int bin_x = 0;
    int bin_y = 0;
    // Requires a realized widget, since the bin window is used unchecked.
    gdk_window_get_position(s.bin_window, &bin_x, &bin_y);
    GtkAdjustment* vertical = s.vadjustment.get();
    GtkAdjustment* horizontal = s.hadjustment.get();
    // An alignment of 0 aims for the top or left edge, 1 for the bottom or right. With the window
    // at -100, an item at y 500 and 40 high, a focus width of 1, an allocation of 240 and an
    // alignment of 0.5, dy is 399 - 100 = 299. The value goes from 100 to 399, and the item shows
    // at 101, about the middle.
    const double dy = (bin_y + item->area.y - f) - row_align * (allocation.height - item->area.height);
    const double dx = (bin_x + item->area.x - f) - col_align * (allocation.width - item->area.width);
    set_adjustment_value(vertical, compat_gtk_adjustment_get_value(vertical) + dy);
    set_adjustment_value(horizontal, compat_gtk_adjustment_get_value(horizontal) + dx);
    gtk_adjustment_changed(vertical);
    gtk_adjustment_changed(horizontal);
}

void vek_icon_view_scroll_to_path(VekIconView* icon_view, GtkTreePath* path, gboolean use_align,
                                  gfloat row_align, gfloat col_align)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
    g_return_if_fail(row_align >= 0.0 && row_align <= 1.0);
    g_return_if_fail(col_align >= 0.0 && col_align <= 1.0);

    State& s = icon_view->state;
    // A pending layout is about to move the items, so scrolling to their present areas would miss.
    if (compat_gtk_widget_get_realized(widget_of(icon_view)) && !s.layout_timer.pending()) {
        scroll_to_path_now(icon_view, path, use_align, row_align, col_align);
        return;
    }
    // The stored request is a row reference, which follows its row as others come and go, where a
    // plain path would go stale. A newer request replaces it.
    if (!s.model)
        return;
    // Done by the first exposure after the layout.
    s.scroll_to_path.reset(gtk_tree_row_reference_new(s.model.get(), path));
    s.scroll_to_use_align = use_align;
    s.scroll_to_row_align = row_align;
    s.scroll_to_col_align = col_align;
}

gboolean icon_view::scroll_event(GtkWidget* widget, GdkEventScroll* event)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    // In the column layout the content runs sideways, so the vertical wheel is turned into
    // horizontal scrolling. Other events are reported as unhandled.
    if (s.layout_mode != VEK_ICON_VIEW_LAYOUT_COLS ||
        (event->direction != GDK_SCROLL_UP && event->direction != GDK_SCROLL_DOWN))
        return FALSE;
    GtkAdjustment* adjustment = s.hadjustment.get();
    // The step grows more slowly than the page: 216 gives 36, and 1000 gives 100.
    double delta = std::pow(compat_gtk_adjustment_get_page_size(adjustment), 2.0 / 3.0);
    if (event->direction == GDK_SCROLL_UP)
        delta = -delta;
    set_adjustment_value(adjustment, compat_gtk_adjustment_get_value(adjustment) + delta);
    return TRUE;
}

// Coordinates and queries

void vek_icon_view_widget_to_icon_coords(VekIconView* icon_view, gint wx, gint wy, gint* ix, gint* iy)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    // Adds the scroll offset: at a horizontal value of 250, widget x 30 is icon x 280. Either
    // result pointer may be null.
    if (ix)
        *ix = int(compat_gtk_adjustment_get_value(icon_view->state.hadjustment.get()) + wx);
    if (iy)
        *iy = int(compat_gtk_adjustment_get_value(icon_view->state.vadjustment.get()) + wy);
}

// The inverse of the conversion above: at a value of 250, icon x 280 is widget x 30.
void vek_icon_view_icon_to_widget_coords(VekIconView* icon_view, gint ix, gint iy, gint* wx, gint* wy)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    if (wx)
        *wx = int(ix - compat_gtk_adjustment_get_value(icon_view->state.hadjustment.get()));
    if (wy)
        *wy = int(iy - compat_gtk_adjustment_get_value(icon_view->state.vadjustment.get()));
}

// Takes widget coordinates and converts them before the hit test. The path returned is new and
// belongs to the caller; it is null between items and between the cells of one item.
GtkTreePath* vek_icon_view_get_path_at_pos(VekIconView* icon_view, gint x, gint y)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), nullptr);
    int ix = 0;
    int iy = 0;
    vek_icon_view_widget_to_icon_coords(icon_view, x, y, &ix, &iy);
    const Item* item = item_at(icon_view, ix, iy, true, nullptr);
    return item ? path_of(item) : nullptr;
}

// Unlike the function above, this hands the coordinates to the hit test unconverted, so they must
// be bin window coordinates. A path stored here is the caller's to free, while the renderer is
// borrowed from the view. On a miss both are set to null.
gboolean vek_icon_view_get_item_at_pos(VekIconView* icon_view, gint x, gint y, GtkTreePath** path,
                                       GtkCellRenderer** cell)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    int position = -1;
    const Item* item = item_at(icon_view, x, y, true, &position);
    if (path)
        *path = item ? path_of(item) : nullptr;
    if (cell)
        *cell = item && position >= 0 ? icon_view->state.cells[position]->cell.get() : nullptr;
    return item != nullptr;
}

gboolean vek_icon_view_get_visible_range(VekIconView* icon_view, GtkTreePath** start_path,
                                         GtkTreePath** end_path)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    State& s = icon_view->state;
    // These returns leave the results unwritten, so the caller has to look at the return value
    // first.
    if (!s.hadjustment || !s.vadjustment || (!start_path && !end_path))
        return FALSE;
    const grid::Rect visible{int(compat_gtk_adjustment_get_value(s.hadjustment.get())),
                             int(compat_gtk_adjustment_get_value(s.vadjustment.get())),
                             int(compat_gtk_adjustment_get_page_size(s.hadjustment.get())),
                             int(compat_gtk_adjustment_get_page_size(s.vadjustment.get()))};
    const std::span<grid::Item* const> order = current_order(icon_view);
    // The range is a pair of row indices, the first and the last, and is empty when there is
    // nothing to report.
    const auto range = grid::visible_range(order, s.grid, layout_settings(icon_view).mode, visible);
    if (start_path)
        *start_path = range ? gtk_tree_path_new_from_indices(range->first, -1) : nullptr;
    if (end_path)
        *end_path = range ? gtk_tree_path_new_from_indices(range->second, -1) : nullptr;
    return range.has_value();
}
