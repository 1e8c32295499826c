// The window's actions: the tables of plain, toggle and radio actions, their handlers, and the keys that
// emit the window's key-binding signals.
#include "app/core/operations/application.h"
#include "app/core/prompts/about_dialog.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/help.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/window/trash_action.h"
#include "app/window/window_private.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"

#include <gdk/gdkkeysyms.h>

namespace {

using Handler = void (*)(GtkAction*, KorvelWindow*);

// ---- Handlers of the plain actions

gboolean emit(KorvelWindow* window, const char* signal)
{
    // The signal returns a boolean, so the emission needs a place to store it. It starts as FALSE
    // so that the result is defined whatever the handlers do. The handlers below ignore the
    // result; it matters only where a key binding emits the signal.
    gboolean handled = FALSE;
    g_signal_emit_by_name(window, signal, &handled);
    return handled;
}

// Opens the shown folder again on the same screen and, when that yields a window here, scrolls it
// to the first file visible in this one. The action stays insensitive until a first folder is
// accepted.
void open_new_window(GtkAction*, KorvelWindow* window)
{
    const Ref<KorvelApplication> application = korvel_application_get();
    // A null result means there is no window to scroll, and the test of `opened` below then skips
    // the rest.
    GtkWidget* opened = korvel_application_open_window_or_process(
        application.get(), window->state.current_directory.get(), gtk_widget_get_screen(GTK_WIDGET(window)));
    // The range query fills both ends, but only the first file is used. It is passed on with
    // alignment 0, 0 and without selecting it, so the new window starts at the same place in the
    // folder.
    Ref<KorvelFile> first;
    Ref<KorvelFile> last;
    KorvelView* view = korvel_window_view(window);
    if (opened && view && korvel_view_get_visible_range(view, &first, &last))
        korvel_window_scroll_to_file(KORVEL_WINDOW(opened), first.get(), false, true, 0, 0);
}

// The temporary reference to the application lives until the end of the full expression, so it
// covers the whole call.
void empty_trash(GtkAction*, KorvelWindow* window)
{
    korvel_application_empty_trash(korvel_application_get().get(), window);
}

// The window parameter is unnamed because the action concerns every window that the application
// lists. The one whose menu was used can be among those destroyed, so nothing may touch it after
// the loop.
void close_all_windows(GtkAction*, KorvelWindow*)
{
    const Ref<KorvelApplication> application = korvel_application_get();
    for (GtkWindow* window : korvel_application_get_windows(application.get()))
        gtk_widget_destroy(GTK_WIDGET(window));
}

// Destroying is what ends a window's life here, since the toolkit holds a toplevel until then.
// Dropping a reference would not close it.
void close_window(GtkAction*, KorvelWindow* window)
{
    gtk_widget_destroy(GTK_WIDGET(window));
}

// The handler does not wait for the dialog: it shows it, hands it to the application and returns.
// The window is passed as the dialog's parent.
void show_preferences(GtkAction*, KorvelWindow* window)
{
    GtkWidget* dialog = korvel_preferences_dialog_new(GTK_WINDOW(window));
    gtk_widget_show(dialog);
    korvel_application_take_window(korvel_application_get().get(), GTK_WINDOW(dialog));
}

// The menu item and <control>R arrive here, while F5 emits the same signal through the binding
// set. Both therefore end in one class handler, and a change to reloading belongs there.
void reload(GtkAction*, KorvelWindow* window)
{
    emit(window, "reload");
}

// <control>plus comes through this action; the keypad's plus key has its own binding to the same
// signal.
void zoom_in(GtkAction*, KorvelWindow* window)
{
    emit(window, "zoom-in");
}

void zoom_out(GtkAction*, KorvelWindow* window)
{
    emit(window, "zoom-out");
}

// Reached by <control>equal. The bindings at the end of the file add the keypad's 0 key for the
// same signal.
void zoom_reset(GtkAction*, KorvelWindow* window)
{
    emit(window, "zoom-reset");
}

// Goes through "go-up", whose class handler opens the parent with korvel_window_open_file(). The
// preference for new windows therefore applies, unlike in open_parent_in_same_window().
void open_parent(GtkAction*, KorvelWindow* window)
{
    emit(window, "go-up");
}

// The parent of the shown folder, or none after telling the user why.
Ref<KorvelFile> parent_folder(KorvelWindow* window)
{
    Error error;
    // There are three outcomes. Without a shown folder the result is null and no dialog appears;
    // with a parent it is returned as an owned reference; a folder whose parent cannot be had
    // gives null after the error dialog. Callers need only test for null and must not report the
    // failure again.
    KorvelFile* directory = window->state.current_directory.get();
    Ref<KorvelFile> parent = directory ? korvel_file_get_parent(directory, error.out()) : nullptr;
    if (!parent && directory)
        korvel_dialogs_show_error(window, error.get(), _("Failed to open parent folder"));
    return parent;
}

// Sets the directory directly instead of using the launcher, so the "always-new-window" preference
// has no say here. A null parent leaves the window as it is.
void open_parent_in_same_window(GtkAction*, KorvelWindow* window)
{
    if (const Ref<KorvelFile> parent = parent_folder(window))
        korvel_window_set_current_directory(window, parent.get());
}

// Null means that no text was typed yet to start the location with.
void open_location(GtkAction*, KorvelWindow* window)
{
    korvel_window_open_location(window, nullptr);
}

void show_contents(GtkAction*, KorvelWindow* window)
{
    korvel_dialogs_show_help(window, nullptr, nullptr);
}

// The description goes in as an argument to "%s" rather than as the format itself, so a percent
// sign in a translation cannot be taken for a conversion.
void show_about(GtkAction*, KorvelWindow* window)
{
    korvel_dialogs_show_about(window, "Bravolen", "%s",
                              _("Bravolen is a fast and easy to use file manager."));
}

// ---- Handlers of the toggle actions

void show_hidden_toggled(GtkAction*, KorvelWindow* window)
{
    // The window's state keeps no copy of this flag, and the property is read-only. The toggle
    // therefore only announces a change, and whoever follows "show-hidden" reads the new value on
    // the notification.
    g_object_notify(G_OBJECT(window), "show-hidden");
}

// Shared by the shortcuts and tree toggles; the action passed on is what tells them apart. GTK
// flips a toggle before it runs this callback, so the receiver sees the new state. It also runs
// when code changes the toggle through korvel_window_set_toggle(), not just on a click.
void side_pane_toggled(GtkAction* action, KorvelWindow* window)
{
    korvel_window_side_pane_toggled(window, GTK_TOGGLE_ACTION(action));
}

// Serves both the pathbar and the URL style toggles. They are separate toggles and not a radio
// group, so GTK itself does not keep them from being active together.
void selector_toggled(GtkAction* action, KorvelWindow* window)
{
    korvel_window_selector_toggled(window, GTK_TOGGLE_ACTION(action));
}

void toolbar_toggled(GtkAction* action, KorvelWindow* window)
{
    korvel_window_toolbar_toggled(window, GTK_TOGGLE_ACTION(action));
}

void statusbar_toggled(GtkAction* action, KorvelWindow* window)
{
    korvel_window_statusbar_toggled(window, GTK_TOGGLE_ACTION(action));
}

// Serves the four "show-..." toggles for icons, names, thumbnails and metadata. The window also
// sets these toggles itself, and `updating_toggles` in the state marks such changes apart from the
// user's.
void view_flag_toggled(GtkAction* action, KorvelWindow* window)
{
    korvel_window_view_flag_toggled(window, GTK_TOGGLE_ACTION(action));
}

// ---- The tables. An accelerator of null is the stock item's; "" is none.

const GtkActionEntry plain_actions[] = {
    {"file-menu", nullptr, N_("_File"), nullptr, nullptr, nullptr},
    {"open-new-window", nullptr, N_("Open New _Window"), "<control>N",
     N_("Open a new Korvel window for the displayed location"), G_CALLBACK(open_new_window)},
    {"sendto-menu", nullptr, N_("_Send To"), nullptr, nullptr, nullptr},
    {"empty-trash", nullptr, N_("_Empty Trash"), nullptr, N_("Delete all files and folders in the Trash"),
     G_CALLBACK(empty_trash)},
    {"close-all-windows", nullptr, N_("Close _All Windows"), "<control><shift>W",
     N_("Close all Korvel windows"), G_CALLBACK(close_all_windows)},
    {"close", GTK_STOCK_CLOSE, N_("_Close"), "", N_("Close this window"), G_CALLBACK(close_window)},
    {"edit-menu", nullptr, N_("_Edit"), nullptr, nullptr, nullptr},
    {"preferences", GTK_STOCK_PREFERENCES, N_("Pr_eferences..."), nullptr, N_("Edit Korvels Preferences"),
     G_CALLBACK(show_preferences)},
    {"view-menu", nullptr, N_("_View"), nullptr, nullptr, nullptr},
    {"reload", GTK_STOCK_REFRESH, N_("_Reload"), "<control>R", N_("Reload the current folder"),
     G_CALLBACK(reload)},
    {"save-folder-settings", GTK_STOCK_SAVE, N_("_Save folder settings"), "",
     N_("Save view mode settings bound to this folder URI"), G_CALLBACK(korvel_window_save_folder_settings)},
    {"save-folder-settings-recursively", GTK_STOCK_SAVE, N_("Save folder settings recursively"), "",
     N_("Save view mode settings bound to this folder URI and all sub-URIs"),
     G_CALLBACK(korvel_window_save_folder_settings_recursively)},
    {"view-location-selector-menu", nullptr, N_("_Location Selector"), nullptr, nullptr, nullptr},
    {"view-side-pane-menu", nullptr, N_("_Side Pane"), nullptr, nullptr, nullptr},
    {"zoom-in", GTK_STOCK_ZOOM_IN, N_("Zoom I_n"), "<control>plus", N_("Show the contents in more detail"),
     G_CALLBACK(zoom_in)},
    {"zoom-out", GTK_STOCK_ZOOM_OUT, N_("Zoom _Out"), "<control>minus",
     N_("Show the contents in less detail"), G_CALLBACK(zoom_out)},
    {"zoom-reset", GTK_STOCK_ZOOM_100, N_("Normal Si_ze"), "<control>equal",
     N_("Show the contents at the normal size"), G_CALLBACK(zoom_reset)},
    {"go-menu", nullptr, N_("_Go"), nullptr, nullptr, nullptr},
    {"open-parent", GTK_STOCK_GO_UP, N_("Open _Parent"), "<alt>Up", N_("Open the parent folder"),
     G_CALLBACK(open_parent)},
    {"open-parent-in-same-window", GTK_STOCK_GO_UP, N_("Open _parent in same window"), nullptr, nullptr,
     G_CALLBACK(open_parent_in_same_window)},
    {"open-home", "korvel-home", N_("_Home"), "<alt>Home", N_("Go to the home folder"),
     G_CALLBACK(korvel_window_open_home)},
    {"open-desktop", "korvel-desktop", N_("Desktop"), nullptr, N_("Go to the desktop folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-documents", "korvel-documents", N_("Documents"), nullptr, N_("Go to the documents folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-downloads", "korvel-downloads", N_("Download"), nullptr, N_("Go to the downloads folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-music", "korvel-music", N_("Music"), nullptr, N_("Go to the music folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-pictures", "korvel-pictures", N_("Pictures"), nullptr, N_("Go to the pictures folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-videos", "korvel-videos", N_("Videos"), nullptr, N_("Go to the videos folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-public", "korvel-public", N_("Public"), nullptr, N_("Go to the public folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-templates", "korvel-templates", N_("T_emplates"), nullptr, N_("Go to the templates folder"),
     G_CALLBACK(korvel_window_open_special_folder)},
    {"open-location", nullptr, N_("_Open Location..."), "<control>L", N_("Specify a location to open"),
     G_CALLBACK(open_location)},
    {"add-bookmark", GTK_STOCK_ADD, N_("A_dd bookmark"), "<control>D",
     N_("Add current directory to bookmarks"), G_CALLBACK(korvel_window_add_bookmark)},
    {"bookmark-context-menu", nullptr, N_("Bookmark Context Menu"), nullptr, nullptr, nullptr},
    {"remove-this-bookmark", GTK_STOCK_REMOVE, N_("_Remove this bookmark"), "",
     N_("Remove the selected bookmark"), nullptr},
    {"rename-this-bookmark", GTK_STOCK_EDIT, N_("Re_name this bookmark"), "",
     N_("Rename the selected bookmark"), nullptr},
    {"help-menu", nullptr, N_("_Help"), nullptr, nullptr, nullptr},
    {"contents", GTK_STOCK_HELP, N_("_Contents"), "F1", N_("Display Korvel user manual"),
     G_CALLBACK(show_contents)},
    {"about", GTK_STOCK_ABOUT, N_("_About"), nullptr, N_("Display information about Korvel"),
     G_CALLBACK(show_about)},
};

// The last field of each entry is the initial state. Icons and names start on, in keeping with the
// rule that a view must not hide both. N_() only marks a text for extraction; the translation
// happens when the entries are added to a group with a translation domain.
const GtkToggleActionEntry toggle_actions[] = {
    {"show-hidden", nullptr, N_("Show _Hidden Files"), "<control>H",
     N_("Toggles the display of hidden files in the current window"), G_CALLBACK(show_hidden_toggled), FALSE},
    {"view-location-selector-pathbar", nullptr, N_("_Pathbar Style"), nullptr,
     N_("Modern approach with buttons that correspond to folders"), G_CALLBACK(selector_toggled), FALSE},
    {"view-location-selector-toolbar", nullptr, N_("_URL Style"), nullptr,
     N_("Traditional approach with location bar and navigation buttons"), G_CALLBACK(selector_toggled),
     FALSE},
    {"view-side-pane-shortcuts", nullptr, N_("_Shortcuts"), "<control>B",
     N_("Toggles the visibility of the shortcuts pane"), G_CALLBACK(side_pane_toggled), FALSE},
    {"view-side-pane-tree", nullptr, N_("_Tree"), "<control>T", N_("Toggles the visibility of the tree pane"),
     G_CALLBACK(side_pane_toggled), FALSE},
    {"view-statusbar", nullptr, N_("St_atusbar"), nullptr,
     N_("Change the visibility of this window's statusbar"), G_CALLBACK(statusbar_toggled), FALSE},
    {"view-toolbar", nullptr, N_("_Toolbar"), nullptr, N_("Show the toolbar in this window"),
     G_CALLBACK(toolbar_toggled), FALSE},
    {"show-icon", nullptr, N_("Show icons"), nullptr, N_("Show icons in view"), G_CALLBACK(view_flag_toggled),
     TRUE},
    {"show-name", nullptr, N_("Show file names"), nullptr, N_("Show file names in view"),
     G_CALLBACK(view_flag_toggled), TRUE},
    {"show-thumbnail", nullptr, N_("Show image thumbnails"), nullptr, N_("Show file thumbnails in view"),
     G_CALLBACK(view_flag_toggled), FALSE},
    {"show-metadata", nullptr, N_("Show image metadata"), nullptr, N_("Show file and image sizes in view"),
     G_CALLBACK(view_flag_toggled), FALSE},
};

// The last field is the radio value and must stay a KorvelWindowViewKind, because it is used as an
// index into the view classes. Radio entries have no callback of their own: a choice is reported
// by the group's "changed" signal, which `view_switch` holds.
const GtkRadioActionEntry view_actions[] = {
    {"view-as-icons", nullptr, N_("View as _Icons"), "<control><alt>i",
     N_("Display folder content in an icon view"), KORVEL_WINDOW_VIEW_ICONS},
    {"view-as-detailed-list", nullptr, N_("View as _Detailed List"), "<control><alt>d",
     N_("Display folder content in a detailed list view"), KORVEL_WINDOW_VIEW_DETAILED_LIST},
    {"view-as-compact-list", nullptr, N_("View as _Compact List"), "<control><alt>l",
     N_("Display folder content in a compact list view"), KORVEL_WINDOW_VIEW_COMPACT_LIST},
    {"view-as-thumbnails", nullptr, N_("View as _Thumbnails"), "<control><alt>t",
     N_("Display folder content with one thumbnail for each file"), KORVEL_WINDOW_VIEW_THUMBNAILS},
};

// The desktop window's actions exist for the menus that other parts merge, but do nothing.
void add_inert_actions(GtkActionGroup* group)
{
    // Walking the same tables as a normal window keeps the action names identical, so merged menus
    // find each one. Neither callbacks nor accelerators are taken over from the entries.
    for (const GtkActionEntry& entry : plain_actions) {
        // gtk_action_new() takes label, tooltip and stock id in another order than the entry
        // stores them. The group takes its own reference, and the adopted one is dropped at the
        // end of each round.
        const Ref<GtkAction> action =
            adopt(gtk_action_new(entry.name, entry.label, entry.tooltip, entry.stock_id));
        gtk_action_group_add_action(group, action.get());
    }
    for (const GtkToggleActionEntry& entry : toggle_actions) {
        const Ref<GtkToggleAction> action =
            adopt(gtk_toggle_action_new(entry.name, entry.label, entry.tooltip, entry.stock_id));
        gtk_action_group_add_action(group, GTK_ACTION(action.get()));
    }
}

} // namespace

// The result is borrowed from the group and is null for a name that was never added. The trash
// action and the "view-as-..." actions are found only after korvel_window_add_view_actions() has
// run.
GtkAction* korvel_window_action(KorvelWindow* window, const char* name)
{
    return gtk_action_group_get_action(window->state.action_group.get(), name);
}

// The name must be that of a toggle action. Setting the state that it already has does nothing, so
// code may repeat the call to bring a toggle in line without running the handler again.
void korvel_window_set_toggle(KorvelWindow* window, const char* name, bool active)
{
    gtk_toggle_action_set_active(GTK_TOGGLE_ACTION(korvel_window_action(window, name)), active);
}

void korvel_window_add_actions(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    state.action_group = adopt(gtk_action_group_new("KorvelWindow"));
    GtkActionGroup* group = state.action_group.get();
    // The domain must be set before the entries are added, because GTK translates their labels and
    // tooltips while adding them.
    gtk_action_group_set_translation_domain(group, GETTEXT_PACKAGE);
    // The desktop window stops here, with actions that can be looked up and activated without
    // effect. The sensitivity set further down is for normal windows alone.
    if (state.desktop) {
        add_inert_actions(group);
        return;
    }
    // The window is the user data of each callback, which is why the handlers take it as their
    // second parameter. It is passed as a plain pointer without a reference.
    gtk_action_group_add_actions(group, plain_actions, G_N_ELEMENTS(plain_actions), window);
    gtk_action_group_add_toggle_actions(group, toggle_actions, G_N_ELEMENTS(toggle_actions), window);
    // A window shows no folder until its first one is accepted, and one that was refused leaves it so.
    for (const char* name : {"open-new-window", "open-parent"})
        gtk_action_set_sensitive(gtk_action_group_get_action(group, name), FALSE);
}

// Needs the group made by korvel_window_add_actions(). The value -1 matches no radio entry, so no
// choice is made here and the first folder's view type can decide it.
void korvel_window_add_view_actions(KorvelWindow* window)
{
    GtkActionGroup* group = window->state.action_group.get();
    // The trash entry is not in the table because it is built by its own constructor. Its handler
    // must therefore be connected by hand, with the same parameters as the table's callbacks.
    const Ref<GtkAction> trash = korvel_trash_action_new();
    g_signal_connect(trash.get(), "activate", G_CALLBACK(korvel_window_open_trash), window);
    gtk_action_group_add_action(group, trash.get());
    // No member is active until the first folder picks the view.
    gtk_action_group_add_radio_actions(group, view_actions, G_N_ELEMENTS(view_actions), -1, nullptr, nullptr);
}

void korvel_window_open_file(KorvelWindow* window, KorvelFile* file)
{
    // The preference is read on each call, so a change applies to the next file without telling
    // the window. With "always-new-window" set, `same_window` is false.
    const bool same_window = !get_property<gboolean>(window->state.preferences.get(), "always-new-window");
    korvel_launcher_open_file(window->state.launcher.get(), file, same_window);
}

// Returns TRUE even when there was no parent to open. The key press then counts as handled and is
// not offered elsewhere, and parent_folder() has already told the user about a failure.
static gboolean go_up(KorvelWindow* window)
{
    if (const Ref<KorvelFile> parent = parent_folder(window))
        korvel_window_open_file(window, parent.get());
    return TRUE;
}

void korvel_window_install_key_bindings(KorvelWindowClass* klass)
{
    // Only this slot is filled here, because its handler is private to this file. The window's
    // other key-binding signals have slots of their own in the class structure.
    klass->go_up = go_up;
    // The keypad's 0 key sends GDK_KP_0 with Num Lock on and GDK_KP_Insert with it off, so
    // "zoom-reset" needs a row for each. Keys that are already accelerators in the action tables
    // are not repeated.
    static constexpr struct {
        guint key;
        GdkModifierType modifiers;
        const char* signal;
    } keys[] = {
        {GDK_F5, GdkModifierType(0), "reload"},       {GDK_F9, GdkModifierType(0), "toggle-sidepane"},
        {GDK_KP_Add, GDK_CONTROL_MASK, "zoom-in"},    {GDK_KP_Subtract, GDK_CONTROL_MASK, "zoom-out"},
        {GDK_KP_0, GDK_CONTROL_MASK, "zoom-reset"},   {GDK_KP_Insert, GDK_CONTROL_MASK, "zoom-reset"},
        {GDK_BackSpace, GdkModifierType(0), "go-up"},
    };
    // The binding set belongs to the class and is shared by all windows, so this runs for the
    // class and not for each window. The final 0 below says that the signals take no arguments; a
    // signal with parameters could not be bound this way.
    GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
    for (const auto& key : keys)
        gtk_binding_entry_add_signal(bindings, key.key, key.modifiers, key.signal, 0);
}
