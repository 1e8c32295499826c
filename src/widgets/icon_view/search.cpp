// Interactive search: typing in the view opens a small entry below it and selects the items that match.

#include "base/owned.h"
#include "base/text.h"
#include "base/value.h"
#include "widgets/compat.h"
#include "widgets/icon_view/private.h"
#include "widgets/toolkit.h"

#include <gdk/gdkkeysyms.h>

#include <cstring>

using namespace icon_view;

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

static constexpr guint hide_delay_ms = 5000;

// A prefix match that ignores case and the forms of composed characters. False means a match.
static gboolean default_equal(GtkTreeModel* model, gint column, const gchar* key, GtkTreeIter* iter, gpointer)
{
    Value value;
    gtk_tree_model_get_value(model, iter, column, value.get());
    if (!g_value_type_transformable(G_VALUE_TYPE(value.get()), G_TYPE_STRING))
        return TRUE;
    Value text(G_TYPE_STRING);
    g_value_transform(value.get(), text.get());
    const char* string = g_value_get_string(text.get());
    if (!string)
        return TRUE;
    const std::optional<std::string> normal_string =
        take_optional_string(g_utf8_normalize(string, -1, G_NORMALIZE_ALL));
    const std::optional<std::string> normal_key =
        take_optional_string(g_utf8_normalize(key, -1, G_NORMALIZE_ALL));
    if (!normal_string || !normal_key)
        return TRUE;
    const std::string folded_string = take_string(g_utf8_casefold(normal_string->c_str(), -1));
    const std::string folded_key = take_string(g_utf8_casefold(normal_key->c_str(), -1));
    return folded_string.compare(0, folded_key.size(), folded_key) != 0;
}

// Below the view with the right edges aligned, and wholly on the screen.
static void default_position(VekIconView* view, GtkWidget* search_window, gpointer)
{
    GdkWindow* window = compat_gtk_widget_get_window(widget_of(view));
    GdkScreen* screen = gdk_window_get_screen(window);
    int origin_x = 0;
    int origin_y = 0;
    int width = 0;
    int height = 0;
    gdk_window_get_origin(window, &origin_x, &origin_y);
    compat_gdk_drawable_get_size(window, &width, &height);
    GtkRequisition requisition;
    compat_gtk_widget_size_request(search_window, &requisition);
    const int screen_width = gdk_screen_get_width(screen);
    const int screen_height = gdk_screen_get_height(screen);
    const int x =
        std::max(0, std::min(origin_x + width - requisition.width, screen_width - requisition.width));
    const int y = std::max(0, std::min(origin_y + height, screen_height - requisition.height));
    gtk_window_move(GTK_WINDOW(search_window), x, y);
}

void icon_view::reset_search_functions(VekIconView* view)
{
    State& s = view->state;
    if (s.search_equal_destroy)
        std::exchange(s.search_equal_destroy, nullptr)(s.search_equal_data);
    if (s.search_position_destroy)
        std::exchange(s.search_position_destroy, nullptr)(s.search_position_data);
    s.search_equal_func = default_equal;
    s.search_equal_data = nullptr;
    s.search_position_func = default_position;
    s.search_position_data = nullptr;
}

// Finding

// Selects the n-th row that matches the entry's text, counting from 1, and puts the cursor there.
static bool select_match(VekIconView* view, const char* key, int n)
{
    State& s = view->state;
    GtkTreeModel* model = s.model.get();
    if (!model)
        return false;
    GtkTreeIter iter;
    int index = 0;
    int matches = 0;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter), ++index) {
        if (s.search_equal_func(model, s.search_column, key, &iter, s.search_equal_data))
            continue;
        if (++matches < n)
            continue;
        const TreePath path(gtk_tree_path_new_from_indices(index, -1));
        vek_icon_view_select_path(view, path.get());
        vek_icon_view_set_cursor(view, path.get(), nullptr, FALSE);
        return true;
    }
    return false;
}

static const char* entry_text(VekIconView* view)
{
    return gtk_entry_get_text(GTK_ENTRY(view->state.search_entry));
}

static void restart_hide_timer(VekIconView* view)
{
    State& s = view->state;
    s.search_timeout = Source::timeout_once(
        hide_delay_ms, [view] { hide_search(view); }, G_PRIORITY_LOW);
}

static void on_search_changed(VekIconView* view)
{
    State& s = view->state;
    vek_icon_view_unselect_all(view);
    if (s.search_timeout.pending())
        restart_hide_timer(view);
    const char* text = entry_text(view);
    if (text && *text && select_match(view, text, 1))
        s.selected_match = 1;
}

static void step_match(VekIconView* view, int step)
{
    State& s = view->state;
    const char* text = entry_text(view);
    if (!text || !*text || (step < 0 && s.selected_match == 1))
        return;
    vek_icon_view_unselect_all(view);
    if (select_match(view, text, s.selected_match + step))
        s.selected_match += step;
    else
        select_match(view, text, s.selected_match);
}

// The window

void icon_view::hide_search(VekIconView* view)
{
    State& s = view->state;
    if (s.popdown_disabled || !s.search_window)
        return;
    s.search_changed.disconnect();
    s.search_timeout.cancel();
    vek_gtk_widget_send_focus_change(s.search_entry, false);
    gtk_widget_hide(s.search_window);
    gtk_entry_set_text(GTK_ENTRY(s.search_entry), "");
}

void icon_view::destroy_search(VekIconView* view)
{
    State& s = view->state;
    s.search_timeout.cancel();
    s.search_changed.disconnect();
    if (s.search_window) {
        gtk_widget_destroy(std::exchange(s.search_window, nullptr));
        s.search_entry = nullptr;
    }
}

static gboolean on_window_delete(VekIconView* view)
{
    hide_search(view);
    return TRUE;
}

static gboolean on_window_key_press(VekIconView* view, GdkEventKey* event)
{
    const bool control = event->state & GDK_CONTROL_MASK;
    const bool shift = event->state & GDK_SHIFT_MASK;
    bool handled = true;
    switch (event->keyval) {
    case GDK_Escape:
    case GDK_Tab:
        hide_search(view);
        return TRUE;
    case GDK_Up:
    case GDK_KP_Up:
        step_match(view, -1);
        break;
    case GDK_Down:
    case GDK_KP_Down:
        step_match(view, 1);
        break;
    case GDK_g:
    case GDK_G:
        handled = control;
        if (control)
            step_match(view, shift ? -1 : 1);
        break;
    default:
        handled = false;
    }
    if (handled && view->state.search_timeout.pending())
        restart_hide_timer(view);
    return handled;
}

static gboolean on_window_scroll(VekIconView* view, GdkEventScroll* event)
{
    if (event->direction == GDK_SCROLL_UP)
        step_match(view, -1);
    else if (event->direction == GDK_SCROLL_DOWN)
        step_match(view, 1);
    else
        return FALSE;
    return TRUE;
}

static gboolean on_window_button_press(VekIconView* view, GdkEventButton* event)
{
    hide_search(view);
    if (event->window == view->state.bin_window)
        GTK_WIDGET_GET_CLASS(view)->button_press_event(widget_of(view), event);
    return TRUE;
}

static void on_entry_activate(VekIconView* view)
{
    State& s = view->state;
    hide_search(view);
    if (s.cursor && s.cursor->selected) {
        const TreePath path(path_of(s.cursor));
        vek_icon_view_item_activated(view, path.get());
    }
}

static void ensure_search_window(VekIconView* view)
{
    State& s = view->state;
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget_of(view));
    GtkWindowGroup* group =
        GTK_IS_WINDOW(toplevel) ? compat_gtk_window_get_group(GTK_WINDOW(toplevel)) : nullptr;
    if (s.search_window) {
        if (group)
            gtk_window_group_add_window(group, GTK_WINDOW(s.search_window));
        else if (GtkWindowGroup* old = GTK_WINDOW(s.search_window)->group)
            gtk_window_group_remove_window(old, GTK_WINDOW(s.search_window));
        return;
    }

    s.search_window = gtk_window_new(GTK_WINDOW_POPUP);
    if (group)
        gtk_window_group_add_window(group, GTK_WINDOW(s.search_window));
    gtk_window_set_modal(GTK_WINDOW(s.search_window), TRUE);
    gtk_window_set_screen(GTK_WINDOW(s.search_window), gtk_widget_get_screen(widget_of(view)));
    connect_object(s.search_window, "delete-event", on_window_delete, view);
    connect_object(s.search_window, "key-press-event", on_window_key_press, view);
    connect_object(s.search_window, "button-press-event", on_window_button_press, view);
    connect_object(s.search_window, "scroll-event", on_window_scroll, view);

    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
    gtk_container_add(GTK_CONTAINER(s.search_window), frame);
    gtk_widget_show(frame);
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(box), 3);
    gtk_container_add(GTK_CONTAINER(frame), box);
    gtk_widget_show(box);
    s.search_entry = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), s.search_entry, TRUE, TRUE, 0);
    connect_object(s.search_entry, "activate", on_entry_activate, view);
    gtk_widget_realize(s.search_entry);
    gtk_widget_show(s.search_entry);
}

static gboolean start_search(VekIconView* view, bool from_binding)
{
    State& s = view->state;
    if (!s.enable_search && !from_binding)
        return FALSE;
    if (s.search_window && compat_gtk_widget_get_visible(s.search_window))
        return TRUE;
    if (!compat_gtk_widget_has_focus(widget_of(view)) || s.search_column < 0)
        return FALSE;

    ensure_search_window(view);
    if (from_binding)
        gtk_entry_set_text(GTK_ENTRY(s.search_entry), "");
    s.search_position_func(view, s.search_window, s.search_position_data);
    gtk_widget_show(s.search_window);
    if (!s.search_changed)
        s.search_changed = connect_signal(s.search_entry, "changed", on_search_changed, view);
    restart_hide_timer(view);
    // The plain focus handling of a widget, which does not select the entry's text.
    GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_WIDGET))->grab_focus(s.search_entry);
    vek_gtk_widget_send_focus_change(s.search_entry, true);
    on_search_changed(view);
    return TRUE;
}

static gboolean real_start_interactive_search(VekIconView* view)
{
    return start_search(view, true);
}

gboolean icon_view::search_key_press(VekIconView* view, GdkEventKey* event)
{
    State& s = view->state;
    if (!s.enable_search)
        return FALSE;
    ensure_search_window(view);
    gtk_widget_realize(s.search_window);
    const std::string old_text = entry_text(view);

    // The entry reads the key in a window that is off the screen, so that nothing flickers.
    const Connection no_popup = connect_signal(s.search_entry, "popup-menu", [] { return true; });
    GdkScreen* screen = gtk_widget_get_screen(widget_of(view));
    gtk_window_move(GTK_WINDOW(s.search_window), gdk_screen_get_width(screen) + 1,
                    gdk_screen_get_height(screen) + 1);
    gtk_widget_show(s.search_window);
    const Owned<GdkEvent, gdk_event_free> copy(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
    g_object_unref(copy->key.window);
    copy->key.window = GDK_WINDOW(g_object_ref(compat_gtk_widget_get_window(s.search_entry)));
    const bool handled = gtk_widget_event(s.search_entry, copy.get());
    gtk_widget_hide(s.search_window);

    if (!handled || old_text == entry_text(view))
        return FALSE;
    if (start_search(view, false)) {
        gtk_widget_grab_focus(widget_of(view));
        return TRUE;
    }
    gtk_entry_set_text(GTK_ENTRY(s.search_entry), "");
    return FALSE;
}

void icon_view::install_search_handlers(VekIconViewClass* klass)
{
    klass->start_interactive_search = real_start_interactive_search;
}

// Settings

gboolean vek_icon_view_get_enable_search(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), FALSE);
    return icon_view->state.enable_search;
}

void vek_icon_view_set_enable_search(VekIconView* icon_view, gboolean enable_search)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    State& s = icon_view->state;
    if (s.enable_search == bool(enable_search))
        return;
    s.enable_search = enable_search;
    g_object_notify(G_OBJECT(icon_view), "enable-search");
}

gint vek_icon_view_get_search_column(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), -1);
    return icon_view->state.search_column;
}

void vek_icon_view_set_search_column(VekIconView* icon_view, gint search_column)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(search_column >= -1);
    State& s = icon_view->state;
    if (s.search_column == search_column)
        return;
    s.search_column = search_column;
    g_object_notify(G_OBJECT(icon_view), "search-column");
}

VekIconViewSearchEqualFunc vek_icon_view_get_search_equal_func(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), nullptr);
    return icon_view->state.search_equal_func;
}

void vek_icon_view_set_search_equal_func(VekIconView* icon_view, VekIconViewSearchEqualFunc search_equal_func,
                                         gpointer search_equal_data, GDestroyNotify search_equal_destroy)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(search_equal_func != NULL ||
                     (search_equal_data == NULL && search_equal_destroy == NULL));
    State& s = icon_view->state;
    if (s.search_equal_destroy)
        std::exchange(s.search_equal_destroy, nullptr)(s.search_equal_data);
    s.search_equal_func = search_equal_func ? search_equal_func : default_equal;
    s.search_equal_data = search_equal_data;
    s.search_equal_destroy = search_equal_destroy;
}

VekIconViewSearchPositionFunc vek_icon_view_get_search_position_func(VekIconView* icon_view)
{
    g_return_val_if_fail(VEK_IS_ICON_VIEW(icon_view), nullptr);
    return icon_view->state.search_position_func;
}

void vek_icon_view_set_search_position_func(VekIconView* icon_view,
                                            VekIconViewSearchPositionFunc search_position_func,
                                            gpointer search_position_data,
                                            GDestroyNotify search_position_destroy)
{
    g_return_if_fail(VEK_IS_ICON_VIEW(icon_view));
    g_return_if_fail(search_position_func != NULL ||
                     (search_position_data == NULL && search_position_destroy == NULL));
    State& s = icon_view->state;
    if (s.search_position_destroy)
        std::exchange(s.search_position_destroy, nullptr)(s.search_position_data);
    s.search_position_func = search_position_func ? search_position_func : default_position;
    s.search_position_data = search_position_data;
    s.search_position_destroy = search_position_destroy;
}
