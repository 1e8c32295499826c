// Items and the model: one item per row, kept in step with the model's signals, and measured from its cells.

#include "base/value.h"
#include "widgets/compat.h"
#include "widgets/icon_view/deferred_size.h"
#include "widgets/icon_view/private.h"

using namespace icon_view;

// Keeps one item per top-level row, in row order, and measures it from its cells. When rows come,
// go or move, the signal handlers edit the list, mark the layout's order as out of date and queue
// a layout. A width of -1 in an item's area marks its size as stale until measure_item or
// measure_items replaces it. The renderers are shared by all items, so a row's data is loaded into
// them just before that row is measured. A change of model drops the old connections and items
// before the new ones are made.
int icon_view::index_of(const Item* item)
{
    return ItemList<Item>::index_of(item);
}

// Built from the item's present index, so it goes out of date when rows before it change. The
// caller frees it.
GtkTreePath* icon_view::path_of(const Item* item)
{
    return gtk_tree_path_new_from_indices(index_of(item), -1);
}

Item* icon_view::item_of_path(VekIconView* view, GtkTreePath* path)
{
    // A null or empty path has no first index to read. Deeper indices are ignored, since items
    // stand for top-level rows.
    if (!path || gtk_tree_path_get_depth(path) < 1)
        return nullptr;
    return view->state.items.at(gtk_tree_path_get_indices(path)[0]);
}

bool icon_view::iter_of(VekIconView* view, const Item* item, GtkTreeIter* iter)
{
    State& s = view->state;
    if (!s.model)
        return false;
    // A persistent iterator can be copied from the item. Otherwise the row is looked up by index,
    // which finds the right one only while the item list and the model agree on the rows.
    if (s.iters_persist) {
        *iter = item->iter;
        return true;
    }
    return gtk_tree_model_iter_nth_child(s.model.get(), iter, nullptr, index_of(item));
}

// Leaves the shared renderers holding this item's data until another item is loaded, so measuring
// or drawing has to follow directly.
void icon_view::set_cell_data(VekIconView* view, Item* item)
{
    State& s = view->state;
    GtkTreeIter iter;
    if (!iter_of(view, item, &iter))
        return;
    for (const auto& cell : s.cells) {
        for (const auto& [attribute, column] : cell->attributes) {
            // GTK initializes the value with the column's type and expects it empty, so a fresh
            // one is made for each attribute.
            Value value;
            gtk_tree_model_get_value(s.model.get(), &iter, column, value.get());
            g_object_set_property(G_OBJECT(cell->cell.get()), attribute.c_str(), value.get());
        }
        // Runs after the attributes, so the function can override what they set.
        if (cell->func)
            cell->func(GTK_CELL_LAYOUT(view), cell->cell.get(), s.model.get(), &iter, cell->func_data);
    }
}

// Readies the item's boxes for the current cells and sets its cell data.
static void prepare_item(VekIconView* view, Item* item)
{
    State& s = view->state;
    // Boxes are rebuilt only when the number of cells differs. Otherwise they keep the positions
    // of the last layout.
    if (item->cells.size() != s.cells.size())
        item->cells.assign(s.cells.size(), grid::CellBox{});
    set_cell_data(view, item);
}

// The natural size from the boxes of the visible cells.
static void add_up_item(VekIconView* view, Item* item)
{
    State& s = view->state;
    const bool horizontal = s.orientation == GTK_ORIENTATION_HORIZONTAL;
    int width = 0;
    int height = 0;
    for (const auto& cell : s.cells) {
        const grid::CellBox& box = item->cells[cell->position];
        if (!box.visible)
            continue;
        // The gap goes with the cell's place in the list, not with what is visible before it. Side
        // by side, widths of 20 and 50 with a spacing of 4 make 74; with the first cell hidden,
        // the second still makes 54.
        const int gap = cell->position > 0 ? s.spacing : 0;
        if (horizontal) {
            width += box.box.width + gap;
            height = std::max(height, box.box.height);
        } else {
            width = std::max(width, box.box.width);
            height += box.box.height + gap;
        }
    }
    // The natural size is kept apart from the area because on_row_changed compares it later.
    // Writing the area's width also clears the stale mark.
    item->natural_width = width;
    item->natural_height = height;
    item->area.width = width;
    item->area.height = height;
}

// The cells whose sizes come at the end of a batch: the renderer, and the items in the order it was asked.
struct Deferred {
    // Null for a cell that is measured directly.
    VekDeferredSize* cell = nullptr;
    int position = 0;
    // Sizes come back by index, so entry n must be the item of request n.
    std::vector<Item*> items;
};

// Sets the item's cell data and measures its visible cells, or asks the batch of a cell that has one.
static void measure_cells(VekIconView* view, Item* item, std::span<Deferred> deferred = {})
{
    State& s = view->state;
    prepare_item(view, item);
    for (std::size_t index = 0; index < s.cells.size(); ++index) {
        const Cell& cell = *s.cells[index];
        grid::CellBox& box = item->cells[cell.position];
        // Read after the row's data is set, because an attribute or the data function may hide the
        // cell for some rows.
        box.visible = compat_gtk_cell_renderer_get_visible(cell.cell.get());
        if (!box.visible)
            continue;
        if (index < deferred.size() && deferred[index].cell) {
            // The request has to be made while the renderer still holds this row's data. Hidden
            // cells make none, so a batch can have fewer entries than there are stale items.
            vek_deferred_size_request(deferred[index].cell, widget_of(view));
            deferred[index].items.push_back(item);
        } else {
            gtk_cell_renderer_get_size(cell.cell.get(), widget_of(view), nullptr, nullptr, nullptr,
                                       &box.box.width, &box.box.height);
        }
    }
}

void icon_view::measure_item(VekIconView* view, Item* item)
{
    // An item already measured is left alone. To force a new measurement, set the width to -1
    // first.
    if (item->area.width != -1)
        return;
    measure_cells(view, item);
    add_up_item(view, item);
}

// Below this many stale items, gathering the work costs more than it saves.
static constexpr std::size_t batch_minimum = 256;

void icon_view::measure_items(VekIconView* view, std::span<grid::Item* const> items)
{
    State& s = view->state;
    std::vector<Item*> stale;
    for (grid::Item* item : items)
        if (item->area.width == -1)
            stale.push_back(static_cast<Item*>(item));
    // Few items are measured one by one, each complete before the next.
    if (stale.size() < batch_minimum) {
        for (Item* item : stale)
            measure_item(view, item);
        return;
    }

    GtkWidget* widget = widget_of(view);
    // Parallel to the cell list: an entry without a renderer tells measure_cells to measure that
    // cell directly.
    std::vector<Deferred> deferred(s.cells.size());
    for (std::size_t index = 0; index < s.cells.size(); ++index) {
        GtkCellRenderer* renderer = s.cells[index]->cell.get();
        if (!VEK_IS_DEFERRED_SIZE(renderer))
            continue;
        deferred[index] = {VEK_DEFERRED_SIZE(renderer), s.cells[index]->position, {}};
        deferred[index].items.reserve(stale.size());
        // Opens the batch before the first request; the matching finish comes once all stale items
        // have been asked for.
        vek_deferred_size_begin(deferred[index].cell, widget);
    }
    // After this pass the directly measured boxes are filled in, while the deferred ones still
    // hold their earlier sizes.
    for (Item* item : stale)
        measure_cells(view, item, deferred);
    for (Deferred& cell : deferred) {
        if (!cell.cell)
            continue;
        const std::vector<VekCellSize> sizes = vek_deferred_size_finish(cell.cell, widget);
        // Bounded by both lengths: if fewer sizes come back than were requested, the remaining
        // boxes keep what they had.
        for (std::size_t index = 0; index < cell.items.size() && index < sizes.size(); ++index) {
            grid::Rect& box = cell.items[index]->cells[cell.position].box;
            box.width = sizes[index].width;
            box.height = sizes[index].height;
        }
    }
    // Kept for last, since an item's total is right only once its deferred boxes have their sizes.
    for (Item* item : stale)
        add_up_item(view, item);
}

// Marks without measuring, so several changes in a row cost one measurement at the next layout.
// The order stays current, as no row moved.
void icon_view::invalidate_sizes(VekIconView* view)
{
    for (Item* item = view->state.items.first(); item; item = ItemList<Item>::next(item))
        item->area.width = -1;
    queue_layout(view);
}

void icon_view::emit_selection_changed(VekIconView* view)
{
    g_signal_emit(view, signals[SELECTION_CHANGED], 0);
}

// Model signals

static void structure_changed(VekIconView* view)
{
    // The stored order holds bare item pointers, which may now be gone or in the wrong place, so
    // it must not be used until the next layout.
    view->state.order_current = false;
    queue_layout(view);
}

// The editor reports its result by the path its row had when the edit began: a row that comes or goes before
// it ends the edit, so that the result cannot reach another row.
static void end_edit_at_or_after(VekIconView* view, int index)
{
    // With an edit in row 5, an insertion at 5 moves that row to 6 and ends the edit, while one at
    // 8 leaves it running.
    if (view->state.edited && index <= index_of(view->state.edited))
        stop_editing(view, true);
}

static void on_row_inserted(VekIconView* view, GtkTreePath* path, GtkTreeIter* iter)
{
    const int index = gtk_tree_path_get_indices(path)[0];
    // Has to come before the insertion, while the edited item still has its old index.
    end_edit_at_or_after(view, index);
    auto item = std::make_unique<Item>();
    item->iter = *iter;
    view->state.items.insert(index, std::move(item));
    structure_changed(view);
}

static void on_row_changed(VekIconView* view, GtkTreePath* path, GtkTreeIter* iter)
{
    Item* item = item_of_path(view, path);
    if (!item)
        return;
    if (item == view->state.edited)
        stop_editing(view, true);
    item->iter = *iter;
    // The selected rows are the same, but what one of them contains has changed, and listeners are
    // told of that too.
    if (item->selected)
        emit_selection_changed(view);

    // Copies just the geometry part of the item, to compare with and to restore from.
    const grid::Item before = *item;
    item->area.width = -1;
    measure_item(view, item);
    if (item->natural_width == before.natural_width && item->natural_height == before.natural_height) {
        // The layout keeps its place for it: only the new content is drawn.
        item->area = before.area;
        // The boxes may have been rebuilt for another number of cells, which loses their
        // positions. Those that exist on both sides get theirs back.
        for (std::size_t cell = 0; cell < item->cells.size() && cell < before.cells.size(); ++cell) {
            item->cells[cell].box.x = before.cells[cell].box.x;
            item->cells[cell].box.y = before.cells[cell].box.y;
        }
        queue_draw_item(view, item);
    } else {
        // The item's place no longer suits its size, so it is marked stale again for the queued
        // layout to handle.
        item->area.width = -1;
        queue_layout(view);
    }
}

static void on_row_deleted(VekIconView* view, GtkTreePath* path)
{
    State& s = view->state;
    Item* item = item_of_path(view, path);
    if (!item)
        return;
    // The edit is ended and the item forgotten while it is still in the list and its index still
    // counts.
    end_edit_at_or_after(view, index_of(item));
    forget_item(view, item);
    // Read before the item is removed from the list that owns it.
    const bool was_selected = item->selected;
    s.selected.erase(item);
    s.items.remove(item);
    structure_changed(view);
    // Emitted last, so that handlers find the item gone from both the list and the selection.
    if (was_selected)
        emit_selection_changed(view);
}

static void on_rows_reordered(VekIconView* view, GtkTreePath*, GtkTreeIter*, gint* new_order)
{
    stop_editing(view, true);
    State& s = view->state;
    // Entry n is the old index of the row now at n: 2, 0, 1 brings the old third row to the front.
    // The array has one entry per row, so its length is taken from the item list, which must be in
    // step with the model.
    s.items.reorder(std::span<const int>(new_order, s.items.size()));
    structure_changed(view);
}

static void disconnect_model(VekIconView* view)
{
    State& s = view->state;
    // The signals go first, so that no handler runs on half-cleared state.
    s.row_changed.disconnect();
    s.row_inserted.disconnect();
    s.row_deleted.disconnect();
    s.rows_reordered.disconnect();
    // The selection and the order point into this list without owning anything, so they are
    // emptied with it.
    s.items.clear();
    s.selected.clear();
    s.order.clear();
    s.order_current = false;
    s.model.reset();
    s.search_column = -1;
}

static void connect_model(VekIconView* view, GtkTreeModel* model)
{
    State& s = view->state;
    s.model = retain(model);
    s.row_changed = connect_signal(model, "row-changed", on_row_changed, view);
    s.row_inserted = connect_signal(model, "row-inserted", on_row_inserted, view);
    s.row_deleted = connect_signal(model, "row-deleted", on_row_deleted, view);
    s.rows_reordered = connect_signal(model, "rows-reordered", on_rows_reordered, view);
    s.iters_persist = gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_ITERS_PERSIST;

    // A column above 0 is kept. Otherwise the first one convertible to a string is taken: for
    // pixbuf, int and string columns that is 1, since an int converts.
    if (s.search_column <= 0) {
        for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
            if (g_value_type_transformable(gtk_tree_model_get_column_type(model, column), G_TYPE_STRING)) {
                s.search_column = column;
                break;
            }
        }
    }

    // Gathered first and handed over in one go. An empty model gives an empty list.
    std::vector<std::unique_ptr<Item>> items;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        items.push_back(std::make_unique<Item>());
        items.back()->iter = iter;
    }
    s.items.assign(std::move(items));
    structure_changed(view);
}

void icon_view::set_model(VekIconView* view, GtkTreeModel* model)
{
    State& s = view->state;
    // Setting the same model again keeps the selection, cursor and scroll position, and notifies
    // nobody.
    if (s.model == model)
        return;
    // The edit refers to an item, so it ends before the items are cleared.
    stop_editing(view, true);
    if (s.model)
        disconnect_model(view);
    // These pointed at items of the old model and would dangle now. They are cleared before the
    // calls below can follow them.
    s.anchor = nullptr;
    s.cursor = nullptr;
    s.prelit = nullptr;
    s.last_single_clicked = nullptr;
    s.edited = nullptr;
    s.grid = {};
    s.hover_timer.cancel();
    reset_pointer_cursor(view);
    // A waiting scroll request refers to a row of the old model.
    s.scroll_to_path.reset();
    if (model)
        connect_model(view, model);
    hide_search(view);
    // Announced once the new items are in place, so handlers can already query them.
    g_object_notify(G_OBJECT(view), "model");
    if (model && compat_gtk_widget_get_realized(widget_of(view)))
        gtk_widget_queue_draw(widget_of(view));
}

GtkTreeModel* vek_icon_view_get_model(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), nullptr);
    // Borrowed: no reference is added for the caller.
    return icon_view->state.model.get();
}

void vek_icon_view_set_model(VekIconView* icon_view, GtkTreeModel* model)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(model == NULL || GTK_IS_TREE_MODEL(model));
    // Everything is checked before set_model is called, so a rejected model leaves the present one
    // in place. The model must be a flat list, as items stand for top-level rows, and a column of
    // -1 is unset and not checked.
    if (model) {
        const State& s = icon_view->state;
        g_return_if_fail(gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_LIST_ONLY);
        if (s.pixbuf_column != -1) {
            g_return_if_fail(gtk_tree_model_get_column_type(model, icon_view->state.pixbuf_column) ==
                             GDK_TYPE_PIXBUF);
        }
        if (s.text_column != -1) {
            g_return_if_fail(gtk_tree_model_get_column_type(model, icon_view->state.text_column) ==
                             G_TYPE_STRING);
        }
        if (s.markup_column != -1) {
            g_return_if_fail(gtk_tree_model_get_column_type(model, icon_view->state.markup_column) ==
                             G_TYPE_STRING);
        }
    }
    set_model(icon_view, model);
}
