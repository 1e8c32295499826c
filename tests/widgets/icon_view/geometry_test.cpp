#include "widgets/icon_view/geometry.h"

#include <gmock/gmock.h>

#include <memory>

using namespace grid;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

struct CellSize {
    int width;
    int height;
};

// Items as the view hands them over: measured, with the natural size that their cells add up to.
class Items {
public:
    Items(int count, std::vector<CellSize> cells, bool horizontal = false, int spacing = 0)
    {
        for (int index = 0; index < count; ++index)
            add(cells, horizontal, spacing);
    }

    void add(const std::vector<CellSize>& cells, bool horizontal = false, int spacing = 0)
    {
        auto item = std::make_unique<Item>();
        for (const CellSize& size : cells) {
            item->cells.push_back({.box = {0, 0, size.width, size.height}, .visible = true});
            const int gap = item->cells.size() > 1 ? spacing : 0;
            if (horizontal) {
                item->natural_width += size.width + gap;
                item->natural_height = std::max(item->natural_height, size.height);
            } else {
                item->natural_width = std::max(item->natural_width, size.width);
                item->natural_height += size.height + gap;
            }
        }
        item->area.width = item->natural_width;
        item->area.height = item->natural_height;
        owned_.push_back(std::move(item));
        pointers_.push_back(owned_.back().get());
    }

    std::span<Item* const> all() const { return pointers_; }
    Item& operator[](int index) const { return *pointers_[index]; }

    std::vector<Rect> areas() const
    {
        std::vector<Rect> areas;
        for (const Item* item : pointers_)
            areas.push_back(item->area);
        return areas;
    }

    std::vector<std::pair<int, int>> places() const
    {
        std::vector<std::pair<int, int>> places;
        for (const Item* item : pointers_)
            places.emplace_back(item->row, item->col);
        return places;
    }

private:
    std::vector<std::unique_ptr<Item>> owned_;
    std::vector<Item*> pointers_;
};

Settings settings(Mode mode, int width, int height)
{
    return {.mode = mode, .allocation_width = width, .allocation_height = height, .focus_width = 0};
}

const std::vector<CellSpec> one_cell{{}};

} // namespace

struct LayoutCase {
    const char* name;
    Settings settings;
    int count;
    std::vector<Rect> areas;
    std::vector<std::pair<int, int>> places;
    int grid_width;
    int grid_height;
};

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, places_items_and_sizes_the_grid)
{
    const LayoutCase& test = GetParam();
    const Items items(test.count, {{100, 50}});
    const Grid grid = lay_out(items.all(), one_cell, test.settings, {});
    EXPECT_THAT(items.areas(), ElementsAreArray(test.areas));
    EXPECT_THAT(items.places(), ElementsAreArray(test.places));
    EXPECT_EQ(grid.width, test.grid_width);
    EXPECT_EQ(grid.height, test.grid_height);
}

static Settings with(Settings base, auto change)
{
    change(base);
    return base;
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, LayoutTable,
    testing::Values(
        // The first pass fills the width exactly, so no free space is shared out and the items touch.
        LayoutCase{"rows_filled_exactly",
                   settings(Mode::rows, 300, 500),
                   3,
                   {{0, 6, 100, 50}, {100, 6, 100, 50}, {200, 6, 100, 50}},
                   {{0, 0}, {0, 1}, {0, 2}},
                   300,
                   68},
        // Free width goes equally between the items and to both ends; a single row keeps the margin above.
        LayoutCase{"rows_share_free_width",
                   settings(Mode::rows, 1000, 500),
                   3,
                   {{175, 6, 100, 50}, {450, 6, 100, 50}, {725, 6, 100, 50}},
                   {{0, 0}, {0, 1}, {0, 2}},
                   1000,
                   68},
        LayoutCase{"rows_right_to_left",
                   with(settings(Mode::rows, 1000, 500), [](Settings& s) { s.right_to_left = true; }),
                   3,
                   {{725, 6, 100, 50}, {450, 6, 100, 50}, {175, 6, 100, 50}},
                   {{0, 2}, {0, 1}, {0, 0}},
                   1000,
                   68},
        // With two rows the shared width is also the margin above and below.
        LayoutCase{"rows_wrap",
                   settings(Mode::rows, 350, 500),
                   5,
                   {{12, 12, 100, 50},
                    {124, 12, 100, 50},
                    {236, 12, 100, 50},
                    {12, 68, 100, 50},
                    {124, 68, 100, 50}},
                   {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}},
                   348,
                   136},
        LayoutCase{"rows_capped_by_columns",
                   with(settings(Mode::rows, 1000, 500), [](Settings& s) { s.columns = 2; }),
                   3,
                   {{266, 266, 100, 50}, {632, 266, 100, 50}, {266, 322, 100, 50}},
                   {{0, 0}, {0, 1}, {1, 0}},
                   998,
                   644},
        LayoutCase{"columns_fill_downwards",
                   settings(Mode::columns, 500, 200),
                   4,
                   {{6, 6, 100, 50}, {6, 62, 100, 50}, {6, 118, 100, 50}, {112, 6, 100, 50}},
                   {{0, 0}, {1, 0}, {2, 0}, {0, 1}},
                   224,
                   180},
        // Columns ignore the columns limit and the text direction.
        LayoutCase{"columns_ignore_limit_and_direction",
                   with(settings(Mode::columns, 500, 200),
                        [](Settings& s) {
                            s.columns = 1;
                            s.right_to_left = true;
                        }),
                   2,
                   {{6, 6, 100, 50}, {6, 62, 100, 50}},
                   {{0, 0}, {1, 0}},
                   118,
                   124},
        // The focus line adds its width around each item.
        LayoutCase{"columns_with_focus_line",
                   with(settings(Mode::columns, 500, 140), [](Settings& s) { s.focus_width = 2; }),
                   2,
                   {{6, 10, 100, 50}, {6, 70, 100, 50}},
                   {{0, 0}, {1, 0}},
                   120,
                   136}),
    [](const auto& info) { return info.param.name; });

TEST(Geometry, wide_items_span_several_slots)
{
    Items items(1, {{150, 20}});
    items.add({{50, 20}});
    Settings s = settings(Mode::rows, 300, 500);
    s.item_width = 100;
    lay_out(items.all(), one_cell, s, {});
    // The two fill the width, so no free space widens the slots.
    EXPECT_EQ(items[0].area.width, 200);
    EXPECT_EQ(items[0].col, 0);
    EXPECT_EQ(items[1].col, 2);
}

TEST(Geometry, an_empty_model_has_an_empty_grid)
{
    const Items items(0, {});
    const Grid grid = lay_out(items.all(), one_cell, settings(Mode::rows, 400, 300), {});
    EXPECT_EQ(grid.width, 0);
    EXPECT_TRUE(grid.lines.empty());
    EXPECT_EQ(item_at(items.all(), grid, settings(Mode::rows, 400, 300), 10, 10), -1);
}

TEST(Geometry, one_more_column_is_refused_when_it_only_fits_for_want_of_a_scroll_bar)
{
    // Three a row make a grid of 302 pixels, too high for the view of 300 that two a row did not overfill.
    const Items items(6, {{100, 140}});
    const Settings s = settings(Mode::rows, 320, 300);
    Grid previous;
    previous.first_line_count = 2;
    previous.first_line_slots = 2;
    previous.height = 300;
    const Grid grid = lay_out(items.all(), one_cell, s, previous);
    EXPECT_EQ(grid.first_line_count, 2);
    EXPECT_EQ(lay_out(items.all(), one_cell, s, {}).first_line_count, 3);
}

struct CellCase {
    const char* name;
    bool horizontal;
    bool right_to_left;
    std::vector<Rect> boxes;
    Rect area;
};

class CellTable : public testing::TestWithParam<CellCase> {};

TEST_P(CellTable, places_the_cells_of_an_item)
{
    const CellCase& test = GetParam();
    Items items(1, {{16, 16}, {40, 10}}, test.horizontal, 2);
    Settings s = settings(Mode::rows, items[0].natural_width, 500);
    s.horizontal = test.horizontal;
    s.right_to_left = test.right_to_left;
    s.spacing = 2;
    s.margin = 0;
    const std::vector<CellSpec> cells{{.xalign = 0.5, .yalign = 0.5}, {.xalign = 0, .yalign = 0}};
    lay_out(items.all(), cells, s, {});
    EXPECT_EQ(items[0].cells[0].box, test.boxes[0]);
    EXPECT_EQ(items[0].cells[1].box, test.boxes[1]);
    EXPECT_EQ(items[0].area, test.area);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, CellTable,
    testing::Values(
        // Stacked: the icon centred over the text, which starts at the item's left edge.
        CellCase{"vertical", false, false, {{12, 0, 16, 16}, {0, 18, 40, 10}}, {0, 0, 40, 28}},
        CellCase{"vertical_right_to_left", false, true, {{12, 0, 16, 16}, {0, 18, 40, 10}}, {0, 0, 40, 28}},
        // Side by side: the text beside the icon, both as high as the item.
        CellCase{"horizontal", true, false, {{0, 0, 16, 16}, {18, 0, 40, 10}}, {0, 0, 58, 16}},
        CellCase{"horizontal_right_to_left", true, true, {{42, 0, 16, 16}, {0, 0, 40, 10}}, {0, 0, 58, 16}}),
    [](const auto& info) { return info.param.name; });

TEST(Geometry, hit_test_finds_items_by_their_cells_and_the_gaps_around_them)
{
    Items items(6, {{100, 50}});
    Settings s = settings(Mode::rows, 320, 500);
    s.margin = 0;
    const Grid grid = lay_out(items.all(), one_cell, s, {});
    ASSERT_EQ(grid.lines.size(), 2u);
    // Rows at y 5 and 61, items at x 5, 110 and 215; half the column spacing of 6 widens each.
    EXPECT_EQ(item_at(items.all(), grid, s, 6, 6), 0);
    EXPECT_EQ(item_at(items.all(), grid, s, 216, 62), 5);
    EXPECT_EQ(item_at(items.all(), grid, s, 109, 30), 1); // in the gap, within half a spacing of item 1
    EXPECT_EQ(item_at(items.all(), grid, s, 216, 300), -1);
    EXPECT_EQ(cell_at(items[1], 111, 6), 0);
    EXPECT_EQ(cell_at(items[1], 107, 6), -1);
}

TEST(Geometry, visible_range_and_exposure_find_the_items_in_a_rectangle)
{
    Items items(30, {{100, 50}});
    Settings s = settings(Mode::rows, 300, 100);
    s.margin = 0;
    const Grid grid = lay_out(items.all(), one_cell, s, {});
    ASSERT_EQ(grid.lines.size(), 10u);
    // Rows are 56 apart from 0; a window 100 high scrolled to 120 shows rows 2 and 3.
    const auto range = visible_range(items.all(), grid, Mode::rows, {0, 120, 300, 100});
    ASSERT_TRUE(range);
    EXPECT_EQ(*range, std::make_pair(6, 11));
    EXPECT_THAT(items_in(items.all(), grid, Mode::rows, {0, 120, 90, 40}), ElementsAre(6));
    EXPECT_FALSE(visible_range(items.all(), grid, Mode::rows, {0, 900, 300, 100}));
}

TEST(Geometry, a_band_covers_an_item_only_where_it_overlaps_a_cell)
{
    Item item;
    item.area = {0, 0, 100, 60};
    item.cells = {{.box = {30, 0, 40, 20}, .visible = true}, {.box = {0, 40, 100, 20}, .visible = true}};
    EXPECT_FALSE(band_covers(item, band_rect(0, 22, 100, 38)));
    EXPECT_TRUE(band_covers(item, band_rect(50, 30, 51, 41)));
    EXPECT_FALSE(band_covers(item, band_rect(0, 0, 29, 20)));
    item.cells[1].visible = false;
    EXPECT_FALSE(band_covers(item, band_rect(50, 30, 51, 41)));
}

TEST(Geometry, anchor_keeps_the_first_item_below_the_visible_top_in_place)
{
    Items items(30, {{100, 50}});
    Settings s = settings(Mode::rows, 300, 100);
    s.margin = 0;
    lay_out(items.all(), one_cell, s, {});
    const Anchor anchor = find_anchor(items.all(), s, 0, 120);
    // Row 3 at y 168 is the first below 120 with its half gap; the item at x 0 is left of the gap's half.
    ASSERT_EQ(anchor.item, 10);
    EXPECT_EQ(anchor.dy, 120 + 3 - 168);
    s.allocation_width = 200; // two a row: item 10 moves to row 5
    lay_out(items.all(), one_cell, s, {});
    EXPECT_EQ(anchor_value(items[10], anchor, s), items[10].area.y - 3 + anchor.dy);
    EXPECT_EQ(items[10].area.y - anchor_value(items[10], anchor, s), 168 - 120);
}

struct MoveCase {
    const char* name;
    Mode mode;
    int from;
    int direction;
    int across; // next_across
};

class MoveTable : public testing::TestWithParam<MoveCase> {};

// Seven items: three a row in rows mode, three a column in columns mode.
TEST_P(MoveTable, moves_to_the_item_beside_in_the_next_line)
{
    const MoveCase& test = GetParam();
    Items items(7, {{100, 50}});
    Settings s =
        settings(test.mode, test.mode == Mode::rows ? 300 : 1000, test.mode == Mode::rows ? 1000 : 170);
    s.margin = 0;
    const Grid grid = lay_out(items.all(), one_cell, s, {});
    EXPECT_EQ(next_across(items.all(), grid, test.mode, test.from, test.direction), test.across);
}

INSTANTIATE_TEST_SUITE_P(Geometry, MoveTable,
                         testing::Values(MoveCase{"rows_down", Mode::rows, 1, 1, 4},
                                         MoveCase{"rows_up", Mode::rows, 4, -1, 1},
                                         MoveCase{"rows_down_from_the_last_row", Mode::rows, 6, 1, -1},
                                         MoveCase{"rows_down_to_a_short_row", Mode::rows, 5, 1, -1},
                                         MoveCase{"columns_right", Mode::columns, 1, 1, 4},
                                         MoveCase{"columns_left_from_the_first", Mode::columns, 2, -1, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(Geometry, a_page_moves_within_the_column)
{
    Items items(30, {{100, 50}});
    Settings s = settings(Mode::rows, 300, 100);
    s.margin = 0;
    const Grid grid = lay_out(items.all(), one_cell, s, {});
    // Rows are 56 apart: a page of 120 from row 1 reaches row 3.
    EXPECT_EQ(page_target(items.all(), grid, Mode::rows, 4, items[4].area.y + 120, true), 10);
    EXPECT_EQ(page_target(items.all(), grid, Mode::rows, 10, items[10].area.y - 120, false), 4);
    EXPECT_EQ(page_target(items.all(), grid, Mode::rows, 28, items[28].area.y + 120, true), 28);
}

TEST(Geometry, focus_steps_through_cells_and_hands_the_rest_on)
{
    const std::vector<int> cells{0, 2};
    const struct {
        int current, step, count, cell, left;
    } cases[] = {
        {0, 1, 1, 2, 0},     {2, 1, 1, -1, 1}, {2, -1, -1, 0, 0},
        {0, -1, -1, -1, -1}, {-1, 1, 1, 2, 0}, {-1, -1, -1, 0, 0},
    };
    for (const auto& test : cases) {
        int count = test.count;
        EXPECT_EQ(step_cell(cells, test.current, test.step, count), test.cell) << test.current << test.step;
        EXPECT_EQ(count, test.left) << test.current << test.step;
    }
}

TEST(Geometry, scrolling_brings_an_item_into_view_with_the_least_movement)
{
    const struct {
        double value;
        Span item;
        bool partial;
        bool keep_tall;
        int result;
    } cases[] = {
        {100, {140, 50}, false, false, 100}, // in view already, its focus line too
        {100, {60, 50}, false, false, 59},   // above: aligned to the top, less the focus line
        {100, {180, 50}, false, false, 131}, // below: aligned to the bottom
        {100, {80, 50}, true, false, 100},   // partly in view, which is enough
        {100, {20, 300}, false, false, 220}, // taller than the view, above it: its bottom comes in
        {100, {150, 300}, false, true, 100}, // taller than the view, kept while the reference is beside it
    };
    for (const auto& test : cases)
        EXPECT_EQ(scroll_into_view(test.value, 100, test.item, 1, test.partial, test.keep_tall), test.result)
            << test.item.start << "+" << test.item.size;
}

TEST(Geometry, clamped_values_stay_in_range_even_when_the_page_is_larger)
{
    EXPECT_EQ(clamp_value(500, 0, 400, 100), 300);
    EXPECT_EQ(clamp_value(-5, 0, 400, 100), 0);
    EXPECT_EQ(clamp_value(50, 0, 80, 100), 0);
}

TEST(Geometry, items_that_span_two_slots_still_share_a_row_once_the_free_width_is_spread)
{
    // Two items of 110 in slots of 90 span two slots each; 360 of 401 pixels leave 41 to spread over five
    // gaps.
    const Items items(2, {{110, 20}});
    Settings s = settings(Mode::rows, 401, 500);
    s.item_width = 90;
    const Grid grid = lay_out(items.all(), one_cell, s, {});
    EXPECT_EQ(grid.first_line_count, 2);
    EXPECT_EQ(items[0].area, (Rect{8, 6, 188, 20})); // one row: the margin above
    EXPECT_EQ(items[1].area.x, 8 + 188 + 8);
    EXPECT_LE(grid.width, 401);
}
