// Painting: the items in an exposed area, the rubber band, the drop indicator and the drag icon.

#include "widgets/compat.h"
#include "widgets/icon_view/private.h"

using namespace icon_view;

static GdkRectangle to_gdk(const grid::Rect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

void icon_view::queue_draw_item(VekIconView* view, const Item* item)
{
    State& s = view->state;
    // Before the window exists, or while the area has a negative width, there is nothing on screen
    // to repaint.
    if (!s.bin_window || item->area.width < 0)
        return;
    // The margin takes in a focus line around the item. With a focus width of 2, an item at 100,50
    // of 80 by 60 invalidates 98,48 and 84 by 64.
    const int f = focus_width(view);
    const GdkRectangle rect{item->area.x - f, item->area.y - f, item->area.width + 2 * f,
                            item->area.height + 2 * f};
    gdk_window_invalidate_rect(s.bin_window, &rect, TRUE);
}

// A rectangle whose corners are cut by curves of five pixels: the background of a selected name.
static void rounded_rectangle(cairo_t* cr, const GdkRectangle& area)
{
    const double x0 = area.x;
    const double y0 = area.y;
    const double x1 = x0 + area.width;
    const double y1 = y0 + area.height;
    cairo_move_to(cr, x0 + 5, y0);
    cairo_line_to(cr, x1 - 5, y0);
    // The first control point is the start of the curve and the second is the corner itself, which
    // pulls the curve close to the corner.
    cairo_curve_to(cr, x1 - 5, y0, x1, y0, x1, y0 + 5);
    cairo_line_to(cr, x1, y1 - 5);
    cairo_curve_to(cr, x1, y1 - 5, x1, y1, x1 - 5, y1);
    cairo_line_to(cr, x0 + 5, y1);
    cairo_curve_to(cr, x0 + 5, y1, x0, y1, x0, y1 - 5);
    cairo_line_to(cr, x0, y0 + 5);
    cairo_curve_to(cr, x0, y0 + 5, x0, y0, x0 + 5, y0);
    // Filling also clears the path, so the next rectangle on the same context starts afresh.
    cairo_fill(cr);
}

void icon_view::paint_item(VekIconView* view, GdkDrawable* drawable, Item* item, const GdkRectangle& clip,
                           int x, int y, bool draw_focus)
{
    State& s = view->state;
    // Cells are indexed by position in the item's own list, so an item whose list doesn't match
    // the view's cells would be read out of bounds.
    if (!s.model || item->cells.size() != s.cells.size())
        return;
    GtkWidget* widget = widget_of(view);
    // The renderers are shared by all items, so they must be loaded with this one's data before
    // any of them draws.
    set_cell_data(view, item);
    const Cairo cr(gdk_cairo_create(drawable));
    gdk_cairo_rectangle(cr.get(), &clip);
    cairo_clip(cr.get());

    const bool horizontal = s.orientation == GTK_ORIENTATION_HORIZONTAL;
    const auto area_of = [&](const Cell& cell) {
        GdkRectangle area = to_gdk(grid::cell_area(*item, cell.position, horizontal));
        // Moves the cell from the item's place in the view to x, y. A cell at 110 in an item at
        // 100 lands at 11 in the drag icon, where x is 1.
        area.x += x - item->area.x;
        area.y += y - item->area.y;
        return area;
    };
    GtkStyle* style = compat_gtk_widget_get_style(widget);
    if (item->selected) {
        const GtkStateType state =
            compat_gtk_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
        gdk_cairo_set_source_color(cr.get(), &style->base[state]);
        // The backgrounds are painted in a pass of their own, before any renderer runs, so that
        // they can't cover what a cell has drawn.
        for (const auto& cell : s.cells) {
            if (cell->is_text && item->cells[cell->position].visible)
                rounded_rectangle(cr.get(), area_of(*cell));
        }
    }

    int flags = 0;
    if (item->selected)
        flags |= GTK_CELL_RENDERER_SELECTED;
    if (item == s.prelit)
        flags |= GTK_CELL_RENDERER_PRELIT;
    if (draw_focus && s.draw_focus && item == s.cursor)
        flags |= GTK_CELL_RENDERER_FOCUSED;
    for (const auto& cell : s.cells) {
        if (!item->cells[cell->position].visible)
            continue;
        GdkRectangle area = area_of(*cell);
        GdkRectangle expose = clip;
        gtk_cell_renderer_render(cell->cell.get(), drawable, widget, &area, &area, &expose,
                                 GtkCellRendererState(flags));
    }
}

// Once a pending scroll-to has a layout to go by, it is done from an idle callback.
static bool start_pending_scroll(VekIconView* view)
{
    State& s = view->state;
    if (!s.scroll_to_path)
        return false;
    // Taken out of the state, so the scroll is tried only once, even if its row turns out to be
    // gone.
    const RowReference reference = std::move(s.scroll_to_path);
    GtkTreePath* path = gtk_tree_row_reference_get_path(reference.get());
    if (!path)
        return false;
    // The idle callback runs after this function has returned, so it holds a reference that keeps
    // the view alive until then.
    const Ref<VekIconView> keep = retain(view);
    const auto owned = std::shared_ptr<GtkTreePath>(path, gtk_tree_path_free);
    s.scroll_idle = Source::idle_once([keep, owned] {
        VekIconView* target = keep.get();
        State& state = target->state;
        scroll_to_path_now(target, owned.get(), state.scroll_to_use_align, state.scroll_to_row_align,
                           state.scroll_to_col_align);
        // The exposure that led here painted nothing, so the view has to be drawn again after
        // scrolling.
        gtk_widget_queue_draw(widget_of(target));
    });
    return true;
}

static void draw_band_fill(VekIconView* view, cairo_t* cr)
{
    State& s = view->state;
    const grid::Rect band = grid::band_rect(s.band_start_x, s.band_start_y, s.band_end_x, s.band_end_y);
    gdk_cairo_set_source_color(cr, &*s.band_fill);
    compat_cairo_draw_rectangle(nullptr, cr, true, band.x, band.y, band.width + 1, band.height + 1);
}

static void draw_band_outline(VekIconView* view, cairo_t* cr)
{
    State& s = view->state;
    GdkColor* color = nullptr;
    gtk_widget_style_get(widget_of(view), "selection-box-color", &color, nullptr);
    // The style property may be null; the selection colour of the style then stands in. The colour
    // is copied, so it outlives the free below.
    const GdkColor outline =
        color ? *color : compat_gtk_widget_get_style(widget_of(view))->base[GTK_STATE_SELECTED];
    if (color)
        gdk_color_free(color);
    const grid::Rect band = grid::band_rect(s.band_start_x, s.band_start_y, s.band_end_x, s.band_end_y);
    gdk_cairo_set_source_color(cr, &outline);
    compat_cairo_draw_rectangle(nullptr, cr, false, band.x, band.y, band.width, band.height);
}

static void draw_drop_indicator(VekIconView* view, const Item* item, const GdkRectangle& clip)
{
    State& s = view->state;
    const grid::Rect& a = item->area;
    GdkRectangle frame{0, 0, 0, 0};
    // The bars are 2 pixels thick and straddle the edge. For an item at x = 100 that is 80 wide,
    // the left bar starts at 99 and the right one at 179.
    switch (s.dest_pos) {
    case VEK_ICON_VIEW_DROP_INTO:
        frame = to_gdk(a);
        break;
    case VEK_ICON_VIEW_DROP_LEFT:
        frame = {a.x - 1, a.y, 2, a.height};
        break;
    case VEK_ICON_VIEW_DROP_RIGHT:
        frame = {a.x + a.width - 1, a.y, 2, a.height};
        break;
    case VEK_ICON_VIEW_DROP_ABOVE:
        frame = {a.x, a.y - 1, a.width, 2};
        break;
    case VEK_ICON_VIEW_DROP_BELOW:
        frame = {a.x, a.y + a.height - 1, a.width, 2};
        break;
    case VEK_ICON_VIEW_NO_DROP:
        break;
    }
    GtkWidget* widget = widget_of(view);
    gtk_paint_focus(compat_gtk_widget_get_style(widget), s.bin_window, compat_gtk_widget_get_state(widget),
                    &clip, widget, "iconview-drop-indicator", frame.x, frame.y, frame.width, frame.height);
}

gboolean icon_view::expose_event(GtkWidget* widget, GdkEventExpose* event)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (event->window != s.bin_window)
        return FALSE;
    // The areas are out of date while a layout is pending or the order isn't current, so nothing
    // is painted from them.
    if (s.layout_timer.pending() || (s.model && !s.order_current))
        return FALSE;
    // Painting now would show the old position just before the scroll; the idle callback queues a
    // fresh draw.
    if (start_pending_scroll(view) || s.scroll_idle.pending())
        return FALSE;

    // -1 matches no index, so without a target row no indicator is drawn.
    int drop_index = -1;
    if (s.dest_item) {
        if (GtkTreePath* path = gtk_tree_row_reference_get_path(s.dest_item.get())) {
            drop_index = gtk_tree_path_get_indices(path)[0];
            gtk_tree_path_free(path);
        }
    }

    const Cairo cr(gdk_cairo_create(s.bin_window));
    gdk_cairo_region(cr.get(), event->region);
    cairo_clip(cr.get());
    // The fill goes beneath the items and the outline, drawn after them, on top.
    if (s.doing_rubberband && s.band_fill)
        draw_band_fill(view, cr.get());

    const Item* drop_item = nullptr;
    const grid::Rect exposed{event->area.x, event->area.y, event->area.width, event->area.height};
    const std::span<grid::Item* const> order = s.order;
    for (int index : grid::items_in(order, s.grid, layout_settings(view).mode, exposed)) {
        Item* item = static_cast<Item*>(order[index]);
        GdkRectangle area = to_gdk(item->area);
        // The search above goes by the bounding rectangle, while the region may have gaps: items
        // that lie wholly in a gap are skipped.
        if (gdk_region_rect_in(event->region, &area) == GDK_OVERLAP_RECTANGLE_OUT)
            continue;
        paint_item(view, s.bin_window, item, event->area, item->area.x, item->area.y, true);
        if (!drop_item && index == drop_index)
            drop_item = item;
    }
    // Drawn after all the items, as it reaches a pixel beyond its own item and a neighbour could
    // paint over it.
    if (drop_item)
        draw_drop_indicator(view, drop_item, event->area);

    if (s.doing_rubberband)
        draw_band_outline(view, cr.get());
    GTK_WIDGET_CLASS(parent_class<VekIconView>)->expose_event(widget, event);
    return FALSE;
}

// The caller owns the pixmap. It is null when the widget isn't realized or the path has no item.
GdkPixmap* vek_icon_view_create_drag_icon(VekIconView* icon_view, GtkTreePath* path)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), nullptr);
    g_return_val_if_fail(gtk_tree_path_get_depth(path) > 0, nullptr);
    GtkWidget* widget = widget_of(icon_view);
    if (!compat_gtk_widget_get_realized(widget))
        return nullptr;
    current_order(icon_view);
    Item* item = item_of_path(icon_view, path);
    if (!item)
        return nullptr;

    const int width = item->area.width;
    const int height = item->area.height;
    // The extra 2 pixels leave a border of one on each side: an item of 80 by 60 gets a pixmap of
    // 82 by 62. A depth of -1 takes that of the window.
    GdkPixmap* pixmap = gdk_pixmap_new(icon_view->state.bin_window, width + 2, height + 2, -1);
    GtkStyle* style = compat_gtk_widget_get_style(widget);
    {
        const Cairo cr(gdk_cairo_create(pixmap));
        cairo_set_line_width(cr.get(), 1);
        cairo_set_miter_limit(cr.get(), 0);
        gdk_cairo_set_source_color(cr.get(), &style->base[compat_gtk_widget_get_state(widget)]);
        compat_cairo_draw_rectangle(pixmap, cr.get(), true, 0, 0, width + 2, height + 2);
    }
    // Painted at 1,1 to stay inside the border, and without the focus line even if the item is the
    // cursor.
    paint_item(icon_view, pixmap, item, {0, 0, width, height}, 1, 1, false);
    const Cairo cr(gdk_cairo_create(pixmap));
    cairo_set_line_width(cr.get(), 1);
    cairo_set_miter_limit(cr.get(), 0);
    gdk_cairo_set_source_color(cr.get(), &style->black);
    compat_cairo_draw_rectangle(pixmap, cr.get(), false, 1, 1, width + 1, height + 1);
    return pixmap;
}
