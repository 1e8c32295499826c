/*
 * Lists the shortcuts model in a tree view and turns clicks, menu items and drags into opening,
 * mounting, renaming or changing the bookmarks. A press notes its button and the matching release
 * opens the selected row; a row's volume is mounted on the way, and the place leaves as the
 * shortcut-activated signal or in a new window. A drag of files has its paths fetched first, and
 * later motions work out a drop target from them; the drop then starts a file operation or adds
 * bookmarks. Dragged rows are moved in the model directly.
 */
#include "app/window/side_panes/shortcuts_view.h"

#include "app/core/model/preferences.h"
#include "app/core/model/shortcuts_model.h"
#include "app/core/operations/application.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "app/window/place_actions.h"
#include "app/window/side_panes/shortcuts_icon_renderer.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/object.h"
#include "base/signal.h"
#include "vfs/files/path_list.h"
#include "vfs/files/volume.h"

#include <gdk/gdkkeysyms.h>

#include <utility>
#include <vector>

struct KorvelShortcutsView {
    GtkTreeView parent;

    struct State {
        Ref<KorvelPreferences> preferences;
        GtkCellRenderer* icon_renderer = nullptr;
        GtkCellRenderer* text_renderer = nullptr;
        GtkTreeViewColumn* column = nullptr;
        // The button whose release opens the row, -1 when none.
        int pressed_button = -1;
        // Whether drop_paths holds the data of the drag now over the view. While it is false,
        // drag_motion asks for the data instead of showing a target.
        bool drop_data_ready = false;
        // Set between the drop and the arrival of its data, so that drag_data_received can tell a
        // drop's data from that fetched for a motion.
        bool drop_occurred = false;
        KorvelVfsPathList drop_paths;
        // Their callbacks hold a bare pointer to the view, so dispose cuts them.
        std::vector<Connection> preference_handlers;
    } state;
};

struct KorvelShortcutsViewClass {
    GtkTreeViewClass parent;
};

DEFINE_TYPE(KorvelShortcutsView, korvel_shortcuts_view, GTK_TYPE_TREE_VIEW)

namespace {

enum Signal { SHORTCUT_ACTIVATED, N_SIGNALS };

guint signals[N_SIGNALS];

enum TargetInfo { TARGET_MODEL_ROW, TARGET_URI_LIST };

// The same-widget flag keeps a dragged row inside this view, which is what lets move_bookmark take
// the selected row as the one dragged.
const GtkTargetEntry source_targets[] = {
    {const_cast<char*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, TARGET_MODEL_ROW},
};

const GtkTargetEntry drop_targets[] = {
    {const_cast<char*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, TARGET_MODEL_ROW},
    {const_cast<char*>("text/uri-list"), 0, TARGET_URI_LIST},
};

constexpr const char* row_key = "korvel-shortcuts-row";

// What a row holds, copied out of the model so that a change of the model cannot take it away.
struct Row {
    Ref<KorvelFile> file;
    Ref<KorvelVfsVolume> volume;
    bool is_bookmark = false;
};

using RowReference = Owned<GtkTreeRowReference, gtk_tree_row_reference_free>;

// Where a drop goes: into the row's folder, or a bookmark at an index.
struct Drop {
    GdkDragAction action = GdkDragAction(0);
    // The row and position place the drop mark; the folder or the index says what the drop does.
    TreePath row;
    GtkTreeViewDropPosition position = GTK_TREE_VIEW_DROP_BEFORE;
    Ref<KorvelFile> folder; // set when the drop goes into the row
    int index = 0;          // otherwise the insertion index
};

} // namespace

// ---- The rules

int korvel_shortcuts_drop_index(const std::vector<bool>& bookmarks, int row, bool lower_half)
{
    const int count = int(bookmarks.size());
    // A negative row stands for a pointer over no row; the bookmark then goes to the end.
    if (row < 0)
        return count;
    // Rows that are not bookmarks are passed over downwards, so an index above the first bookmark
    // lands on it. With the flags 0, 0, 1, 1, the upper half of row 0 gives 0 and moves on to 2;
    // the lower half of row 2 gives 3; the lower half of row 3 gives 4, which is the end.
    int index = lower_half ? row + 1 : row;
    while (index < count && !bookmarks[index])
        ++index;
    return index;
}

int korvel_shortcuts_move_target(int from, int to)
{
    // Taking the row out moves the later ones up by one: from 2 to insertion index 5 the row ends
    // at 4, while from 5 to 2 the index stays 2.
    return from < to ? to - 1 : to;
}

bool korvel_shortcuts_drop_into(int y, int top, int height)
{
    // The outer sixths of a row are left for dropping between rows. For a row at 100 with height
    // 24 the sixth is 4, so y from 105 to 119 goes into the folder.
    return y > top + height / 6 && y < top + height - height / 6;
}

// ---- Rows

static GtkTreeModel* model_of(KorvelShortcutsView* view)
{
    return gtk_tree_view_get_model(GTK_TREE_VIEW(view));
}

static Row row_at(GtkTreeModel* model, GtkTreeIter* iter)
{
    KorvelFile* file = nullptr;
    KorvelVfsVolume* volume = nullptr;
    gboolean is_bookmark = FALSE;
    // gtk_tree_model_get gives new references to the two objects, which adopt takes over without
    // adding another.
    gtk_tree_model_get(model, iter, KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, &file,
                       KORVEL_SHORTCUTS_MODEL_COLUMN_VOLUME, &volume, KORVEL_SHORTCUTS_MODEL_COLUMN_MUTABLE,
                       &is_bookmark, -1);
    return {adopt(file), adopt(volume), bool(is_bookmark)};
}

static std::vector<bool> bookmark_flags(GtkTreeModel* model)
{
    std::vector<bool> flags;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter))
        flags.push_back(row_at(model, &iter).is_bookmark);
    return flags;
}

static int row_count(GtkTreeModel* model)
{
    return gtk_tree_model_iter_n_children(model, nullptr);
}

static bool selected_row(KorvelShortcutsView* view, GtkTreeIter* iter)
{
    return gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), nullptr, iter);
}

static GtkWidget* toplevel_of(KorvelShortcutsView* view)
{
    return gtk_widget_get_toplevel(GTK_WIDGET(view));
}

// ---- Opening

// The row's place, its volume mounted first; null when there is none or the mount failed.
static Ref<KorvelFile> place_of(KorvelShortcutsView* view, const Row& row)
{
    if (!row.volume)
        return row.file;
    KorvelVfsVolume* volume = row.volume.get();
    if (!korvel_place_mount(GTK_WIDGET(view), volume))
        return nullptr;
    // The mount point is read after the mount has succeeded, and a volume without one gives null
    // just as a failed mount does.
    KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(volume);
    return mount_point ? korvel_file_get_for_path(mount_point, nullptr) : nullptr;
}

// The selected row's place, as above; null when no row is selected. The caller holds the view.
static Ref<KorvelFile> selected_place(KorvelShortcutsView* view)
{
    GtkTreeIter iter;
    return selected_row(view, &iter) ? place_of(view, row_at(model_of(view), &iter)) : nullptr;
}

static void open_selected(KorvelShortcutsView* view)
{
    // Mounting can show a dialog with a loop of its own, in which the view may be destroyed; the
    // reference keeps it valid for the signal that follows.
    const Ref<KorvelShortcutsView> alive = retain(view);
    if (const Ref<KorvelFile> file = selected_place(view))
        g_signal_emit(view, signals[SHORTCUT_ACTIVATED], 0, file.get());
}

static void open_selected_in_new_window(KorvelShortcutsView* view)
{
    const Ref<KorvelShortcutsView> alive = retain(view);
    if (const Ref<KorvelFile> file = selected_place(view))
        korvel_application_open_window_or_process(korvel_application_get().get(), file.get(),
                                                  gtk_widget_get_screen(GTK_WIDGET(view)));
}

static void empty_trash(KorvelShortcutsView* view)
{
    korvel_application_empty_trash(korvel_application_get().get(), view);
}

// ---- The context menu

static void eject_or_unmount(KorvelShortcutsView* view, GtkMenuItem* item, bool eject)
{
    auto* volume = static_cast<KorvelVfsVolume*>(g_object_get_data(G_OBJECT(item), "korvel-vfs-volume"));
    korvel_place_unmount(GTK_WIDGET(view), volume, eject);
}

static void mount_activated(KorvelShortcutsView* view, GtkMenuItem* item)
{
    auto* volume = static_cast<KorvelVfsVolume*>(g_object_get_data(G_OBJECT(item), "korvel-vfs-volume"));
    // A row made up of the volume alone lets place_of do the mounting and show the error; the
    // folder it returns is not needed.
    Row row{nullptr, retain(volume), false};
    place_of(view, row);
}

static void eject_activated(KorvelShortcutsView* view, GtkMenuItem* item)
{
    eject_or_unmount(view, item, true);
}

static void unmount_activated(KorvelShortcutsView* view, GtkMenuItem* item)
{
    eject_or_unmount(view, item, false);
}

// Gives the path of the row that the item was made for, wherever that row is now. The row
// reference follows insertions and removals in the model, and the path is null once the row itself
// is gone, in which case removing and renaming do nothing.
static TreePath row_path(GtkMenuItem* item)
{
    auto* reference = static_cast<GtkTreeRowReference*>(g_object_get_data(G_OBJECT(item), row_key));
    return TreePath(reference ? gtk_tree_row_reference_get_path(reference) : nullptr);
}

static void remove_activated(KorvelShortcutsView* view, GtkMenuItem* item)
{
    if (const TreePath path = row_path(item))
        korvel_shortcuts_model_remove(KORVEL_SHORTCUTS_MODEL(model_of(view)), path.get());
}

static void rename_activated(KorvelShortcutsView* view, GtkMenuItem* item)
{
    const TreePath path = row_path(item);
    if (!path)
        return;
    KorvelShortcutsView::State& state = view->state;
    // The cell is editable just for this edit, so that an ordinary click does not start one;
    // edited and editing_canceled switch it off again. It has to be on before the cursor call,
    // whose last argument starts the editing.
    g_object_set(state.text_renderer, "editable", TRUE, nullptr);
    gtk_tree_view_set_cursor_on_cell(GTK_TREE_VIEW(view), path.get(), state.column, state.text_renderer,
                                     TRUE);
}

static GtkWidget* append_item(GtkWidget* menu, const char* label, const char* stock_image = nullptr)
{
    GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(label);
    if (stock_image)
        gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                      gtk_image_new_from_stock(stock_image, GTK_ICON_SIZE_MENU));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
    return item;
}

static void append_separator(GtkWidget* menu)
{
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
    gtk_widget_show(separator);
}

static void set_volume(GtkWidget* item, KorvelVfsVolume* volume)
{
    // The item holds the volume itself, since the row it was made from may go while the menu is
    // up.
    g_object_set_data_full(G_OBJECT(item), "korvel-vfs-volume", g_object_ref(volume), g_object_unref);
}

static void append_volume_items(KorvelShortcutsView* view, GtkWidget* menu, KorvelVfsVolume* volume)
{
    const bool mounted = korvel_vfs_volume_is_mounted(volume);
    GtkWidget* mount = append_item(menu, _("_Mount Volume"));
    gtk_widget_set_sensitive(mount, !mounted);
    set_volume(mount, volume);
    connect_object(mount, "activate", mount_activated, view);
    // An ejectable volume gets an eject item, usable whether it is mounted or not, in place of the
    // unmount item, which needs a mounted volume.
    if (korvel_vfs_volume_is_ejectable(volume)) {
        GtkWidget* eject = append_item(menu, _("E_ject Volume"));
        set_volume(eject, volume);
        connect_object(eject, "activate", eject_activated, view);
    } else {
        GtkWidget* unmount = append_item(menu, _("_Unmount Volume"));
        gtk_widget_set_sensitive(unmount, mounted);
        set_volume(unmount, volume);
        connect_object(unmount, "activate", unmount_activated, view);
    }
    append_separator(menu);
}

// True for the trash and for what lies in it, as just the scheme is compared; is_trash_root is the
// narrower test for the trash itself.
static bool is_trash(KorvelFile* file)
{
    return korvel_vfs_path_get_scheme(korvel_file_get_path(file)) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

static bool is_trash_root(KorvelFile* file)
{
    return korvel_vfs_path_equal(korvel_file_get_path(file), korvel_vfs_path_get_for_trash().get());
}

static void append_bookmark_item(KorvelShortcutsView* view, GtkWidget* menu, const char* label,
                                 const char* stock_image, GtkTreePath* path, bool is_bookmark,
                                 void (*handler)(KorvelShortcutsView*, GtkMenuItem*))
{
    GtkWidget* item = append_item(menu, label, stock_image);
    gtk_widget_set_sensitive(item, is_bookmark);
    g_object_set_data_full(G_OBJECT(item), row_key, gtk_tree_row_reference_new(model_of(view), path),
                           reinterpret_cast<GDestroyNotify>(gtk_tree_row_reference_free));
    connect_object(item, "activate", handler, view);
}

// Builds the menu for the row at the path, which has to exist in the model. The open items act on
// the selected row and not on the path, so callers see to it that both are the same row. Volume,
// trash and extension items depend on what the row holds, and the bookmark items come last, greyed
// out for a row that is no bookmark.
static GtkWidget* context_menu(KorvelShortcutsView* view, GtkTreePath* path)
{
    GtkTreeIter iter;
    gtk_tree_model_get_iter(model_of(view), &iter, path);
    const Row row = row_at(model_of(view), &iter);
    GtkWidget* menu = gtk_menu_new();

    connect_object(append_item(menu, _("_Open"), GTK_STOCK_OPEN), "activate", open_selected, view);
    connect_object(append_item(menu, _("Open in New Window")), "activate", open_selected_in_new_window, view);
    append_separator(menu);

    if (row.volume)
        append_volume_items(view, menu, row.volume.get());
    if (row.file && is_trash_root(row.file.get())) {
        GtkWidget* empty = append_item(menu, _("_Empty Trash"));
        gtk_widget_set_sensitive(empty, korvel_file_get_info(row.file.get())->size > 0);
        connect_object(empty, "activate", empty_trash, view);
        append_separator(menu);
    }
    if (row.file && !is_trash(row.file.get()))
        korvel_place_append_folder_actions(GTK_MENU_SHELL(menu), GTK_WINDOW(toplevel_of(view)),
                                           row.file.get());

    append_bookmark_item(view, menu, _("_Remove Shortcut"), GTK_STOCK_REMOVE, path, row.is_bookmark,
                         remove_activated);
    append_bookmark_item(view, menu, _("Re_name Shortcut"), nullptr, path, row.is_bookmark, rename_activated);
    return menu;
}

static void popup_context_menu(KorvelShortcutsView* view, GtkTreePath* path, guint button, guint32 time)
{
    // Held until the menu's run is over, as an item's handler may cause the view to be destroyed.
    const Ref<KorvelShortcutsView> alive = retain(view);
    korvel_gtk_menu_run(GTK_MENU(context_menu(view, path)), view, nullptr, nullptr, button, time);
}

static gboolean popup_menu(GtkWidget* widget)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    GtkTreeIter iter;
    if (!selected_row(view, &iter))
        return FALSE;
    const TreePath path(gtk_tree_model_get_path(model_of(view), &iter));
    // From the keyboard there is no button, hence the 0, and the selected row takes the place of
    // the one under the pointer.
    popup_context_menu(view, path.get(), 0, gtk_get_current_event_time());
    return TRUE;
}

// ---- Renaming

static void edited(KorvelShortcutsView* view, const char* path_text, const char* name)
{
    g_object_set(view->state.text_renderer, "editable", FALSE, nullptr);
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter_from_string(model_of(view), &iter, path_text))
        korvel_shortcuts_model_rename(KORVEL_SHORTCUTS_MODEL(model_of(view)), &iter, name);
}

static void editing_canceled(KorvelShortcutsView* view)
{
    g_object_set(view->state.text_renderer, "editable", FALSE, nullptr);
}

// ---- Pointer

static TreePath path_at(KorvelShortcutsView* view, int x, int y)
{
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(view), x, y, &path, nullptr, nullptr, nullptr);
    return TreePath(path);
}

static gboolean button_press_event(GtkWidget* widget, GdkEventButton* event)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    // GTK sends the single presses as well, and the parent would activate the row on a double
    // press, opening it once more through row_activated, so it is swallowed.
    if (event->type == GDK_2BUTTON_PRESS)
        return TRUE;
    const Ref<KorvelShortcutsView> alive = retain(view);
    // The parent comes first because it moves the selection to the row under the pointer, and both
    // the release and the context menu's open items go by the selection.
    const gboolean handled =
        GTK_WIDGET_CLASS(parent_class<KorvelShortcutsView>)->button_press_event(widget, event);
    // Coordinates are relative to the event's window, so they can be looked up as a row position
    // just when that is the bin window.
    if (event->type != GDK_BUTTON_PRESS || event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view)))
        return handled;
    const TreePath path = path_at(view, int(event->x), int(event->y));
    if (!path)
        return handled;
    // The row opens on release, not here, so that the press can still become a drag. A press with
    // a modifier such as Control held is not noted, and its release opens nothing.
    if ((event->button == 1 || event->button == 2) &&
        !(event->state & gtk_accelerator_get_default_mod_mask()))
        view->state.pressed_button = int(event->button);
    else if (event->button == 3)
        popup_context_menu(view, path.get(), event->button, event->time);
    return TRUE;
}

static gboolean button_release_event(GtkWidget* widget, GdkEventButton* event)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    // Cleared before opening, as the mount dialog's loop may deliver further button events. A
    // release counts when its button is the one noted: pressing 1 and releasing 2 opens nothing.
    const int pressed = std::exchange(view->state.pressed_button, -1);
    const Ref<KorvelShortcutsView> alive = retain(view);
    if (pressed == int(event->button) && pressed == 1)
        open_selected(view);
    else if (pressed == int(event->button) && pressed == 2)
        open_selected_in_new_window(view);
    return GTK_WIDGET_CLASS(parent_class<KorvelShortcutsView>)->button_release_event(widget, event);
}

// Serves activation from the keyboard, since button_press_event keeps double presses from the
// parent.
static void row_activated(GtkTreeView* tree_view, GtkTreePath*, GtkTreeViewColumn*)
{
    open_selected(KORVEL_SHORTCUTS_VIEW(tree_view));
}

static void drag_begin(GtkWidget* widget, GdkDragContext* context)
{
    // A press that has become a drag must not open the row when the button is let go.
    KORVEL_SHORTCUTS_VIEW(widget)->state.pressed_button = -1;
    GTK_WIDGET_CLASS(parent_class<KorvelShortcutsView>)->drag_begin(widget, context);
}

// ---- Dropping

static void set_drop_file(KorvelShortcutsView* view, KorvelFile* file)
{
    g_object_set(view->state.icon_renderer, "drop-file", file, nullptr);
}

static GdkDragAction suggested_action(GdkDragContext* context)
{
    return gdk_drag_context_get_suggested_action(context);
}

// A bookmark at the drop position; `action` is the caller's.
static Drop bookmark_drop(KorvelShortcutsView* view, int x, int y, GdkDragAction action)
{
    GtkTreeModel* model = model_of(view);
    const std::vector<bool> bookmarks = bookmark_flags(model);
    const int n = int(bookmarks.size());

    Drop drop;
    drop.action = action;
    const TreePath path = path_at(view, x, y);
    int row = -1;
    bool lower_half = false;
    if (path) {
        GdkRectangle area;
        gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path.get(), nullptr, &area);
        row = gtk_tree_path_get_indices(path.get())[0];
        lower_half = y >= area.y + area.height / 2;
    }
    drop.index = korvel_shortcuts_drop_index(bookmarks, row, lower_half);
    // The mark needs an existing row: with 6 rows, index 6 is shown as after row 5. An empty list
    // has no mark, and drop.row stays null.
    if (drop.index < n) {
        drop.row = TreePath(gtk_tree_path_new_from_indices(drop.index, -1));
        drop.position = GTK_TREE_VIEW_DROP_BEFORE;
    } else if (n > 0) {
        drop.row = TreePath(gtk_tree_path_new_from_indices(n - 1, -1));
        drop.position = GTK_TREE_VIEW_DROP_AFTER;
    }
    return drop;
}

// Files dropped at that point: into the row's folder where it takes them, else as bookmarks.
static Drop file_drop(KorvelShortcutsView* view, GdkDragContext* context, int x, int y)
{
    if (const TreePath path = path_at(view, x, y)) {
        GdkRectangle area;
        gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path.get(), nullptr, &area);
        GtkTreeIter iter;
        gtk_tree_model_get_iter(model_of(view), &iter, path.get());
        const Row row = row_at(model_of(view), &iter);
        GdkDragAction suggested = GdkDragAction(0);
        // The middle of the row has to be hit and the folder has to take the paths; otherwise the
        // drop falls through to a bookmark beside the row.
        if (row.file && korvel_shortcuts_drop_into(y, area.y, area.height) &&
            korvel_file_accepts_drop(row.file.get(), view->state.drop_paths, context, &suggested)) {
            Drop drop;
            drop.action = suggested;
            drop.row = TreePath(gtk_tree_path_copy(path.get()));
            drop.position = GTK_TREE_VIEW_DROP_INTO_OR_AFTER;
            drop.folder = row.file;
            return drop;
        }
    }
    return bookmark_drop(
        view, x, y,
        korvel_place_bookmark_action(suggested_action(context), gdk_drag_context_get_actions(context)));
}

static void show_drop(KorvelShortcutsView* view, const Drop& drop, GdkDragContext* context, guint time)
{
    if (drop.folder)
        set_drop_file(view, drop.folder.get());
    // An action of 0 takes the mark away and tells the source that a drop here is refused.
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), drop.action ? drop.row.get() : nullptr,
                                    drop.position);
    gdk_drag_status(context, drop.action, time);
}

static GdkAtom drop_target(GtkWidget* widget, GdkDragContext* context)
{
    return gtk_drag_dest_find_target(widget, context, nullptr);
}

static bool is_uri_list(GdkAtom target)
{
    return target == gdk_atom_intern_static_string("text/uri-list");
}

static bool is_model_row(GdkAtom target)
{
    return target == gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW");
}

static gboolean drag_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    set_drop_file(view, nullptr);
    const GdkAtom target = drop_target(widget, context);
    if (is_uri_list(target)) {
        if (!view->state.drop_data_ready) {
            // The target cannot be chosen without the paths. The answer comes to
            // drag_data_received, and a later motion finds drop_data_ready set.
            gtk_drag_get_data(widget, context, target, time);
            return TRUE;
        }
        show_drop(view, file_drop(view, context, x, y), context, time);
    } else if (is_model_row(target)) {
        const GdkDragAction action =
            korvel_place_bookmark_action(suggested_action(context), gdk_drag_context_get_actions(context));
        show_drop(view, bookmark_drop(view, x, y, action), context, time);
    } else {
        gdk_drag_status(context, GdkDragAction(0), time);
    }
    return TRUE;
}

static void reset_drop(KorvelShortcutsView* view)
{
    set_drop_file(view, nullptr);
    // Forgets the drag's data, so that the next drag fetches its own instead of being judged by
    // old paths.
    view->state.drop_paths.clear();
    view->state.drop_data_ready = false;
    gtk_widget_queue_draw(GTK_WIDGET(view));
}

static void drag_leave(GtkWidget* widget, GdkDragContext*, guint)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), nullptr, GTK_TREE_VIEW_DROP_BEFORE);
    reset_drop(view);
}

static void move_bookmark(KorvelShortcutsView* view, int x, int y)
{
    GtkTreeIter iter;
    if (!selected_row(view, &iter))
        return;
    GtkTreeModel* model = model_of(view);
    const TreePath from(gtk_tree_model_get_path(model, &iter));
    const Drop drop = bookmark_drop(view, x, y, GDK_ACTION_MOVE);
    // drop.index counts the dragged row too, hence the correction: dragging row 3 to index 6 gives
    // target 5. When the model refuses that index, the one after it is used.
    int target = korvel_shortcuts_move_target(gtk_tree_path_get_indices(from.get())[0], drop.index);
    TreePath to(gtk_tree_path_new_from_indices(target, -1));
    if (!korvel_shortcuts_model_drop_possible(KORVEL_SHORTCUTS_MODEL(model), to.get()))
        to = TreePath(gtk_tree_path_new_from_indices(target + 1, -1));
    korvel_shortcuts_model_move(KORVEL_SHORTCUTS_MODEL(model), from.get(), to.get());
}

static gboolean drag_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    const GdkAtom target = drop_target(widget, context);
    if (is_uri_list(target)) {
        // GTK sends drag_leave before the drop, which has cleared the paths, so they are fetched
        // again; drag_data_received then finishes the drag.
        view->state.drop_occurred = true;
        gtk_drag_get_data(widget, context, target, time);
        return TRUE;
    }
    if (!is_model_row(target))
        return FALSE;
    move_bookmark(view, x, y);
    // The model has moved the row already, so the source is told not to delete it.
    gtk_drag_finish(context, TRUE, FALSE, time);
    return TRUE;
}

// Adds each folder in turn at the index, and stops at the first path that is none.
static void add_bookmarks(KorvelShortcutsView* view, int index)
{
    auto* model = KORVEL_SHORTCUTS_MODEL(model_of(view));
    // A copy, as reset_drop may clear state.drop_paths while an error dialog runs its loop.
    const KorvelVfsPathList paths = view->state.drop_paths;
    for (const Ref<KorvelVfsPath>& path : paths) {
        Error error;
        const Ref<KorvelFile> file = korvel_file_get_for_path(path.get(), error.out());
        if (file && !korvel_file_is_directory(file.get())) {
            g_set_error(error.out(), G_FILE_ERROR, G_FILE_ERROR_NOTDIR,
                        _("The path \"%s\" does not refer to a directory"),
                        korvel_vfs_path_dup_display_name(path.get()).c_str());
        }
        if (error.get()) {
            korvel_dialogs_show_error(view, error.get(), "%s", _("Failed to add new shortcut"));
            return;
        }
        // Dropping A, B and C at 4 with B already listed puts A at 4 and C at 5.
        const int before = row_count(GTK_TREE_MODEL(model));
        const TreePath at(gtk_tree_path_new_from_indices(index, -1));
        korvel_shortcuts_model_add(model, at.get(), file.get());
        // A folder that has a row already is not added, and takes no place.
        if (row_count(GTK_TREE_MODEL(model)) > before)
            ++index;
    }
}

// Receives the paths for both motion and drop. Data fetched for a motion is just stored and
// answered with a status of 0, as the target is worked out at the next motion. Data for a drop is
// used at once: the target is worked out again at the drop's position, the drop is carried out,
// the drag state is reset and the drag is finished.
static void drag_data_received(GtkWidget* widget, GdkDragContext* context, int x, int y,
                               GtkSelectionData* data, guint info, guint time)
{
    KorvelShortcutsView* view = KORVEL_SHORTCUTS_VIEW(widget);
    KorvelShortcutsView::State& state = view->state;
    if (!state.drop_data_ready && info == TARGET_URI_LIST) {
        if (std::optional<KorvelVfsPathList> paths = korvel_place_dropped_paths(data)) {
            state.drop_paths = std::move(*paths);
            state.drop_data_ready = true;
        }
    }
    if (!state.drop_occurred) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return;
    }
    // Cleared before the operation, whose question runs a loop, so that data arriving there is not
    // taken for another drop.
    state.drop_occurred = false;
    const Ref<KorvelShortcutsView> alive = retain(view);
    const Drop drop = file_drop(view, context, x, y);
    bool success = false;
    // Without a folder or an action, success stays false and the source learns that the drop
    // failed.
    if (drop.folder)
        success =
            korvel_place_drop_into(widget, drop.folder.get(), state.drop_paths, context, drop.action, time);
    else if (drop.action) {
        add_bookmarks(view, drop.index);
        success = true;
    }
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), nullptr, GTK_TREE_VIEW_DROP_BEFORE);
    reset_drop(view);
    gtk_drag_finish(context, success, FALSE, time);
}

// ---- The class

static void dispose(GObject* object)
{
    KORVEL_SHORTCUTS_VIEW(object)->state.preference_handlers.clear();
    G_OBJECT_CLASS(parent_class<KorvelShortcutsView>)->dispose(object);
}

static void korvel_shortcuts_view_class_init(KorvelShortcutsViewClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->button_press_event = button_press_event;
    widget_class->button_release_event = button_release_event;
    widget_class->popup_menu = popup_menu;
    widget_class->drag_begin = drag_begin;
    widget_class->drag_motion = drag_motion;
    widget_class->drag_leave = drag_leave;
    widget_class->drag_drop = drag_drop;
    widget_class->drag_data_received = drag_data_received;
    GTK_TREE_VIEW_CLASS(klass)->row_activated = row_activated;
    signals[SHORTCUT_ACTIVATED] = add_signal(klass, "shortcut-activated", {KORVEL_TYPE_FILE});
}

static gboolean is_separator(GtkTreeModel* model, GtkTreeIter* iter, gpointer)
{
    gboolean separator = FALSE;
    gtk_tree_model_get(model, iter, KORVEL_SHORTCUTS_MODEL_COLUMN_SEPARATOR, &separator, -1);
    return separator;
}

static void add_column(KorvelShortcutsView* view)
{
    KorvelShortcutsView::State& state = view->state;
    state.column = korvel_shortcuts_icon_column_new(
        state.preferences.get(), KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, KORVEL_SHORTCUTS_MODEL_COLUMN_VOLUME,
        "shortcuts-icon-size", "shortcuts-icon-emblems", &state.icon_renderer);

    state.text_renderer = gtk_cell_renderer_text_new();
    // An ellipsized cell would otherwise ask for very little width. The translated name is counted
    // in characters, not bytes, to get a width of about that many, 11 in English.
    g_object_set(state.text_renderer, "ellipsize", PANGO_ELLIPSIZE_END, "width-chars",
                 int(g_utf8_strlen(_("File System"), -1)), nullptr);
    gtk_tree_view_column_pack_start(state.column, state.text_renderer, TRUE);
    gtk_tree_view_column_set_attributes(state.column, state.text_renderer, "text",
                                        KORVEL_SHORTCUTS_MODEL_COLUMN_NAME, nullptr);
    connect_object(state.text_renderer, "edited", edited, view);
    connect_object(state.text_renderer, "editing-canceled", editing_canceled, view);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), state.column);
}

static void korvel_shortcuts_view_init(KorvelShortcutsView* view)
{
    KorvelShortcutsView::State& state = view->state;
    GtkTreeView* tree_view = GTK_TREE_VIEW(view);
    state.preferences = korvel_preferences_get();
    gtk_tree_view_set_enable_search(tree_view, FALSE);
    gtk_tree_view_set_headers_visible(tree_view, FALSE);
    add_column(view);

    // A new icon size changes what the cells measure, so the column is laid out again; a change of
    // the emblems just repaints.
    state.preference_handlers.push_back(
        connect_signal(state.preferences.get(), "notify::shortcuts-icon-size",
                       [view](GParamSpec*) { gtk_tree_view_column_queue_resize(view->state.column); }));
    state.preference_handlers.push_back(
        connect_signal(state.preferences.get(), "notify::shortcuts-icon-emblems",
                       [view](GParamSpec*) { gtk_widget_queue_draw(GTK_WIDGET(view)); }));

    gtk_tree_view_set_row_separator_func(tree_view, is_separator, nullptr, nullptr);
    gtk_tree_view_enable_model_drag_source(tree_view, GDK_BUTTON1_MASK, source_targets,
                                           G_N_ELEMENTS(source_targets), GDK_ACTION_MOVE);
    // No default handling is asked for, so the handlers here have to answer motions with
    // gdk_drag_status, mark the row and call gtk_drag_finish themselves.
    gtk_drag_dest_set(GTK_WIDGET(view), GtkDestDefaults(0), drop_targets, G_N_ELEMENTS(drop_targets),
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
}

GtkWidget* korvel_shortcuts_view_new()
{
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    // The model is the shared default, the same one that the pane's send-to action adds to, so
    // those additions show here by themselves.
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_SHORTCUTS_VIEW, "model", model.get(), nullptr));
}

void korvel_shortcuts_view_select_by_file(KorvelShortcutsView* view, KorvelFile* file)
{
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    // Clearing first means that a file without a row, or a null one, leaves nothing selected.
    gtk_tree_selection_unselect_all(selection);
    GtkTreeIter iter;
    if (file && korvel_shortcuts_model_iter_for_file(KORVEL_SHORTCUTS_MODEL(model_of(view)), file, &iter))
        gtk_tree_selection_select_iter(selection, &iter);
}
