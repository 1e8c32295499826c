// The shown folder and the view that shows it: going to a folder, choosing and switching the view with
// the scroll position it had, the view flags, the title and icon, and leaving a folder that was deleted.
#include "app/core/prompts/error_dialog.h"
#include "app/views/compact_view.h"
#include "app/views/details_view.h"
#include "app/views/icon_view.h"
#include "app/views/thumbnails_view.h"
#include "app/window/window_private.h"
#include "base/i18n.h"
#include "base/property.h"
#include "widgets/binding.h"
#include "widgets/toolkit.h"

#include <charconv>

namespace {

constexpr int window_icon_size = 48;
// Stands for no view in the saved names. chosen_view treats it in "default-view" as if nothing
// were set.
constexpr const char* void_name = "void";
constexpr guint default_view_flags = KORVEL_VIEW_SHOW_ICON | KORVEL_VIEW_SHOW_NAME;
// Also the upper limit for a saved flag number in initial_view_flags, so a flag added to
// view_flag_toggles has to be considered here too.
constexpr guint thumbnails_view_flags =
    default_view_flags | KORVEL_VIEW_SHOW_METADATA | KORVEL_VIEW_SHOW_THUMBNAILS;

// The radio values index this table.
GType view_types[KORVEL_WINDOW_N_VIEW_KINDS];

// Ties an action to its flag bit. The table is read both ways: from the view's flags to the
// actions and from a toggled action to the flags.
struct ViewFlagToggle {
    const char* action;
    guint bit;
};

constexpr ViewFlagToggle view_flag_toggles[] = {
    {"show-icon", KORVEL_VIEW_SHOW_ICON},
    {"show-name", KORVEL_VIEW_SHOW_NAME},
    {"show-metadata", KORVEL_VIEW_SHOW_METADATA},
    {"show-thumbnail", KORVEL_VIEW_SHOW_THUMBNAILS},
};

} // namespace

// ---- Rules

void korvel_window_register_view_types()
{
    // Filled at run time, because types get their numbers on registration. This must run before a
    // saved view name is looked up, since g_type_from_name only knows registered types and the
    // entries are zero until then.
    view_types[KORVEL_WINDOW_VIEW_ICONS] = KORVEL_TYPE_ICON_VIEW;
    view_types[KORVEL_WINDOW_VIEW_DETAILED_LIST] = KORVEL_TYPE_DETAILS_VIEW;
    view_types[KORVEL_WINDOW_VIEW_COMPACT_LIST] = KORVEL_TYPE_COMPACT_VIEW;
    view_types[KORVEL_WINDOW_VIEW_THUMBNAILS] = KORVEL_TYPE_THUMBNAILS_VIEW;
}

GType korvel_window_view_type(int kind)
{
    // A kind outside the table gives G_TYPE_NONE, which korvel_window_switch_view takes as showing
    // no view.
    return kind >= 0 && kind < KORVEL_WINDOW_N_VIEW_KINDS ? view_types[kind] : G_TYPE_NONE;
}

KorvelWindowViewKind korvel_window_view_kind_for_name(const char* name)
{
    // A missing or unregistered name becomes G_TYPE_INVALID, which is 0 and would equal an entry
    // not yet filled, hence the test in the loop. Every name that matches no view ends in the icon
    // view.
    const GType type = name ? g_type_from_name(name) : G_TYPE_INVALID;
    for (int kind = 0; kind < KORVEL_WINDOW_N_VIEW_KINDS; ++kind)
        if (type != G_TYPE_INVALID && view_types[kind] == type)
            return KorvelWindowViewKind(kind);
    return KORVEL_WINDOW_VIEW_ICONS;
}

std::optional<int> korvel_window_parse_decimal(std::string_view text)
{
    // The whole text must be one number that fits an int. "48" gives 48 and "-1" gives -1, while
    // "48px" stops at the p and is refused, as are "+48", " 48", an empty text and a number too
    // large. Callers check the range themselves.
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return number;
}

std::optional<guint> korvel_window_toggled_view_flags(guint flags, guint bit, bool active)
{
    // Gives the new flags, or nothing when the change would leave a view with neither icon nor
    // name.
    const guint toggled = active ? flags | bit : flags & ~bit;
    const guint icon_or_name = KORVEL_VIEW_SHOW_ICON | KORVEL_VIEW_SHOW_NAME;
    // Only a change to one of these two bits can be refused. With just the name shown, switching
    // the name off is refused, but switching the metadata off still passes.
    if ((bit & icon_or_name) && !(toggled & icon_or_name))
        return std::nullopt;
    return toggled;
}

// ---- The view

KorvelView* korvel_window_view(KorvelWindow* window)
{
    return window->state.view ? KORVEL_VIEW(window->state.view) : nullptr;
}

static Ref<KorvelFile> first_visible_file(KorvelWindow* window)
{
    // Gives null when there is no view or it reports no visible range, so callers must be ready to
    // have no position.
    Ref<KorvelFile> first;
    Ref<KorvelFile> last;
    KorvelView* view = korvel_window_view(window);
    if (view && korvel_view_get_visible_range(view, &first, &last))
        return first;
    return nullptr;
}

static void update_cursor(KorvelWindow* window, GParamSpec*, GtkWidget* view)
{
    // A window that is not realized has no GdkWindow to carry a cursor.
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdk_window)
        return;
    if (korvel_view_get_loading(KORVEL_VIEW(view))) {
        GdkCursor* cursor = gdk_cursor_new_for_display(gtk_widget_get_display(view), GDK_WATCH);
        gdk_window_set_cursor(gdk_window, cursor);
        // The GdkWindow holds its own reference to the cursor, so the one from creation is dropped
        // here.
        gdk_cursor_unref(cursor);
    } else {
        gdk_window_set_cursor(gdk_window, nullptr);
    }
}

static void update_view_flag_toggles(KorvelWindow* window, GParamSpec*, GtkWidget* view)
{
    // Brings the actions in line with the flags of the view, which is the side that decides.
    const guint flags = guint(get_property<int>(view, "view-flags"));
    for (const ViewFlagToggle& toggle : view_flag_toggles) {
        GtkToggleAction* action = GTK_TOGGLE_ACTION(korvel_window_action(window, toggle.action));
        const bool active = flags & toggle.bit;
        if (bool(gtk_toggle_action_get_active(action)) == active)
            continue;
        // Setting an action emits "toggled" at once. The mark makes
        // korvel_window_view_flag_toggled ignore it, so that a half-updated set of actions is not
        // written back to the view.
        window->state.updating_toggles = true;
        gtk_toggle_action_set_active(action, active);
        window->state.updating_toggles = false;
    }
}

void korvel_window_view_flag_toggled(KorvelWindow* window, GtkToggleAction* action)
{
    if (window->state.updating_toggles)
        return;
    guint bit = 0;
    for (const ViewFlagToggle& toggle : view_flag_toggles)
        if (g_str_equal(toggle.action, gtk_action_get_name(GTK_ACTION(action))))
            bit = toggle.bit;
    KorvelView* view = korvel_window_view(window);
    // Without a view the default flags stand in, so the rule about icon and name is applied all
    // the same, but nothing is stored.
    const guint flags = view ? guint(get_property<int>(view, "view-flags")) : default_view_flags;
    const std::optional<guint> toggled =
        korvel_window_toggled_view_flags(flags, bit, gtk_toggle_action_get_active(action));
    // A refused change puts the check mark back. That runs this handler once more with the action
    // active; the bit is then already in the flags, so nothing is set and it ends there.
    if (!toggled)
        gtk_toggle_action_set_active(action, TRUE);
    else if (view && *toggled != flags)
        g_object_set(view, "view-flags", int(*toggled), nullptr);
}

// The flags of a new view: its kind's, or those saved for the folder. A saved text that is not a mask of
// the flags gives the default ones.
static guint initial_view_flags(KorvelWindow* window, GType type)
{
    const guint flags =
        g_type_is_a(type, KORVEL_TYPE_THUMBNAILS_VIEW) ? thumbnails_view_flags : default_view_flags;
    KorvelFile* directory = window->state.current_directory.get();
    const std::optional<std::string> saved =
        directory ? korvel_file_get_metadata(directory, KORVEL_METAFILE_KEY_VIEW_FLAGS, nullptr)
                  : std::nullopt;
    // No saved text leaves the flags of the view's kind.
    if (!saved)
        return flags;
    const std::optional<int> number = korvel_window_parse_decimal(*saved);
    // Compared as a signed number before the conversion, so "-1" falls out instead of turning into
    // a huge mask. An unusable text gives the plain default flags even for a thumbnails view.
    return number && *number >= 0 && *number <= int(thumbnails_view_flags) ? guint(*number)
                                                                           : default_view_flags;
}

static void start_open_location(KorvelWindow* window, const char* initial_text)
{
    korvel_window_open_location(window, initial_text);
}

static GtkWidget* create_view(KorvelWindow* window, GType type)
{
    KorvelWindow::State& state = window->state;
    GtkWidget* view = GTK_WIDGET(g_object_new(type, "ui-manager", state.ui_manager.get(), nullptr));
    state.view = view;
    // Clears state.view on destruction, so the checks of state.view elsewhere tell whether a live
    // view exists.
    g_signal_connect(view, "destroy", G_CALLBACK(gtk_widget_destroyed), &state.view);
    connect_object(view, "notify::loading", update_cursor, window);
    connect_object(view, "start-open-location", start_open_location, window);
    connect_object(view, "change-directory", korvel_window_set_current_directory, window);
    connect_object(view, "notify::view-flags", update_view_flag_toggles, window);
    // Set after notify::view-flags is connected, so that the toggle actions follow, and before the
    // view is bound to the folder.
    g_object_set(view, "view-flags", int(initial_view_flags(window, type)), nullptr);

    vek_binding_new(window, "current-directory", view, "current-directory");
    vek_binding_new(window, "show-hidden", view, "show-hidden");
    if (state.throbber)
        vek_binding_new(view, "loading", state.throbber, "animated");
    vek_binding_new(view, "selected-files", state.launcher.get(), "selected-files");
    vek_mutual_binding_new(view, "zoom-level", window, "zoom-level");

    // The view is packed from the end and takes all spare room, while the selectors are packed
    // from the start. They keep their places even when the selectors are rebuilt later than the
    // view.
    gtk_box_pack_end(GTK_BOX(state.view_box), view, TRUE, TRUE, 0);
    gtk_widget_grab_focus(view);
    gtk_widget_show(view);
    korvel_window_bind_view_to_parts(window, view);
    return view;
}

void korvel_window_switch_view(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    Ref<KorvelFile> first_visible;
    if (state.view) {
        // Taken before the old view goes, as the view is what knows it. The reference keeps the
        // file for the new view to scroll to.
        first_visible = first_visible_file(window);
        gtk_widget_destroy(state.view);
        // The UI manager applies merges and removals later, when idle. Doing it now takes the old
        // view's menu entries out before the new view adds its own.
        gtk_ui_manager_ensure_update(state.ui_manager.get());
    }
    // All members of a radio group report the same current value, so asking this one is enough.
    const int kind =
        gtk_radio_action_get_current_value(GTK_RADIO_ACTION(korvel_window_action(window, "view-as-icons")));
    const GType type = korvel_window_view_type(kind);
    // A disposed window still loses its old view above but gets no new one.
    if (type != G_TYPE_NONE && !state.disposed) {
        create_view(window, type);
        if (first_visible)
            korvel_window_scroll_to_file(window, first_visible.get(), false, true, 0, 0);
    }
    // "last-view" is a choice for folders in general, so the desktop and a window that has used a
    // folder's own saved view leave it alone.
    if (!state.desktop && !state.folder_settings_used)
        g_object_set(state.preferences.get(), "last-view",
                     type == G_TYPE_NONE ? void_name : g_type_name(type), nullptr);
}

// The view that the folder asks for: the desktop's own, the folder's saved one, the default or the last.
static KorvelWindowViewKind chosen_view(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    if (state.desktop)
        return KORVEL_WINDOW_VIEW_ICONS;
    std::optional<std::string> name;
    if (KorvelFile* directory = state.current_directory.get()) {
        name = korvel_file_get_metadata(directory, KORVEL_METAFILE_KEY_VIEW_TYPE, nullptr);
        // Noted so that korvel_window_switch_view does not save this folder's view as the general
        // last one.
        if (name)
            state.folder_settings_used = true;
    }
    if (!name)
        name = get_property<std::optional<std::string>>(state.preferences.get(), "default-view");
    // With "default-view" set to "void", for example, the name in "last-view" is used. If that is
    // missing as well, the lookup below gives the icon view.
    if (!name || *name == void_name)
        name = get_property<std::optional<std::string>>(state.preferences.get(), "last-view");
    return korvel_window_view_kind_for_name(c_str_or_null(name));
}

static void show_chosen_view(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    GtkRadioAction* radio = GTK_RADIO_ACTION(korvel_window_action(window, "view-as-icons"));
    const KorvelWindowViewKind kind = chosen_view(window);
    // The first folder may have a size and place of its own.
    if (!state.view_switch && !state.desktop && state.current_directory)
        korvel_window_restore_geometry(window, state.current_directory.get());
    // From the second folder on, the "changed" handler replaces the view, and only if the kind
    // differs. Two folders of the same kind therefore share one view.
    vek_gtk_radio_action_set_current_value(radio, kind);
    // An empty view_switch marks the first call. The view is then created directly, because the
    // radio may already have the right value and would emit nothing. Connecting the handler only
    // afterwards avoids creating the view twice.
    if (!state.view_switch) {
        korvel_window_switch_view(window);
        state.view_switch = connect_signal(radio, "changed", korvel_window_switch_view, window);
    }
}

// ---- Title, icon and the trash

static void update_title(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    // Needs a current folder. Runs on entering it and again whenever it reports a change, which
    // keeps the title, the icon and the trash action up to date.
    KorvelFile* directory = state.current_directory.get();
    KorvelVfsPath* path = korvel_file_get_path(directory);
    GtkAction* empty_trash = korvel_window_action(window, "empty-trash");
    gtk_action_set_sensitive(empty_trash, korvel_file_get_info(directory)->size > 0);
    // Only the top of the trash shows this action: a folder inside the trash has the same scheme,
    // but it also has a parent.
    gtk_action_set_visible(empty_trash, korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH &&
                                            !korvel_vfs_path_get_parent(path));

    const std::string title =
        strprintf("%s - %s", korvel_file_get_display_name(directory), _("File Manager"));
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    const Ref<GdkPixbuf> icon = korvel_icon_factory_load_file_icon(
        state.icon_factory.get(), directory, KORVEL_FILE_ICON_STATE_DEFAULT, window_icon_size);
    gtk_window_set_icon(GTK_WINDOW(window), icon.get());
}

// ---- A deleted folder

// The nearest ancestor that is still a folder on disk. The type hints that paths carry are not asked:
// a deleted ancestor would keep its hint.
static Ref<KorvelFile> nearest_existing_ancestor(KorvelFile* folder)
{
    // Starts at the parent, not at the folder itself. If /a/b/c is gone together with /a/b, the
    // path /a/b yields no information and /a is returned. Each step reads the disk anew.
    for (KorvelVfsPath* path = korvel_vfs_path_get_parent(korvel_file_get_path(folder)); path;
         path = korvel_vfs_path_get_parent(path)) {
        const Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(path, nullptr);
        if (info && info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY)
            return korvel_file_get_for_info(info.get());
    }
    return nullptr;
}

static void folder_removed(KorvelWindow* window, KorvelFile* folder)
{
    // Without any ancestor left the window stays where it is.
    if (const Ref<KorvelFile> ancestor = nearest_existing_ancestor(folder))
        korvel_window_set_current_directory(window, ancestor.get());
}

// ---- Going to a folder

static void leave_folder(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    // The map is keyed by the folder being left, so this must come before the reset below. When
    // nothing is visible, a position from an earlier visit is kept.
    if (Ref<KorvelFile> first = first_visible_file(window))
        state.scroll_positions[state.current_directory] = std::move(first);
    // From here on, changes to or the deletion of the old folder no longer reach this window.
    state.directory_changed.disconnect();
    state.directory_destroyed.disconnect();
    state.current_directory.reset();
}

static void enter_folder(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    KorvelFile* directory = state.current_directory.get();
    // The counterpart of leave_folder: expects current_directory to be set and the old connections
    // to be cut.
    state.directory_changed = connect_signal(directory, "changed", update_title, window);
    state.directory_destroyed = connect_signal(directory, "destroy", folder_removed, window);
    update_title(window);
    if (state.view)
        gtk_widget_grab_focus(state.view);
}

// A folder's own zoom, applied once the view shows the folder, so that the view keeps the preference of
// its kind.
static void apply_saved_zoom(KorvelWindow* window)
{
    KorvelFile* directory = window->state.current_directory.get();
    if (!directory)
        return;
    const std::optional<std::string> saved =
        korvel_file_get_metadata(directory, KORVEL_METAFILE_KEY_ZOOM_LEVEL, nullptr);
    const std::optional<int> size = saved ? korvel_window_parse_decimal(*saved) : std::nullopt;
    // A saved -1 parses as a number but sets no zoom. The saved value is an icon size, not a
    // level, so "48" goes through the conversion first.
    if (size && *size != -1)
        korvel_window_set_zoom_level(window, korvel_icon_size_to_zoom_level(*size));
}

void korvel_window_set_current_directory(KorvelWindow* window, KorvelFile* current_directory)
{
    g_return_if_fail(KORVEL_IS_WINDOW(window));
    g_return_if_fail(current_directory == nullptr || KORVEL_IS_FILE(current_directory));
    KorvelWindow::State& state = window->state;
    // Going to the folder already shown does nothing, so its view, scroll position and connections
    // stay as they are.
    if (state.current_directory == current_directory)
        return;
    if (current_directory) {
        korvel_file_invalidate(current_directory);
        if (!korvel_file_is_directory(current_directory)) {
            // Nothing in the window has changed yet, so after the message the old folder is still
            // shown in full.
            korvel_dialogs_show_error(window, nullptr, _("Failed to open folder \"%s\""),
                                      korvel_file_dup_uri(current_directory).c_str());
            return;
        }
    }
    // Held across the steps below, which may let go of the folder elsewhere.
    const Ref<KorvelFile> directory = retain(current_directory);
    // leave_folder reads the old current_directory, so it has to run before the new one is stored.
    if (state.current_directory)
        leave_folder(window);
    state.current_directory = directory;

    // The new folder must be stored by now, because choosing the view reads its saved settings.
    // With a null folder the choice rests on the preferences alone.
    if (!state.disposed)
        show_chosen_view(window);
    if (directory)
        enter_folder(window);

    gtk_action_set_sensitive(korvel_window_action(window, "open-new-window"), directory != nullptr);
    // A folder at the top has no parent, and a null folder has neither, so the action is greyed
    // out in both cases.
    gtk_action_set_sensitive(korvel_window_action(window, "open-parent"),
                             directory && korvel_vfs_path_get_parent(korvel_file_get_path(directory.get())));
    gtk_action_set_visible(korvel_window_action(window, "open-parent-in-same-window"), FALSE);
    // Tells the properties bound to it, in the view, the side pane and the selectors. The view was
    // chosen above, so it is already the right one that receives the folder.
    g_object_notify(G_OBJECT(window), "current-directory");
    apply_saved_zoom(window);

    // Comes last, when the view has both the folder and its zoom. Only a folder left earlier in
    // this window has an entry; others stay at the view's own starting position.
    if (directory) {
        const auto scrolled = state.scroll_positions.find(directory);
        if (scrolled != state.scroll_positions.end())
            korvel_window_scroll_to_file(window, scrolled->second.get(), false, true, 0, 0);
    }
}
