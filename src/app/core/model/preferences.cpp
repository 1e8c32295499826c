/*
 * Keeps the user's settings as GObject properties and mirrors them in a file, in both directions.
 * A set lands in the value table and schedules an idle store, which writes all settings in one go.
 * A change of the file by another program schedules an idle load, which fills the same table and
 * notifies listeners without scheduling a store. The folder watch is lifted around our own write,
 * so that a store does not lead to a load.
 */
#include "app/core/model/preferences.h"

#include "app/core/model/enums.h"
#include "base/property.h"
#include "base/source.h"
#include "base/text.h"
#include "base/value.h"
#include "base/weak_ref.h"
#include "util/rc.h"
#include "vfs/files/monitor.h"

#include <gtk/gtk.h>

#include <array>

namespace {

constexpr const char* settings_resource = "Korvel/korvelrc";
constexpr const char* settings_group = "Configuration";
// Below redraws.
constexpr int deferred_priority = 300;
// Ids run from 1 to 43, and both tables have 44 places because GObject reserves id 0. The list in
// korvel_preferences_class_init must grow together with this number: with too few entries the
// table would end in null specs, which the loops over the ids would dereference.
constexpr size_t n_properties = 43;
// With static strings GObject keeps the pointers instead of copying, so names and keys have to
// live as long as the class, as literals do.
constexpr auto property_flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);

// The key goes in as the nick, where load and store look it up, and the name doubles as the
// description; the makers below do the same.
GParamSpec* text(const char* name, const char* key, const char* value)
{
    return g_param_spec_string(name, key, name, value, property_flags);
}

GParamSpec* truth(const char* name, const char* key, gboolean value)
{
    return g_param_spec_boolean(name, key, name, value, property_flags);
}

// The minimum also guards what the file holds: a window width has the minimum 1, so validation in
// read_setting would have to clamp a stored 0, and the text is dropped instead.
GParamSpec* number(const char* name, const char* key, gint minimum, gint value)
{
    return g_param_spec_int(name, key, name, minimum, G_MAXINT, value, property_flags);
}

GParamSpec* count(const char* name, const char* key, guint value)
{
    return g_param_spec_uint(name, key, name, 0, G_MAXUINT, value, property_flags);
}

GParamSpec* choice(const char* name, const char* key, GType type, gint value)
{
    return g_param_spec_enum(name, key, name, type, value, property_flags);
}

} // namespace

struct KorvelPreferences {
    GObject parent;

    struct State {
        Ref<KorvelVfsMonitor> monitor;
        // The user's copy of the file. Its folder is watched, so that the watch holds when another program
        // replaces the file.
        Ref<KorvelVfsPath> file;
        // Null while nothing is watched, which lets watch and unwatch be called repeatedly without
        // adding or removing twice.
        KorvelVfsMonitorHandle* watch = nullptr;
        // By property id, counted from 1. Each is unset until the property is first used.
        std::array<Value, n_properties + 1> values;
        // The callbacks of both idle sources hold a plain pointer to the object, so neither may
        // stay pending after dispose.
        Source load_idle;
        Source store_idle;
    } state;
};

struct KorvelPreferencesClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelPreferences, korvel_preferences, G_TYPE_OBJECT)

// By property id; the first is none.
static std::array<GParamSpec*, n_properties + 1> properties;

// Changes made before the idle callback runs share one write, since the store takes the values as
// they are by then. Setting width and height one after the other writes the file once.
static void schedule_store(KorvelPreferences* preferences)
{
    auto& state = preferences->state;
    if (!state.store_idle.pending())
        state.store_idle =
            Source::idle_once([preferences] { korvel_preferences_store(preferences); }, deferred_priority);
}

// The property's value: its default until it is first set.
static GValue* slot(KorvelPreferences* preferences, guint id)
{
    // The pointer leads into the object's own array and stays valid as long as the object does.
    GValue* value = preferences->state.values[id].get();
    if (!G_IS_VALUE(value)) {
        g_value_init(value, properties[id]->value_type);
        g_param_value_set_default(properties[id], value);
    }
    return value;
}

// False when the property has that value already.
static bool assign(KorvelPreferences* preferences, guint id, const GValue* value)
{
    // Compares by the property's own rules, strings by content, so that reading an unchanged file
    // announces nothing and setting an equal value schedules no store.
    GValue* current = slot(preferences, id);
    if (g_param_values_cmp(properties[id], value, current) == 0)
        return false;
    g_value_copy(value, current);
    return true;
}

static void get_setting(GObject* object, guint id, GValue* value, GParamSpec*)
{
    g_value_copy(slot(KORVEL_PREFERENCES(object), id), value);
}

static void set_setting(GObject* object, guint id, const GValue* value, GParamSpec*)
{
    // GObject sends the notification itself for a set that comes through here; load bypasses this
    // path and has to notify by hand.
    KorvelPreferences* preferences = KORVEL_PREFERENCES(object);
    if (assign(preferences, id, value))
        schedule_store(preferences);
}

static void on_folder_changed(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent event,
                              KorvelVfsPath*, KorvelVfsPath* event_path, gpointer user_data)
{
    auto* preferences = static_cast<KorvelPreferences*>(user_data);
    auto& state = preferences->state;
    // The whole folder is watched, so events of other files arrive here too. A deletion leaves
    // nothing to read, and the settings in memory stay as they are.
    if (event == KORVEL_VFS_MONITOR_EVENT_DELETED || !korvel_vfs_path_equal(event_path, state.file.get()))
        return;
    // A pending store wins over the change on disk, because it will write all our values to the
    // file anyway; a pending load will read the newest content as it is.
    if (!state.load_idle.pending() && !state.store_idle.pending())
        state.load_idle =
            Source::idle_once([preferences] { korvel_preferences_load(preferences); }, deferred_priority);
}

static void watch(KorvelPreferences* preferences)
{
    auto& state = preferences->state;
    if (state.monitor && state.file && !state.watch) {
        state.watch = korvel_vfs_monitor_add_directory(state.monitor.get(),
                                                       korvel_vfs_path_get_parent(state.file.get()),
                                                       on_folder_changed, preferences);
    }
}

static void unwatch(KorvelPreferences* preferences)
{
    auto& state = preferences->state;
    if (state.watch)
        korvel_vfs_monitor_remove(state.monitor.get(), std::exchange(state.watch, nullptr));
}

static void korvel_preferences_constructed(GObject* object)
{
    G_OBJECT_CLASS(parent_class<KorvelPreferences>)->constructed(object);

    KorvelPreferences* preferences = KORVEL_PREFERENCES(object);
    auto& state = preferences->state;
    state.monitor = korvel_vfs_monitor_get_default();
    if (const auto filename = yolm_resource_save_location(YOLM_RESOURCE_CONFIG, settings_resource, true))
        state.file = korvel_vfs_path_new(filename->c_str(), nullptr);
    // Watching first, so that a change made while we read is not missed.
    watch(preferences);
    korvel_preferences_load(preferences);
}

static void korvel_preferences_dispose(GObject* object)
{
    KorvelPreferences* preferences = KORVEL_PREFERENCES(object);
    auto& state = preferences->state;
    // The store has to come before unwatch, because it ends by watching again: the other way
    // round, a watch would remain whose callback points to the dead object.
    if (state.store_idle.pending())
        korvel_preferences_store(preferences);
    state.load_idle.cancel();
    unwatch(preferences);
    state.monitor.reset();
    G_OBJECT_CLASS(parent_class<KorvelPreferences>)->dispose(object);
}

static void korvel_preferences_class_init(KorvelPreferencesClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->constructed = korvel_preferences_constructed;
    object_class->dispose = korvel_preferences_dispose;
    object_class->get_property = get_setting;
    object_class->set_property = set_setting;

    const GType zoom = KORVEL_TYPE_ZOOM_LEVEL;
    const GType icon_size = KORVEL_TYPE_ICON_SIZE;
    // An entry's position is its property id and its index in the value table. The null in front
    // fills id 0, which g_object_class_install_properties expects to be empty.
    properties = {
        nullptr,
        text("default-view", "DefaultView", "void"),
        choice("last-compact-view-zoom-level", "LastCompactViewZoomLevel", zoom, KORVEL_ZOOM_LEVEL_SMALLEST),
        text("last-details-view-column-order", "LastDetailsViewColumnOrder",
             "KORVEL_COLUMN_NAME,KORVEL_COLUMN_SIZE,KORVEL_COLUMN_TYPE,KORVEL_COLUMN_DATE_MODIFIED"),
        text("last-details-view-column-widths", "LastDetailsViewColumnWidths", ""),
        truth("last-details-view-fixed-columns", "LastDetailsViewFixedColumns", FALSE),
        text("last-details-view-visible-columns", "LastDetailsViewVisibleColumns",
             "KORVEL_COLUMN_DATE_MODIFIED,KORVEL_COLUMN_NAME,KORVEL_COLUMN_SIZE,KORVEL_COLUMN_TYPE"),
        choice("last-details-view-zoom-level", "LastDetailsViewZoomLevel", zoom, KORVEL_ZOOM_LEVEL_SMALLER),
        choice("last-icon-view-zoom-level", "LastIconViewZoomLevel", zoom, KORVEL_ZOOM_LEVEL_NORMAL),
        text("last-location-bar", "LastLocationBar", "KorvelLocationButtons"),
        number("last-separator-position", "LastSeparatorPosition", 0, 170),
        truth("last-show-hidden", "LastShowHidden", FALSE),
        text("last-side-pane", "LastSidePane", "KorvelShortcutsPane"),
        choice("last-sort-column", "LastSortColumn", KORVEL_TYPE_COLUMN, KORVEL_COLUMN_NAME),
        choice("last-sort-order", "LastSortOrder", GTK_TYPE_SORT_TYPE, GTK_SORT_ASCENDING),
        truth("last-statusbar-visible", "LastStatusbarVisible", TRUE),
        text("last-view", "LastView", "KorvelIconView"),
        number("last-window-height", "LastWindowHeight", 1, 480),
        number("last-window-width", "LastWindowWidth", 1, 640),
        truth("misc-volume-management", "MiscVolumeManagement", TRUE),
        truth("misc-case-sensitive", "MiscCaseSensitive", FALSE),
        choice("misc-date-style", "MiscDateStyle", KORVEL_TYPE_DATE_STYLE, KORVEL_DATE_STYLE_SIMPLE),
        truth("misc-folders-first", "MiscFoldersFirst", TRUE),
        truth("misc-horizontal-wheel-navigates", "MiscHorizontalWheelNavigates", FALSE),
        choice("misc-recursive-permissions", "MiscRecursivePermissions", KORVEL_TYPE_RECURSIVE_PERMISSIONS,
               KORVEL_RECURSIVE_PERMISSIONS_ASK),
        truth("misc-remember-geometry", "MiscRememberGeometry", TRUE),
        truth("misc-show-about-templates", "MiscShowAboutTemplates", TRUE),
        truth("misc-show-thumbnails", "MiscShowThumbnails", TRUE),
        truth("misc-single-click", "MiscSingleClick", FALSE),
        count("misc-single-click-timeout", "MiscSingleClickTimeout", 500),
        truth("misc-text-beside-icons", "MiscTextBesideIcons", FALSE),
        truth("shortcuts-icon-emblems", "ShortcutsIconEmblems", TRUE),
        choice("shortcuts-icon-size", "ShortcutsIconSize", icon_size, KORVEL_ICON_SIZE_SMALLER),
        truth("tree-icon-emblems", "TreeIconEmblems", TRUE),
        choice("tree-icon-size", "TreeIconSize", icon_size, KORVEL_ICON_SIZE_SMALLEST),
        truth("always-new-window", "AlwaysNewWindow", FALSE),
        truth("in-new-process", "InNewProcess", FALSE),
        truth("show-toolbar", "ShowToolbar", FALSE),
        truth("rox-backspace", "RoxBackspace", FALSE),
        truth("mouseup-menu", "MouseUpMenu", FALSE),
        truth("sane-wheel-zoom", "SaneWheelZoom", FALSE),
        truth("show-buttons-location-bar", "ShowButtonsLocationBar", FALSE),
        truth("show-entry-location-bar", "ShowEntryLocationBar", TRUE),
        choice("last-thumbnails-view-zoom-level", "LastThumbnailsViewZoomLevel", zoom,
               KORVEL_ZOOM_LEVEL_WAV2),
    };
    g_object_class_install_properties(object_class, properties.size(), properties.data());
}

static void korvel_preferences_init(KorvelPreferences*) {}

Ref<KorvelPreferences> korvel_preferences_get()
{
    static WeakRef<KorvelPreferences> instance;
    return shared_instance(
        instance, [] { return adopt(KORVEL_PREFERENCES(g_object_new(KORVEL_TYPE_PREFERENCES, nullptr))); });
}

bool korvel_preferences_get_boolean(const char* name)
{
    g_return_val_if_fail(name != NULL, false);
    // The temporary reference lives until the end of the statement. When nobody else holds the
    // object, a call makes it, reads the file and destroys it again, so code that asks often gains
    // by holding a reference.
    return get_property<bool>(korvel_preferences_get().get(), name);
}

void korvel_preferences_set_boolean(const char* name, bool value)
{
    g_return_if_fail(name != NULL);
    g_object_set(korvel_preferences_get().get(), name, gboolean(value), nullptr);
}

// The setting that `text` gives, or none when it does not fit the property.
static std::optional<Value> read_setting(GParamSpec* spec, const char* text)
{
    // GLib itself registers no transformation from strings to booleans, numbers or enumerations,
    // so these have to be registered before the first load; a type without one ends in the warning
    // and its setting keeps its value.
    if (!g_value_type_transformable(G_TYPE_STRING, spec->value_type)) {
        g_warning("Failed to load property \"%s\"", spec->name);
        return std::nullopt;
    }
    Value source(G_TYPE_STRING);
    g_value_set_string(source.get(), text);
    Value value(spec->value_type);
    // A number out of the property's range, as from a file edited by hand, is no setting either.
    if (!g_value_transform(source.get(), value.get()) || g_param_value_validate(spec, value.get()))
        return std::nullopt;
    return value;
}

void korvel_preferences_load(KorvelPreferences* preferences)
{
    g_return_if_fail(KORVEL_IS_PREFERENCES(preferences));
    RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, settings_resource, true);
    if (!rc) {
        g_warning("Failed to load korvel preferences.");
        return;
    }

    // Holds the notifications back until all keys are read, so that a listener to the window width
    // finds the matching height already in place.
    g_object_freeze_notify(G_OBJECT(preferences));
    yolm_rc_set_group(rc.get(), settings_group);
    for (guint id = 1; id <= n_properties; ++id) {
        GParamSpec* spec = properties[id];
        // The null fallback tells a missing key from an empty one: the first is skipped, while an
        // empty text is a valid value for a string such as the column widths.
        const char* text = yolm_rc_read_entry_untranslated(rc.get(), g_param_spec_get_nick(spec), nullptr);
        if (!text)
            continue;
        // Set past the property interface, so that what was read is not written back.
        const std::optional<Value> value = read_setting(spec, text);
        if (value && assign(preferences, id, value->get()))
            g_object_notify_by_pspec(G_OBJECT(preferences), spec);
    }
    // Closed before the thaw, which runs the listeners: one that calls korvel_preferences_store
    // would otherwise open the file a second time.
    rc.reset();
    g_object_thaw_notify(G_OBJECT(preferences));
}

// Strings as they are, truth values as "TRUE" or "FALSE", numbers in decimal, enumerations by value name.
static std::optional<std::string> as_text(const GValue* value)
{
    // A null string is written as an empty one, so it reads back as empty rather than as null.
    if (G_VALUE_HOLDS_STRING(value))
        return optional_string(g_value_get_string(value)).value_or("");
    Value text(G_TYPE_STRING);
    if (!g_value_type_transformable(G_VALUE_TYPE(value), G_TYPE_STRING) ||
        !g_value_transform(value, text.get()))
        return std::nullopt;
    return optional_string(g_value_get_string(text.get()));
}

void korvel_preferences_store(KorvelPreferences* preferences)
{
    g_return_if_fail(KORVEL_IS_PREFERENCES(preferences));
    // This write covers whatever the scheduled one was to save. If the file cannot be opened, the
    // values stay in memory and the next change schedules another try.
    preferences->state.store_idle.cancel();
    RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, settings_resource, false);
    if (!rc) {
        g_warning("Failed to store korvel preferences.");
        return;
    }

    // Our own write is no news to us.
    unwatch(preferences);
    yolm_rc_set_group(rc.get(), settings_group);
    // Settings that were never touched are written with their defaults, which slot fills in; a
    // value without a text form is skipped.
    for (guint id = 1; id <= n_properties; ++id) {
        if (const std::optional<std::string> text = as_text(slot(preferences, id)))
            yolm_rc_write_entry(rc.get(), g_param_spec_get_nick(properties[id]), text->c_str());
    }
    // Closed before the watch returns, so that whatever closing still writes is not taken for
    // another program's change.
    rc.reset();
    watch(preferences);
}
