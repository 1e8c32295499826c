// What the files of the icon view share: the instance, its item and cell records, and the functions that
// one concern offers the others. Main thread only.
#pragma once

#include "base/owned.h"
#include "base/ref.h"
#include "base/signal.h"
#include "base/source.h"
#include "widgets/icon_view/geometry.h"
#include "widgets/icon_view/icon_view.h"
#include "widgets/icon_view/item_list.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// One model row. Its geometry is the layout's; its iterator is valid only while the model's persist.
struct IconViewItem : grid::Item, ListNode {
    GtkTreeIter iter{};
    bool selected = false;
    // What the selection was when a rubber band first reached the item, during band number `band`.
    bool selected_before = false;
    unsigned band = 0;
};

// A packed cell renderer. Its position is its index in the cell list.
struct IconViewCell {
    IconViewCell() = default;
    IconViewCell(const IconViewCell&) = delete;
    ~IconViewCell()
    {
        if (destroy)
            destroy(func_data);
    }

    Ref<GtkCellRenderer> cell;
    bool expand = false;
    bool pack_end = false;
    bool editing = false;
    int position = 0;
    // Renderer property and model column, the newest first.
    std::vector<std::pair<std::string, int>> attributes;
    GtkCellLayoutDataFunc func = nullptr;
    gpointer func_data = nullptr;
    GDestroyNotify destroy = nullptr;
    bool is_text = false;
};

using RowReference = Owned<GtkTreeRowReference, gtk_tree_row_reference_free>;
using TargetList = Owned<GtkTargetList, gtk_target_list_unref>;

struct VekIconView {
    GtkContainer parent;

    struct State {
        // Layout.
        grid::Grid grid;
        // The items in order as the last layout saw them; valid while no row came, went or moved since.
        std::vector<grid::Item*> order;
        bool order_current = false;
        Source layout_timer;
        VekIconViewLayoutMode layout_mode = VEK_ICON_VIEW_LAYOUT_ROWS;
        GtkOrientation orientation = GTK_ORIENTATION_VERTICAL;
        int columns = -1;
        int item_width = -1;
        int spacing = 0;
        int row_spacing = 6;
        int column_spacing = 6;
        int margin = 6;

        GdkWindow* bin_window = nullptr;
        Ref<GtkAdjustment> hadjustment;
        Ref<GtkAdjustment> vadjustment;
        Connection hadjustment_changed;
        Connection vadjustment_changed;

        // Model and items.
        Ref<GtkTreeModel> model;
        Connection row_changed;
        Connection row_inserted;
        Connection row_deleted;
        Connection rows_reordered;
        bool iters_persist = false;
        ItemList<IconViewItem> items;
        std::unordered_set<IconViewItem*> selected;

        // Cells.
        std::vector<std::unique_ptr<IconViewCell>> cells;
        int text_column = -1;
        int markup_column = -1;
        int pixbuf_column = -1;
        GtkCellRenderer* text_cell = nullptr;
        GtkCellRenderer* pixbuf_cell = nullptr;

        // Selection and cursor.
        GtkSelectionMode selection_mode = GTK_SELECTION_SINGLE;
        IconViewItem* anchor = nullptr;
        IconViewItem* cursor = nullptr;
        int cursor_cell = -1;
        IconViewItem* prelit = nullptr;
        IconViewItem* last_single_clicked = nullptr;
        bool draw_focus = true;
        bool ctrl_pressed = false;
        bool shift_pressed = false;

        // Rubber band.
        bool doing_rubberband = false;
        int band_start_x = 0;
        int band_start_y = 0;
        int band_end_x = 0;
        int band_end_y = 0;
        unsigned band = 0;
        std::optional<GdkColor> band_fill;
        Source scroll_timer;
        int scroll_step = 0;
        int event_last_x = 0;
        int event_last_y = 0;

        // Editing.
        IconViewItem* edited = nullptr;
        GtkCellEditable* editable = nullptr;
        Connection remove_widget;
        struct Child {
            IconViewItem* item;
            GtkWidget* widget;
            int cell;
        };
        std::vector<Child> children;

        // Pointer.
        int pressed_button = -1;
        int press_start_x = -1;
        int press_start_y = -1;
        bool single_click = false;
        guint single_click_timeout = 0;
        Source hover_timer;
        GdkModifierType hover_state = GdkModifierType(0);

        // Scrolling to a row once the layout is done.
        RowReference scroll_to_path;
        float scroll_to_row_align = 0;
        float scroll_to_col_align = 0;
        bool scroll_to_use_align = false;
        Source scroll_idle;

        // Drag and drop.
        GdkModifierType start_button_mask = GdkModifierType(0);
        TargetList source_targets;
        GdkDragAction source_actions = GdkDragAction(0);
        TargetList dest_targets;
        GdkDragAction dest_actions = GdkDragAction(0);
        bool source_set = false;
        bool dest_set = false;
        bool reorderable = false;
        bool empty_view_drop = false;
        RowReference dest_item;
        VekIconViewDropPosition dest_pos = VEK_ICON_VIEW_NO_DROP;

        // Interactive search.
        bool enable_search = true;
        int search_column = -1;
        int selected_match = 0;
        Source search_timeout;
        bool popdown_disabled = false;
        VekIconViewSearchEqualFunc search_equal_func = nullptr;
        gpointer search_equal_data = nullptr;
        GDestroyNotify search_equal_destroy = nullptr;
        VekIconViewSearchPositionFunc search_position_func = nullptr;
        gpointer search_position_data = nullptr;
        GDestroyNotify search_position_destroy = nullptr;
        GtkWidget* search_window = nullptr;
        GtkWidget* search_entry = nullptr;
        Connection search_changed;
    } state;
};

namespace icon_view {

using Item = IconViewItem;
using Cell = IconViewCell;
using State = VekIconView::State;

inline State& state_of(VekIconView* view)
{
    return view->state;
}

inline GtkWidget* widget_of(VekIconView* view)
{
    return GTK_WIDGET(view);
}

// Logs a failed check of a public function in the words of its interface, and returns whether it held.
inline bool precondition(bool holds, const char* function, const char* condition)
{
    if (!holds)
        g_return_if_fail_warning(G_LOG_DOMAIN, function, condition);
    return holds;
}

// Signal ids.
enum Signal {
    ITEM_ACTIVATED,
    SELECTION_CHANGED,
    SET_SCROLL_ADJUSTMENTS,
    SELECT_ALL,
    UNSELECT_ALL,
    SELECT_CURSOR_ITEM,
    TOGGLE_CURSOR_ITEM,
    ACTIVATE_CURSOR_ITEM,
    START_INTERACTIVE_SEARCH,
    MOVE_CURSOR,
    SIGNAL_COUNT,
};
extern guint signals[SIGNAL_COUNT];

// Items and the model (model.cpp).
int index_of(const Item* item);
GtkTreePath* path_of(const Item* item);
Item* item_of_path(VekIconView* view, GtkTreePath* path);
bool iter_of(VekIconView* view, const Item* item, GtkTreeIter* iter);
void set_cell_data(VekIconView* view, Item* item);
void measure_item(VekIconView* view, Item* item);
// Measures the stale ones of the items, gathering the work of the cells that can answer for many rows at
// once.
void measure_items(VekIconView* view, std::span<grid::Item* const> items);
void invalidate_sizes(VekIconView* view);
void set_model(VekIconView* view, GtkTreeModel* model);
void emit_selection_changed(VekIconView* view);

// Cells (icon_view.cpp).
int cell_position(VekIconView* view, GtkCellRenderer* renderer);
void update_own_cells(VekIconView* view);
int focus_width(VekIconView* view);
// Puts each edit widget over its cell.
void allocate_children(VekIconView* view);

// Layout and scrolling (layout.cpp).
grid::Settings layout_settings(VekIconView* view);
void queue_layout(VekIconView* view);
void lay_out(VekIconView* view);
// The order and grid of the current items, laid out anew first when rows have come or gone since.
std::span<grid::Item* const> current_order(VekIconView* view);
Item* item_at(VekIconView* view, int x, int y, bool only_in_cell, int* cell);
void scroll_to_item(VekIconView* view, Item* item, Item* reference, bool partial);
void scroll_to_path_now(VekIconView* view, GtkTreePath* path, bool use_align, float row_align,
                        float col_align);
void set_adjustment_upper(GtkAdjustment* adjustment, double upper);
void set_adjustment_value(GtkAdjustment* adjustment, double value);
void adjustment_changed(VekIconView* view);
gboolean scroll_event(GtkWidget* widget, GdkEventScroll* event);

// Drawing (drawing.cpp).
void queue_draw_item(VekIconView* view, const Item* item);
gboolean expose_event(GtkWidget* widget, GdkEventExpose* event);
void paint_item(VekIconView* view, GdkDrawable* drawable, Item* item, const GdkRectangle& clip, int x, int y,
                bool draw_focus);

// Selection, cursor, rubber band and editing (selection.cpp).
void set_selected(VekIconView* view, Item* item, bool selected);
void select_item(VekIconView* view, Item* item);
void unselect_item(VekIconView* view, Item* item);
bool unselect_all_internal(VekIconView* view);
bool select_all_items(VekIconView* view);
bool select_range(VekIconView* view, Item* anchor, Item* cursor);
void set_cursor_item(VekIconView* view, Item* item, int cell);
void start_rubberband(VekIconView* view, int x, int y);
void update_rubberband(VekIconView* view);
void stop_rubberband(VekIconView* view);
void autoscroll_rubberband(VekIconView* view, int event_x, int event_y);
void activate_cell(VekIconView* view, Item* item, Cell* cell, GdkEvent* event);
void start_editing(VekIconView* view, Item* item, Cell* cell, GdkEvent* event);
void stop_editing(VekIconView* view, bool cancel);
void forget_item(VekIconView* view, Item* item);
void install_action_handlers(VekIconViewClass* klass);

// Keyboard and pointer (input.cpp).
void install_key_bindings(VekIconViewClass* klass);
void install_input_handlers(VekIconViewClass* klass);
void reset_pointer_cursor(VekIconView* view);

// Drag and drop (dnd.cpp).
void install_drag_handlers(VekIconViewClass* klass);
void clear_drag_state(VekIconView* view);
bool maybe_start_drag(VekIconView* view, GdkEventMotion* event);

// Interactive search (search.cpp).
void install_search_handlers(VekIconViewClass* klass);
gboolean search_key_press(VekIconView* view, GdkEventKey* event);
void hide_search(VekIconView* view);
void destroy_search(VekIconView* view);
void reset_search_functions(VekIconView* view);

} // namespace icon_view
