/*
 * Places the items of an icon grid in lines and answers questions about the result. lay_out runs
 * one or more passes over the items; a pass writes their areas, cell boxes, row and col and
 * returns a table of lines. Lookups by point or rectangle search that table first and then test
 * the items of the lines found, so table and items have to come from the same layout. Columns mode
 * shares the code of rows mode through swapped axes. No state is kept here: the caller hands the
 * last grid back in, which lets lay_out keep a line's count steady.
 */
#include "widgets/icon_view/geometry.h"

#include <algorithm>
#include <cmath>

namespace grid {

// All four edges count, so two rectangles that share an edge both hold a point on it; the searches
// below then return the first match.
bool holds(const Rect& rect, int x, int y)
{
    return x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
}

namespace {

// The layout is written once, for rows; columns mode runs it on the transposed grid. `along` is the axis on
// which a line fills (x for rows), `across` the one on which lines follow each other.
struct Axes {
    bool rows;
    int& along(Rect& rect) const { return rows ? rect.x : rect.y; }
    int& across(Rect& rect) const { return rows ? rect.y : rect.x; }
    int& along_size(Rect& rect) const { return rows ? rect.width : rect.height; }
    int& across_size(Rect& rect) const { return rows ? rect.height : rect.width; }
};

struct Pass {
    // Held by reference: a Pass must not outlive the settings it was made from.
    const Settings& settings;
    std::span<const CellSpec> cells;
    int unit;           // the size of one slot along the line
    // Compared with slot positions, so an item that spans two slots uses up two of it.
    int limit;          // above 0: the most items of a line
    int margin_along;   // the margins at the line's ends
    int margin_across;  // the margins before the first line and after the last
    int spacing_along;  // between items of a line
    int spacing_across; // between lines
};

struct PassResult {
    int first_line_count = 0;
    int first_line_slots = 0; // the slots that the first line's items span
    int along_extent = 0;
    int across_extent = 0;
    std::vector<Line> lines;
};

// Where the cells of an item go, once its line knows the largest box of each cell.
void place_cells(Item& item, std::span<const CellSpec> cells, const Settings& settings,
                 std::span<const int> largest_width, std::span<const int> largest_height)
{
    const bool horizontal = settings.horizontal;
    const int count = std::min<int>(cells.size(), item.cells.size());
    // The pass has already set the size along the line; the size across depends on the largest
    // boxes of the whole line. In rows mode, stacked cells of 48 and 16 with a spacing of 2 give a
    // height of 48 + 16 + 2 = 66; side by side they give 48.
    int& size = settings.mode == Mode::rows ? item.area.height : item.area.width;
    std::span<const int> largest = settings.mode == Mode::rows ? largest_height : largest_width;
    // Cells side by side across this axis add up; stacked ones take the largest.
    const bool adds_up = settings.mode == Mode::rows ? !horizontal : horizontal;
    size = 0;
    for (int cell = 0; cell < count; ++cell) {
        if (!item.cells[cell].visible)
            continue;
        if (adds_up)
            size += largest[cell] + (cell > 0 ? settings.spacing : 0);
        else
            size = std::max(size, largest[cell]);
    }

    // The cells packed at the end follow those packed at the start.
    int x = item.area.x;
    int y = item.area.y;
    for (const bool end : {false, true}) {
        for (int cell = 0; cell < count; ++cell) {
            CellBox& box = item.cells[cell];
            if (!box.visible || cells[cell].pack_end != end)
                continue;
            // A stacked cell's slot is as tall as the largest such cell in the line, so the same
            // cell lines up from item to item.
            const int slot_width = horizontal ? box.box.width : item.area.width;
            const int slot_height = horizontal ? item.area.height : largest_height[cell];
            const float xalign = settings.right_to_left ? 1 - cells[cell].xalign : cells[cell].xalign;
            // The alignment shares out what the slot has left: a slot 100 wide, a box of 40, no
            // padding and xalign 0.5 give int(0.5 * 60) = 30. Where box and padding exceed the
            // slot, the max keeps the box at the slot's start.
            box.box.x = x + std::max(0, int(xalign * (slot_width - box.box.width - 2 * cells[cell].xpad)));
            box.box.y =
                y +
                std::max(0, int(cells[cell].yalign * (slot_height - box.box.height - 2 * cells[cell].ypad)));
            if (horizontal) {
                box.before = box.box.x - x;
                box.after = slot_width - box.box.width - box.before;
                x += slot_width + settings.spacing;
            } else {
                item.area.width = std::max(item.area.width, box.box.width);
                // before and after keep the room on either side of the box, from which cell_area
                // rebuilds the slot.
                box.before = box.box.y - y;
                box.after = slot_height - box.box.height - box.before;
                y += slot_height + settings.spacing;
            }
        }
    }

    // Mirrors the boxes inside the item: with an area at x 10 and 100 wide, a box at 10 and 30
    // wide moves to 20 + 100 - 30 - 10 = 80 and ends at the right edge, 110. Stacked cells had
    // their xalign flipped instead.
    if (settings.right_to_left && horizontal) {
        for (CellBox& box : item.cells)
            box.box.x = 2 * item.area.x + item.area.width - box.box.width - box.box.x;
    }
}

int natural_along(const Item& item, bool rows)
{
    return rows ? item.natural_width : item.natural_height;
}

// One pass of the rows layout, or of the columns layout through the transposed axes.
PassResult run_pass(std::span<Item* const> items, const Pass& pass)
{
    const Settings& s = pass.settings;
    const bool rows = s.mode == Mode::rows;
    const Axes axes{rows};
    const int f = s.focus_width;
    const int m = pass.margin_along;
    const int available = rows ? s.allocation_width : s.allocation_height;
    const int slot = pass.unit + pass.spacing_along;
    std::vector<int> largest_width(pass.cells.size());
    std::vector<int> largest_height(pass.cells.size());

    PassResult result;
    int across = pass.margin_across;
    int line_number = 0;
    std::size_t index = 0;
    // One turn builds one line: items are taken until it is full, then their cells are placed. The
    // first item is taken without a fullness test, so an item larger than the view still gets a
    // place and the loop moves on.
    while (index < items.size()) {
        std::ranges::fill(largest_width, 0);
        std::ranges::fill(largest_height, 0);
        int along = m + f;
        int current = 2 * (m + f);
        int position = 0;
        const std::size_t first = index;
        for (; index < items.size(); ++index) {
            Item& item = *items[index];
            const int natural = natural_along(item, rows);
            // Rounds the natural size up to whole slots. With a unit of 100 and a spacing of 6 a
            // slot is 106: a natural 150 gives 149 / 106 + 1 = 2, so the item becomes 2 * 100 + 6
            // = 206 long. The test keeps a slot of 0 from dividing.
            const int span = slot > 0 ? (natural - 1) / slot + 1 : 1;
            axes.along_size(item.area) =
                std::max(1, span) * pass.unit + (std::max(1, span) - 1) * pass.spacing_along;
            current += 2 * f + pass.spacing_along + axes.along_size(item.area);
            if (index != first) {
                // A set column count wins over the width. Without one, a row leaves the gap after
                // the item out of the comparison, while a column keeps it in and is also full when
                // it fits exactly. The item that ends a line is taken again as the first of the
                // next.
                const bool full = rows && s.columns > 0 ? position >= s.columns
                                  : rows                ? available < current - (2 * f + pass.spacing_along)
                                                        : current >= available;
                if (full || (pass.limit > 0 && position >= pass.limit))
                    break;
            }
            // A row's items stand one focus width below its top; a column's items start at its left edge and
            // one more focus width down than a row's start across.
            axes.across(item.area) = rows ? across + f : across;
            axes.along(item.area) = rows ? along : along + f;
            // Needs the width set above: with 320 to fill, an item 100 wide at 4 goes to 320 - 100
            // - 4 = 216.
            if (rows && s.right_to_left)
                item.area.x = s.allocation_width - item.area.width - along;
            // The place along the line counts slots, so the number after an item that spans two is
            // two higher.
            item.row = rows ? line_number : position;
            item.col = rows ? position : line_number;
            // Comes after the fullness test, so an item that moves to the next line does not
            // enlarge this one's cells.
            for (std::size_t cell = 0; cell < item.cells.size() && cell < pass.cells.size(); ++cell) {
                largest_width[cell] = std::max(largest_width[cell], item.cells[cell].box.width);
                largest_height[cell] = std::max(largest_height[cell], item.cells[cell].box.height);
            }
            result.along_extent =
                std::max(result.along_extent, rows ? current - (2 * f + pass.spacing_along) : current);
            position += std::max(1, span);
            along = current - m - f;
        }

        const int line_start = rows ? across + f : across;
        Line line{int(first), int(index - first), line_start, line_start};
        for (std::size_t member = first; member < index; ++member) {
            Item& item = *items[member];
            place_cells(item, pass.cells, s, largest_width, largest_height);
            // The item that reaches farthest across decides where the next line starts.
            across = std::max(across,
                              axes.across(item.area) + axes.across_size(item.area) + f + pass.spacing_across);
            line.end = std::max(line.end, axes.across(item.area) + axes.across_size(item.area));
            // Makes col count from the left of the screen: in a row of 3 slots, 0, 1, 2 become 2,
            // 1, 0.
            if (rows && s.right_to_left)
                item.col = position - item.col - 1;
        }
        result.lines.push_back(line);
        if (line_number == 0) {
            result.first_line_count = line.count;
            result.first_line_slots = position;
        }
        ++line_number;
    }
    result.across_extent = across + pass.margin_across;
    return result;
}

Pass make_pass(std::span<Item* const> items, std::span<const CellSpec> cells, const Settings& s, int limit)
{
    const bool rows = s.mode == Mode::rows;
    int unit = rows ? s.item_width : 0;
    // A set item width is the unit in rows mode, 0 included; otherwise the largest natural size
    // is, which in columns mode is a height.
    if (!rows || unit < 0) {
        unit = rows ? -1 : 0;
        for (const Item* item : items)
            unit = std::max(unit, natural_along(*item, rows));
    }
    return Pass{s,
                cells,
                unit,
                limit,
                s.margin,
                s.margin,
                rows ? s.column_spacing : s.row_spacing,
                rows ? s.row_spacing : s.column_spacing};
}

// Rows share the free width out equally: between the slots and at both ends. A lone row keeps the margin
// above and below it, so that a few items in a wide window stay at the top. An item that spans several
// slots also takes the gaps between them, so the share counts slots, not items, and so does the limit of the
// second pass, which is compared with slot positions; else items that span would no longer fit side by side.
PassResult justified_rows(std::span<Item* const> items, Pass pass)
{
    // The first pass packs without gaps to learn how many slots fit. With 320 to fill, slots of
    // 100 and a focus width of 1, three slots take 3 * 102 = 306; the free 14 give 14 / 4 = 3 for
    // each of four gaps, and the second pass comes to 318.
    pass.margin_along = 0;
    pass.margin_across = 0;
    pass.spacing_along = 0;
    PassResult result = run_pass(items, pass);
    const int free = pass.settings.allocation_width - result.along_extent;
    const int extra = free > 0 ? free / (result.first_line_slots + 1) : 0;
    if (extra > 0) {
        pass.margin_along = extra;
        pass.margin_across = extra;
        pass.spacing_along = extra;
        pass.limit = result.first_line_slots;
        result = run_pass(items, pass);
    }
    // Going back to the set margin takes another pass, because the item positions depend on it.
    if (result.lines.size() < 2 && pass.margin_across != pass.settings.margin) {
        pass.margin_across = pass.settings.margin;
        result = run_pass(items, pass);
    }
    return result;
}

Grid to_grid(PassResult pass, bool rows)
{
    Grid grid;
    grid.width = rows ? pass.along_extent : pass.across_extent;
    grid.height = rows ? pass.across_extent : pass.along_extent;
    grid.first_line_count = pass.first_line_count;
    grid.first_line_slots = pass.first_line_slots;
    grid.lines = std::move(pass.lines);
    return grid;
}

} // namespace

Grid lay_out(std::span<Item* const> items, std::span<const CellSpec> cells, const Settings& settings,
             const Grid& previous)
{
    const bool rows = settings.mode == Mode::rows;
    const auto run = [&](int limit) {
        Pass pass = make_pass(items, cells, settings, limit);
        return to_grid(rows ? justified_rows(items, pass) : run_pass(items, pass), rows);
    };

    Grid grid = run(0);
    // One more item per line may fit only because the longer grid now needs a scroll bar that took the room.
    const int allocation_across = rows ? settings.allocation_height : settings.allocation_width;
    const int previous_across = rows ? previous.height : previous.width;
    const int across = rows ? grid.height : grid.width;
    // Say rows held 4 items and the grid was 280 high in a view of 300; now 5 fit, but the grid is
    // 310 high, so the items are laid out again with the old slots as the limit.
    if (previous.first_line_count > 0 && grid.first_line_count == previous.first_line_count + 1 &&
        across > allocation_across && previous_across <= allocation_across)
        grid = run(previous.first_line_slots);
    return grid;
}

Rect hit_area(const Item& item, const Settings& settings)
{
    const int dx = settings.column_spacing / 2;
    const int dy = settings.row_spacing / 2;
    return {item.area.x - dx, item.area.y - dy, item.area.width + 2 * dx, item.area.height + 2 * dy};
}

LineRange lines_between(const Grid& grid, int from, int to, int slack)
{
    // Lines follow each other, so both their starts and their ends grow with the line number.
    const auto& lines = grid.lines;
    // Both searches rely on that order. With lines at 10 to 50 and 60 to 100, the point 55 and no
    // slack give first 1 and last 0, an empty range that the callers' loops skip; a slack of 5
    // gives both lines.
    const auto first =
        std::ranges::partition_point(lines, [&](const Line& line) { return line.end + slack < from; });
    const auto last =
        std::ranges::partition_point(lines, [&](const Line& line) { return line.start - slack <= to; });
    return {int(first - lines.begin()), int(last - lines.begin()) - 1};
}

int item_at(std::span<Item* const> items, const Grid& grid, const Settings& settings, int x, int y)
{
    const bool rows = settings.mode == Mode::rows;
    const int across = rows ? y : x;
    // The same half spacing that hit_area adds across the line, so the search does not leave out a
    // line whose widened items hold the point.
    const int slack = (rows ? settings.row_spacing : settings.column_spacing) / 2;
    const LineRange range = lines_between(grid, across, across, slack);
    for (int line = range.first; line <= range.last; ++line) {
        const Line& run = grid.lines[line];
        // The second test stops a grid that counts more items than the list has from running past
        // the list's end.
        for (int index = run.first; index < run.first + run.count && index < int(items.size()); ++index) {
            if (holds(hit_area(*items[index], settings), x, y))
                return index;
        }
    }
    return -1;
}

int cell_at(const Item& item, int x, int y)
{
    for (std::size_t cell = 0; cell < item.cells.size(); ++cell) {
        if (item.cells[cell].visible && holds(item.cells[cell].box, x, y))
            return int(cell);
    }
    return -1;
}

Rect cell_area(const Item& item, int cell, bool horizontal)
{
    // The index must be valid, and the orientation the one the layout used, since before and after
    // were measured along it.
    const CellBox& box = item.cells[cell];
    if (horizontal)
        return {box.box.x - box.before, item.area.y, box.before + box.box.width + box.after,
                item.area.height};
    return {item.area.x, box.box.y - box.before, item.area.width, box.before + box.box.height + box.after};
}

static bool touches(const Rect& area, const Rect& rect)
{
    return area.x + area.width >= rect.x && area.y + area.height >= rect.y && area.x <= rect.x + rect.width &&
           area.y <= rect.y + rect.height;
}

static LineRange lines_touching(const Grid& grid, Mode mode, const Rect& rect)
{
    return mode == Mode::rows ? lines_between(grid, rect.y, rect.y + rect.height)
                              : lines_between(grid, rect.x, rect.x + rect.width);
}

std::optional<std::pair<int, int>> visible_range(std::span<Item* const> items, const Grid& grid, Mode mode,
                                                 const Rect& visible)
{
    std::optional<std::pair<int, int>> range;
    const LineRange lines = lines_touching(grid, mode, visible);
    for (int line = lines.first; line <= lines.last; ++line) {
        const Line& run = grid.lines[line];
        for (int index = run.first; index < run.first + run.count && index < int(items.size()); ++index) {
            if (!touches(items[index]->area, visible))
                continue;
            // Indices rise through the loop, so the first match fixes the start and later ones
            // move the end; items in between need not touch the rectangle.
            if (!range)
                range.emplace(index, index);
            range->second = index;
        }
    }
    return range;
}

std::vector<int> items_in(std::span<Item* const> items, const Grid& grid, Mode mode, const Rect& rect)
{
    std::vector<int> found;
    const LineRange lines = lines_touching(grid, mode, rect);
    for (int line = lines.first; line <= lines.last; ++line) {
        const Line& run = grid.lines[line];
        for (int index = run.first; index < run.first + run.count && index < int(items.size()); ++index) {
            if (touches(items[index]->area, rect))
                found.push_back(index);
        }
    }
    return found;
}

Rect band_rect(int start_x, int start_y, int end_x, int end_y)
{
    return {std::min(start_x, end_x), std::min(start_y, end_y), std::abs(end_x - start_x),
            std::abs(end_y - start_y)};
}

bool band_covers(const Item& item, const Rect& band)
{
    for (const CellBox& cell : item.cells) {
        if (!cell.visible)
            continue;
        const Rect& box = cell.box;
        // The overlap is the smaller end less the larger start: a box from 10 to 50 and a band
        // from 40 give 50 - 40 = 10, while a band from 50 gives 0 and does not cover the cell.
        const int width = std::min(box.x + box.width, band.x + band.width) - std::max(box.x, band.x);
        const int height = std::min(box.y + box.height, band.y + band.height) - std::max(box.y, band.y);
        if (width > 0 && height > 0)
            return true;
    }
    return false;
}

Anchor find_anchor(std::span<Item* const> items, const Settings& settings, int visible_x, int visible_y)
{
    const int half_column = settings.column_spacing / 2;
    const int half_row = settings.row_spacing / 2;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const Rect& area = items[index]->area;
        // With visible_y 100, a half spacing of 3 and an item at y 113, dy is 100 + 3 - 113 = -10.
        // If a layout moves the item to 213, anchor_value gives 213 - 3 - 10 = 200, and the item
        // is still 13 below the view's top.
        if (area.x - half_column >= visible_x && area.y - half_row >= visible_y)
            return {int(index), visible_x + half_column - area.x, visible_y + half_row - area.y};
    }
    return {};
}

int anchor_value(const Item& anchor, const Anchor& offsets, const Settings& settings)
{
    if (settings.mode == Mode::rows)
        return anchor.area.y - settings.row_spacing / 2 + offsets.dy;
    return anchor.area.x - settings.column_spacing / 2 + offsets.dx;
}

int next_in_order(int count, int index, int direction)
{
    const int target = index + direction;
    return target >= 0 && target < count ? target : -1;
}

int line_of(const Grid& grid, int index)
{
    const auto after = std::ranges::upper_bound(grid.lines, index, {}, &Line::first);
    if (after == grid.lines.begin())
        return -1;
    const Line& line = *(after - 1);
    return index < line.first + line.count ? int(after - 1 - grid.lines.begin()) : -1;
}

// The item of a line that has this place across it: the col of a row, or the row of a column.
static int find_in_line(std::span<Item* const> items, const Line& line, Mode mode, int place)
{
    for (int index = line.first; index < line.first + line.count && index < int(items.size()); ++index) {
        // The match is exact: a short line, or a slot number passed over by a spanning item, gives
        // -1.
        if ((mode == Mode::rows ? items[index]->col : items[index]->row) == place)
            return index;
    }
    return -1;
}

int next_across(std::span<Item* const> items, const Grid& grid, Mode mode, int index, int direction)
{
    const int line = line_of(grid, index);
    const int target = line + direction;
    // line is tested on its own because -1 + 1 would give the valid target 0.
    if (line < 0 || target < 0 || target >= int(grid.lines.size()))
        return -1;
    const Item& item = *items[index];
    return find_in_line(items, grid.lines[target], mode, mode == Mode::rows ? item.col : item.row);
}

int page_target(std::span<Item* const> items, const Grid& grid, Mode mode, int index, int target_y,
                bool forward)
{
    const auto beyond = [&](int candidate) {
        return forward ? items[candidate]->area.y > target_y : items[candidate]->area.y < target_y;
    };
    if (mode == Mode::columns) {
        // Every item of a column shares its col, and they follow each other down the column.
        const int line = line_of(grid, index);
        if (line < 0)
            return index;
        const Line& run = grid.lines[line];
        int cursor = index;
        for (int candidate = index + (forward ? 1 : -1);
             candidate >= run.first && candidate < run.first + run.count && !beyond(candidate);
             candidate += forward ? 1 : -1)
            cursor = candidate;
        return cursor;
    }

    const int col = items[index]->col;
    int cursor = index;
    for (int line = line_of(grid, index) + (forward ? 1 : -1); line >= 0 && line < int(grid.lines.size());
         line += forward ? 1 : -1) {
        const int candidate = find_in_line(items, grid.lines[line], mode, col);
        // A row without an item in this column is passed over, but an item beyond the target ends
        // the search, because y grows from row to row.
        if (candidate < 0)
            continue;
        if (beyond(candidate))
            break;
        cursor = candidate;
    }
    return cursor;
}

int step_cell(std::span<const int> focusable, int current, int step, int& count)
{
    const int size = focusable.size();
    int position = current < 0 ? (step > 0 ? 0 : size - 1) : 0;
    if (current >= 0) {
        const auto found = std::ranges::find(focusable, current);
        position = found != focusable.end() ? int(found - focusable.begin()) : 0;
    }
    // With focusable cells 0 and 2, a count of 1 from cell 0 gives position 1, which is cell 2,
    // with nothing left. From cell 2 it gives position 2, past the end, so the result is -1 and
    // count is 2 - 2 + 1 = 1.
    position += count;
    if (position < 0) {
        count = position;
        return -1;
    }
    if (position < size) {
        count = 0;
        return focusable[position];
    }
    count = position - size + 1;
    return -1;
}

int scroll_into_view(double value, int page, const Span& item, int focus_width, bool partial,
                     bool keep_tall_item)
{
    // The item's place in the window: its window moves by minus the scroll value.
    const int offset = item.start - int(value);
    // Above the view: from a value of 100, an item at 80 with a focus width of 1 gives 79. An item
    // at least as tall as the page is aligned at its lower end instead.
    if (offset - focus_width + (partial ? item.size : 0) < 0) {
        const int top = int(value + offset) - focus_width;
        return item.size < page ? top : top + focus_width + item.size - page;
    }
    // Below the view, the item's end is brought to the view's end: from 100 with a page of 200, an
    // item at 280 of size 50 gives 100 + 180 + 50 + 1 - 200 = 131.
    if (offset + focus_width + (partial ? 0 : item.size) > page && !(item.size >= page && keep_tall_item))
        return int(value + offset + item.size + focus_width - page);
    return int(value);
}

double clamp_value(double value, double lower, double upper, double page)
{
    // The inner max stops the bound from falling below lower: with lower 0, upper 150 and a page
    // of 200, upper - page is -50, and a value of 40 becomes 0.
    return std::max(lower, std::min(value, std::max(lower, upper - page)));
}

} // namespace grid
