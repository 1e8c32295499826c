// The geometry of the icon grid, as plain functions over plain data: the layout passes that place items in
// rows or columns, the table of lines that lets a point or a rectangle find its items by search, the scroll
// anchor, and the targets of keyboard movement. Nothing here knows the toolkit, so it is tested without a
// display. Any thread, though the view calls it on the main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace grid {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

// Whether the point lies in the rectangle, the far edges included.
bool holds(const Rect& rect, int x, int y);

// One cell of one item: the size it asked for, and where the layout put it.
struct CellBox {
    Rect box;
    // The space between the cell's slot and its box, on the leading and on the trailing side.
    int before = 0;
    int after = 0;
    bool visible = false;
};

// What the layout reads and writes of one item. The view's item record is one of these.
struct Item {
    // A width of -1 marks a size that must be measured again.
    Rect area{0, 0, -1, 0};
    int natural_width = 0;
    int natural_height = 0;
    int row = 0;
    int col = 0;
    // Indexed by the cell's position in the view's cell list.
    std::vector<CellBox> cells;
};

enum class Mode { rows, columns };

// The parts of a cell renderer that the layout needs, indexed by cell position.
struct CellSpec {
    bool pack_end = false;
    float xalign = 0.5;
    float yalign = 0.5;
    int xpad = 0;
    int ypad = 0;
};

struct Settings {
    Mode mode = Mode::rows;
    bool horizontal = false; // the orientation of cells inside an item
    bool right_to_left = false;
    int allocation_width = 0;
    int allocation_height = 0;
    int columns = -1;    // rows mode only; above 0 caps the items of a row
    int item_width = -1; // rows mode only; negative: the widest item's
    int spacing = 0;
    int row_spacing = 6;
    int column_spacing = 6;
    int margin = 6;
    int focus_width = 1;
};

// A row of items in rows mode, a column in columns mode: a run of items in model order.
struct Line {
    int first = 0;
    int count = 0;
    // The extent of its items across the line: top and bottom in rows mode, left and right in columns mode.
    int start = 0;
    int end = 0;
};

struct Grid {
    int width = 0;
    int height = 0;
    // The items of the first row (rows mode) or of the first column (columns mode); 0 before any layout.
    int first_line_count = 0;
    // The slots that the first line's items span: more than its items where an item spans several.
    int first_line_slots = 0;
    std::vector<Line> lines;
};

// Places every item and returns the grid. `previous` is the last layout's grid; with it the count of items
// a line holds does not flip when one more would fit only because the other axis now needs no scroll bar.
// Items whose size is stale must have been measured first.
Grid lay_out(std::span<Item* const> items, std::span<const CellSpec> cells, const Settings& settings,
             const Grid& previous);

// The item's area widened by half the spacing around it, as the pointer finds it.
Rect hit_area(const Item& item, const Settings& settings);

// The lines whose extent, widened by `slack` on both sides, meets [from, to], as a range of line indices.
struct LineRange {
    int first = 0;
    int last = -1;
};
LineRange lines_between(const Grid& grid, int from, int to, int slack = 0);

// The first item in model order whose hit area holds the point, or -1.
int item_at(std::span<Item* const> items, const Grid& grid, const Settings& settings, int x, int y);

// The cell whose box holds the point, or -1.
int cell_at(const Item& item, int x, int y);

// The area that a cell takes up inside its item, its slot's spacing included.
Rect cell_area(const Item& item, int cell, bool horizontal);

// The first and last item in model order that touch the rectangle, or nothing.
std::optional<std::pair<int, int>> visible_range(std::span<Item* const> items, const Grid& grid, Mode mode,
                                                 const Rect& visible);

// The items whose area meets the rectangle, in model order: what an exposure paints.
std::vector<int> items_in(std::span<Item* const> items, const Grid& grid, Mode mode, const Rect& rect);

// The items that a rubber band from corner to corner covers: any of their visible cells overlaps it.
bool band_covers(const Item& item, const Rect& band);
Rect band_rect(int start_x, int start_y, int end_x, int end_y);

// The item that keeps its place on the screen across a layout, and its offset from the visible origin.
struct Anchor {
    int item = -1;
    int dx = 0;
    int dy = 0;
};
Anchor find_anchor(std::span<Item* const> items, const Settings& settings, int visible_x, int visible_y);
// The scroll value that puts the anchor back, along the layout's scrolling axis.
int anchor_value(const Item& anchor, const Anchor& offsets, const Settings& settings);

// Keyboard movement. Each returns the target's index, or -1 when there is none.
// One step among neighbours: along the model order, or to the item beside in the next line.
int next_in_order(int count, int index, int direction);
int next_across(std::span<Item* const> items, const Grid& grid, Mode mode, int index, int direction);
// The item a page away in the same column (rows mode) or row (columns mode): `target_y` is the cursor's y
// moved by the page.
int page_target(std::span<Item* const> items, const Grid& grid, Mode mode, int index, int target_y,
                bool forward);

// The line that holds an item, found by search.
int line_of(const Grid& grid, int index);

// Moves the focus among an item's focusable cells. `focusable` lists their positions in focus order; the
// result is the new cell or -1, and `count` keeps what is left of the movement.
int step_cell(std::span<const int> focusable, int current, int step, int& count);

// The value that shows [start, start + size) in a view of `page` starting at `value`, as little moved as
// possible, or `value` when it shows already. `partial` accepts an item that is partly in view.
struct Span {
    int start = 0;
    int size = 0;
};
int scroll_into_view(double value, int page, const Span& item, int focus_width, bool partial,
                     bool keep_tall_item);

// A scroll value within [lower, upper - page], minding that upper may be below page.
double clamp_value(double value, double lower, double upper, double page);

} // namespace grid
