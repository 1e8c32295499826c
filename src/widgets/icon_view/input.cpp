// The keyboard and the pointer: key bindings and cursor movement, presses and releases, single click
// activation and the selection of the item that the pointer rests on.

#include "base/owned.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/icon_view/private.h"

#include <gdk/gdkkeysyms.h>

using namespace icon_view;

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

// Hands the pointer back to the parent window's cursor. set_hand_cursor sets the hand only in
// single click mode, so other modes have nothing to undo.
void icon_view::reset_pointer_cursor(VekIconView* view)
{
    State& s = view->state;
    if (s.single_click && s.bin_window)
        gdk_window_set_cursor(s.bin_window, nullptr);
}

// Key bindings

static void bind_move(GtkBindingSet* set, guint key, GdkModifierType modifiers, GtkMovementStep step,
                      int count)
{
    gtk_binding_entry_add_signal(set, key, modifiers, "move-cursor", 2, G_TYPE_ENUM, step, G_TYPE_INT, count);
}

// A key alone, with Shift, with Control, and with both.
static void bind_move_variants(GtkBindingSet* set, guint key, guint keypad_key, GtkMovementStep step,
                               int count)
{
    // A binding matches its exact modifiers, so each combination needs its own entry. The signal's
    // arguments don't carry them; real_move_cursor reads the modifiers again from the current
    // event.
    for (const GdkModifierType modifiers : {GdkModifierType(0), GDK_SHIFT_MASK, GDK_CONTROL_MASK,
                                            GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)}) {
        bind_move(set, key, modifiers, step, count);
        bind_move(set, keypad_key, modifiers, step, count);
    }
}

void icon_view::install_key_bindings(VekIconViewClass* klass)
{
    GtkBindingSet* set = gtk_binding_set_by_class(klass);
    const struct {
        guint key;
        GdkModifierType modifiers;
        const char* signal;
    } actions[] = {
        {GDK_a, GDK_CONTROL_MASK, "select-all"},
        {GDK_a, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK), "unselect-all"},
        {GDK_space, GDK_CONTROL_MASK, "toggle-cursor-item"},
        {GDK_space, GdkModifierType(0), "activate-cursor-item"},
        {GDK_Return, GdkModifierType(0), "activate-cursor-item"},
        {GDK_ISO_Enter, GdkModifierType(0), "activate-cursor-item"},
        {GDK_KP_Enter, GdkModifierType(0), "activate-cursor-item"},
        {GDK_f, GDK_CONTROL_MASK, "start-interactive-search"},
        {GDK_F, GDK_CONTROL_MASK, "start-interactive-search"},
    };
    for (const auto& action : actions)
        gtk_binding_entry_add_signal(set, action.key, action.modifiers, action.signal, 0);

    bind_move_variants(set, GDK_Up, GDK_KP_Up, GTK_MOVEMENT_DISPLAY_LINES, -1);
    bind_move_variants(set, GDK_Down, GDK_KP_Down, GTK_MOVEMENT_DISPLAY_LINES, 1);
    // Bound with Control alone: a plain p or n has no binding here and passes from key_press to
    // search_key_press.
    bind_move(set, GDK_p, GDK_CONTROL_MASK, GTK_MOVEMENT_DISPLAY_LINES, -1);
    bind_move(set, GDK_n, GDK_CONTROL_MASK, GTK_MOVEMENT_DISPLAY_LINES, 1);
    bind_move_variants(set, GDK_Home, GDK_KP_Home, GTK_MOVEMENT_BUFFER_ENDS, -1);
    bind_move_variants(set, GDK_End, GDK_KP_End, GTK_MOVEMENT_BUFFER_ENDS, 1);
    bind_move_variants(set, GDK_Page_Up, GDK_KP_Page_Up, GTK_MOVEMENT_PAGES, -1);
    bind_move_variants(set, GDK_Page_Down, GDK_KP_Page_Down, GTK_MOVEMENT_PAGES, 1);
    bind_move_variants(set, GDK_Right, GDK_KP_Right, GTK_MOVEMENT_VISUAL_POSITIONS, 1);
    bind_move_variants(set, GDK_Left, GDK_KP_Left, GTK_MOVEMENT_VISUAL_POSITIONS, -1);
}

// Cursor movement

// Moves the focus among the item's cells when the keys go the way its cells are laid out.
static int focus_cell(VekIconView* view, int cell, bool horizontal_keys, int step, int& count)
{
    State& s = view->state;
    // Keys that run across the cells' layout leave cell and count untouched, so the caller spends
    // the count on items. With cells laid out horizontally, Up and Down return here.
    if (horizontal_keys != (s.orientation == GTK_ORIENTATION_HORIZONTAL))
        return cell;
    std::vector<int> focusable;
    int last_text = 0;
    // Cells packed at the start come before those packed at the end. Visible, focusable cells at
    // positions 0 (start), 1 (end) and 2 (start) give the list 0, 2, 1.
    for (const bool end : {false, true}) {
        for (const auto& info : s.cells) {
            if (info->pack_end != end || !compat_gtk_cell_renderer_get_visible(info->cell.get()))
                continue;
            if (info->is_text)
                last_text = info->position;
            if (compat_gtk_cell_renderer_get_mode(info->cell.get()) != GTK_CELL_RENDERER_MODE_INERT)
                focusable.push_back(info->position);
        }
    }
    // An item with no cell to activate or edit still gets one stop: the last visible text cell in
    // the order above, or position 0 if no text cell is visible.
    if (focusable.empty())
        focusable.push_back(last_text);
    return grid::step_cell(focusable, cell, step, count);
}

struct Target {
    Item* item = nullptr;
    int cell = -1;
};

// An index outside the order gives null, which ends the walk in move_by_steps and makes move_to do
// nothing.
static Item* item_at_index(std::span<grid::Item* const> order, int index)
{
    return index >= 0 && index < int(order.size()) ? static_cast<Item*>(order[index]) : nullptr;
}

// Left and right (`horizontal_keys`), or up and down: through the cells first, then to the next item.
static Target move_by_steps(VekIconView* view, int count, bool horizontal_keys)
{
    State& s = view->state;
    const std::span<grid::Item* const> order = current_order(view);
    // Without a cursor the first key only enters the list, from the front or the back, however
    // large the count is.
    if (!s.cursor)
        return {count > 0 ? s.items.first() : s.items.last(), -1};

    const int step = count > 0 ? 1 : -1;
    const grid::Mode mode = layout_settings(view).mode;
    // Rows fill along x, so left and right follow the model order there; columns fill down.
    const bool along_order = (mode == grid::Mode::rows) == horizontal_keys;
    Item* item = s.cursor;
    int cell = s.cursor_cell;
    while (item) {
        // This also runs on an item just reached, so its cell is settled before the count is
        // tested. With keys that cross the cells and a count of 2, the count goes 2, 1, 0 over two
        // item steps, and the third pass leaves the loop.
        cell = focus_cell(view, cell, horizontal_keys, step, count);
        if (count == 0)
            break;
        const int index = index_of(item);
        item = along_order ? item_at_index(order, grid::next_in_order(order.size(), index, step))
                           : item_at_index(order, grid::next_across(order, s.grid, mode, index, step));
        count -= step;
    }
    return {item, cell};
}

static Target move_by_page(VekIconView* view, int count)
{
    State& s = view->state;
    const std::span<grid::Item* const> order = current_order(view);
    if (!s.cursor)
        return {count > 0 ? s.items.first() : s.items.last(), -1};
    // The page is measured from the top of the cursor's item. With y at 120 and a page size of
    // 400, a count of 1 aims at 520 and a count of -1 at -280.
    const int target_y =
        int(s.cursor->area.y + compat_gtk_adjustment_get_page_size(s.vadjustment.get()) * count);
    const int index =
        grid::page_target(order, s.grid, layout_settings(view).mode, index_of(s.cursor), target_y, count > 0);
    return {item_at_index(order, index), -1};
}

static void move_to(VekIconView* view, const Target& target)
{
    State& s = view->state;
    if (!target.item)
        return;
    scroll_to_item(view, target.item, s.anchor, false);
    // While Shift extends, the anchor must stay put over repeated presses. Otherwise it moves to
    // the target first, and the range selected below, from anchor to target, is that one item.
    const bool extends =
        s.shift_pressed && !s.ctrl_pressed && s.anchor && s.selection_mode == GTK_SELECTION_MULTIPLE;
    if (!extends)
        s.anchor = target.item;
    set_cursor_item(view, target.item, target.cell);
    if (!s.ctrl_pressed && s.selection_mode != GTK_SELECTION_NONE) {
        bool dirty = unselect_all_internal(view);
        // select_range stands before the || so that it runs even when dirty is already true; the
        // other way round, the new range would stay unselected.
        dirty = select_range(view, s.anchor, target.item) || dirty;
        if (dirty)
            emit_selection_changed(view);
    }
}

static gboolean real_move_cursor(VekIconView* view, GtkMovementStep step, gint count)
{
    State& s = view->state;
    GtkWidget* widget = widget_of(view);
    if (!compat_gtk_widget_has_focus(widget))
        return FALSE;
    stop_editing(view, false);
    s.draw_focus = true;
    gtk_widget_grab_focus(widget);
    GdkModifierType modifiers;
    // Without a current event, as when code emits the signal, both flags keep their values. They
    // are cleared at the end so that such a move doesn't inherit Shift or Control from an earlier
    // key.
    if (gtk_get_current_event_state(&modifiers)) {
        s.ctrl_pressed = modifiers & GDK_CONTROL_MASK;
        s.shift_pressed = modifiers & GDK_SHIFT_MASK;
    }

    Target target;
    switch (step) {
    case GTK_MOVEMENT_LOGICAL_POSITIONS:
    case GTK_MOVEMENT_VISUAL_POSITIONS:
        target = move_by_steps(view, count, true);
        break;
    case GTK_MOVEMENT_DISPLAY_LINES:
        target = move_by_steps(view, count, false);
        break;
    case GTK_MOVEMENT_PAGES:
        target = move_by_page(view, count);
        break;
    case GTK_MOVEMENT_BUFFER_ENDS:
        target = {count < 0 ? s.items.first() : s.items.last(), -1};
        break;
    default:
        // The steps bound above each have a case; a binding with a new step needs one too, or it
        // ends here.
        g_assert_not_reached();
    }
    move_to(view, target);
    s.ctrl_pressed = false;
    s.shift_pressed = false;
    return TRUE;
}

// Presses and releases

static void emit_item_activated(VekIconView* view, const Item* item)
{
    const TreePath path(path_of(item));
    vek_icon_view_item_activated(view, path.get());
}

// What a plain, Shift or Control press or hover does to the selection. Returns whether it changed.
static bool select_by_pointer(VekIconView* view, Item* item, GdkModifierType modifiers, int cell, bool hover)
{
    State& s = view->state;
    const bool shift = modifiers & GDK_SHIFT_MASK;
    const bool control = modifiers & GDK_CONTROL_MASK;
    const GtkSelectionMode mode = s.selection_mode;
    if (mode == GTK_SELECTION_NONE) {
        set_cursor_item(view, item, cell);
        return false;
    }
    // This branch doesn't move an anchor once it is set, so repeated Shift presses pivot on the
    // same item. With Control held as well, the range is added to the selection instead of
    // replacing it.
    if (mode == GTK_SELECTION_MULTIPLE && shift) {
        if (!control)
            unselect_all_internal(view);
        set_cursor_item(view, item, cell);
        if (!s.anchor) {
            s.anchor = item;
            if (!hover)
                select_range(view, item, item);
        } else {
            select_range(view, s.anchor, item);
        }
        return true;
    }
    // In single mode Control can only deselect; on an unselected item the press counts as plain
    // below. Browse mode takes the plain path too, so Control can't clear its selection here.
    if (control && (mode == GTK_SELECTION_MULTIPLE || (mode == GTK_SELECTION_SINGLE && item->selected))) {
        set_selected(view, item, !item->selected);
        queue_draw_item(view, item);
        set_cursor_item(view, item, cell);
        s.anchor = item;
        return true;
    }
    bool dirty = false;
    // An item that is already selected leaves the selection alone: a plain press on one of several
    // selected items keeps the others and reports no change.
    if (!item->selected) {
        unselect_all_internal(view);
        set_selected(view, item, true);
        queue_draw_item(view, item);
        dirty = true;
    }
    set_cursor_item(view, item, cell);
    s.anchor = item;
    return dirty;
}

static bool press_on_item(VekIconView* view, GdkEventButton* event, Item* item, int position)
{
    State& s = view->state;
    Cell* cell = position >= 0 ? s.cells[position].get() : nullptr;
    const GtkCellRendererMode mode =
        cell ? compat_gtk_cell_renderer_get_mode(cell->cell.get()) : GTK_CELL_RENDERER_MODE_INERT;
    const bool reacts = mode == GTK_CELL_RENDERER_MODE_ACTIVATABLE || mode == GTK_CELL_RENDERER_MODE_EDITABLE;
    // Only a cell that can be activated or edited becomes the cursor cell. This comes before
    // select_by_pointer, which passes the value on to set_cursor_item.
    s.cursor_cell = reacts ? position : -1;
    scroll_to_item(view, item, nullptr, true);
    const bool dirty = select_by_pointer(view, item, GdkModifierType(event->state), s.cursor_cell, false);

    if (s.pressed_button < 0) {
        s.pressed_button = int(event->button);
        s.press_start_x = int(event->x);
        s.press_start_y = int(event->y);
    }
    // Kept for button_release, which in single click mode activates the item only if the release
    // lands on it too.
    if (!s.last_single_clicked)
        s.last_single_clicked = item;
    // This ends an earlier edit, so it must come before start_editing, or it would stop the new
    // one.
    stop_editing(view, true);
    if (mode == GTK_CELL_RENDERER_MODE_ACTIVATABLE)
        activate_cell(view, item, cell, reinterpret_cast<GdkEvent*>(event));
    else if (mode == GTK_CELL_RENDERER_MODE_EDITABLE)
        start_editing(view, item, cell, reinterpret_cast<GdkEvent*>(event));
    return dirty;
}

static bool press_on_nothing(VekIconView* view, GdkEventButton* event)
{
    State& s = view->state;
    stop_editing(view, true);
    // Browse mode keeps its selected item, so this returns before the selection can be cleared.
    if (s.selection_mode == GTK_SELECTION_BROWSE)
        return false;
    bool dirty = false;
    if (!(event->state & GDK_CONTROL_MASK))
        dirty = unselect_all_internal(view);
    if (s.selection_mode == GTK_SELECTION_MULTIPLE)
        start_rubberband(view, int(event->x), int(event->y));
    return dirty;
}

static gboolean button_press(GtkWidget* widget, GdkEventButton* event)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (event->window != s.bin_window)
        return FALSE;
    // The press decides the selection; a hover still waiting could otherwise change it afterwards.
    s.hover_timer.cancel();
    if (!compat_gtk_widget_has_focus(widget))
        gtk_widget_grab_focus(widget);

    bool dirty = false;
    if (event->button == 1 && event->type == GDK_BUTTON_PRESS) {
        int position = -1;
        Item* item = item_at(view, int(event->x), int(event->y), true, &position);
        dirty = item ? press_on_item(view, event, item, position) : press_on_nothing(view, event);
    }
    // GDK reports the second press of a double click as a normal press and then as
    // GDK_2BUTTON_PRESS. The normal press has recorded button and item again, so both are cleared
    // here, or the last release would activate the item again in single click mode.
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
        if (!s.single_click) {
            if (const Item* item = item_at(view, int(event->x), int(event->y), true, nullptr))
                emit_item_activated(view, item);
        }
        s.last_single_clicked = nullptr;
        s.pressed_button = -1;
    }
    // A handler of the activation above may have moved the focus elsewhere, so a double or triple
    // press doesn't grab it back here.
    if (event->type != GDK_2BUTTON_PRESS && event->type != GDK_3BUTTON_PRESS) {
        if (!compat_gtk_widget_has_focus(widget))
            gtk_widget_grab_focus(widget);
        s.draw_focus = false;
    }
    if (dirty)
        emit_selection_changed(view);
    return event->button == 1;
}

static gboolean button_release(GtkWidget* widget, GdkEventButton* event)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    if (s.pressed_button == int(event->button)) {
        const bool plain = !(event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK));
        // With Shift or Control the click only edits the selection. The item is looked up again,
        // so moving off it before the release avoids the activation.
        if (s.single_click && plain) {
            const Item* item = item_at(view, int(event->x), int(event->y), true, nullptr);
            if (item && item == s.last_single_clicked)
                emit_item_activated(view, item);
        }
        s.last_single_clicked = nullptr;
        s.pressed_button = -1;
    }
    // Done on the release of any button, because a press on empty space starts a rubber band
    // without recording pressed_button.
    stop_rubberband(view);
    s.scroll_timer.cancel();
    return TRUE;
}

// Hover

static void hover_select(VekIconView* view)
{
    State& s = view->state;
    Item* item = s.prelit;
    // Tested when the timer fires, since the focus, the mode or the item under the pointer may
    // have changed meanwhile.
    if (!compat_gtk_widget_has_focus(widget_of(view)) || !s.single_click || !item)
        return;
    scroll_to_item(view, item, s.anchor, false);
    if (select_by_pointer(view, item, s.hover_state, -1, true)) {
        s.draw_focus = false;
        emit_selection_changed(view);
    }
}

static void set_hand_cursor(VekIconView* view, GdkWindow* window, bool hand)
{
    if (!view->state.single_click)
        return;
    if (!hand) {
        gdk_window_set_cursor(window, nullptr);
        return;
    }
    GdkCursor* cursor = gdk_cursor_new_for_display(compat_gdk_window_get_display(window), GDK_HAND2);
    gdk_window_set_cursor(window, cursor);
    // The window holds its own reference to the cursor, so the one created here is dropped.
    compat_gdk_cursor_unref(cursor);
}

static gboolean motion_notify(GtkWidget* widget, GdkEventMotion* event)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    // A drag takes precedence, then a rubber band. The rubber band comes before the window test,
    // so it also follows motion reported for another window.
    if (maybe_start_drag(view, event))
        return TRUE;
    if (s.doing_rubberband) {
        update_rubberband(view);
        autoscroll_rubberband(view, int(event->x), int(event->y));
        return TRUE;
    }
    if (event->window != s.bin_window)
        return TRUE;
    Item* item = item_at(view, int(event->x), int(event->y), true, nullptr);
    if (item != s.prelit) {
        if (s.prelit)
            queue_draw_item(view, s.prelit);
        s.prelit = item;
        if (item)
            queue_draw_item(view, item);
    }
    set_hand_cursor(view, event->window, item != nullptr);
    // The pointer must rest: every motion starts the wait anew, with the modifiers held now.
    if (s.single_click && s.single_click_timeout > 0) {
        s.hover_state = GdkModifierType(event->state);
        // The lambda holds a plain pointer, so the timer must not outlive the view. Presses, loss
        // of focus and a new timeout cancel it through hover_timer; a timeout of 0 starts none.
        s.hover_timer = Source::timeout_once(
            s.single_click_timeout, [view] { hover_select(view); }, G_PRIORITY_LOW);
    }
    return TRUE;
}

static gboolean leave_notify(GtkWidget* widget, GdkEventCrossing* event)
{
    if (compat_gtk_widget_get_realized(widget))
        gdk_window_set_cursor(compat_gtk_widget_get_window(widget), nullptr);
    auto* parent = GTK_WIDGET_CLASS(parent_class<VekIconView>);
    return parent->leave_notify_event ? parent->leave_notify_event(widget, event) : FALSE;
}

static gboolean focus_out(GtkWidget* widget, GdkEventFocus*)
{
    VekIconView* view = VEK_ICON_VIEW(widget);
    State& s = view->state;
    s.hover_timer.cancel();
    if (s.bin_window)
        gdk_window_set_cursor(s.bin_window, nullptr);
    if (s.search_window)
        hide_search(view);
    gtk_widget_queue_draw(widget);
    return FALSE;
}

static gboolean key_press(GtkWidget* widget, GdkEventKey* event)
{
    // The parent's handler runs the key bindings, so a bound key such as Space is offered to them
    // first. What stays unhandled goes to the interactive search.
    if (GTK_WIDGET_CLASS(parent_class<VekIconView>)->key_press_event(widget, event))
        return TRUE;
    return search_key_press(VEK_ICON_VIEW(widget), event);
}

void icon_view::install_input_handlers(VekIconViewClass* klass)
{
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->button_press_event = button_press;
    widget_class->button_release_event = button_release;
    widget_class->motion_notify_event = motion_notify;
    widget_class->leave_notify_event = leave_notify;
    widget_class->focus_out_event = focus_out;
    widget_class->key_press_event = key_press;
    // The bindings reach this through "move-cursor"; the slots above receive the widget's own
    // events.
    klass->move_cursor = real_move_cursor;
}

// Single click

gboolean vek_icon_view_get_single_click(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    return icon_view->state.single_click;
}

void vek_icon_view_set_single_click(VekIconView* icon_view, gboolean single_click)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    // A gboolean is an int, so a value such as 2 must become true before it meets the stored bool.
    update_property(icon_view, "single-click", icon_view->state.single_click, bool(single_click));
}

guint vek_icon_view_get_single_click_timeout(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), 0);
    return icon_view->state.single_click_timeout;
}

void vek_icon_view_set_single_click_timeout(VekIconView* icon_view, guint single_click_timeout)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    if (s.single_click_timeout == single_click_timeout)
        return;
    // A wait begun with the old timeout is dropped, and the next motion starts one of the new
    // length. An unchanged value has returned above and leaves the wait running.
    s.hover_timer.cancel();
    s.single_click_timeout = single_click_timeout;
    g_object_notify(G_OBJECT(icon_view), "single-click-timeout");
}
