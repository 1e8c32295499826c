#include "app/views/abstract_icon_view.h"

#include "app/core/toolkit.h"
#include "app/views/text_renderer.h"
#include "base/embedded.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

DEFINE_ABSTRACT_TYPE(KorvelAbstractIconView, korvel_abstract_icon_view, KORVEL_TYPE_STANDARD_VIEW)

VekIconView* korvel_abstract_icon_view_get_grid(KorvelAbstractIconView* view)
{
    return VEK_ICON_VIEW(korvel_standard_view_get_child(&view->parent));
}

static VekIconView* grid_of(KorvelStandardView* view)
{
    return VEK_ICON_VIEW(korvel_standard_view_get_child(view));
}

static KorvelAbstractIconView* icon_view_of(KorvelStandardView* view)
{
    return KORVEL_ABSTRACT_ICON_VIEW(view);
}

void korvel_abstract_icon_view_set_font_size(KorvelAbstractIconView* view, int points)
{
    PangoFontDescription* font = pango_font_description_from_string("Sans,normal,10");
    pango_font_description_set_size(font, points * PANGO_SCALE);
    GtkWidget* grid = GTK_WIDGET(korvel_abstract_icon_view_get_grid(view));
    gtk_widget_modify_font(grid, font);
    pango_font_description_free(font);
}

// ---- Rules

const char* korvel_abstract_icon_view_open_action(KorvelFile* file, KorvelOpenGesture gesture, bool control,
                                                  bool always_new_window)
{
    if (!korvel_file_is_directory(file))
        return "open";
    const bool same_window = !always_new_window != control;
    const bool activation = gesture == KorvelOpenGesture::activation;
    return same_window == activation ? "open-in-same-window" : "open-in-new-window";
}

const char* korvel_abstract_icon_view_gesture_action(int dx, int dy)
{
    const bool straight_vertical = dx > -40 && dx < 40;
    const bool straight_horizontal = dy > -40 && dy < 40;
    if (dy > 40 && straight_vertical)
        return "/main-menu/go-menu/open-parent-in-same-window";
    if (dx > 40 && straight_horizontal)
        return "/main-menu/go-menu/back";
    if (-dx > 40 && straight_horizontal)
        return "/main-menu/go-menu/forward";
    if (-dy > 40 && straight_vertical)
        return "/main-menu/view-menu/reload";
    return nullptr;
}

using Text = Owned<char, g_free>;

gboolean korvel_abstract_icon_view_search_equal(GtkTreeModel* model, gint column, const gchar* key,
                                                GtkTreeIter* iter, gpointer data)
{
    auto& state = KORVEL_ABSTRACT_ICON_VIEW(data)->state;
    Value value;
    gtk_tree_model_get_value(model, iter, column, value.get());
    const char* name = g_value_get_string(value.get());
    if (!name)
        return TRUE;
    if (state.search_key != key) {
        const Text normalized(g_utf8_normalize(key, -1, G_NORMALIZE_ALL));
        if (!normalized)
            return TRUE;
        const Text lower(g_utf8_strdown(normalized.get(), -1));
        // A key with capitals asks for them.
        state.search_case_sensitive = strcmp(lower.get(), normalized.get()) != 0;
        const Text folded(g_utf8_casefold(normalized.get(), -1));
        const std::string pattern =
            std::string(state.search_case_sensitive ? normalized.get() : folded.get()) + "*";
        state.search_pattern.reset(g_pattern_spec_new(pattern.c_str()));
        state.search_key = key;
    }
    const Text normalized(g_utf8_normalize(name, -1, G_NORMALIZE_ALL));
    if (!normalized)
        return TRUE;
    const Text text(state.search_case_sensitive ? g_strdup(normalized.get())
                                                : g_utf8_casefold(normalized.get(), -1));
    return !g_pattern_match_string(state.search_pattern.get(), text.get());
}

// ---- Sorting

struct SortItem {
    const char* name;
    const char* label;
    const char* tooltip;
    KorvelColumn column;
};

static constexpr SortItem sort_items[] = {
    {"sort-by-natural-order", N_("Natural _order"),
     N_("Keep items sorted as they are listed on the file system"), KORVEL_COLUMN_NONE},
    {"sort-by-name", N_("Sort By _Name"), N_("Keep items sorted by their name"), KORVEL_COLUMN_NAME},
    {"sort-by-size", N_("Sort By _Size"), N_("Keep items sorted by their size"), KORVEL_COLUMN_SIZE},
    {"sort-by-type", N_("Sort By _Type"), N_("Keep items sorted by their type"), KORVEL_COLUMN_TYPE},
    {"sort-by-mtime", N_("Sort By Modification _Date"), N_("Keep items sorted by their modification date"),
     KORVEL_COLUMN_DATE_MODIFIED},
};

static GtkRadioAction* radio(KorvelAbstractIconView* view, const char* name)
{
    return GTK_RADIO_ACTION(gtk_action_group_get_action(view->parent.state.action_group.get(), name));
}

static void sort_chosen(KorvelAbstractIconView* view)
{
    const int column = gtk_radio_action_get_current_value(radio(view, "sort-by-name"));
    const int order = gtk_radio_action_get_current_value(radio(view, "sort-ascending"));
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(view->parent.state.model.get()), column,
                                         GtkSortType(order));
}

// The handlers are blocked, so that setting the items is not taken for a choice. A sort without an item of
// its own, such as by owner from the detailed list, leaves the item of the last sort that had one.
static void mirror_sort(KorvelAbstractIconView* view)
{
    gint column = KORVEL_COLUMN_NAME;
    GtkSortType order = GTK_SORT_ASCENDING;
    gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(view->parent.state.model.get()), &column, &order);
    const SignalBlock column_block(view->state.sort_column_changed);
    const SignalBlock order_block(view->state.sort_order_changed);
    if (std::ranges::any_of(sort_items, [column](const SortItem& item) { return item.column == column; }))
        gtk_radio_action_set_current_value(radio(view, "sort-by-name"), column);
    gtk_radio_action_set_current_value(radio(view, "sort-ascending"), order);
}

static void add_actions(KorvelAbstractIconView* view)
{
    GtkActionGroup* group = view->parent.state.action_group.get();
    const GtkActionEntry menu{"arrange-items-menu", nullptr, N_("Arran_ge Items"), nullptr, nullptr, nullptr};
    gtk_action_group_add_actions(group, &menu, 1, nullptr);
    std::array<GtkRadioActionEntry, std::size(sort_items)> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = {sort_items[i].name,  nullptr, sort_items[i].label, nullptr, sort_items[i].tooltip,
                      sort_items[i].column};
    gtk_action_group_add_radio_actions(group, columns.data(), columns.size(), KORVEL_COLUMN_NAME, nullptr,
                                       nullptr);
    const GtkRadioActionEntry orders[] = {
        {"sort-ascending", nullptr, N_("_Ascending"), nullptr, N_("Sort items in ascending order"),
         GTK_SORT_ASCENDING},
        {"sort-descending", nullptr, N_("_Descending"), nullptr, N_("Sort items in descending order"),
         GTK_SORT_DESCENDING},
    };
    gtk_action_group_add_radio_actions(group, orders, std::size(orders), GTK_SORT_ASCENDING, nullptr,
                                       nullptr);
    view->state.sort_column_changed =
        connect_signal(radio(view, "sort-by-name"), "changed", sort_chosen, view);
    view->state.sort_order_changed =
        connect_signal(radio(view, "sort-ascending"), "changed", sort_chosen, view);
}

static void connect_ui_manager(KorvelStandardView* view, GtkUIManager* manager)
{
    icon_view_of(view)->state.merge_id = korvel_gtk_ui_manager_merge_embedded(
        manager, "menus/abstract_icon_view.xml", "KorvelAbstractIconView");
}

static void disconnect_ui_manager(KorvelStandardView* view, GtkUIManager* manager)
{
    gtk_ui_manager_remove_ui(manager, std::exchange(icon_view_of(view)->state.merge_id, 0));
}

// ---- Opening

static bool always_new_window(KorvelStandardView* view)
{
    return get_property<gboolean>(view->state.preferences.get(), "always-new-window");
}

static void open_path(KorvelStandardView* view, GtkTreePath* path, KorvelOpenGesture gesture, bool control)
{
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(view->state.model.get()), &iter, path))
        return;
    const Ref<KorvelFile> file = korvel_list_model_get_file(view->state.model.get(), &iter);
    korvel_standard_view_activate_action(
        view, korvel_abstract_icon_view_open_action(file.get(), gesture, control, always_new_window(view)));
}

static void select_only(KorvelStandardView* view, GtkTreePath* path)
{
    vek_icon_view_unselect_all(grid_of(view));
    vek_icon_view_select_path(grid_of(view), path);
}

static void item_activated(KorvelStandardView* view, GtkTreePath* path)
{
    select_only(view, path);
    GdkModifierType modifiers{};
    gdk_window_get_pointer(GTK_WIDGET(view)->window, nullptr, nullptr, &modifiers);
    open_path(view, path, KorvelOpenGesture::activation, (modifiers & GDK_CONTROL_MASK) != 0);
}

static gboolean key_pressed(KorvelStandardView* view, GdkEventKey* event)
{
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if ((event->keyval != GDK_Return && event->keyval != GDK_KP_Enter) || (modifiers & ~GDK_CONTROL_MASK))
        return FALSE;
    const std::vector<TreePath> paths = [&] {
        std::vector<TreePath> owned;
        for (GtkTreePath* path :
             take_list_items<GtkTreePath>(vek_icon_view_get_selected_items(grid_of(view))))
            owned.emplace_back(path);
        return owned;
    }();
    if (paths.size() == 1)
        // Control+Return is a plain middle click.
        open_path(view, paths.front().get(),
                  modifiers & GDK_CONTROL_MASK ? KorvelOpenGesture::middle_click
                                               : KorvelOpenGesture::activation,
                  false);
    else if (paths.size() > 1)
        korvel_standard_view_activate_action(view, "open");
    return TRUE;
}

// ---- The middle-button gesture

static GtkAction* gesture_action(KorvelAbstractIconView* view)
{
    const auto& state = view->state;
    const char* path = korvel_abstract_icon_view_gesture_action(
        state.gesture_start.x - state.gesture_current.x, state.gesture_start.y - state.gesture_current.y);
    GtkUIManager* manager = view->parent.state.ui_manager.get();
    return path && manager ? gtk_ui_manager_get_action(manager, path) : nullptr;
}

static gboolean gesture_expose(KorvelAbstractIconView* view, GdkEventExpose* event, GtkWidget* grid)
{
    cairo_t* cr = gdk_cairo_create(event->window);
    gdk_cairo_region(cr, event->region);
    cairo_clip(cr);
    const GdkColor& base = grid->style->base[GTK_STATE_NORMAL];
    cairo_set_source_rgba(cr, base.red / 65535.0, base.green / 65535.0, base.blue / 65535.0, 0.7);
    cairo_paint(cr);
    if (GtkAction* action = gesture_action(view)) {
        char* stock_id = nullptr;
        g_object_get(action, "stock-id", &stock_id, nullptr);
        GtkIconSet* icons = stock_id ? gtk_style_lookup_icon_set(grid->style, stock_id) : nullptr;
        if (icons) {
            const GtkStateType look =
                gtk_action_is_sensitive(action) ? GTK_STATE_NORMAL : GTK_STATE_INSENSITIVE;
            if (const Ref<GdkPixbuf> icon =
                    adopt(gtk_icon_set_render_icon(icons, grid->style, gtk_widget_get_direction(grid), look,
                                                   GTK_ICON_SIZE_DND, grid, nullptr))) {
                const GdkPoint& start = view->state.gesture_start;
                gdk_cairo_set_source_pixbuf(cr, icon.get(), start.x - gdk_pixbuf_get_width(icon.get()) / 2,
                                            start.y - gdk_pixbuf_get_height(icon.get()) / 2);
                cairo_paint(cr);
            }
        }
        g_free(stock_id);
    }
    cairo_destroy(cr);
    return FALSE;
}

static gboolean gesture_motion(KorvelAbstractIconView* view, GdkEventMotion* event, GtkWidget* grid)
{
    auto& state = view->state;
    const GdkPoint point{int(event->x), int(event->y)};
    if (point.x != state.gesture_start.x || point.y != state.gesture_start.y) {
        int size = 0;
        gtk_icon_size_lookup(GTK_ICON_SIZE_DND, &size, nullptr);
        gtk_widget_queue_draw_area(grid, state.gesture_start.x - size / 2, state.gesture_start.y - size / 2,
                                   size, size);
    } else {
        gtk_widget_queue_draw(grid);
    }
    state.gesture_current = point;
    return TRUE;
}

static gboolean gesture_released(KorvelAbstractIconView* view, GdkEventButton* event, GtkWidget* grid)
{
    if (event->button != 2)
        return FALSE;
    view->state.gesture_current = {int(event->x), int(event->y)};
    GtkAction* action = gesture_action(view);
    view->state.gesture_handlers.clear();
    gtk_widget_queue_draw(grid);
    if (action)
        gtk_action_activate(action);
    return TRUE;
}

static void start_gesture(KorvelAbstractIconView* view, GdkEventButton* event)
{
    auto& state = view->state;
    GtkWidget* grid = GTK_WIDGET(korvel_abstract_icon_view_get_grid(view));
    state.gesture_start = state.gesture_current = {int(event->x), int(event->y)};
    state.gesture_handlers.push_back(
        connect_signal(grid, "expose-event", gesture_expose, view, G_CONNECT_AFTER));
    state.gesture_handlers.push_back(connect_signal(grid, "motion-notify-event", gesture_motion, view));
    state.gesture_handlers.push_back(connect_signal(grid, "button-release-event", gesture_released, view));
    gtk_widget_queue_draw(grid);
}

// ---- Buttons

static gboolean button_pressed(KorvelStandardView* view, GdkEventButton* event)
{
    if (event->type != GDK_BUTTON_PRESS || (event->button != 2 && event->button != 3))
        return FALSE;
    VekIconView* grid = grid_of(view);
    GtkTreePath* hit = nullptr;
    vek_icon_view_get_item_at_pos(grid, int(event->x), int(event->y), &hit, nullptr);
    const TreePath path(hit);
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (event->button == 3) {
        if (path) {
            if (!vek_icon_view_path_is_selected(grid, path.get())) {
                if (!(modifiers & GDK_CONTROL_MASK))
                    vek_icon_view_unselect_all(grid);
                vek_icon_view_select_path(grid, path.get());
            }
            korvel_standard_view_queue_popup(view, event);
        } else if (modifiers == 0) {
            vek_icon_view_unselect_all(grid);
            korvel_standard_view_context_menu(view, event->button, event->time);
        }
        return TRUE;
    }
    if (path) {
        select_only(view, path.get());
        open_path(view, path.get(), KorvelOpenGesture::middle_click, (modifiers & GDK_CONTROL_MASK) != 0);
    } else {
        vek_icon_view_unselect_all(grid);
        start_gesture(icon_view_of(view), event);
    }
    return TRUE;
}

// ---- Zoom

// The item at the centre, else one near it, else one of those in sight.
static TreePath centre_item(KorvelAbstractIconView* view)
{
    VekIconView* grid = korvel_abstract_icon_view_get_grid(view);
    const GtkAllocation& allocation = GTK_WIDGET(grid)->allocation;
    const int cx = allocation.width / 2;
    const int cy = allocation.height / 2;
    if (GtkTreePath* path = vek_icon_view_get_path_at_pos(grid, cx, cy))
        return TreePath(path);
    for (int half = 10; half < 200; half += 10) {
        const GdkPoint corners[] = {
            {cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy + half}};
        for (const GdkPoint& corner : corners)
            if (GtkTreePath* path = vek_icon_view_get_path_at_pos(grid, corner.x, corner.y))
                return TreePath(path);
    }
    GtkTreePath* start = nullptr;
    GtkTreePath* end = nullptr;
    if (!vek_icon_view_get_visible_range(grid, &start, &end))
        return nullptr;
    TreePath first(start);
    TreePath last(end);
    const int span = gtk_tree_path_get_indices(last.get())[0] - gtk_tree_path_get_indices(first.get())[0];
    return span <= 1 ? std::move(first) : std::move(last);
}

static void zoom_changed(KorvelAbstractIconView* view)
{
    VekIconView* grid = korvel_abstract_icon_view_get_grid(view);
    TreePath path = gtk_widget_get_realized(GTK_WIDGET(grid)) ? centre_item(view) : nullptr;
    vek_icon_view_reset_item_sizes(grid);
    if (!path)
        return;
    view->state.scroll_after_zoom =
        Source::idle_once([view, path = std::shared_ptr<GtkTreePath>(path.release(), gtk_tree_path_free)] {
            vek_icon_view_scroll_to_path(korvel_abstract_icon_view_get_grid(view), path.get(), TRUE, 0.5,
                                         0.5);
        });
}

static void apply_spacing(KorvelAbstractIconView* view)
{
    int column_spacing = 0;
    int row_spacing = 0;
    gtk_widget_style_get(GTK_WIDGET(view), "column-spacing", &column_spacing, "row-spacing", &row_spacing,
                         nullptr);
    VekIconView* grid = korvel_abstract_icon_view_get_grid(view);
    vek_icon_view_set_column_spacing(grid, column_spacing);
    vek_icon_view_set_row_spacing(grid, row_spacing);
}

static void style_set(GtkWidget* widget, GtkStyle* previous)
{
    if (GTK_WIDGET_CLASS(parent_class<KorvelAbstractIconView>)->style_set)
        GTK_WIDGET_CLASS(parent_class<KorvelAbstractIconView>)->style_set(widget, previous);
    if (korvel_standard_view_get_child(KORVEL_STANDARD_VIEW(widget)))
        apply_spacing(KORVEL_ABSTRACT_ICON_VIEW(widget));
}

// ---- Class slots

static void class_slots(KorvelStandardViewClass* klass)
{
    klass->connect_ui_manager = connect_ui_manager;
    klass->disconnect_ui_manager = disconnect_ui_manager;
    klass->get_selected_items = [](KorvelStandardView* view) {
        return vek_icon_view_get_selected_items(grid_of(view));
    };
    klass->select_all = [](KorvelStandardView* view) { vek_icon_view_select_all(grid_of(view)); };
    klass->unselect_all = [](KorvelStandardView* view) { vek_icon_view_unselect_all(grid_of(view)); };
    klass->select_path = [](KorvelStandardView* view, GtkTreePath* path) {
        vek_icon_view_select_path(grid_of(view), path);
    };
    klass->unselect_path = [](KorvelStandardView* view, GtkTreePath* path) {
        vek_icon_view_unselect_path(grid_of(view), path);
    };
    klass->path_is_selected = [](KorvelStandardView* view, GtkTreePath* path) -> bool {
        return vek_icon_view_path_is_selected(grid_of(view), path);
    };
    klass->set_cursor = [](KorvelStandardView* view, GtkTreePath* path, bool start_editing) {
        GtkCellRenderer* name = view->state.name_renderer.get();
        GtkCellRendererMode mode{};
        g_object_get(name, "mode", &mode, nullptr);
        g_object_set(name, "mode", GTK_CELL_RENDERER_MODE_EDITABLE, nullptr);
        vek_icon_view_set_cursor(grid_of(view), path, name, start_editing);
        g_object_set(name, "mode", mode, nullptr);
    };
    klass->scroll_to_path = [](KorvelStandardView* view, GtkTreePath* path, bool use_align, float row_align,
                               float col_align) {
        vek_icon_view_scroll_to_path(grid_of(view), path, use_align, row_align, col_align);
    };
    klass->get_path_at_pos = [](KorvelStandardView* view, int x, int y) -> GtkTreePath* {
        return x > 0 && y > 0 ? vek_icon_view_get_path_at_pos(grid_of(view), x, y) : nullptr;
    };
    klass->get_visible_range = [](KorvelStandardView* view, GtkTreePath** start, GtkTreePath** end) -> bool {
        return vek_icon_view_get_visible_range(grid_of(view), start, end);
    };
    klass->highlight_path = [](KorvelStandardView* view, GtkTreePath* path) {
        vek_icon_view_set_drag_dest_item(grid_of(view), path, VEK_ICON_VIEW_DROP_INTO);
    };
}

// ---- Life

static void korvel_abstract_icon_view_init(KorvelAbstractIconView* view)
{
    KorvelStandardView* standard = &view->parent;
    auto& state = view->state;
    GtkWidget* child = vek_icon_view_new();
    VekIconView* grid = VEK_ICON_VIEW(child);
    vek_icon_view_set_enable_search(grid, TRUE);
    vek_icon_view_set_search_equal_func(grid, korvel_abstract_icon_view_search_equal, view, nullptr);
    vek_icon_view_set_selection_mode(grid, GTK_SELECTION_MULTIPLE);
    gtk_container_add(GTK_CONTAINER(view), child);
    gtk_widget_show(child);
    state.handlers.push_back(connect_signal(
        child, "notify::model",
        +[](KorvelAbstractIconView*, GParamSpec*, VekIconView* grid) {
            vek_icon_view_set_search_column(grid, KORVEL_COLUMN_NAME);
        },
        view));

    GtkCellLayout* layout = GTK_CELL_LAYOUT(child);
    GtkCellRenderer* icon = standard->state.icon_renderer.get();
    GtkCellRenderer* name = standard->state.name_renderer.get();
    GtkCellRenderer* meta = standard->state.meta_renderer.get();
    gtk_cell_layout_pack_start(layout, icon, FALSE);
    gtk_cell_layout_pack_start(layout, name, TRUE);
    gtk_cell_layout_pack_end(layout, meta, TRUE);
    for (GtkCellRenderer* cell : {icon, name, meta}) {
        g_object_set(cell, "follow-state", TRUE, nullptr);
        gtk_cell_layout_add_attribute(layout, cell, "file", KORVEL_COLUMN_FILE);
    }

    state.handlers.push_back(connect_signal(child, "button-press-event", button_pressed, standard));
    state.handlers.push_back(connect_signal(child, "key-press-event", key_pressed, standard));
    state.handlers.push_back(connect_signal(child, "item-activated", item_activated, standard));
    state.handlers.push_back(
        connect_signal(child, "selection-changed", korvel_standard_view_selection_changed, standard));

    add_actions(view);
    state.handlers.push_back(
        connect_signal(standard->state.model.get(), "sort-column-changed", mirror_sort, view));
    state.handlers.push_back(connect_signal(
        view, "notify::view-flags",
        +[](KorvelAbstractIconView* view) {
            vek_icon_view_reset_item_sizes(korvel_abstract_icon_view_get_grid(view));
        },
        view));
    state.handlers.push_back(connect_signal(view, "notify::zoom-level", zoom_changed, view));
}

static void dispose(GObject* object)
{
    auto& state = KORVEL_ABSTRACT_ICON_VIEW(object)->state;
    state.gesture_handlers.clear();
    state.scroll_after_zoom.cancel();
    G_OBJECT_CLASS(parent_class<KorvelAbstractIconView>)->dispose(object);
}

static void korvel_abstract_icon_view_class_init(KorvelAbstractIconViewClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GTK_WIDGET_CLASS(klass)->style_set = style_set;
    class_slots(&klass->parent);
    gtk_widget_class_install_style_property(
        GTK_WIDGET_CLASS(klass), g_param_spec_int("column-spacing", "column-spacing", "column-spacing", 0,
                                                  G_MAXINT, 6, G_PARAM_READABLE));
    gtk_widget_class_install_style_property(
        GTK_WIDGET_CLASS(klass),
        g_param_spec_int("row-spacing", "row-spacing", "row-spacing", 0, G_MAXINT, 6, G_PARAM_READABLE));
}
