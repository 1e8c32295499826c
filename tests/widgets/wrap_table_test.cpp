/*
 * Checks the wrapping table at two levels. The first tests need no display: they pass numbers to
 * the fitting function and to a grid value, then compare column counts, heights and cell origins.
 * The fixture tests put real buttons in a table inside a window and compare the positions GTK
 * allocates. Because GTK lays out from its main loop, those tests show or resize the window first
 * and then poll until the expected state appears.
 */
#include "widgets/wrap_table.h"

#include "base/ref.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/logs.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

// The defaulted comparison lets whole vectors of positions be compared at once, which GdkPoint, a
// plain C struct, does not offer.
struct Cell {
    int x;
    int y;
    bool operator==(const Cell&) const = default;
};

} // namespace

static std::vector<Cell> cells_of(const VekWrapTableGrid& grid, int width, int count)
{
    std::vector<Cell> cells;
    for (const GdkPoint& point : grid.cells(width, count))
        cells.push_back({point.x, point.y});
    return cells;
}

TEST(WrapTable, CountsTheCellsThatFitIntoAWidth)
{
    // The expected count is (size + spacing) / (child + spacing), since the last cell needs no gap
    // after it, and never less than 1. For 140, 10 and 40 that is 150 / 50 = 3. In the G_MAXINT
    // row both sums exceed the int range, yet the answer must still be 1.
    const struct {
        int size, spacing, child, fitting;
    } cases[] = {
        {100, 10, 40, 2}, {140, 10, 40, 3},           {120, 0, 40, 3}, {39, 0, 40, 1}, {0, 0, 40, 1},
        {-50, 5, 40, 1},  {G_MAXINT, G_MAXINT, 1, 1},
    };
    for (const auto& [size, spacing, child, fitting] : cases)
        EXPECT_EQ(vek_wrap_table_get_num_fitting(size, spacing, child), fitting) << size << " " << spacing;
}

TEST(WrapTable, RefusesANegativeSpacingOrAnEmptyChild)
{
    {
        // The inner block ends this expectation before the next one starts, so each message is
        // tied to its own call.
        const ExpectLog log("spacing >= 0");
        EXPECT_EQ(vek_wrap_table_get_num_fitting(100, -1, 40), 0);
    }
    const ExpectLog log("max_child_size > 0");
    EXPECT_EQ(vek_wrap_table_get_num_fitting(100, 0, 0), 0);
}

TEST(WrapTable, AsksForTheRowsThatItsCellsNeed)
{
    const struct {
        int count, width, columns, height;
    } cases[] = {
        // Cells of 40 by 20, 10 apart in both directions.
        {5, 100, 2, 3 * 20 + 2 * 10},
        {8, 150, 3, 3 * 20 + 2 * 10},
        {6, 200, 4, 2 * 20 + 10},
        {1, 200, 4, 20},
        // Before the first allocation the width is 0: one column.
        {3, 0, 1, 3 * 20 + 2 * 10},
    };
    // A partly filled row counts as a full one, and gaps lie only between rows. Five cells in a
    // width of 100 make (100 + 10) / 50 = 2 columns, so 3 rows and a height of 80.
    const VekWrapTableGrid grid{.cell_width = 40, .cell_height = 20, .col_spacing = 10, .row_spacing = 10};
    for (const auto& [count, width, columns, height] : cases) {
        EXPECT_EQ(grid.columns(width), columns) << count << " in " << width;
        EXPECT_EQ(grid.height(width, count), height) << count << " in " << width;
    }
}

TEST(WrapTable, FillsRowsLeftToRightInsideItsBorder)
{
    const VekWrapTableGrid grid{
        .cell_width = 40, .cell_height = 20, .col_spacing = 10, .row_spacing = 5, .border_width = 3};
    // (106 - 6 + 10) / 50 = 2 columns.
    EXPECT_EQ(cells_of(grid, 106, 5), (std::vector<Cell>{{3, 3}, {53, 3}, {3, 28}, {53, 28}, {3, 53}}));
    // The border counts at the top and at the bottom, so the height is 60 + 10 + 6 = 76.
    EXPECT_EQ(grid.height(106, 5), 3 * 20 + 2 * 5 + 2 * 3);

    // Three cells would reach the right edge, but only two fit inside the border: the row holds two.
    EXPECT_EQ(grid.columns(142), 2);
    // Three cells need 3 * 40 + 2 * 10 = 140, which is below 142, but the border leaves only 136.
    EXPECT_EQ(cells_of(grid, 142, 3), (std::vector<Cell>{{3, 3}, {53, 3}, {3, 28}}));

    // A cell wider than the table still begins in the first row, so none lies below the height asked for.
    EXPECT_EQ(cells_of(grid, 30, 2), (std::vector<Cell>{{3, 3}, {3, 28}}));
    EXPECT_EQ(grid.height(30, 2), 2 * 20 + 5 + 2 * 3);
}

static GtkWidget* make_child(int width, int height, const std::string& text)
{
    GtkWidget* button = gtk_button_new_with_label(text.c_str());
    // An explicit size request replaces the size the label would ask for, so the expected
    // positions do not depend on the font.
    gtk_widget_set_size_request(button, width, height);
    return button;
}

// Subtracting the table's origin keeps the result independent of where the table sits in its
// window.
static Cell cell_of(GtkWidget* child, GtkWidget* table)
{
    return {child->allocation.x - table->allocation.x, child->allocation.y - table->allocation.y};
}

static std::vector<Cell> cells_of(const std::vector<GtkWidget*>& children, GtkWidget* table)
{
    std::vector<Cell> cells;
    for (GtkWidget* child : children)
        cells.push_back(cell_of(child, table));
    return cells;
}

// Each test starts with five children of 60 by 30 and gaps of 10 and 5, so neighbouring cells
// begin 70 apart across and 35 apart down.
class WrapTableWidget : public testing::Test {
protected:
    void SetUp() override
    {
        start_toolkit();
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        table = vek_wrap_table_new(FALSE);
        gtk_container_add(GTK_CONTAINER(window.get()), table);
        vek_wrap_table_set_col_spacing(VEK_WRAP_TABLE(table), 10);
        vek_wrap_table_set_row_spacing(VEK_WRAP_TABLE(table), 5);
        for (int index = 0; index < 5; ++index) {
            children.push_back(make_child(60, 30, "Item " + std::to_string(index + 1)));
            gtk_container_add(GTK_CONTAINER(table), children.back());
        }
    }

    // GTK keeps its own reference to a toplevel window, so it has to be destroyed explicitly. That
    // also destroys the table and the children in it.
    void TearDown() override { gtk_widget_destroy(window.get()); }

    void show_with_width(int width)
    {
        // The default size matters only when the window is first shown, so later changes of width
        // go through gtk_window_resize. The -1 leaves the height to what the content requests.
        gtk_window_set_default_size(GTK_WINDOW(window.get()), width, -1);
        show_and_focus(window.get());
    }

    // Waits for the table to be as wide as asked, to ask for the height expected, and for the children to be
    // in the expected cells. A window does not shrink by itself, so the table may get more than it asked for.
    bool laid_out(int width, int height, const std::vector<Cell>& expected)
    {
        return wait_until(
            [&] {
                return table->allocation.width == width && table->requisition.height == height &&
                       cells_of(children, table) == expected;
            },
            std::chrono::seconds(5));
    }

    Ref<GtkWidget> window;
    // Plain pointers suffice here and for the children, because their containers hold the
    // references.
    GtkWidget* table;
    std::vector<GtkWidget*> children;
};

TEST_F(WrapTableWidget, RewrapsWhenItsWidthChanges)
{
    show_with_width(200);
    // (200 + 10) / 70 = 3 columns, and rows of 30 and 5 between them.
    EXPECT_TRUE(laid_out(200, 2 * 30 + 5, {{0, 0}, {70, 0}, {140, 0}, {0, 35}, {70, 35}}));
    save_screenshot("wrap-table");

    // A height of 1 is less than the content needs, so the window settles at the table's own
    // request. The width gives (130 + 10) / 70 = 2 columns.
    gtk_window_resize(GTK_WINDOW(window.get()), 130, 1);
    EXPECT_TRUE(laid_out(130, 3 * 30 + 2 * 5, {{0, 0}, {70, 0}, {0, 35}, {70, 35}, {0, 70}}));

    gtk_window_resize(GTK_WINDOW(window.get()), 400, 1);
    EXPECT_TRUE(laid_out(400, 30, {{0, 0}, {70, 0}, {140, 0}, {210, 0}, {280, 0}}));
}

TEST_F(WrapTableWidget, GivesHiddenChildrenNoCell)
{
    gtk_widget_set_size_request(children[3], 90, 40);
    // This must come before the window is shown, so that showing everything passes over this
    // child.
    gtk_widget_set_no_show_all(children[3], TRUE);
    show_with_width(200);
    // Only the list of expected widgets shrinks; the hidden child stays in the table. The fifth
    // child then takes the fourth cell, at 0, 35.
    children.erase(children.begin() + 3);
    // The hidden child's size does not count either: cells stay 60 by 30.
    EXPECT_TRUE(laid_out(200, 2 * 30 + 5, {{0, 0}, {70, 0}, {140, 0}, {0, 35}}));
}

TEST_F(WrapTableWidget, GivesEachChildItsOwnSizeUnlessHomogeneous)
{
    GtkWidget* small = make_child(20, 10, "s");
    gtk_container_add(GTK_CONTAINER(table), small);
    show_with_width(200);
    // The cell is still 60 by 30, set by the largest child, but the small one keeps its own 20 by
    // 10 within it.
    EXPECT_TRUE(wait_until([&] { return small->allocation.width == 20 && small->allocation.height == 10; }));

    vek_wrap_table_set_homogeneous(VEK_WRAP_TABLE(table), TRUE);
    EXPECT_TRUE(wait_until([&] { return small->allocation.width == 60 && small->allocation.height == 30; }));
    // As the sixth child in three columns it lands in the third column of the second row: 2 * 70
    // and 1 * 35.
    EXPECT_EQ(cell_of(small, table), (Cell{140, 35}));
}

TEST_F(WrapTableWidget, LetsACallbackRemoveTheChildItIsGiven)
{
    show_with_width(200);
    // Destroying a child removes it from the table during the walk, so the walk must not depend on
    // the current entry surviving the callback.
    gtk_container_foreach(
        GTK_CONTAINER(table), [](GtkWidget* child, gpointer) { gtk_widget_destroy(child); }, nullptr);
    // The caller owns the returned list but not the widgets in it. The fixture's own vector now
    // points at destroyed widgets, so the rest asks only the table.
    GList* left = gtk_container_get_children(GTK_CONTAINER(table));
    EXPECT_EQ(g_list_length(left), 0u);
    g_list_free(left);

    GtkRequisition requisition;
    gtk_widget_size_request(table, &requisition);
    EXPECT_EQ(requisition.height, 0);
}

TEST_F(WrapTableWidget, AnnouncesOnlyChangedProperties)
{
    auto* wrap_table = VEK_WRAP_TABLE(table);
    std::vector<std::string> notified;
    const Connection connection =
        connect_signal(table, "notify", [&](GParamSpec* property) { notified.emplace_back(property->name); });

    // The fixture already set 10, 5 and FALSE, so repeating them must stay silent. Each property
    // is notified once, for its one real change, whether made by a setter or by g_object_set.
    vek_wrap_table_set_col_spacing(wrap_table, 10);
    vek_wrap_table_set_col_spacing(wrap_table, G_MAXUINT);
    vek_wrap_table_set_row_spacing(wrap_table, 5);
    vek_wrap_table_set_row_spacing(wrap_table, 7);
    vek_wrap_table_set_homogeneous(wrap_table, FALSE);
    g_object_set(table, "homogeneous", TRUE, nullptr);
    EXPECT_THAT(notified, testing::ElementsAre("col-spacing", "row-spacing", "homogeneous"));
    EXPECT_EQ(vek_wrap_table_get_col_spacing(wrap_table), G_MAXUINT);
    EXPECT_EQ(vek_wrap_table_get_row_spacing(wrap_table), 7u);
    EXPECT_TRUE(vek_wrap_table_get_homogeneous(wrap_table));

    // However wide the gaps, the layout stays within reach.
    show_with_width(200);
    // In one column the children need 5 * 30 + 4 * 7 = 178, which exceeds 150. Two columns would
    // need only 3 * 30 + 2 * 7 = 104.
    EXPECT_TRUE(wait_until([&] { return table->allocation.height > 5 * 30; }));

    const ExpectLog log("VEK_IS_WRAP_TABLE");
    EXPECT_EQ(vek_wrap_table_get_col_spacing(nullptr), 0u);
    // The plain cast hands the window over unchecked, so the setter itself has to reject an object
    // of another type.
    vek_wrap_table_set_homogeneous(reinterpret_cast<VekWrapTable*>(window.get()), TRUE);
}
