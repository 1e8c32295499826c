/*
 * Puts a path entry and a drop-down button side by side, with the path entry's text following the
 * folder held as the current directory. Enter on a typed folder and a choice from the menu both
 * end in korvel_navigator_change_directory, and Escape writes the held directory back over
 * whatever was typed. A typed file that is no folder is launched instead, after which the folder's
 * path returns. Menus, dialogs and mounting may run a nested main loop, so a reference to the
 * entry is kept across them.
 */
#include "app/window/location/location_entry.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/model/shortcuts_model.h"
#include "app/core/operations/file_launch.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "app/window/component_parts.h"
#include "app/window/file_icon.h"
#include "app/window/location/path_entry.h"
#include "app/window/place_actions.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "extensions/file_info.h"
#include "widgets/binding.h"

#include <gdk/gdkkeysyms.h>

#include <span>

struct KorvelLocationEntry {
    GtkHBox parent;

    struct State {
        // May be none: reset then empties the text, and a launched file's path stays in the entry.
        Ref<KorvelFile> current_directory;
        KorvelPathEntry* path_entry = nullptr;
        GtkWidget* button = nullptr;
        // Kept so that set_button_active can block them while it changes the button's state.
        std::vector<Connection> button_handlers;
    } state;
};

static void location_bar_init(KorvelLocationBarInterface* iface);

DEFINE_TYPE(KorvelLocationEntry, korvel_location_entry, GTK_TYPE_HBOX,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR,
                                                 korvel_navigator_init_held<KorvelLocationEntry>),
            // The entry keeps neither a selection nor a UI manager.
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, korvel_component_init_empty),
            implements<KorvelLocationBarInterface>(KORVEL_TYPE_LOCATION_BAR, location_bar_init))

namespace {

enum Signal { RESET, N_SIGNALS };

guint signals[N_SIGNALS];

constexpr int border = 4;
// The names under which shortcut_item leaves a row's objects on its menu item for
// shortcut_activated to read.
constexpr const char* volume_key = "korvel-vfs-volume";
constexpr const char* file_key = "korvel-file";

// A row of the shortcuts as the drop-down menu shows it: a place, a volume, or neither for a separator.
struct Shortcut {
    Ref<KorvelFile> file;
    Ref<KorvelVfsVolume> volume;
};

} // namespace

// ---- The interfaces

static gboolean accept_focus(KorvelLocationBar* bar, const char* initial_text)
{
    GtkWidget* path_entry = GTK_WIDGET(KORVEL_LOCATION_ENTRY(bar)->state.path_entry);
    gtk_widget_grab_focus(path_entry);
    if (initial_text) {
        gtk_entry_set_text(GTK_ENTRY(path_entry), initial_text);
        // With the cursor at the end, further typing continues the initial text, such as a "/"
        // passed in to start a path.
        gtk_editable_set_position(GTK_EDITABLE(path_entry), -1);
    } else {
        // With everything selected, the first key typed replaces the old path.
        gtk_editable_select_region(GTK_EDITABLE(path_entry), 0, -1);
    }
    return TRUE;
}

static void location_bar_init(KorvelLocationBarInterface* iface)
{
    iface->accept_focus = accept_focus;
}

// ---- The path entry

static gboolean reset(KorvelLocationEntry* entry)
{
    // Reads the held directory rather than the path entry's file, which follows the typed text and
    // may by now be something else or none. TRUE marks the Escape key as handled, so it goes no
    // further.
    KorvelPathEntry* path_entry = entry->state.path_entry;
    korvel_path_entry_set_current_file(path_entry, entry->state.current_directory.get());
    gtk_editable_select_region(GTK_EDITABLE(path_entry), 0, -1);
    return TRUE;
}

// Runs after the path entry's own activation, which accepts a completion still shown selected. If
// "/ho" was typed and completed to "/home/", the file read here is therefore /home, not whatever
// "/ho" names.
static void activated(KorvelLocationEntry* entry)
{
    KorvelPathEntry* path_entry = entry->state.path_entry;
    // Going there rewrites the text, and with it the path entry's current file.
    const Ref<KorvelFile> file = retain(korvel_path_entry_get_current_file(path_entry));
    if (!file)
        return;
    if (korvel_file_is_directory(file.get())) {
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(entry), file.get());
        gtk_widget_grab_focus(GTK_WIDGET(path_entry));
        gtk_editable_set_position(GTK_EDITABLE(path_entry), -1);
        return;
    }
    // The error dialog runs a loop of its own, in which the entry may go.
    const Ref<KorvelLocationEntry> alive = retain(entry);
    if (Error error; !korvel_file_launch(file.get(), path_entry, error.out()))
        korvel_dialogs_show_error(path_entry, error.get(), _("Failed to launch \"%s\""),
                                  korvel_file_get_display_name(file.get()));
    if (entry->state.current_directory)
        korvel_path_entry_set_current_file(path_entry, entry->state.current_directory.get());
}

static void popup_folder_menu(KorvelLocationEntry* entry)
{
    korvel_navigator_popup_folder_menu(KORVEL_NAVIGATOR(entry));
}

// ---- The drop-down menu

// The folder at which the volume is mounted; a failure to look it up is shown.
static Ref<KorvelFile> mount_point_of(KorvelLocationEntry* entry, KorvelVfsVolume* volume)
{
    Error error;
    // A volume without a mount point gives no file either, and takes the same way through the
    // dialog as a failed lookup.
    KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(volume);
    Ref<KorvelFile> file = mount_point ? korvel_file_get_for_path(mount_point, error.out()) : nullptr;
    if (!file)
        korvel_dialogs_show_error(entry, error.get(), _("Failed to determine the mount point for %s"),
                                  korvel_vfs_volume_get_name(volume));
    return file;
}

static void shortcut_activated(KorvelLocationEntry* entry, GtkMenuItem* item)
{
    auto* volume = static_cast<KorvelVfsVolume*>(g_object_get_data(G_OBJECT(item), volume_key));
    // Retained because the menu item, whose data holds the object, may be destroyed before the
    // navigator is done with it.
    Ref<KorvelFile> file = retain(static_cast<KorvelFile*>(g_object_get_data(G_OBJECT(item), file_key)));
    // A volume decides over a file on the same item: the folder to open is known once the volume
    // is mounted, so file is replaced by the mount point.
    if (volume) {
        // The dialogs run loops of their own, in which the entry may go.
        const Ref<KorvelLocationEntry> alive = retain(entry);
        if (!korvel_place_mount(GTK_WIDGET(entry), volume))
            return;
        file = mount_point_of(entry, volume);
    }
    if (file && korvel_file_is_directory(file.get()))
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(entry), file.get());
}

static int menu_icon_size()
{
    int width = 16;
    int height = 16;
    gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &width, &height);
    return height;
}

static GtkWidget* shortcut_item(const Shortcut& shortcut, GdkScreen* screen, int icon_size)
{
    if (!shortcut.volume && !shortcut.file)
        return gtk_separator_menu_item_new();
    GtkWidget* item = nullptr;
    if (shortcut.volume) {
        item = gtk_image_menu_item_new_with_label(korvel_vfs_volume_get_name(shortcut.volume.get()));
        GtkIconTheme* theme = gtk_icon_theme_get_for_screen(screen);
        const char* name = korvel_vfs_volume_lookup_icon_name(shortcut.volume.get(), theme);
        const Ref<KorvelIconFactory> factory = korvel_icon_factory_get_for_icon_theme(theme);
        if (const Ref<GdkPixbuf> icon = korvel_icon_factory_load_icon(factory.get(), name, icon_size,
                                                                      KORVEL_FILE_ICON_STATE_DEFAULT, false))
            gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(icon.get()));
    } else {
        item = korvel_file_menu_item_new(shortcut.file.get(), screen, icon_size);
    }
    for (const auto& [key, object] : {std::pair<const char*, gpointer>{volume_key, shortcut.volume.get()},
                                      std::pair<const char*, gpointer>{file_key, shortcut.file.get()}}) {
        // The item takes a reference of its own and drops it when it is destroyed, so it does not
        // depend on the rows it was built from.
        if (object)
            g_object_set_data_full(G_OBJECT(item), key, g_object_ref(object), g_object_unref);
    }
    return item;
}

// Below the entry, or above it where the monitor ends first.
static void position_menu(GtkMenu* menu, int* x, int* y, gboolean* push_in, gpointer data)
{
    GtkWidget* entry = GTK_WIDGET(data);
    const GtkAllocation allocation = [entry] {
        GtkAllocation result;
        gtk_widget_get_allocation(entry, &result);
        return result;
    }();
    GtkRequisition entry_request;
    GtkRequisition menu_request;
    gtk_widget_size_request(entry, &entry_request);
    gtk_widget_size_request(GTK_WIDGET(menu), &menu_request);

    // The box has no window of its own, so its allocation counts from the window it is drawn in,
    // whose origin is on the screen. With an origin at y 100, an allocation at y 30 and a height
    // of 34, the menu starts at 100 + 30 + 34 - 4 = 160, level with the inner edge of the border.
    gdk_window_get_origin(gtk_widget_get_window(entry), x, y);
    *x += allocation.x + border;
    *y += allocation.y + entry_request.height - border;

    GdkScreen* screen = gtk_widget_get_screen(entry);
    GdkRectangle monitor;
    gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, *x, *y), &monitor);
    if (*y + menu_request.height > monitor.y + monitor.height)
        *y -= menu_request.height - entry_request.height;
    *push_in = TRUE;
}

static void set_button_active(KorvelLocationEntry* entry, bool active)
{
    // Changing the state of a toggle button emits "clicked" just as the user's click does, which
    // would open the menu again. The blocks last until the function returns, past the change
    // below.
    std::vector<std::unique_ptr<SignalBlock>> blocks;
    for (const Connection& handler : entry->state.button_handlers)
        blocks.push_back(std::make_unique<SignalBlock>(handler));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(entry->state.button), active);
}

static void run_menu(KorvelLocationEntry* entry, std::span<const Shortcut> shortcuts)
{
    GtkWidget* widget = GTK_WIDGET(entry);
    // The menu runs a main loop in which the entry may be destroyed, and the button is set once
    // more afterwards.
    const Ref<KorvelLocationEntry> alive = retain(entry);
    GdkScreen* screen = gtk_widget_get_screen(widget);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_screen(GTK_MENU(menu), screen);
    const int icon_size = menu_icon_size();
    for (const Shortcut& shortcut : shortcuts) {
        GtkWidget* item = shortcut_item(shortcut, screen, icon_size);
        if (shortcut.file || shortcut.volume)
            connect_object(item, "activate", shortcut_activated, entry);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        // Shown before the menu is measured below: hidden items do not count towards its size.
        gtk_widget_show(item);
    }

    GtkRequisition request;
    gtk_widget_size_request(menu, &request);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    // A menu narrower than the entry is widened to lie between its borders: for an entry 300 wide,
    // to 300 - 2 * 4 = 292. A wider menu keeps its width.
    if (request.width < allocation.width - 2 * border)
        gtk_widget_set_size_request(menu, allocation.width - 2 * border, -1);

    gtk_menu_shell_select_first(GTK_MENU_SHELL(menu), FALSE);
    set_button_active(entry, true);
    korvel_gtk_menu_run(GTK_MENU(menu), widget, position_menu, widget, 1, gtk_get_current_event_time());
    set_button_active(entry, false);
}

// The rows of the shared shortcuts model.
static void open_menu(KorvelLocationEntry* entry)
{
    const Ref<KorvelShortcutsModel> shortcuts = korvel_shortcuts_model_get_default();
    GtkTreeModel* model = GTK_TREE_MODEL(shortcuts.get());
    std::vector<Shortcut> rows;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        KorvelFile* file = nullptr;
        KorvelVfsVolume* volume = nullptr;
        gtk_tree_model_get(model, &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, &file,
                           KORVEL_SHORTCUTS_MODEL_COLUMN_VOLUME, &volume, -1);
        // The model hands out a new reference with each object, which adopt takes over without
        // adding another. The rows are copied before the menu opens, so the shared model may
        // change while it is shown.
        rows.push_back({adopt(file), adopt(volume)});
    }
    run_menu(entry, rows);
}

// ---- The class

static void dispose(GObject* object)
{
    KORVEL_LOCATION_ENTRY(object)->state.button_handlers.clear();
    G_OBJECT_CLASS(parent_class<KorvelLocationEntry>)->dispose(object);
}

static void korvel_location_entry_class_init(KorvelLocationEntryClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    klass->reset = reset;
    install_properties<KorvelLocationEntry>(klass, {
                                                       korvel_navigator_directory_property(),
                                                       korvel_component_selection_property(),
                                                       korvel_component_ui_manager_property(),
                                                   });
    // A connected handler runs before the class's reset, and the first one to return TRUE ends the
    // emission, so it can take Escape over. G_SIGNAL_ACTION is what lets a key binding emit the
    // signal.
    signals[RESET] = add_signal(klass, "reset", {},
                                {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                                 .class_offset = G_STRUCT_OFFSET(KorvelLocationEntryClass, reset),
                                 .returns = G_TYPE_BOOLEAN,
                                 .accumulator = g_signal_accumulator_true_handled});
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), GDK_Escape, GdkModifierType(0), "reset", 0);
}

static void korvel_location_entry_init(KorvelLocationEntry* entry)
{
    KorvelLocationEntry::State& state = entry->state;
    gtk_box_set_spacing(GTK_BOX(entry), 0);
    gtk_container_set_border_width(GTK_CONTAINER(entry), border);

    GtkWidget* path_entry = korvel_path_entry_new();
    state.path_entry = KORVEL_PATH_ENTRY(path_entry);
    vek_binding_new(entry, "current-directory", path_entry, "current-file");
    connect_object(path_entry, "activate", activated, entry, G_CONNECT_AFTER);
    connect_object(path_entry, "popup-folder-menu", popup_folder_menu, entry, G_CONNECT_AFTER);
    gtk_box_pack_start(GTK_BOX(entry), path_entry, TRUE, TRUE, 0);
    gtk_widget_show(path_entry);

    state.button = gtk_toggle_button_new();
    GtkWidget* arrow = gtk_arrow_new(GTK_ARROW_DOWN, GTK_SHADOW_NONE);
    gtk_container_add(GTK_CONTAINER(state.button), arrow);
    gtk_widget_show(arrow);
    // The mouse opens the menu as soon as the button goes down, with "pressed"; activation from
    // the keyboard comes as "clicked".
    for (const char* signal : {"clicked", "pressed"})
        state.button_handlers.push_back(connect_signal(state.button, signal, open_menu, entry));
    gtk_box_pack_start(GTK_BOX(entry), state.button, FALSE, FALSE, 0);
    gtk_widget_show(state.button);

    // Gives both children one height. The widgets hold the group, so this reference may go when
    // the function ends.
    const Ref<GtkSizeGroup> size_group = adopt(gtk_size_group_new(GTK_SIZE_GROUP_VERTICAL));
    gtk_size_group_add_widget(size_group.get(), path_entry);
    gtk_size_group_add_widget(size_group.get(), state.button);
}

GtkWidget* korvel_location_entry_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_LOCATION_ENTRY, nullptr));
}
