// The class: its properties and signals, its cells, its windows and its scroll adjustments.

#include "base/i18n.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/icon_view/private.h"
#include "widgets/library.h"

#include <algorithm>

using namespace icon_view;

// Declared ahead because the type definition that follows names it.
static void cell_layout_init(GtkCellLayoutIface* iface);

DEFINE_TYPE(VekIconView, vek_icon_view, GTK_TYPE_CONTAINER,
            implements(GTK_TYPE_CELL_LAYOUT, cell_layout_init))

guint icon_view::signals[SIGNAL_COUNT];

GType vek_icon_view_layout_mode_get_type()
{
    // Static, because g_enum_register_static keeps the pointer to the table instead of copying it;
    // the entry of zeros ends the table. The type itself is registered once, on the first call, by
    // the initialisation of the static local, which C++ also guards against two threads.
    static const GEnumValue values[] = {
        {VEK_ICON_VIEW_LAYOUT_ROWS, "VEK_ICON_VIEW_LAYOUT_ROWS", "rows"},
        {VEK_ICON_VIEW_LAYOUT_COLS, "VEK_ICON_VIEW_LAYOUT_COLS", "cols"},
        {0, nullptr, nullptr},
    };
    static const GType type = g_enum_register_static("VekIconViewLayoutMode", values);
    return type;
}

GType vek_icon_view_drop_position_get_type()
{
    // The nick in the third field is what GtkBuilder files and other lookups by string match, so
    // renaming one breaks them even though the number stays the same.
    static const GEnumValue values[] = {
        {VEK_ICON_VIEW_NO_DROP, "VEK_ICON_VIEW_NO_DROP", "no-drop"},
        {VEK_ICON_VIEW_DROP_INTO, "VEK_ICON_VIEW_DROP_INTO", "drop-into"},
        {VEK_ICON_VIEW_DROP_LEFT, "VEK_ICON_VIEW_DROP_LEFT", "drop-left"},
        {VEK_ICON_VIEW_DROP_RIGHT, "VEK_ICON_VIEW_DROP_RIGHT", "drop-right"},
        {VEK_ICON_VIEW_DROP_ABOVE, "VEK_ICON_VIEW_DROP_ABOVE", "drop-above"},
        {VEK_ICON_VIEW_DROP_BELOW, "VEK_ICON_VIEW_DROP_BELOW", "drop-below"},
        {0, nullptr, nullptr},
    };
    static const GType type = g_enum_register_static("VekIconViewDropPosition", values);
    return type;
}

GType vek_mount_point_flags_get_type()
{
    // A flags type, not an enum: a value of it may be several bits at once, or none. This table
    // too must live as long as the type.
    static const GFlagsValue values[] = {
        {VEK_MOUNT_POINT_READ_ONLY, "VEK_MOUNT_POINT_READ_ONLY", "only"},
        {0, nullptr, nullptr},
    };
    static const GType type = g_flags_register_static("VekMountPointFlags", values);
    return type;
}

int icon_view::focus_width(VekIconView* view)
{
    // The line width is a style property that a theme can change, so it is read again at each call
    // and not stored. The null ends the argument list.
    int width = 1;
    gtk_widget_style_get(widget_of(view), "focus-line-width", &width, nullptr);
    return width;
}

// Cells

int icon_view::cell_position(VekIconView* view, GtkCellRenderer* renderer)
{
    const auto& cells = view->state.cells;
    // Compares renderer pointers and returns an index, because the items keep their cell boxes
    // under the same index. A renderer that is not packed gives -1.
    const auto found = std::ranges::find(cells, renderer, [](const auto& cell) { return cell->cell.get(); });
    return found != cells.end() ? int(found - cells.begin()) : -1;
}

static void renumber_cells(VekIconView* view)
{
    // Cell::position must equal the index in the list. Erasing or moving a cell shifts others, so
    // remove_cell and cell_layout_reorder run this right after they change the list.
    for (std::size_t index = 0; index < view->state.cells.size(); ++index)
        view->state.cells[index]->position = int(index);
}

static Cell* find_cell(VekIconView* view, GtkCellRenderer* renderer)
{
    const int position = cell_position(view, renderer);
    // The pointer is borrowed. The list holds its cells by unique_ptr, so a Cell stays where it is
    // when the list grows or is reordered, and the pointer holds until that cell is removed.
    return position >= 0 ? view->state.cells[position].get() : nullptr;
}

static void pack(VekIconView* view, GtkCellRenderer* renderer, bool expand, bool end)
{
    g_return_if_fail(GTK_IS_CELL_RENDERER(renderer));
    // Lookups go by renderer and stop at the first match, so a renderer packed twice would have a
    // second cell that cannot be reached; the second pack is refused with a warning.
    g_return_if_fail(cell_position(view, renderer) < 0);

    auto cell = std::make_unique<Cell>();
    cell->cell = sink(renderer);
    cell->expand = expand;
    // Cells packed at the end stay in packing order in this list; it is the layout that places
    // them after those packed at the start.
    cell->pack_end = end;
    // Read before the push, while the size of the list is still the index that the new cell will
    // have.
    cell->position = int(view->state.cells.size());
    cell->is_text = GTK_IS_CELL_RENDERER_TEXT(renderer);
    view->state.cells.push_back(std::move(cell));
    invalidate_sizes(view);
}

static void remove_cell(VekIconView* view, GtkCellRenderer* renderer)
{
    const int position = cell_position(view, renderer);
    if (position < 0)
        return;
    // Frees the Cell. The sizes are not invalidated here, since update_own_cells, which calls
    // this, does so when it is through.
    view->state.cells.erase(view->state.cells.begin() + position);
    renumber_cells(view);
    // The cursor follows its cell to the new index: with the cursor at 2, removing cell 1 moves it
    // to 1, removing cell 3 leaves it alone, and removing cell 2 itself gives -1, no cursor cell.
    view->state.cursor_cell = view->state.cursor_cell == position  ? -1
                              : view->state.cursor_cell > position ? view->state.cursor_cell - 1
                                                                   : view->state.cursor_cell;
}

static void map_attribute(VekIconView* view, GtkCellRenderer* renderer, const char* attribute, int column)
{
    // The renderer must be packed, as the result is used without a test. The whole list is
    // replaced because a text cell that turns from text to markup would otherwise keep the old
    // mapping beside the new one.
    Cell* cell = find_cell(view, renderer);
    cell->attributes.clear();
    cell->attributes.emplace_back(attribute, column);
}

// The view's own text and pixbuf cells follow its column properties.
void icon_view::update_own_cells(VekIconView* view)
{
    State& s = view->state;
    if (s.text_column == -1 && s.markup_column == -1) {
        // text_cell is a borrowed pointer; the Cell in the list holds the renderer. The exchange
        // clears it before remove_cell frees that Cell, so no dangling pointer is left in the
        // state.
        if (s.text_cell)
            remove_cell(view, std::exchange(s.text_cell, nullptr));
    } else {
        if (!s.text_cell) {
            s.text_cell = gtk_cell_renderer_text_new();
            // Packed at the end, while the pixbuf cell is packed at the start, so the icon comes
            // first whichever of the two was created first.
            pack(view, s.text_cell, false, true);
        }
        // Markup wins when both columns are set.
        if (s.markup_column != -1)
            map_attribute(view, s.text_cell, "markup", s.markup_column);
        else
            map_attribute(view, s.text_cell, "text", s.text_column);
        // Below an icon the text is centred and wraps at the item's width; beside it, it starts at the icon.
        const bool vertical = s.orientation == GTK_ORIENTATION_VERTICAL;
        // g_object_set reads float properties from its argument list as doubles, so the alignments
        // have to stay floating-point literals; an int 0 would be read wrongly. They are set again
        // on each update because the orientation and the item width feed them.
        g_object_set(s.text_cell, "alignment", vertical ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT, "wrap-mode",
                     PANGO_WRAP_WORD_CHAR, "wrap-width", s.item_width, "xalign", vertical ? 0.5 : 0.0,
                     "yalign", vertical ? 0.0 : 0.5, nullptr);
    }

    if (s.pixbuf_column == -1) {
        if (s.pixbuf_cell)
            remove_cell(view, std::exchange(s.pixbuf_cell, nullptr));
    } else {
        if (!s.pixbuf_cell) {
            s.pixbuf_cell = gtk_cell_renderer_pixbuf_new();
            pack(view, s.pixbuf_cell, false, false);
        }
        map_attribute(view, s.pixbuf_cell, "pixbuf", s.pixbuf_column);
        const bool vertical = s.orientation == GTK_ORIENTATION_VERTICAL;
        // In a vertical item the icon sits at the bottom of its slot and the text at the top of
        // its own, so the two stay together when the icons of a row differ in height.
        g_object_set(s.pixbuf_cell, "xalign", 0.5, "yalign", vertical ? 1.0 : 0.5, nullptr);
    }
    // Covers the cells removed, added or changed above, so the callers need no invalidation of
    // their own.
    invalidate_sizes(view);
}

static void cell_layout_pack_start(GtkCellLayout* layout, GtkCellRenderer* renderer, gboolean expand)
{
    pack(VEK_ICON_VIEW(layout), renderer, expand, false);
}

static void cell_layout_pack_end(GtkCellLayout* layout, GtkCellRenderer* renderer, gboolean expand)
{
    pack(VEK_ICON_VIEW(layout), renderer, expand, true);
}

static void cell_layout_clear(GtkCellLayout* layout)
{
    VekIconView* view = VEK_ICON_VIEW(layout);
    // An edit belongs to one of the cells, so it ends before they are freed.
    stop_editing(view, true);
    view->state.cells.clear();
    // Both pointers were borrowed from the list that is now empty. The column properties keep
    // their values, so the next update_own_cells makes new cells for the columns that are set.
    view->state.text_cell = nullptr;
    view->state.pixbuf_cell = nullptr;
    view->state.cursor_cell = -1;
    invalidate_sizes(view);
}

static void cell_layout_add_attribute(GtkCellLayout* layout, GtkCellRenderer* renderer, const char* attribute,
                                      gint column)
{
    VekIconView* view = VEK_ICON_VIEW(layout);
    if (Cell* cell = find_cell(view, renderer)) {
        // A later mapping goes in front of the earlier ones. A renderer that is not packed is
        // ignored.
        cell->attributes.insert(cell->attributes.begin(), {attribute, column});
        invalidate_sizes(view);
    }
}

static void cell_layout_set_cell_data_func(GtkCellLayout* layout, GtkCellRenderer* renderer,
                                           GtkCellLayoutDataFunc func, gpointer data, GDestroyNotify destroy)
{
    VekIconView* view = VEK_ICON_VIEW(layout);
    Cell* cell = find_cell(view, renderer);
    if (!cell)
        return;
    // The old data has to be released through its own destroy function, so this comes before the
    // three fields are overwritten.
    if (cell->destroy)
        cell->destroy(cell->func_data);
    cell->func = func;
    cell->func_data = data;
    cell->destroy = destroy;
    invalidate_sizes(view);
}

static void cell_layout_clear_attributes(GtkCellLayout* layout, GtkCellRenderer* renderer)
{
    VekIconView* view = VEK_ICON_VIEW(layout);
    if (Cell* cell = find_cell(view, renderer)) {
        // A data function set for the cell stays in place.
        cell->attributes.clear();
        invalidate_sizes(view);
    }
}

static void cell_layout_reorder(GtkCellLayout* layout, GtkCellRenderer* renderer, gint position)
{
    VekIconView* view = VEK_ICON_VIEW(layout);
    auto& cells = view->state.cells;
    const int from = cell_position(view, renderer);
    if (from < 0)
        return;
    // The Cell is taken out before the erase, which would otherwise free it. The clamp uses the
    // shortened list: with three cells, moving cell 0 to position 2 leaves two, and 2 is then the
    // end. A negative position means the front.
    std::unique_ptr<Cell> cell = std::move(cells[from]);
    cells.erase(cells.begin() + from);
    cells.insert(cells.begin() + std::clamp<int>(position, 0, cells.size()), std::move(cell));
    renumber_cells(view);
    invalidate_sizes(view);
}

static GList* cell_layout_get_cells(GtkCellLayout* layout)
{
    // Prepending and reversing once takes linear time, while g_list_append walks the list at each
    // call. The caller frees the list; the renderers in it carry no extra reference.
    GList* list = nullptr;
    for (const auto& cell : VEK_ICON_VIEW(layout)->state.cells)
        list = g_list_prepend(list, cell->cell.get());
    return g_list_reverse(list);
}

static void cell_layout_init(GtkCellLayoutIface* iface)
{
    iface->pack_start = cell_layout_pack_start;
    iface->pack_end = cell_layout_pack_end;
    iface->clear = cell_layout_clear;
    iface->add_attribute = cell_layout_add_attribute;
    iface->set_cell_data_func = cell_layout_set_cell_data_func;
    iface->clear_attributes = cell_layout_clear_attributes;
    iface->reorder = cell_layout_reorder;
    iface->get_cells = cell_layout_get_cells;
}

// Columns

static bool check_column(VekIconView* view, int column, GType type)
{
    // -1 unsets a column, and without a model there is no column type to compare with, so both
    // pass.
    if (column == -1 || !view->state.model)
        return true;
    const GType column_type = gtk_tree_model_get_column_type(view->state.model.get(), column);
    // g_return_val_if_fail logs a mismatch and returns false, and set_column then keeps the old
    // value. A type other than G_TYPE_STRING is taken to mean a pixbuf column.
    if (type == G_TYPE_STRING)
        g_return_val_if_fail(column_type == G_TYPE_STRING, false);
    else
        g_return_val_if_fail(column_type == GDK_TYPE_PIXBUF, false);
    return true;
}

static void set_column(VekIconView* view, int State::*member, int column, GType type, const char* property,
                       const char* function)
{
    // function is the name of the public setter, so the warning names what the caller called and
    // not this helper.
    if (!precondition(VEK_IS_ICON_VIEW(view), function, "VEK_IS_ICON_VIEW (icon_view)"))
        return;
    if (view->state.*member == column || !check_column(view, column, type))
        return;
    // The order matters: the value is stored, editing ends while the old cells still exist, and
    // then the cells are rebuilt from the stored value. The notification comes last, so its
    // handlers see the view in its new state.
    view->state.*member = column;
    stop_editing(view, true);
    update_own_cells(view);
    g_object_notify(G_OBJECT(view), property);
}

gint vek_icon_view_get_text_column(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), -1);
    return icon_view->state.text_column;
}

void vek_icon_view_set_text_column(VekIconView* icon_view, gint column)
{
    set_column(icon_view, &State::text_column, column, G_TYPE_STRING, "text-column", G_STRFUNC);
}

gint vek_icon_view_get_markup_column(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), -1);
    return icon_view->state.markup_column;
}

void vek_icon_view_set_markup_column(VekIconView* icon_view, gint column)
{
    set_column(icon_view, &State::markup_column, column, G_TYPE_STRING, "markup-column", G_STRFUNC);
}

gint vek_icon_view_get_pixbuf_column(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), -1);
    return icon_view->state.pixbuf_column;
}

void vek_icon_view_set_pixbuf_column(VekIconView* icon_view, gint column)
{
    set_column(icon_view, &State::pixbuf_column, column, GDK_TYPE_PIXBUF, "pixbuf-column", G_STRFUNC);
}

// Layout properties

namespace {

// What a change of a layout property sets off.
enum Effect : unsigned {
    // The values are bits, so one property can name several. A rebuild bit covers remeasure as
    // well, because update_own_cells invalidates the sizes itself.
    relayout = 1,       // queue a layout, keeping the sizes
    remeasure = 2,      // every item is measured again
    rebuild_text = 4,   // the view's own text cell takes the change
    rebuild_pixbuf = 8, // and its own pixbuf cell
};

} // namespace

// T is deduced from the member and from the value, so a setter whose argument type differs from
// the field's type does not compile.
template <typename T>
static void set_layout_property(VekIconView* view, T State::*member, T value, const char* property,
                                unsigned effects, const char* function)
{
    if (!precondition(VEK_IS_ICON_VIEW(view), function, "VEK_IS_ICON_VIEW (icon_view)"))
        return;
    if (view->state.*member == value)
        return;
    view->state.*member = value;
    stop_editing(view, true);
    // One branch runs per call, the heaviest that applies: item-width passes 2 | 4 = 6 and ends in
    // the first branch, while columns passes 1 and ends in the last.
    if (effects & (rebuild_text | rebuild_pixbuf))
        update_own_cells(view);
    else if (effects & remeasure)
        invalidate_sizes(view);
    else
        queue_layout(view);
    g_object_notify(G_OBJECT(view), property);
}

template <typename T>
static T get_layout_property(VekIconView* view, T State::*member, T fallback, const char* function)
{
    // After the warning the fallback is returned, since there is no view to read from.
    if (!precondition(VEK_IS_ICON_VIEW(view), function, "VEK_IS_ICON_VIEW (icon_view)"))
        return fallback;
    return view->state.*member;
}

VekIconViewLayoutMode vek_icon_view_get_layout_mode(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::layout_mode, VEK_ICON_VIEW_LAYOUT_ROWS, G_STRFUNC);
}

void vek_icon_view_set_layout_mode(VekIconView* icon_view, VekIconViewLayoutMode layout_mode)
{
    set_layout_property(icon_view, &State::layout_mode, layout_mode, "layout-mode", remeasure, G_STRFUNC);
}

GtkOrientation vek_icon_view_get_orientation(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::orientation, GTK_ORIENTATION_VERTICAL, G_STRFUNC);
}

void vek_icon_view_set_orientation(VekIconView* icon_view, GtkOrientation orientation)
{
    // The alignments that update_own_cells sets depend on the orientation for both cells, hence
    // both rebuild bits.
    set_layout_property(icon_view, &State::orientation, orientation, "orientation",
                        remeasure | rebuild_text | rebuild_pixbuf, G_STRFUNC);
}

gint vek_icon_view_get_columns(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::columns, -1, G_STRFUNC);
}

void vek_icon_view_set_columns(VekIconView* icon_view, gint columns)
{
    // The cap on columns moves items between rows but does not change what an item measures, so
    // the sizes are kept.
    set_layout_property(icon_view, &State::columns, columns, "columns", relayout, G_STRFUNC);
}

gint vek_icon_view_get_item_width(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::item_width, -1, G_STRFUNC);
}

void vek_icon_view_set_item_width(VekIconView* icon_view, gint item_width)
{
    // The item width is also the text cell's wrap-width, so that cell must take it before the
    // items are measured again.
    set_layout_property(icon_view, &State::item_width, item_width, "item-width", remeasure | rebuild_text,
                        G_STRFUNC);
}

gint vek_icon_view_get_spacing(VekIconView* icon_view)
{
    // -1 lies below the property's range, so a caller can tell the failure from a spacing set
    // through the property. The getters of the other spacings and of the margin do the same.
    return get_layout_property(icon_view, &State::spacing, -1, G_STRFUNC);
}

void vek_icon_view_set_spacing(VekIconView* icon_view, gint spacing)
{
    // This is the gap between the cells inside an item, so it changes the size of the items
    // themselves.
    set_layout_property(icon_view, &State::spacing, spacing, "spacing", remeasure, G_STRFUNC);
}

gint vek_icon_view_get_row_spacing(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::row_spacing, -1, G_STRFUNC);
}

void vek_icon_view_set_row_spacing(VekIconView* icon_view, gint row_spacing)
{
    set_layout_property(icon_view, &State::row_spacing, row_spacing, "row-spacing", remeasure, G_STRFUNC);
}

gint vek_icon_view_get_column_spacing(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::column_spacing, -1, G_STRFUNC);
}

void vek_icon_view_set_column_spacing(VekIconView* icon_view, gint column_spacing)
{
    set_layout_property(icon_view, &State::column_spacing, column_spacing, "column-spacing", remeasure,
                        G_STRFUNC);
}

gint vek_icon_view_get_margin(VekIconView* icon_view)
{
    return get_layout_property(icon_view, &State::margin, -1, G_STRFUNC);
}

void vek_icon_view_set_margin(VekIconView* icon_view, gint margin)
{
    set_layout_property(icon_view, &State::margin, margin, "margin", remeasure, G_STRFUNC);
}

void vek_icon_view_reset_item_sizes(VekIconView* icon_view)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    invalidate_sizes(icon_view);
}

// Scroll adjustments

static void on_adjustment_value_changed(VekIconView* view)
{
    adjustment_changed(view);
}

static Ref<GtkAdjustment> take_adjustment(VekIconView* view, GtkAdjustment* adjustment, Connection& handler)
{
    // A null asks for a private adjustment with its values at 0, so that size_allocate has one to
    // write to even when no scrolled window supplies it.
    Ref<GtkAdjustment> result =
        adjustment ? sink(adjustment) : sink(GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 0, 0, 0, 0)));
    handler = connect_signal(result.get(), "value-changed", on_adjustment_value_changed, view);
    return result;
}

static void set_scroll_adjustments(VekIconView* view, GtkAdjustment* hadjustment, GtkAdjustment* vadjustment)
{
    State& s = view->state;
    bool changed = false;
    // Both axes go through one loop body; the tuples hold pointers into the state, so the
    // assignments land in the view.
    for (auto [adjustment, current, handler] :
         {std::tuple{hadjustment, &s.hadjustment, &s.hadjustment_changed},
          std::tuple{vadjustment, &s.vadjustment, &s.vadjustment_changed}}) {
        if (adjustment && *current == adjustment)
            continue;
        // A null leaves an adjustment that is already there in place; it asks for a new one only
        // where there is none.
        if (!adjustment && *current)
            continue;
        // Cut before the old adjustment is let go, as others may keep it alive and change its
        // value later.
        handler->disconnect();
        *current = take_adjustment(view, adjustment, *handler);
        changed = true;
    }
    // Told once, after both axes are settled, and not once for each.
    if (changed)
        adjustment_changed(view);
}

// Windows and size

static void set_backgrounds(GtkWidget* widget)
{
    // Both windows must exist: realize calls this after making them, and style_set only on a
    // realized widget.
    VekIconView* view = VEK_ICON_VIEW(widget);
    GtkStyle* style = compat_gtk_widget_get_style(widget);
    const GtkStateType state = compat_gtk_widget_get_state(widget);
    gdk_window_set_background(compat_gtk_widget_get_window(widget), &style->base[state]);
    gdk_window_set_background(view->state.bin_window, &style->base[state]);
}

static void realize(GtkWidget* widget)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    // The widget gets two windows: the outer one has the size of the allocation and clips, and
    // bin_window inside it holds the whole grid and is the one that scrolling moves.
    compat_gtk_widget_set_realized(widget, TRUE);
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget);

    GdkWindowAttr attributes{};
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.x = allocation.x;
    attributes.y = allocation.y;
    attributes.width = allocation.width;
    attributes.height = allocation.height;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.visual = gtk_widget_get_visual(widget);
    attributes.colormap = gtk_widget_get_colormap(widget);
    // The outer window asks for visibility events only; input and exposure go to bin_window, whose
    // mask is set further down.
    attributes.event_mask = GDK_VISIBILITY_NOTIFY_MASK;
    // Tells GDK which optional fields of attributes are filled in; an optional field left out of
    // the mask is ignored.
    const int mask = GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL | GDK_WA_COLORMAP;
    GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes, mask);
    compat_gtk_widget_set_window(widget, window);
    // GTK finds the widget for an event through the window's user data, so both windows carry it.
    gdk_window_set_user_data(window, widget);

    attributes.x = 0;
    attributes.y = 0;
    // At least the size of the allocation, so that the empty space beside or below a small grid
    // still belongs to this window and gets its clicks: a grid 200 wide in an allocation of 500
    // gives a window of 500.
    attributes.width = std::max(s.grid.width, allocation.width);
    attributes.height = std::max(s.grid.height, allocation.height);
    attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK | GDK_SCROLL_MASK |
                            GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                            GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK;
    s.bin_window = gdk_window_new(window, &attributes, mask);
    gdk_window_set_user_data(s.bin_window, widget);

    // Attaching prepares the style's colours for this window's colormap, so it comes before
    // set_backgrounds uses them.
    compat_gtk_widget_attach_style(widget, window);
    set_backgrounds(widget);
    // Children added before this point had no bin_window to go into; the parent window has to be
    // set before they are realized themselves.
    for (const State::Child& child : s.children)
        gtk_widget_set_parent_window(child.widget, s.bin_window);
    gdk_window_show(s.bin_window);
}

static void unrealize(GtkWidget* widget)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    // The user data is cleared first, so that a late event does not lead to the widget. The parent
    // class knows just the widget's own window, so bin_window is destroyed here before it runs,
    // and the pointer is null from then on.
    gdk_window_set_user_data(view->state.bin_window, nullptr);
    gdk_window_destroy(std::exchange(view->state.bin_window, nullptr));
    GTK_WIDGET_CLASS(parent_class<VekIconView>)->unrealize(widget);
}

static void style_set(GtkWidget* widget, GtkStyle* previous)
{
    GTK_WIDGET_CLASS(parent_class<VekIconView>)->style_set(widget, previous);
    // The style can change before there are windows; realize then sets the backgrounds itself.
    if (compat_gtk_widget_get_realized(widget))
        set_backgrounds(widget);
}

static void size_request(GtkWidget* widget, GtkRequisition* requisition)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    requisition->width = view->state.grid.width;
    requisition->height = view->state.grid.height;
    for (const State::Child& child : view->state.children) {
        if (compat_gtk_widget_get_visible(child.widget)) {
            // The answer is not used, but GTK expects a size request before a child is given an
            // allocation.
            GtkRequisition ignored;
            compat_gtk_widget_size_request(child.widget, &ignored);
        }
    }
}

void icon_view::allocate_children(VekIconView* view)
{
    State& s = view->state;
    int padding = 0;
    gtk_widget_style_get(widget_of(view), "focus-padding", &padding, nullptr);
    const int widen = focus_width(view) + padding;
    for (const State::Child& child : s.children) {
        // A child whose cell index lies outside the item's cells takes the item's whole area.
        const grid::Rect& box = child.cell < 0 || child.cell >= int(child.item->cells.size())
                                    ? child.item->area
                                    : child.item->cells[child.cell].box;
        GtkAllocation allocation{box.x - widen, box.y - widen, box.width + 2 * widen, box.height + 2 * widen};
        // The corner is moved inside first, because the limits on the size are counted from it. A
        // box at x 1 and 40 wide, widened by 2, starts at -1 and is moved to 0; in a grid 42 wide
        // its width of 44 then becomes 42.
        allocation.x = std::max(0, allocation.x);
        allocation.y = std::max(0, allocation.y);
        allocation.width = std::min(allocation.width, s.grid.width - allocation.x);
        allocation.height = std::min(allocation.height, s.grid.height - allocation.y);
        gtk_widget_size_allocate(child.widget, &allocation);
    }
}

static void set_page(GtkAdjustment* adjustment, int page, int grid)
{
    compat_gtk_adjustment_set_page_size(adjustment, page);
    compat_gtk_adjustment_set_page_increment(adjustment, page * 0.9);
    compat_gtk_adjustment_set_step_increment(adjustment, page * 0.1);
    compat_gtk_adjustment_set_lower(adjustment, 0);
    // The upper bound is never below the page, so a grid that fits leaves no room to scroll. With
    // a page of 300, a grid of 1000 gives a largest value of 700, and a value of 800 is pulled
    // back to it; a grid of 200 gives an upper of 300 and a largest value of 0.
    compat_gtk_adjustment_set_upper(adjustment, std::max(page, grid));
    const double largest = std::max(0.0, compat_gtk_adjustment_get_upper(adjustment) - page);
    if (compat_gtk_adjustment_get_value(adjustment) > largest)
        compat_gtk_adjustment_set_value(adjustment, largest);
    // Announced once the fields agree with each other, for the scroll bars that listen.
    gtk_adjustment_changed(adjustment);
}

static void size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    // Read before the new allocation replaces it, because the test below compares the two
    // positions.
    const GtkAllocation old = compat_gtk_widget_get_allocation(widget);
    compat_gtk_widget_set_allocation(widget, *allocation);
    if (compat_gtk_widget_get_realized(widget)) {
        GdkWindow* window = compat_gtk_widget_get_window(widget);
        // The window is moved only when the position changed and neither coordinate is negative;
        // otherwise it is just resized.
        if ((old.x == allocation->x && old.y == allocation->y) || allocation->x < 0 || allocation->y < 0)
            gdk_window_resize(window, allocation->width, allocation->height);
        else
            gdk_window_move_resize(window, allocation->x, allocation->y, allocation->width,
                                   allocation->height);
    }
    // The children and the two pages are set from the grid as it stands at this point. lay_out
    // runs at the end, with the new allocation already stored.
    allocate_children(view);
    set_page(s.hadjustment.get(), allocation->width, s.grid.width);
    set_page(s.vadjustment.get(), allocation->height, s.grid.height);
    lay_out(view);
}

// Container

static void forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data)
{
    // The callback may remove the child.
    std::vector<GtkWidget*> widgets;
    // The unnamed argument asks whether internal children are wanted too; the list makes no such
    // distinction, so they are all visited.
    for (const State::Child& child : VEK_ICON_VIEW(container)->state.children)
        widgets.push_back(child.widget);
    for (GtkWidget* widget : widgets)
        callback(widget, data);
}

static void remove(GtkContainer* container, GtkWidget* widget)
{
    auto& children = VEK_ICON_VIEW(container)->state.children;
    const auto found = std::ranges::find(children, widget, &State::Child::widget);
    if (found == children.end())
        return;
    // Unparenting drops the parent's reference and may free the widget, so it is not used
    // afterwards. The iterator must stay valid across the call, which means that nothing the call
    // sets off may change the list.
    gtk_widget_unparent(widget);
    children.erase(found);
}

// Life

static void dispose(GObject* object)
{
    VekIconView* view = VEK_ICON_VIEW(object);
    State& s = view->state;
    // GObject can run dispose more than once, so each step here has to be harmless when repeated.
    destroy_search(view);
    reset_search_functions(view);
    clear_drag_state(view);
    // The pending scroll target and its idle call go before the model does, since the path names a
    // row of that model.
    s.scroll_to_path.reset();
    s.scroll_idle.cancel();
    set_model(view, nullptr);
    s.scroll_timer.cancel();
    G_OBJECT_CLASS(parent_class<VekIconView>)->dispose(object);
}

static void finalize(GObject* object)
{
    VekIconView* view = VEK_ICON_VIEW(object);
    State& s = view->state;
    // The adjustments may live on in a scrolled window, so the handlers are cut before the
    // references are dropped; a later value change would otherwise reach a freed view.
    s.hadjustment_changed.disconnect();
    s.vadjustment_changed.disconnect();
    s.hadjustment.reset();
    s.vadjustment.reset();
    s.cells.clear();
    // A timer that fired after this function would run on a freed view, so both end before
    // finalize_instance.
    s.hover_timer.cancel();
    s.layout_timer.cancel();
    finalize_instance<VekIconView>(object);
}

static void install_class_properties(VekIconViewClass* klass)
{
    // The setters announce a change themselves, and only a change.
    constexpr auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY);
    // The defaults named here are only reported: no property has a construct flag, so GObject does
    // not apply them, and the initial values of the state have to agree with them. An entry names
    // the public getter and setter, so access by name takes the same path as a direct call.
    install_properties<VekIconView>(
        klass,
        {
            property<vek_icon_view_get_pixbuf_column, vek_icon_view_set_pixbuf_column>(g_param_spec_int(
                "pixbuf-column", _("Pixbuf column"), _("Model column used to retrieve the icon pixbuf from"),
                -1, G_MAXINT, -1, flags)),
            property<vek_icon_view_get_text_column, vek_icon_view_set_text_column>(
                g_param_spec_int("text-column", _("Text column"),
                                 _("Model column used to retrieve the text from"), -1, G_MAXINT, -1, flags)),
            property<vek_icon_view_get_markup_column, vek_icon_view_set_markup_column>(g_param_spec_int(
                "markup-column", _("Markup column"),
                _("Model column used to retrieve the text if using Pango markup"), -1, G_MAXINT, -1, flags)),
            property<vek_icon_view_get_selection_mode, vek_icon_view_set_selection_mode>(
                g_param_spec_enum("selection-mode", _("Selection mode"), _("The selection mode"),
                                  GTK_TYPE_SELECTION_MODE, GTK_SELECTION_SINGLE, flags)),
            property<vek_icon_view_get_layout_mode, vek_icon_view_set_layout_mode>(
                g_param_spec_enum("layout-mode", _("Layout mode"), _("The layout mode"),
                                  VEK_TYPE_ICON_VIEW_LAYOUT_MODE, VEK_ICON_VIEW_LAYOUT_ROWS, flags)),
            property<vek_icon_view_get_orientation, vek_icon_view_set_orientation>(g_param_spec_enum(
                "orientation", _("Orientation"),
                _("How the text and icon of each item are positioned relative to each other"),
                GTK_TYPE_ORIENTATION, GTK_ORIENTATION_VERTICAL, flags)),
            property<vek_icon_view_get_model, vek_icon_view_set_model>(g_param_spec_object(
                "model", _("Icon View Model"), _("The model for the icon view"), GTK_TYPE_TREE_MODEL, flags)),
            property<vek_icon_view_get_columns, vek_icon_view_set_columns>(
                g_param_spec_int("columns", _("Number of columns"), _("Number of columns to display"), -1,
                                 G_MAXINT, -1, flags)),
            property<vek_icon_view_get_item_width, vek_icon_view_set_item_width>(
                g_param_spec_int("item-width", _("Width for each item"), _("The width used for each item"),
                                 -1, G_MAXINT, -1, flags)),
            property<vek_icon_view_get_spacing, vek_icon_view_set_spacing>(g_param_spec_int(
                "spacing", _("Spacing"), _("Space which is inserted between cells of an item"), 0, G_MAXINT,
                0, flags)),
            property<vek_icon_view_get_row_spacing, vek_icon_view_set_row_spacing>(
                g_param_spec_int("row-spacing", _("Row Spacing"),
                                 _("Space which is inserted between grid rows"), 0, G_MAXINT, 6, flags)),
            property<vek_icon_view_get_column_spacing, vek_icon_view_set_column_spacing>(
                g_param_spec_int("column-spacing", _("Column Spacing"),
                                 _("Space which is inserted between grid column"), 0, G_MAXINT, 6, flags)),
            property<vek_icon_view_get_margin, vek_icon_view_set_margin>(g_param_spec_int(
                "margin", _("Margin"), _("Space which is inserted at the edges of the icon view"), 0,
                G_MAXINT, 6, flags)),
            property<vek_icon_view_get_reorderable, vek_icon_view_set_reorderable>(g_param_spec_boolean(
                "reorderable", _("Reorderable"), _("View is reorderable"), FALSE, flags)),
            property<vek_icon_view_get_single_click, vek_icon_view_set_single_click>(g_param_spec_boolean(
                "single-click", _("Single Click"),
                _("Whether the items in the view can be activated with single clicks"), FALSE, flags)),
            property<vek_icon_view_get_single_click_timeout, vek_icon_view_set_single_click_timeout>(
                g_param_spec_uint("single-click-timeout", _("Single Click Timeout"),
                                  _("The amount of time after which the item under the mouse cursor will be "
                                    "selected automatically in single click mode"),
                                  0, G_MAXUINT, 0, flags)),
            property<vek_icon_view_get_enable_search, vek_icon_view_set_enable_search>(g_param_spec_boolean(
                "enable-search", _("Enable Search"),
                _("View allows user to search through columns interactively"), TRUE, flags)),
            property<vek_icon_view_get_search_column, vek_icon_view_set_search_column>(g_param_spec_int(
                "search-column", _("Search Column"),
                _("Model column to search through when searching through item"), -1, G_MAXINT, -1, flags)),
        });

    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    gtk_widget_class_install_style_property(
        widget_class, g_param_spec_boxed("selection-box-color", _("Selection Box Color"),
                                         _("Color of the selection box"), GDK_TYPE_COLOR, G_PARAM_READABLE));
    // Style properties are set by the theme, and the view just reads them. The default alpha of
    // 0x40 is 64 of 255, about a quarter opaque.
    gtk_widget_class_install_style_property(
        widget_class, g_param_spec_uchar("selection-box-alpha", _("Selection Box Alpha"),
                                         _("Opacity of the selection box"), 0, 0xff, 0x40, G_PARAM_READABLE));
}

static void install_signals(VekIconViewClass* klass)
{
    const auto offset = [](auto member) { return glong(member); };
    // G_SIGNAL_ACTION lets key bindings emit a signal by name. With G_SIGNAL_RUN_LAST the class
    // handler runs after the handlers connected in the ordinary way, which can thus act first.
    const int action = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION;
    // class_offset points at the class member that serves as the default handler, so a subclass
    // can override it there.
    signals[ITEM_ACTIVATED] =
        add_signal(klass, "item-activated", {GTK_TYPE_TREE_PATH},
                   {.class_offset = offset(G_STRUCT_OFFSET(VekIconViewClass, item_activated))});
    // Here the class handler runs first, ahead of the connected ones.
    signals[SELECTION_CHANGED] =
        add_signal(klass, "selection-changed", {},
                   {.flags = G_SIGNAL_RUN_FIRST,
                    .class_offset = offset(G_STRUCT_OFFSET(VekIconViewClass, selection_changed))});
    signals[SET_SCROLL_ADJUSTMENTS] =
        add_signal(klass, "set-scroll-adjustments", {GTK_TYPE_ADJUSTMENT, GTK_TYPE_ADJUSTMENT},
                   {.class_offset = offset(G_STRUCT_OFFSET(VekIconViewClass, set_scroll_adjustments))});
    // GtkScrolledWindow hands over its adjustments through this id, so it can be stored only once
    // the signal exists.
    GTK_WIDGET_CLASS(klass)->set_scroll_adjustments_signal = signals[SET_SCROLL_ADJUSTMENTS];
    signals[SELECT_ALL] =
        add_signal(klass, "select-all", {},
                   {.flags = action, .class_offset = G_STRUCT_OFFSET(VekIconViewClass, select_all)});
    signals[UNSELECT_ALL] =
        add_signal(klass, "unselect-all", {},
                   {.flags = action, .class_offset = G_STRUCT_OFFSET(VekIconViewClass, unselect_all)});
    signals[SELECT_CURSOR_ITEM] =
        add_signal(klass, "select-cursor-item", {},
                   {.flags = action, .class_offset = G_STRUCT_OFFSET(VekIconViewClass, select_cursor_item)});
    signals[TOGGLE_CURSOR_ITEM] =
        add_signal(klass, "toggle-cursor-item", {},
                   {.flags = action, .class_offset = G_STRUCT_OFFSET(VekIconViewClass, toggle_cursor_item)});
    // The boolean tells the key binding whether the key was used; on FALSE, GTK goes on looking
    // for another taker.
    signals[ACTIVATE_CURSOR_ITEM] =
        add_signal(klass, "activate-cursor-item", {},
                   {.flags = action,
                    .class_offset = G_STRUCT_OFFSET(VekIconViewClass, activate_cursor_item),
                    .returns = G_TYPE_BOOLEAN});
    signals[START_INTERACTIVE_SEARCH] =
        add_signal(klass, "start-interactive-search", {},
                   {.flags = action,
                    .class_offset = G_STRUCT_OFFSET(VekIconViewClass, start_interactive_search),
                    .returns = G_TYPE_BOOLEAN});
    // The integer is signed: its sign gives the direction and its size the number of steps.
    signals[MOVE_CURSOR] = add_signal(klass, "move-cursor", {GTK_TYPE_MOVEMENT_STEP, G_TYPE_INT},
                                      {.flags = action,
                                       .class_offset = G_STRUCT_OFFSET(VekIconViewClass, move_cursor),
                                       .returns = G_TYPE_BOOLEAN});
}

static void vek_icon_view_class_init(VekIconViewClass* klass)
{
    // Comes first because the _() calls in install_class_properties look up their translations at
    // once.
    vek_i18n_init();
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->dispose = dispose;
    object_class->finalize = finalize;

    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->realize = realize;
    widget_class->unrealize = unrealize;
    compat_gtk_widget_class_set_size_request(widget_class, size_request);
    widget_class->size_allocate = size_allocate;
    widget_class->style_set = style_set;
    widget_class->expose_event = expose_event;
    widget_class->scroll_event = scroll_event;

    GtkContainerClass* container_class = GTK_CONTAINER_CLASS(klass);
    container_class->remove = remove;
    container_class->forall = forall;

    // The signals' class offsets point at members such as this one; a member left null means that
    // its signal has no default handler.
    klass->set_scroll_adjustments = set_scroll_adjustments;
    install_action_handlers(klass);
    install_input_handlers(klass);
    install_drag_handlers(klass);
    install_search_handlers(klass);

    install_class_properties(klass);
    install_signals(klass);
    install_key_bindings(klass);
}

static void vek_icon_view_init(VekIconView* view)
{
    GtkWidget* widget = widget_of(view);
    // GTK then leaves the background to the widget's own drawing.
    gtk_widget_set_app_paintable(widget, TRUE);
    compat_gtk_widget_set_can_focus(widget, TRUE);
    reset_search_functions(view);
    // On a new view two nulls create both adjustments, which size_allocate later uses without a
    // test.
    set_scroll_adjustments(view, nullptr, nullptr);
}

GtkWidget* vek_icon_view_new()
{
    return GTK_WIDGET(g_object_new(VEK_TYPE_ICON_VIEW, nullptr));
}

GtkWidget* vek_icon_view_new_with_model(GtkTreeModel* model)
{
    g_return_val_if_fail(model == NULL || GTK_IS_TREE_MODEL(model), nullptr);
    // Goes through the model property, so a view made here takes the same path as one that is
    // given its model later, and a null model is accepted.
    return GTK_WIDGET(g_object_new(VEK_TYPE_ICON_VIEW, "model", model, nullptr));
}
