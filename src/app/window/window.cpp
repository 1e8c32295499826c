// The window as a class: its properties and signals, how it is built and torn down, and the parts of the
// menus that are not actions: the tooltips in the status bar and the extensions' preference items.
#include "app/core/icons/throbber.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "app/window/window_private.h"
#include "base/i18n.h"
#include "base/property.h"
#include "extensions/menu_provider.h"
#include "widgets/binding.h"

DEFINE_TYPE(KorvelWindow, korvel_window, GTK_TYPE_WINDOW)

namespace {

constexpr int custom_preferences_priority = 320;
constexpr const char* menu_tooltip_context = "Menu tooltip";
constexpr const char* custom_preferences_path = "/main-menu/edit-menu/placeholder-custom-preferences";

// Rows of the layout table; those between stay empty.
constexpr guint menubar_row = 0;
constexpr guint paned_row = 4;
constexpr guint table_rows = 6;

} // namespace

// ---- Properties

KorvelFile* korvel_window_get_current_directory(KorvelWindow* window)
{
    g_return_val_if_fail(KORVEL_IS_WINDOW(window), nullptr);
    return window->state.current_directory.get();
}

KorvelZoomLevel korvel_window_get_zoom_level(KorvelWindow* window)
{
    g_return_val_if_fail(KORVEL_IS_WINDOW(window), KORVEL_ZOOM_LEVEL_NORMAL);
    return window->state.zoom_level;
}

void korvel_window_set_zoom_level(KorvelWindow* window, KorvelZoomLevel zoom_level)
{
    g_return_if_fail(KORVEL_IS_WINDOW(window));
    g_return_if_fail(zoom_level >= 0 && zoom_level < KORVEL_ZOOM_N_LEVELS);
    if (window->state.zoom_level == zoom_level)
        return;
    window->state.zoom_level = zoom_level;
    gtk_action_set_sensitive(korvel_window_action(window, "zoom-in"), zoom_level < KORVEL_ZOOM_LEVEL_WAV4);
    gtk_action_set_sensitive(korvel_window_action(window, "zoom-out"),
                             zoom_level != KORVEL_ZOOM_LEVEL_SMALLEST);
    g_object_notify(G_OBJECT(window), "zoom-level");
}

void korvel_window_scroll_to_file(KorvelWindow* window, KorvelFile* file, bool select, bool use_align,
                                  float row_align, float col_align)
{
    g_return_if_fail(KORVEL_IS_WINDOW(window));
    g_return_if_fail(KORVEL_IS_FILE(file));
    if (KorvelView* view = korvel_window_view(window))
        korvel_view_scroll_to_file(view, file, select, use_align, row_align, col_align);
}

static gboolean get_show_hidden(KorvelWindow* window)
{
    return gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(korvel_window_action(window, "show-hidden")));
}

static GtkUIManager* get_ui_manager(KorvelWindow* window)
{
    return window->state.ui_manager.get();
}

static gboolean get_desktop_window(KorvelWindow* window)
{
    return window->state.desktop;
}

// ---- Key-binding signals

static gboolean back(KorvelWindow* window)
{
    GtkAction* action = korvel_gtk_ui_manager_get_action_by_name(window->state.ui_manager.get(), "back");
    if (action)
        gtk_action_activate(action);
    return action != nullptr;
}

static gboolean reload(KorvelWindow* window)
{
    KorvelView* view = korvel_window_view(window);
    if (view)
        korvel_view_reload(view);
    return view != nullptr;
}

static gboolean zoom_in(KorvelWindow* window)
{
    if (window->state.zoom_level >= KORVEL_ZOOM_LEVEL_WAV4)
        return FALSE;
    korvel_window_set_zoom_level(window, KorvelZoomLevel(window->state.zoom_level + 1));
    return TRUE;
}

static gboolean zoom_out(KorvelWindow* window)
{
    if (window->state.zoom_level == KORVEL_ZOOM_LEVEL_SMALLEST)
        return FALSE;
    korvel_window_set_zoom_level(window, KorvelZoomLevel(window->state.zoom_level - 1));
    return TRUE;
}

static gboolean zoom_reset(KorvelWindow* window)
{
    KorvelView* view = korvel_window_view(window);
    if (view)
        korvel_view_reset_zoom_level(view);
    return view != nullptr;
}

static void add_key_binding_signals(KorvelWindowClass* klass)
{
    static constexpr struct {
        const char* name;
        glong offset;
    } signals[] = {
        {"back", G_STRUCT_OFFSET(KorvelWindowClass, back)},
        {"reload", G_STRUCT_OFFSET(KorvelWindowClass, reload)},
        {"toggle-sidepane", G_STRUCT_OFFSET(KorvelWindowClass, toggle_sidepane)},
        {"zoom-in", G_STRUCT_OFFSET(KorvelWindowClass, zoom_in)},
        {"zoom-out", G_STRUCT_OFFSET(KorvelWindowClass, zoom_out)},
        {"zoom-reset", G_STRUCT_OFFSET(KorvelWindowClass, zoom_reset)},
        {"go-up", G_STRUCT_OFFSET(KorvelWindowClass, go_up)},
    };
    for (const auto& signal : signals)
        add_signal(klass, signal.name, {},
                   {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                    .class_offset = signal.offset,
                    .returns = G_TYPE_BOOLEAN,
                    .accumulator = g_signal_accumulator_true_handled});
    klass->back = back;
    klass->reload = reload;
    klass->toggle_sidepane = korvel_window_toggle_sidepane;
    klass->zoom_in = zoom_in;
    klass->zoom_out = zoom_out;
    klass->zoom_reset = zoom_reset;
    korvel_window_install_key_bindings(klass);
}

// ---- Menu-item tooltips in the status bar

static guint tooltip_context(KorvelWindow* window)
{
    return gtk_statusbar_get_context_id(GTK_STATUSBAR(window->state.statusbar), menu_tooltip_context);
}

static void menu_item_selected(KorvelWindow* window, GtkWidget* item)
{
    GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(item));
    const char* tooltip = action ? gtk_action_get_tooltip(action) : nullptr;
    if (window->state.statusbar && tooltip)
        gtk_statusbar_push(GTK_STATUSBAR(window->state.statusbar), tooltip_context(window), tooltip);
}

static void menu_item_deselected(KorvelWindow* window)
{
    if (window->state.statusbar)
        gtk_statusbar_pop(GTK_STATUSBAR(window->state.statusbar), tooltip_context(window));
}

// The bookmark items' context menu.
static gboolean menu_item_released(KorvelWindow* window, GdkEventButton* event, GtkWidget* item)
{
    return window->state.bookmarks && window->state.bookmarks->button_released(item, event);
}

static void proxy_connected(KorvelWindow* window, GtkAction*, GtkWidget* proxy)
{
    if (!GTK_IS_MENU_ITEM(proxy))
        return;
    connect_object(proxy, "select", menu_item_selected, window);
    connect_object(proxy, "deselect", menu_item_deselected, window);
    connect_object(proxy, "button-release-event", menu_item_released, window);
}

static void proxy_disconnected(KorvelWindow* window, GtkAction*, GtkWidget* proxy)
{
    if (!GTK_IS_MENU_ITEM(proxy))
        return;
    korvel_signal_handlers_disconnect_by_func(proxy, reinterpret_cast<gpointer>(menu_item_selected), window);
    korvel_signal_handlers_disconnect_by_func(proxy, reinterpret_cast<gpointer>(menu_item_deselected),
                                              window);
    korvel_signal_handlers_disconnect_by_func(proxy, reinterpret_cast<gpointer>(menu_item_released), window);
}

// ---- The extensions' preference items

static void merge_custom_preferences(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    const auto providers = korvelx_provider_factory_list<KorvelxPreferencesProvider>(
        state.provider_factory.get(), KORVELX_TYPE_PREFERENCES_PROVIDER);
    if (providers.empty())
        return;
    state.custom_preferences_merge_id = gtk_ui_manager_new_merge_id(state.ui_manager.get());
    for (const Ref<KorvelxPreferencesProvider>& provider : providers) {
        for (const Ref<GtkAction>& action :
             korvelx_preferences_provider_get_actions(provider.get(), GTK_WINDOW(window))) {
            const char* name = gtk_action_get_name(action.get());
            gtk_action_group_add_action(state.action_group.get(), action.get());
            gtk_ui_manager_add_ui(state.ui_manager.get(), state.custom_preferences_merge_id,
                                  custom_preferences_path, name, name, GTK_UI_MANAGER_MENUITEM, FALSE);
        }
    }
}

// ---- Building

static void create_ui_manager(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    state.ui_manager = adopt(gtk_ui_manager_new());
    connect_object(state.ui_manager.get(), "connect-proxy", proxy_connected, window);
    connect_object(state.ui_manager.get(), "disconnect-proxy", proxy_disconnected, window);
    gtk_ui_manager_insert_action_group(state.ui_manager.get(), state.action_group.get(), 0);
    korvel_gtk_ui_manager_merge_embedded(state.ui_manager.get(), "menus/window.xml", "KorvelWindow");
    gtk_window_add_accel_group(GTK_WINDOW(window), gtk_ui_manager_get_accel_group(state.ui_manager.get()));
}

static void create_launcher(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    state.launcher = korvel_launcher_new(state.desktop, nullptr);
    korvel_launcher_set_widget(state.launcher.get(), GTK_WIDGET(window));
    korvel_component_set_ui_manager(KORVEL_COMPONENT(state.launcher.get()), state.ui_manager.get());
    vek_binding_new(window, "current-directory", state.launcher.get(), "current-directory");
    connect_object(state.launcher.get(), "change-directory", korvel_window_set_current_directory, window);
}

static void create_history(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    state.history = korvel_history_new();
    korvel_history_set_action_group(state.history.get(), state.action_group.get());
    connect_object(state.history.get(), "change-directory", korvel_window_set_current_directory, window);
    vek_binding_new(window, "current-directory", state.history.get(), "current-directory");
}

static void append_throbber(KorvelWindow* window, GtkWidget* menubar)
{
    GtkWidget* item = gtk_menu_item_new();
    gtk_widget_set_sensitive(item, FALSE);
    gtk_menu_item_set_right_justified(GTK_MENU_ITEM(item), TRUE);
    gtk_menu_shell_append(GTK_MENU_SHELL(menubar), item);
    gtk_widget_show(item);
    window->state.throbber = korvel_throbber_new();
    gtk_container_add(GTK_CONTAINER(item), window->state.throbber);
    gtk_widget_show(window->state.throbber);
}

// The table, the paned and the box that every window has; a browser window also gets its menu bar.
static void create_layout(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    state.table = gtk_table_new(table_rows, 1, FALSE);
    gtk_container_add(GTK_CONTAINER(window), state.table);
    gtk_widget_show(state.table);

    if (!state.desktop) {
        GtkWidget* menubar = gtk_ui_manager_get_widget(state.ui_manager.get(), "/main-menu");
        gtk_table_attach(GTK_TABLE(state.table), menubar, 0, 1, menubar_row, menubar_row + 1,
                         GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
        gtk_widget_show(menubar);
        append_throbber(window, menubar);
    }

    state.paned = gtk_hpaned_new();
    gtk_container_set_border_width(GTK_CONTAINER(state.paned), 0);
    gtk_table_attach(GTK_TABLE(state.table), state.paned, 0, 1, paned_row, paned_row + 1,
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), GtkAttachOptions(GTK_EXPAND | GTK_FILL), 0, 0);
    gtk_widget_show(state.paned);
    if (!state.desktop) {
        gtk_paned_set_position(GTK_PANED(state.paned),
                               get_property<int>(state.preferences.get(), "last-separator-position"));
        vek_binding_new(state.paned, "position", state.preferences.get(), "last-separator-position");
    }

    state.view_box = gtk_vbox_new(FALSE, 6);
    gtk_paned_pack2(GTK_PANED(state.paned), state.view_box, TRUE, FALSE);
    gtk_widget_show(state.view_box);
}

// The parts that a browser window shows as its preferences ask.
static void set_part_toggles(KorvelWindow* window)
{
    KorvelPreferences* preferences = window->state.preferences.get();
    for (int slot = 0; slot < KORVEL_WINDOW_N_SELECTORS; ++slot)
        korvel_window_set_toggle(
            window, korvel_window_selector_toggle(slot),
            get_property<gboolean>(preferences, korvel_window_selector_preference(slot)));
    korvel_window_init_side_pane_toggles(window);
    korvel_window_set_toggle(window, "view-statusbar",
                             get_property<gboolean>(preferences, "last-statusbar-visible"));
    korvel_window_set_toggle(window, "view-toolbar", get_property<gboolean>(preferences, "show-toolbar"));
}

static void korvel_window_init(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    state.desktop = std::exchange(korvel_desktop_mode_flag, false);

    state.provider_factory = korvelx_provider_factory_get_default();
    state.preferences = korvel_preferences_get();
    state.icon_factory = korvel_icon_factory_get_default();
    korvel_window_add_actions(window);

    korvel_window_set_toggle(window, "show-hidden",
                             get_property<gboolean>(state.preferences.get(), "last-show-hidden"));
    vek_binding_new(window, "show-hidden", state.preferences.get(), "last-show-hidden");

    create_history(window);
    korvel_window_add_view_actions(window);
    create_ui_manager(window);
    korvel_window_init_places(window);
    create_launcher(window);
    if (state.desktop)
        korvel_window_setup_desktop(window);
    else
        korvel_window_restore_geometry(window, nullptr);
    create_layout(window);
    if (!state.desktop)
        set_part_toggles(window);

    state.custom_preferences_idle =
        Source::idle_once([window] { merge_custom_preferences(window); }, custom_preferences_priority);
}

// ---- Realized

static void realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelWindow>)->realize(widget);
    KorvelWindow::State& state = KORVEL_WINDOW(widget)->state;
    state.clipboard = korvel_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
    // The views draw cut files dimmed.
    state.clipboard_changed = connect_signal(state.clipboard.get(), "changed", gtk_widget_queue_draw, widget);
}

static gboolean configure_event(GtkWidget* widget, GdkEventConfigure* event)
{
    korvel_window_size_reported(KORVEL_WINDOW(widget), event);
    return GTK_WIDGET_CLASS(parent_class<KorvelWindow>)->configure_event(widget, event);
}

static void unrealize(GtkWidget* widget)
{
    KorvelWindow::State& state = KORVEL_WINDOW(widget)->state;
    state.clipboard_changed.disconnect();
    state.clipboard.reset();
    GTK_WIDGET_CLASS(parent_class<KorvelWindow>)->unrealize(widget);
}

// ---- Torn down

static void dispose(GObject* object)
{
    KorvelWindow* window = KORVEL_WINDOW(object);
    KorvelWindow::State& state = window->state;
    state.disposed = true;
    state.custom_preferences_idle.cancel();
    state.geometry_timer.cancel();
    state.volume_pre_unmount.disconnect();
    state.bookmarks.reset();
    if (state.custom_preferences_merge_id != 0) {
        gtk_ui_manager_remove_ui(state.ui_manager.get(), std::exchange(state.custom_preferences_merge_id, 0));
        gtk_ui_manager_ensure_update(state.ui_manager.get());
    }
    // Remembers where the last folder was scrolled to.
    korvel_window_set_current_directory(window, nullptr);
    G_OBJECT_CLASS(parent_class<KorvelWindow>)->dispose(object);
}

static void finalize(GObject* object)
{
    KorvelWindow::State& state = KORVEL_WINDOW(object)->state;
    if (state.launcher)
        korvel_component_set_ui_manager(KORVEL_COMPONENT(state.launcher.get()), nullptr);
    if (state.history)
        korvel_history_set_action_group(state.history.get(), nullptr);
    finalize_instance<KorvelWindow>(object);
}

static void korvel_window_class_init(KorvelWindowClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    G_OBJECT_CLASS(klass)->finalize = finalize;
    GTK_WIDGET_CLASS(klass)->realize = realize;
    GTK_WIDGET_CLASS(klass)->unrealize = unrealize;
    GTK_WIDGET_CLASS(klass)->configure_event = configure_event;
    korvel_window_register_view_types();

    install_properties<KorvelWindow>(
        klass, {
                   property<korvel_window_get_current_directory, korvel_window_set_current_directory>(
                       g_param_spec_object("current-directory", "current-directory", "current-directory",
                                           KORVEL_TYPE_FILE, G_PARAM_READWRITE)),
                   property<get_show_hidden>(g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden",
                                                                  FALSE, G_PARAM_READABLE)),
                   property<get_ui_manager>(g_param_spec_object("ui-manager", "ui-manager", "ui-manager",
                                                                GTK_TYPE_UI_MANAGER, G_PARAM_READABLE)),
                   property<korvel_window_get_zoom_level, korvel_window_set_zoom_level>(
                       g_param_spec_enum("zoom-level", "zoom-level", "zoom-level", KORVEL_TYPE_ZOOM_LEVEL,
                                         KORVEL_ZOOM_LEVEL_NORMAL, G_PARAM_READWRITE)),
                   property<get_desktop_window>(g_param_spec_boolean(
                       "desktop-window", "desktop-window", "desktop-window", FALSE, G_PARAM_READABLE)),
               });
    add_key_binding_signals(klass);
}

// ---- What start-up hands the application

GtkWidget* korvel_window_new(GdkScreen* screen, const char* role)
{
    g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), nullptr);
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_WINDOW, "screen", screen ? screen : gdk_screen_get_default(),
                                   "role", role, nullptr));
}

void korvel_window_show_folder(GtkWidget* window, KorvelFile* directory)
{
    g_return_if_fail(KORVEL_IS_WINDOW(window));
    korvel_window_set_current_directory(KORVEL_WINDOW(window), directory);
}
