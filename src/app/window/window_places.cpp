// What the window keeps and finds of places: its folder's saved settings, its size and position, the
// desktop window, the "Go" menu's home, trash, standard folders and bookmarks, and leaving a volume that is
// about to be unmounted.
#include "app/core/model/metafile.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "app/window/navigation_menu.h"
#include "app/window/window_private.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"
#include "vfs/files/path.h"
#include "vfs/files/volume.h"
#include "widgets/binding.h"

#include <cstdio>

namespace {

// Counted from the latest size report, because a new timer takes the place of the earlier one.
// With reports at 0, 200 and 400 ms the size is stored once, at about 1400 ms, and not at each
// step of a drag.
constexpr guint geometry_delay_ms = 1000;
// In GLib a larger number is less urgent. 300 comes after default idle work at 200, so storing the
// size waits for redrawing and other pending work.
constexpr int geometry_priority = 300;

} // namespace

// ---- Folder settings

std::optional<KorvelWindowGeometry> korvel_window_parse_geometry(std::string_view text)
{
    // The position comes first and the size second, as save_folder_settings() writes them. The
    // final %c catches trailing text: "10x20,800x600" converts 4 values and is accepted,
    // "10x20,800x600z" converts 5 and "10x20" only 2, and both are refused.
    KorvelWindowGeometry geometry;
    char end = 0;
    // sscanf() needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%dx%d,%dx%d%c", &geometry.x, &geometry.y, &geometry.width,
                    &geometry.height, &end) != 4)
        return std::nullopt;
    return geometry;
}

// Stores the view type, zoom and view flags of what is shown now, for the given set of scope bits.
// Without both a folder and a view there is nothing to describe, and nothing is written.
static void save_folder_settings(KorvelWindow* window, guint scopes)
{
    KorvelWindow::State& state = window->state;
    KorvelFile* directory = state.current_directory.get();
    KorvelView* view = korvel_window_view(window);
    if (!directory || !view)
        return;
    guint flags = 3;
    g_object_get(view, "view-flags", &flags, nullptr);
    // The zoom is saved as an icon size and not as the enumeration's number, so a reader has to
    // convert it back to a level.
    const std::string zoom = strprintf("%d", int(korvel_zoom_level_to_icon_size(state.zoom_level)));
    korvel_file_set_metadata(directory, KORVEL_METAFILE_KEY_VIEW_TYPE, G_OBJECT_TYPE_NAME(view), "void",
                             scopes);
    korvel_file_set_metadata(directory, KORVEL_METAFILE_KEY_ZOOM_LEVEL, zoom.c_str(), "32", scopes);
    korvel_file_set_metadata(directory, KORVEL_METAFILE_KEY_VIEW_FLAGS, strprintf("%u", flags).c_str(), "3",
                             scopes);
    // Where a window stands belongs to the folder alone, never to the folders below it.
    if (scopes == KORVEL_METAFILE_SCOPE_SELF) {
        // The recursive save passes three scope bits, fails the equality test above and leaves out
        // the geometry. Once stored, this text also keeps remember_size() from recording sizes
        // while the folder is shown.
        int x = 0, y = 0, width = 0, height = 0;
        gtk_window_get_position(GTK_WINDOW(window), &x, &y);
        gtk_window_get_size(GTK_WINDOW(window), &width, &height);
        korvel_file_set_metadata(directory, KORVEL_METAFILE_KEY_WINDOW_GEOMETRY,
                                 strprintf("%dx%d,%dx%d", x, y, width, height).c_str(), "", scopes);
    }
}

void korvel_window_save_folder_settings(GtkAction*, KorvelWindow* window)
{
    save_folder_settings(window, KORVEL_METAFILE_SCOPE_SELF);
}

void korvel_window_save_folder_settings_recursively(GtkAction*, KorvelWindow* window)
{
    save_folder_settings(window, KORVEL_METAFILE_SCOPE_SELF | KORVEL_METAFILE_SCOPE_CHILDREN |
                                     KORVEL_METAFILE_SCOPE_DESCENDANTS);
}

// ---- Size and position

static std::optional<std::string> saved_geometry(KorvelFile* directory)
{
    // Accepts null, as is the case before the first folder. An empty text counts as no geometry,
    // so callers see either a usable text or nothing.
    if (!directory)
        return std::nullopt;
    std::optional<std::string> text =
        korvel_file_get_metadata(directory, KORVEL_METAFILE_KEY_WINDOW_GEOMETRY, nullptr);
    return text && !text->empty() ? text : std::nullopt;
}

void korvel_window_restore_geometry(KorvelWindow* window, KorvelFile* directory)
{
    KorvelPreferences* preferences = window->state.preferences.get();
    KorvelWindowGeometry geometry;
    // Text that cannot be parsed is treated like none: all four parts stay at -1 and the
    // preferences fill in the size.
    if (const std::optional<std::string> saved = saved_geometry(directory))
        geometry = korvel_window_parse_geometry(*saved).value_or(KorvelWindowGeometry{});
    // Width and height fall back separately, so one unknown part does not discard the other.
    if (geometry.width < 0)
        geometry.width = get_property<int>(preferences, "last-window-width");
    if (geometry.height < 0)
        geometry.height = get_property<int>(preferences, "last-window-height");
    gtk_window_resize(GTK_WINDOW(window), geometry.width, geometry.height);
    // The window is moved only when both coordinates are known. "-1x-1,800x600" sets the size to
    // 800 by 600 and leaves the placement to the window manager.
    if (geometry.x >= 0 && geometry.y >= 0)
        gtk_window_move(GTK_WINDOW(window), geometry.x, geometry.y);
}

static void remember_size(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    GtkWidget* widget = GTK_WIDGET(window);
    // The shared last size is left alone when the user does not want it kept, when the folder has
    // a geometry of its own, or when the window is hidden or not yet realized. The last test also
    // guards the window state query below, which needs a GDK window.
    if (!get_property<gboolean>(state.preferences.get(), "misc-remember-geometry") ||
        saved_geometry(state.current_directory.get()) || !gtk_widget_get_visible(widget) ||
        !gtk_widget_get_window(widget))
        return;
    // A maximized or fullscreen size comes from the screen, and storing it would make later normal
    // windows open that large.
    if (gdk_window_get_state(gtk_widget_get_window(widget)) &
        (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))
        return;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    g_object_set(state.preferences.get(), "last-window-width", width, "last-window-height", height, nullptr);
}

// A configure event also arrives when a window merely moves. Comparing it with the current
// allocation sorts these out: an event of 800 by 600 for a window allocated 800 by 600 starts no
// timer. The call must come before the allocation takes on the new size.
void korvel_window_size_reported(KorvelWindow* window, const GdkEventConfigure* event)
{
    GtkWidget* widget = GTK_WIDGET(window);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (!gtk_widget_get_visible(widget) ||
        (event->width == allocation.width && event->height == allocation.height))
        return;
    // The callback holds a plain pointer to the window, so the timer must not outlive it; that is
    // why it is kept in the window's state.
    window->state.geometry_timer = Source::timeout_once(
        geometry_delay_ms, [window] { remember_size(window); }, geometry_priority);
}

// ---- The desktop window

void korvel_window_setup_desktop(KorvelWindow* window)
{
    GtkWindow* gtk_window = GTK_WINDOW(window);
    // The hint has to be set before the window is shown, since window managers read it when the
    // window appears.
    gtk_window_set_type_hint(gtk_window, GDK_WINDOW_TYPE_HINT_DESKTOP);
    gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
    GdkScreen* screen = gtk_window_get_screen(gtk_window);
    if (!screen || gdk_screen_get_width(screen) == 0)
        return;
    GdkGeometry hints{};
    // Equal minimum, maximum and base sizes pin the window to the screen: on a 1920 by 1080 screen
    // it can be neither smaller nor larger. The flags in the call below name the fields that GTK
    // reads.
    hints.min_width = hints.max_width = hints.base_width = gdk_screen_get_width(screen);
    hints.min_height = hints.max_height = hints.base_height = gdk_screen_get_height(screen);
    gtk_window_set_geometry_hints(gtk_window, nullptr, &hints,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_BASE_SIZE));
}

// ---- The "Go" menu

void korvel_window_open_home(GtkAction*, KorvelWindow* window)
{
    // The path is turned into a file first, and a failure there ends in a dialog. A success goes
    // through korvel_window_open_file(), so the home folder may open in a new window.
    Error error;
    if (const Ref<KorvelFile> home =
            korvel_file_get_for_path(korvel_vfs_path_get_for_home().get(), error.out()))
        korvel_window_open_file(window, home.get());
    else
        korvel_dialogs_show_error(window, error.get(), _("Failed to open the home folder"));
}

void korvel_window_open_trash(GtkAction*, KorvelWindow* window)
{
    Error error;
    if (const Ref<KorvelFile> trash =
            korvel_file_get_for_path(korvel_vfs_path_get_for_trash().get(), error.out()))
        korvel_window_open_file(window, trash.get());
    else
        korvel_dialogs_show_error(window, error.get(), _("Failed to display the contents of the trash can"));
}

static void show_about_templates(KorvelWindow* window)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        _("About Templates"), GTK_WINDOW(window),
        GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT | GTK_DIALOG_NO_SEPARATOR),
        GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    GtkWidget* row = gtk_hbox_new(FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(row), 8);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
    GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DIALOG);
    gtk_misc_set_alignment(GTK_MISC(image), 0.5f, 0.0f);
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    GtkWidget* texts = gtk_vbox_new(FALSE, 18);
    gtk_box_pack_start(GTK_BOX(row), texts, TRUE, TRUE, 0);

    GtkWidget* title =
        gtk_label_new(_("All files in this folder will appear in the \"Create Document\" menu."));
    gtk_label_set_attributes(GTK_LABEL(title), korvel_pango_attr_list_big_bold());
    gtk_misc_set_alignment(GTK_MISC(title), 0.0f, 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(title), TRUE);
    gtk_box_pack_start(GTK_BOX(texts), title, FALSE, FALSE, 0);
    GtkWidget* text = gtk_label_new(_(
        "If you frequently create certain kinds  of documents, make a copy of one and put it in this folder. "
        "Korvel will add an entry for this document in the \"Create Document\" menu.\n\nYou can then select "
        "the entry from the \"Create Document\" menu and a copy of the document will be created in the "
        "directory you are viewing."));
    gtk_misc_set_alignment(GTK_MISC(text), 0.0f, 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
    gtk_box_pack_start(GTK_BOX(texts), text, TRUE, TRUE, 0);
    GtkWidget* again = gtk_check_button_new_with_mnemonic(_("Do _not display this message again"));
    // The binding is negated: ticking the box turns "misc-show-about-templates" off, and it does
    // so at once, whichever way the dialog is closed.
    vek_mutual_binding_new_with_negation(window->state.preferences.get(), "misc-show-about-templates", again,
                                         "active");
    gtk_box_pack_start(GTK_BOX(texts), again, FALSE, FALSE, 0);

    gtk_widget_show_all(dialog);
    // gtk_dialog_run() runs a nested main loop, in which the dialog can be destroyed along with
    // its parent. The extra reference keeps the pointer valid for the destroy call that follows.
    const Ref<GtkWidget> held = retain(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

void korvel_window_open_special_folder(GtkAction* action, KorvelWindow* window)
{
    // One handler serves all the standard folders and finds the right one by the action's name, so
    // a table entry and its action must carry the same name. A name without a match does nothing.
    const std::string_view name = gtk_action_get_name(action);
    for (const KorvelSpecialFolder& folder : korvel_special_folders()) {
        if (name != folder.action)
            continue;
        Error error;
        const Ref<KorvelFile> file = korvel_special_folder_open(folder, error.out());
        if (!file) {
            korvel_dialogs_show_error(window, error.get(), _("Failed to open folder \"%s\""),
                                      folder.english_name);
            return;
        }
        // The preferences and the dialog still need the window after the file was opened, so it is
        // held until the function returns.
        const Ref<KorvelWindow> held = retain(window);
        korvel_window_open_file(window, file.get());
        if (folder.kind == G_USER_DIRECTORY_TEMPLATES &&
            get_property<gboolean>(window->state.preferences.get(), "misc-show-about-templates"))
            show_about_templates(window);
        return;
    }
}

// Does nothing while no folder is shown.
void korvel_window_add_bookmark(GtkAction*, KorvelWindow* window)
{
    if (KorvelFile* directory = window->state.current_directory.get())
        korvel_bookmarks_add(directory);
}

void korvel_window_init_places(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    // The action group and the UI manager must exist by now, and the plain actions must be in the
    // group, since this labels the standard folders' actions there.
    korvel_special_folders_label_actions(state.action_group.get());
    state.bookmarks = std::make_unique<KorvelBookmarkMenu>(
        GTK_WINDOW(window), state.action_group.get(), state.ui_manager.get(),
        [window](KorvelFile* folder) { korvel_window_open_file(window, folder); });

    state.volume_manager = korvel_vfs_volume_manager_get_default();
    // The signal comes before the unmount, while the folder can still be left. Activating
    // "open-home" takes the same way as the menu item, through korvel_window_open_home(),
    // including its error dialog.
    state.volume_pre_unmount =
        connect_signal(state.volume_manager.get(), "volume-pre-unmount", [window](KorvelVfsVolume* volume) {
            if (korvel_volume_holds_folder(volume, window->state.current_directory.get()))
                gtk_action_activate(korvel_window_action(window, "open-home"));
        });
}
