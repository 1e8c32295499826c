/*
 * Measures and places the visible children of a GTK container in a grid whose cell is as large as
 * the largest child request. A size request turns the last allocated width into a column count and
 * that into a height. An allocation stores the new width and, if the column count has changed,
 * queues another request instead of placing the children. Adding a child, removing a visible one
 * or changing a property queues a resize, which starts this cycle again.
 */
#include "widgets/wrap_table.h"

#include "base/i18n.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/library.h"

#include <algorithm>

struct VekWrapTable {
    GtkContainer parent;

    struct State {
        // In the order they were added, which is also the order of the cells; hidden children stay
        // in the list.
        std::vector<GtkWidget*> children;
        // A size request is not told its width, so size_request() takes it from here. Before the
        // first allocation the width is 0, which gives one column.
        GtkAllocation allocation{};
        guint col_spacing = 0;
        guint row_spacing = 0;
        gboolean homogeneous = FALSE;
        // The count that the current size request was made for.
        int num_cols = 0;
    } state;
};

struct VekWrapTableClass {
    GtkContainerClass parent;
};

DEFINE_TYPE(VekWrapTable, vek_wrap_table, GTK_TYPE_CONTAINER)

static int clamp_to_int(gint64 value)
{
    // Spacings may be as large as G_MAXINT, so the 64-bit results are cut to the range of int
    // instead of wrapping.
    return static_cast<int>(std::clamp<gint64>(value, G_MININT, G_MAXINT));
}

int vek_wrap_table_get_num_fitting(int size, int spacing, int max_child_size)
{
    g_return_val_if_fail(spacing >= 0, 0);
    g_return_val_if_fail(max_child_size > 0, 0);

    // The last cell needs no gap after it, so one spacing is added before dividing by cell plus
    // gap: size 100, spacing 10 and children of 30 give 110 / 40 = 2, while size 110 gives 120 /
    // 40 = 3. A negative size, as left by a wide border, counts as 0.
    const gint64 fitting = (gint64(std::max(size, 0)) + spacing) / (gint64(max_child_size) + spacing);
    return clamp_to_int(std::max<gint64>(fitting, 1));
}

int VekWrapTableGrid::columns(int width) const
{
    return vek_wrap_table_get_num_fitting(width - 2 * border_width, col_spacing, cell_width);
}

int VekWrapTableGrid::height(int width, int count) const
{
    // Rounds up to whole rows, with at least one even for no cells. Seven cells in three columns
    // give (7 + 3 - 1) / 3 = 3 rows; with cells 20 high, a border of 5 and a spacing of 4 the
    // height is 60 + 10 + 8 = 78.
    const gint64 rows = std::max((count + columns(width) - 1) / columns(width), 1);
    return clamp_to_int(rows * cell_height + 2 * gint64(border_width) + (rows - 1) * row_spacing);
}

// Filling rows up to the column count keeps every cell inside the border, and a first cell that is too wide
// for the table still goes into the first row, so the cells always fill exactly the height requested.
std::vector<GdkPoint> VekWrapTableGrid::cells(int width, int count) const
{
    const int cols = columns(width);
    std::vector<GdkPoint> cells;
    cells.reserve(count);
    for (int index = 0; index < count; ++index) {
        // With three columns, index 4 is column 1 of row 1; cells 30 wide with a spacing of 10 and
        // a border of 5 put its x at 5 + 1 * 40 = 45.
        const gint64 x = border_width + gint64(index % cols) * (gint64(cell_width) + col_spacing);
        const gint64 y = border_width + gint64(index / cols) * (gint64(cell_height) + row_spacing);
        cells.push_back({clamp_to_int(x), clamp_to_int(y)});
    }
    return cells;
}

// Hidden children are left out before cells are numbered, so they leave no gap in the grid.
static std::vector<GtkWidget*> visible_children(VekWrapTable* table)
{
    std::vector<GtkWidget*> visible;
    std::ranges::copy_if(table->state.children, std::back_inserter(visible), compat_gtk_widget_get_visible);
    return visible;
}

// The grid of the visible children, each of which has been asked for its size.
static VekWrapTableGrid grid_of(VekWrapTable* table, const std::vector<GtkWidget*>& visible)
{
    // The properties accept values up to G_MAXUINT, which would turn negative as int and be
    // refused by vek_wrap_table_get_num_fitting().
    VekWrapTableGrid grid{
        .col_spacing = static_cast<int>(std::min<guint>(table->state.col_spacing, G_MAXINT)),
        .row_spacing = static_cast<int>(std::min<guint>(table->state.row_spacing, G_MAXINT)),
        .border_width = static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(table)))};
    for (GtkWidget* child : visible) {
        GtkRequisition requisition;
        compat_gtk_widget_size_request(child, &requisition);
        grid.cell_width = std::max(grid.cell_width, requisition.width);
        grid.cell_height = std::max(grid.cell_height, requisition.height);
    }
    // A child may request 0, but vek_wrap_table_get_num_fitting() returns 0 for a cell width below
    // 1, and height() and cells() divide by its result.
    grid.cell_width = std::max(grid.cell_width, 1);
    grid.cell_height = std::max(grid.cell_height, 1);
    return grid;
}

static void size_request(GtkWidget* widget, GtkRequisition* requisition)
{
    VekWrapTable* table = VEK_WRAP_TABLE(widget);
    const std::vector<GtkWidget*> visible = visible_children(table);
    if (visible.empty()) {
        *requisition = {0, 0};
        return;
    }
    const VekWrapTableGrid grid = grid_of(table, visible);
    // The width follows from the container; only the height is the table's own.
    requisition->width = -1;
    requisition->height = grid.height(table->state.allocation.width, visible.size());
}

static void size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    VekWrapTable* table = VEK_WRAP_TABLE(widget);
    // Must be stored before a resize is queued below, because the next size_request() works out
    // the height from this width.
    table->state.allocation = *allocation;
    compat_gtk_widget_set_allocation(widget, *allocation);

    const std::vector<GtkWidget*> visible = visible_children(table);
    if (visible.empty())
        return;

    // Another count of columns needs another height: ask for it before placing anything.
    const VekWrapTableGrid grid = grid_of(table, visible);
    const int num_cols = grid.columns(allocation->width);
    // The count starts at 0 and columns() gives at least 1, so the first allocation with visible
    // children always takes this path. Storing the count before queueing lets the next allocation
    // of the same width go on to place the children rather than queue for ever.
    if (num_cols != table->state.num_cols) {
        table->state.num_cols = num_cols;
        gtk_widget_queue_resize(widget);
        return;
    }

    const std::vector<GdkPoint> cells = grid.cells(allocation->width, visible.size());
    for (std::size_t index = 0; index < visible.size(); ++index) {
        // The table has no window of its own, so children are positioned in the window of an
        // ancestor and the table's origin is added to the relative cell corner.
        GtkAllocation cell{allocation->x + cells[index].x, allocation->y + cells[index].y, grid.cell_width,
                           grid.cell_height};
        if (!table->state.homogeneous) {
            // grid_of() has just asked each child for its size and taken the maximum, so a child's
            // own request cannot exceed the cell. The child sits in the cell's top left corner.
            GtkRequisition requisition;
            gtk_widget_get_child_requisition(visible[index], &requisition);
            cell.width = requisition.width;
            cell.height = requisition.height;
            g_assert(cell.width <= grid.cell_width);
            g_assert(cell.height <= grid.cell_height);
        }
        gtk_widget_size_allocate(visible[index], &cell);
    }
}

static void container_add(GtkContainer* container, GtkWidget* child)
{
    VekWrapTable* table = VEK_WRAP_TABLE(container);
    GtkWidget* widget = GTK_WIDGET(container);

    // Setting the parent takes the container's reference to the child, and gtk_widget_unparent()
    // in container_remove() gives it back.
    gtk_widget_set_parent(child, widget);
    table->state.children.push_back(child);
    if (compat_gtk_widget_get_realized(widget))
        gtk_widget_realize(child);
    if (compat_gtk_widget_get_visible(widget) && compat_gtk_widget_get_visible(child) &&
        compat_gtk_widget_get_mapped(widget))
        gtk_widget_map(child);
    gtk_widget_queue_resize(widget);
}

static void container_remove(GtkContainer* container, GtkWidget* child)
{
    VekWrapTable* table = VEK_WRAP_TABLE(container);
    auto found = std::ranges::find(table->state.children, child);
    if (found == table->state.children.end())
        return;

    // Read before unparenting, which may drop the last reference and free the child; afterwards
    // the pointer serves only to tell whether a visible cell has gone.
    const bool was_visible = compat_gtk_widget_get_visible(child);
    gtk_widget_unparent(child);
    table->state.children.erase(found);
    if (was_visible)
        gtk_widget_queue_resize(GTK_WIDGET(container));
}

static void container_forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data)
{
    std::vector<GtkWidget*>& children = VEK_WRAP_TABLE(container)->state.children;
    // The callback may remove the child that it is given, which moves the next one into its place.
    for (std::size_t index = 0; index < children.size();) {
        GtkWidget* child = children[index];
        g_assert(GTK_IS_WIDGET(child));
        callback(child, data);
        // Advances only if the child is still in its place. When a callback removes each of three
        // children, the index stays 0 until the list is empty. An index is used because erasing
        // invalidates iterators.
        if (index < children.size() && children[index] == child)
            ++index;
    }
}

static void vek_wrap_table_class_init(VekWrapTableClass* klass)
{
    // The property texts below are translated while the class is set up, so translations must be
    // ready first.
    vek_i18n_init();

    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    compat_gtk_widget_class_set_size_request(widget_class, size_request);
    widget_class->size_allocate = size_allocate;

    GtkContainerClass* container_class = GTK_CONTAINER_CLASS(klass);
    container_class->add = container_add;
    container_class->remove = container_remove;
    container_class->forall = container_forall;

    install_properties<VekWrapTable>(
        klass,
        {
            property<vek_wrap_table_get_col_spacing, vek_wrap_table_set_col_spacing>(g_param_spec_uint(
                "col-spacing", _("Column spacing"), _("The amount of space between two consecutive columns"),
                0, G_MAXUINT, 0, G_PARAM_READWRITE)),
            property<vek_wrap_table_get_row_spacing, vek_wrap_table_set_row_spacing>(g_param_spec_uint(
                "row-spacing", _("Row spacing"), _("The amount of space between two consecutive rows"), 0,
                G_MAXUINT, 0, G_PARAM_READWRITE)),
            property<vek_wrap_table_get_homogeneous, vek_wrap_table_set_homogeneous>(g_param_spec_boolean(
                "homogeneous", _("Homogeneous"), _("Whether the children should be all the same size"), FALSE,
                G_PARAM_READWRITE)),
        });
}

static void vek_wrap_table_init(VekWrapTable* table)
{
    compat_gtk_widget_set_has_window(GTK_WIDGET(table), FALSE);
}

GtkWidget* vek_wrap_table_new(gboolean homogeneous)
{
    return GTK_WIDGET(g_object_new(VEK_TYPE_WRAP_TABLE, "homogeneous", homogeneous, nullptr));
}

template <typename T>
static void update(VekWrapTable* table, const char* name, T& member, T value)
{
    // Setting the value already held causes neither a new layout nor a notification.
    if (member == value)
        return;
    member = value;
    gtk_widget_queue_resize(GTK_WIDGET(table));
    g_object_notify(G_OBJECT(table), name);
}

guint vek_wrap_table_get_col_spacing(VekWrapTable* table)
{
    g_return_val_if_fail(VEK_IS_WRAP_TABLE(table), 0);
    return table->state.col_spacing;
}

void vek_wrap_table_set_col_spacing(VekWrapTable* table, guint col_spacing)
{
    g_return_if_fail(VEK_IS_WRAP_TABLE(table));
    update(table, "col-spacing", table->state.col_spacing, col_spacing);
}

guint vek_wrap_table_get_row_spacing(VekWrapTable* table)
{
    g_return_val_if_fail(VEK_IS_WRAP_TABLE(table), 0);
    return table->state.row_spacing;
}

void vek_wrap_table_set_row_spacing(VekWrapTable* table, guint row_spacing)
{
    g_return_if_fail(VEK_IS_WRAP_TABLE(table));
    update(table, "row-spacing", table->state.row_spacing, row_spacing);
}

gboolean vek_wrap_table_get_homogeneous(VekWrapTable* table)
{
    g_return_val_if_fail(VEK_IS_WRAP_TABLE(table), FALSE);
    return table->state.homogeneous;
}

void vek_wrap_table_set_homogeneous(VekWrapTable* table, gboolean homogeneous)
{
    g_return_if_fail(VEK_IS_WRAP_TABLE(table));
    // Any non-zero gboolean becomes TRUE, so 2 after TRUE is no change. The cast gives the
    // comparison the member's type, without which T could not be deduced.
    update(table, "homogeneous", table->state.homogeneous, gboolean(homogeneous != FALSE));
}
