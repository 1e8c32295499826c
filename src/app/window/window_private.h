// What the window's files share: the instance, the tables of the parts it can show, and the functions
// through which one concern calls another. Main thread only.
#pragma once

#include "app/core/icons/icon_factory.h"
#include "app/core/model/preferences.h"
#include "app/core/model/view.h"
#include "app/core/operations/clipboard.h"
#include "app/core/operations/launcher.h"
#include "app/window/history.h"
#include "app/window/navigation_menu.h"
#include "app/window/window.h"
#include "base/signal.h"
#include "base/source.h"
#include "extensions/provider_factory.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The kinds of location selector, in the order of their slots.
inline constexpr int KORVEL_WINDOW_N_SELECTORS = 2;

struct KorvelWindow {
    GtkWindow parent;

    struct State {
        Ref<KorvelxProviderFactory> provider_factory;
        // Of the extensions' preference actions; 0 until they are merged.
        guint custom_preferences_merge_id = 0;
        // The clipboard manager of the window's display, while realized.
        Ref<KorvelClipboardManager> clipboard;
        Connection clipboard_changed;
        Ref<KorvelPreferences> preferences;
        Ref<KorvelIconFactory> icon_factory;
        Ref<GtkActionGroup> action_group;
        Ref<GtkUIManager> ui_manager;

        // The widgets, each owned by its container; null when not shown.
        GtkWidget* table = nullptr;
        GtkWidget* throbber = nullptr;
        GtkWidget* paned = nullptr;
        GtkWidget* side_pane = nullptr;
        GtkWidget* view_box = nullptr;
        GtkWidget* view = nullptr;
        GtkWidget* statusbar = nullptr;
        std::array<GtkWidget*, KORVEL_WINDOW_N_SELECTORS> selectors{};
        // The UI manager's toolbar, while it is in the layout table.
        GtkWidget* location_toolbar = nullptr;

        Ref<KorvelHistory> history;
        Ref<KorvelLauncher> launcher;
        Ref<KorvelFile> current_directory;
        Connection directory_changed;
        Connection directory_destroyed;
        KorvelZoomLevel zoom_level = KORVEL_ZOOM_LEVEL_NORMAL;

        Source custom_preferences_idle;
        // Stores the window's size a while after it last changed.
        Source geometry_timer;
        std::unique_ptr<KorvelBookmarkMenu> bookmarks;
        Ref<KorvelVfsVolumeManager> volume_manager;
        Connection volume_pre_unmount;
        // The first file that was visible in each folder that the window has left.
        std::unordered_map<Ref<KorvelFile>, Ref<KorvelFile>> scroll_positions;
        // The pane that the toggle-sidepane key brings back; 0 until it is first used.
        GType remembered_side_pane = 0;
        // The radio group's "changed", connected once the first view is built.
        Connection view_switch;
        bool desktop = false;
        // Set for good once a folder with a view type of its own was shown.
        bool folder_settings_used = false;
        // Set while the window changes the view-flag toggles itself.
        bool updating_toggles = false;
        bool disposed = false;
    } state;
};

struct KorvelWindowClass {
    GtkWindowClass parent;

    // The class handlers of the key-binding signals.
    gboolean (*back)(KorvelWindow* window);
    gboolean (*reload)(KorvelWindow* window);
    gboolean (*toggle_sidepane)(KorvelWindow* window);
    gboolean (*zoom_in)(KorvelWindow* window);
    gboolean (*zoom_out)(KorvelWindow* window);
    gboolean (*zoom_reset)(KorvelWindow* window);
    gboolean (*go_up)(KorvelWindow* window);
};

// ---- Rules, apart from the widgets

// The view classes that the radio actions "view-as-..." choose among; a radio value is an index here.
enum KorvelWindowViewKind : int {
    KORVEL_WINDOW_VIEW_ICONS,
    KORVEL_WINDOW_VIEW_DETAILED_LIST,
    KORVEL_WINDOW_VIEW_COMPACT_LIST,
    KORVEL_WINDOW_VIEW_THUMBNAILS,
    KORVEL_WINDOW_N_VIEW_KINDS,
};
// Registers the view classes, so that their names can be looked up.
void korvel_window_register_view_types();
// G_TYPE_NONE for a value that is no view kind.
GType korvel_window_view_type(int kind);
// The kind of a type name; the icon view for a name that names no view class.
KorvelWindowViewKind korvel_window_view_kind_for_name(const char* name);

// A whole decimal number, as a folder's saved zoom and view flags are written; none for anything else.
std::optional<int> korvel_window_parse_decimal(std::string_view text);

// The view flags after the toggle of `bit` became `active`, or none when the change would hide both icons
// and names, which the toggle must then undo.
std::optional<guint> korvel_window_toggled_view_flags(guint flags, guint bit, bool active);

// The slot of the selector that goes into the location toolbar: the enabled one of the highest priority;
// -1 for a toolbar without a selector, -2 for no toolbar.
int korvel_window_toolbar_slot(bool show_toolbar, const std::array<bool, KORVEL_WINDOW_N_SELECTORS>& enabled);

// Where and how large a window stands, as a folder's settings keep it: "XxY,WIDTHxHEIGHT". Unknown parts
// are -1.
struct KorvelWindowGeometry {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
};
std::optional<KorvelWindowGeometry> korvel_window_parse_geometry(std::string_view text);

// ---- Between the window's files

// The actions and their key-binding signals: first the plain and toggle actions, later the trash action and
// the view choice.
void korvel_window_add_actions(KorvelWindow* window);
void korvel_window_add_view_actions(KorvelWindow* window);
void korvel_window_install_key_bindings(KorvelWindowClass* klass);
GtkAction* korvel_window_action(KorvelWindow* window, const char* name);
// Sets a toggle action, which runs its handler when the state changes.
void korvel_window_set_toggle(KorvelWindow* window, const char* name, bool active);
// Opens a file in this window, or in a new one when the preference says so.
void korvel_window_open_file(KorvelWindow* window, KorvelFile* file);

// The view.
void korvel_window_switch_view(KorvelWindow* window);
void korvel_window_view_flag_toggled(KorvelWindow* window, GtkToggleAction* action);
// The view, when there is one; borrowed.
KorvelView* korvel_window_view(KorvelWindow* window);

// Side panes, location selectors, the toolbar and the status bar.
void korvel_window_init_side_pane_toggles(KorvelWindow* window);
void korvel_window_side_pane_toggled(KorvelWindow* window, GtkToggleAction* action);
gboolean korvel_window_toggle_sidepane(KorvelWindow* window);
void korvel_window_selector_toggled(KorvelWindow* window, GtkToggleAction* action);
void korvel_window_toolbar_toggled(KorvelWindow* window, GtkToggleAction* action);
void korvel_window_statusbar_toggled(KorvelWindow* window, GtkToggleAction* action);
// The preference of each selector slot, in slot order.
const char* korvel_window_selector_preference(int slot);
const char* korvel_window_selector_toggle(int slot);
// Binds the view's selection and status text to the parts that follow them.
void korvel_window_bind_view_to_parts(KorvelWindow* window, GtkWidget* view);
// Places and settings: the "Go" menu's contents, the folder's saved settings, the size, the desktop.
void korvel_window_init_places(KorvelWindow* window);
void korvel_window_setup_desktop(KorvelWindow* window);
// The folder's saved size and position, else the last size of any window.
void korvel_window_restore_geometry(KorvelWindow* window, KorvelFile* directory);
void korvel_window_size_reported(KorvelWindow* window, const GdkEventConfigure* event);
void korvel_window_save_folder_settings(GtkAction* action, KorvelWindow* window);
void korvel_window_save_folder_settings_recursively(GtkAction* action, KorvelWindow* window);
void korvel_window_open_home(GtkAction* action, KorvelWindow* window);
void korvel_window_open_trash(GtkAction* action, KorvelWindow* window);
void korvel_window_open_special_folder(GtkAction* action, KorvelWindow* window);
void korvel_window_add_bookmark(GtkAction* action, KorvelWindow* window);

// Gives the first selector that takes it the focus, else asks for the location in a dialog.
void korvel_window_open_location(KorvelWindow* window, const char* initial_text);
