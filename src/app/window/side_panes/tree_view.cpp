/*
 * Shows the folders and volumes of a tree model shared by the views, and follows the current
 * folder with the cursor. Setting the folder schedules an idle that goes down row by row as rows
 * become available. Clicks, keys and the menu open a row through one helper that mounts its volume
 * first, then asks the navigator to change folder. A drag fetches its paths, judges the row under
 * the pointer at its motions and judges once more at the drop. The view is retained around steps
 * that may destroy it, and rows are copied out beforehand.
 */
#include "app/window/side_panes/tree_view.h"

#include "app/core/model/navigator.h"
#include "app/core/model/preferences.h"
#include "app/core/operations/application.h"
#include "app/core/operations/clipboard.h"
#include "app/core/prompts/rename_dialog.h"
#include "app/core/toolkit.h"
#include "app/dialogs/create_dialog.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "app/views/tree_model.h"
#include "app/window/place_actions.h"
#include "app/window/side_panes/shortcuts_icon_renderer.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/weak_ref.h"
#include "extensions/provider_factory.h"
#include "vfs/files/path_list.h"
#include "vfs/files/volume.h"
#include "vfs/mime/database.h"

#include <algorithm>
#include <utility>

struct KorvelTreeView {
    GtkTreeView parent;

    struct State {
        // Null until a folder is set. The cursor follows it, and folder_visible keeps hidden
        // folders on the way to it in the tree.
        Ref<KorvelFile> current_directory;
        bool show_hidden = false;
        Ref<KorvelPreferences> preferences;
        // Keeps the extensions loaded while the view shows their actions.
        Ref<KorvelxProviderFactory> provider_factory;
        // Shared with the other views. dispose leaves it set, because withdraw still needs it.
        Ref<KorvelTreeModel> model;
        // Filled in by add_column. Its "drop-file" property names the folder that a drag would
        // drop into.
        GtkCellRenderer* icon_renderer = nullptr;
        GtkTreeViewColumn* column = nullptr;
        // The button and row of a press whose release opens the row; -1 when none.
        int pressed_button = -1;
        TreePath pressed_row;
        Ref<KorvelClipboardManager> clipboard;

        // Whether the source's data has come for this drag, even if it held no paths. Until
        // end_drag clears it, further motions judge the row without asking the source again.
        bool drop_data_ready = false;
        // Where the pointer was at the last motion, which the arriving data is for.
        int drop_x = 0;
        int drop_y = 0;
        // Tells drag_data_received that the data arriving is to be dropped, not just judged for a
        // motion.
        bool drop_occurred = false;
        KorvelVfsPathList drop_paths;
        // The row that a drag hovers over, which the expand timer opens.
        TreePath expand_row;

        // Counts the folders asked for from the context menu: a created folder is opened only while its
        // request is the last one and the current folder has not changed since.
        unsigned create_request = 0;

        // This idle and the two timers below capture the view without a reference, so dispose has
        // to cancel them.
        Source cursor_idle;
        // The ancestor of the current folder that the last pass of the cursor idle got to.
        Ref<KorvelFile> cursor_closest;
        // Whether the cursor idle stopped short of the current folder, whose row may come later.
        bool cursor_short = false;
        // Both signals lead to row_arrived, since a row may come in without a file and gain it by
        // a later change.
        Connection row_inserted;
        Connection row_changed;
        Source autoscroll_timer;
        Source expand_timer;
        std::vector<Connection> preference_handlers;
    } state;
};

struct KorvelTreeViewClass {
    GtkTreeViewClass parent;

    // The default handler of the "delete-selected-files" signal, found through its offset in this
    // struct.
    gboolean (*delete_selected_files)(KorvelTreeView* view);
};

static void navigator_init(KorvelNavigatorInterface* iface);

DEFINE_TYPE(KorvelTreeView, korvel_tree_view, GTK_TYPE_TREE_VIEW,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init))

namespace {

guint delete_selected_files_signal;

// GtkTargetEntry declares its name as a plain char pointer, hence the cast of the literal.
const GtkTargetEntry drop_targets[] = {
    {const_cast<char*>("text/uri-list"), 0, 0},
};

// Below redraws, as all deferred work of the view.
constexpr int idle_priority = G_PRIORITY_LOW;
// How long the pointer must stay on a row before it opens. Coming to another row starts the wait
// again, and so does a scroll that moves the row.
constexpr guint expand_delay = 750;
constexpr guint autoscroll_interval = 50;
// The height in pixels of the strips along the top and bottom edges in which a drag scrolls the
// view.
constexpr int autoscroll_band = 40;

// What a row holds, copied out of the model so that a change of the model cannot take it away.
struct Row {
    // Either may be null: a placeholder has neither, and a volume that is not mounted may have no
    // file.
    Ref<KorvelFile> file;
    Ref<KorvelVfsVolume> volume;
};

// The views in the order they were made. The shared model asks one of them whether a folder is shown: the
// newest, and when it goes, the newest of those that are left.
std::vector<KorvelTreeView*> views;
// Null once the last view has gone. withdraw compares against it, so that the end of another view
// leaves the installed function alone.
KorvelTreeView* installed_view = nullptr;

} // namespace

// ---- The rules

std::vector<KorvelTreeMenuItem> korvel_tree_menu_items(const KorvelTreeRowFacts& row)
{
    using enum KorvelTreeAction;
    // A volume without a file can be opened too, because folder_of mounts it and looks up its
    // mount point.
    const bool openable = row.has_file || row.is_volume;
    std::vector<KorvelTreeMenuItem> items{{open, openable}, {open_in_new_window, openable}, {separator}};
    if (row.is_volume) {
        items.push_back({mount, !row.mounted});
        // An ejectable volume offers eject in place of unmount, whether it is mounted or not.
        items.push_back(row.ejectable ? KorvelTreeMenuItem{eject} : KorvelTreeMenuItem{unmount, row.mounted});
        items.push_back({separator});
    } else if (row.trash_root) {
        items.push_back({empty_trash, !row.trash_empty});
        items.push_back({separator});
    }
    // Without a file there is no folder for the entries below to act on. An unmounted volume of
    // that kind that cannot be ejected gets open, open in new window, mount, a grey unmount and a
    // grey properties.
    if (!row.has_file) {
        items.push_back({properties, false});
        return items;
    }
    if (!row.in_trash) {
        items.push_back({create_folder, row.writable});
        items.push_back({separator});
    }
    if (!row.is_volume) {
        // Cutting takes the folder out of its parent, which must therefore be writable. Copying
        // leaves the parent as it is, but a folder without a parent offers neither.
        items.push_back({cut, row.has_parent && row.parent_writable});
        items.push_back({copy, row.has_parent});
    }
    // Pasting is offered on a volume as well, as it puts files into the folder. Cut, copy, delete
    // and rename would act on the mount point itself, so a volume's row leaves them out.
    items.push_back({paste, row.writable && row.can_paste});
    if (!row.is_volume) {
        items.push_back({remove, korvel_tree_can_delete(row)});
        if (!row.in_trash) {
            items.push_back({separator});
            items.push_back({rename, row.writable});
        }
    }
    if (!row.in_trash) {
        items.push_back({separator});
        items.push_back({extensions});
    }
    items.push_back({separator});
    items.push_back({properties, true});
    return items;
}

bool korvel_tree_can_delete(const KorvelTreeRowFacts& row)
{
    // The context menu and the delete keys share this rule, so a key cannot delete what the menu
    // shows in grey.
    return row.has_file && !row.is_volume && row.has_parent && row.parent_writable;
}

int korvel_tree_autoscroll_offset(int y, int height)
{
    // Negative scrolls up, positive down, and 0 leaves the view still. With a height of 400, y =
    // 10 gives -30, y = 200 gives max(-160, 0) = 0 and y = 390 gives 30. The top is tested first
    // and wins where the two bands overlap in a low view.
    if (y <= autoscroll_band)
        return y - autoscroll_band;
    return std::max(y + autoscroll_band - height, 0);
}

// ---- Rows

static GtkTreeModel* model_of(KorvelTreeView* view)
{
    return GTK_TREE_MODEL(view->state.model.get());
}

static Row row_at(GtkTreeModel* model, GtkTreeIter* iter)
{
    // gtk_tree_model_get hands out new references to objects, which adopt takes over. Retaining
    // them on top would leak one with each row read.
    KorvelFile* file = nullptr;
    KorvelVfsVolume* volume = nullptr;
    gtk_tree_model_get(model, iter, KORVEL_TREE_MODEL_COLUMN_FILE, &file, KORVEL_TREE_MODEL_COLUMN_VOLUME,
                       &volume, -1);
    return {adopt(file), adopt(volume)};
}

static Row row_at_path(KorvelTreeView* view, GtkTreePath* path)
{
    GtkTreeIter iter;
    // A null path, or one whose row has gone, gives a row with neither file nor volume. Callers
    // may pass that on, since folder_of and facts_of accept it.
    if (!path || !gtk_tree_model_get_iter(model_of(view), &iter, path))
        return {};
    return row_at(model_of(view), &iter);
}

static TreePath selected_path(KorvelTreeView* view)
{
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    // This call needs the single selection mode that the init function sets; GTK does not allow it
    // with multiple selection.
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &iter))
        return TreePath();
    return TreePath(gtk_tree_model_get_path(model, &iter));
}

static TreePath path_at(KorvelTreeView* view, int x, int y)
{
    GtkTreePath* path = nullptr;
    // The position is relative to the bin window, not to the widget. Beside the rows the path
    // stays null and the result is empty.
    gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(view), x, y, &path, nullptr, nullptr, nullptr);
    return TreePath(path);
}

static GtkWidget* toplevel_of(KorvelTreeView* view)
{
    return gtk_widget_get_toplevel(GTK_WIDGET(view));
}

// A listing's record guesses the permissions: they are read first.
static bool is_writable(KorvelFile* file)
{
    korvel_file_refresh(file);
    return korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_WRITABLE;
}

static bool is_trash_root(KorvelFile* file)
{
    // The temporary reference to the trash's path lives until the end of the whole expression, so
    // the bare pointer lasts through the comparison.
    return korvel_vfs_path_equal(korvel_file_get_path(file), korvel_vfs_path_get_for_trash().get());
}

static KorvelTreeRowFacts facts_of(KorvelTreeView* view, const Row& row)
{
    KorvelTreeRowFacts facts;
    // Facts are gathered in two steps: those of the volume, then those of the file. A row without
    // a file returns after the first step and leaves the others as constructed.
    facts.has_file = row.file != nullptr;
    if (KorvelVfsVolume* volume = row.volume.get()) {
        facts.is_volume = true;
        facts.mounted = korvel_vfs_volume_is_mounted(volume);
        facts.ejectable = korvel_vfs_volume_is_ejectable(volume);
    }
    KorvelFile* file = row.file.get();
    if (!file)
        return facts;
    facts.trash_root = is_trash_root(file);
    // For the trash root a size of 0 is read as an empty trash, which greys the menu's entry for
    // emptying it.
    facts.trash_empty = facts.trash_root && korvel_file_get_info(file)->size == 0;
    facts.in_trash = korvel_vfs_path_get_scheme(korvel_file_get_path(file)) == KORVEL_VFS_PATH_SCHEME_TRASH;
    facts.writable = is_writable(file);
    if (const Ref<KorvelFile> parent = korvel_file_get_parent(file, nullptr)) {
        facts.has_parent = true;
        facts.parent_writable = is_writable(parent.get());
    }
    // There is a clipboard only while the view is realized; without one, nothing can be pasted.
    KorvelClipboardManager* clipboard = view->state.clipboard.get();
    facts.can_paste = clipboard && korvel_clipboard_manager_get_can_paste(clipboard);
    return facts;
}

// ---- Following the current folder

// Whether the folder is the current one or one of its ancestors.
static bool on_way_to(KorvelFile* folder, KorvelFile* current)
{
    // The second path is the one tested for being the ancestor. With /a/b/c as the current folder,
    // /a/b and /a/b/c pass and /a/x does not. No current folder means no way to it.
    return current && (folder == current || korvel_vfs_path_is_ancestor(korvel_file_get_path(current),
                                                                        korvel_file_get_path(folder)));
}

// "closest" stands for a row that leads to the folder where the folder's own row was not found
// below it.
enum class Match { none, closest, exact };

struct Found {
    Match match = Match::none;
    // Meaningful only when the match is not none.
    GtkTreeIter iter{};
};

// The children of `parent` (the top level when null) that hold the folder or lead to it.
static Found search_children(GtkTreeModel* model, GtkTreeIter* parent, KorvelVfsPath* folder)
{
    // Goes down only into a row whose path is an ancestor of the folder, so other branches are not
    // walked. Looking for /a/b/c where /a holds a row for /a/b and that has no row for c yet, it
    // returns the row of /a/b as the closest.
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_iter_children(model, &iter, parent); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        const Row row = row_at(model, &iter);
        // Placeholders and volumes without a folder have no path to compare.
        if (!row.file)
            continue;
        KorvelVfsPath* path = korvel_file_get_path(row.file.get());
        if (korvel_vfs_path_equal(path, folder))
            return {Match::exact, iter};
        if (korvel_vfs_path_is_ancestor(folder, path)) {
            const Found below = search_children(model, &iter, folder);
            // The deepest match wins: the row itself is the answer only if nothing below it leads
            // further.
            return below.match != Match::none ? below : Found{Match::closest, iter};
        }
    }
    return {};
}

// From the depth of the cursor up to the top level, the first row that is the folder or leads to it.
static Found search_from_cursor(KorvelTreeView* view, KorvelVfsPath* folder)
{
    // Starting beside the cursor matters when a folder can be reached from several rows, such as a
    // volume and the file system's root: the branch that the user is in is searched before the
    // others.
    GtkTreeModel* model = model_of(view);
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(view), &cursor, nullptr);
    // The cursor's path is handed over to the caller, and this frees it. The bare pointer stays
    // good as long as this does.
    const TreePath owned(cursor);
    GtkTreeIter iter;
    bool has_parent = false;
    GtkTreeIter parent;
    // Without a cursor, or with one at the top level, there is no parent and the loop searches the
    // top level once.
    if (cursor && gtk_tree_model_get_iter(model, &iter, cursor))
        has_parent = gtk_tree_model_iter_parent(model, &parent, &iter);
    // Each turn searches one level higher. The turn without a parent covers the top level and ends
    // the loop even when it finds nothing.
    for (;;) {
        const Found found = search_children(model, has_parent ? &parent : nullptr, folder);
        if (found.match != Match::none || !has_parent)
            return found;
        // A second iterator, because the child is still read while its parent is written. When
        // there is no parent its content is not used, as the search then gets null.
        GtkTreeIter above;
        has_parent = gtk_tree_model_iter_parent(model, &above, &parent);
        parent = above;
    }
}

// One step towards the current folder. Runs again while it gets closer, and stops where the folder has no
// row and a pass ends at the same ancestor as the last one, as for a folder that is reached through a link.
static bool follow_current_directory(KorvelTreeView* view)
{
    KorvelTreeView::State& state = view->state;
    // Returning false ends the idle, here and below; true runs it again.
    if (!state.current_directory)
        return false;
    const Found found = search_from_cursor(view, korvel_file_get_path(state.current_directory.get()));
    // Also set when nothing was found, so that row_arrived can start the search again once a
    // suitable row comes.
    state.cursor_short = found.match != Match::exact;
    if (found.match == Match::none)
        return false;
    GtkTreeIter iter = found.iter;
    const TreePath path(gtk_tree_model_get_path(model_of(view), &iter));
    GtkTreeView* tree_view = GTK_TREE_VIEW(view);
    if (found.match == Match::closest) {
        // Opens the ancestor itself, because the next pass looks among its children, which may
        // appear only after the row is open.
        gtk_tree_view_expand_to_path(tree_view, path.get());
    } else if (gtk_tree_path_get_depth(path.get()) > 1 &&
               !gtk_tree_view_row_expanded(tree_view, path.get())) {
        // The folder's own row needs just its parent open to be seen and is not expanded itself:
        // for the path 0:2:1 the tree opens down to 0:2. The path is copied because going up
        // changes it in place.
        const TreePath parent(gtk_tree_path_copy(path.get()));
        gtk_tree_path_up(parent.get());
        gtk_tree_view_expand_to_path(tree_view, parent.get());
    }
    // Comes after the expansion, since the cursor can go only to a row whose parents are open. The
    // next pass starts its search from this cursor.
    gtk_tree_view_set_cursor(tree_view, path.get(), nullptr, FALSE);
    if (found.match == Match::exact)
        return false;
    // The loop's end: with /a/b/c wanted, passes may reach /a, then /a/b. If c has no row, the
    // next pass reaches /a/b again, sees the same file as before and stops. The stored reference
    // keeps that file alive, so its address cannot be taken by another one in between.
    Ref<KorvelFile> closest = row_at(model_of(view), &iter).file;
    const bool progressed = closest.get() != state.cursor_closest.get();
    state.cursor_closest = std::move(closest);
    return progressed;
}

static void schedule_cursor(KorvelTreeView* view)
{
    // Forgets the last ancestor, so that the first pass of the new search counts as progress even
    // if it ends at the same row.
    view->state.cursor_closest.reset();
    view->state.cursor_short = false;
    // A pending idle will do for the new folder too, since it reads the current folder when it
    // runs.
    if (view->state.cursor_idle.pending())
        return;
    view->state.cursor_idle = Source::idle([view] { return follow_current_directory(view); }, idle_priority);
}

// A row that the cursor idle stopped short of, such as that of a folder made a moment ago, may come later.
static void row_arrived(KorvelTreeView* view, GtkTreePath*, GtkTreeIter* iter)
{
    // Nothing to do when the folder was reached, or when a pending pass will come across the new
    // row by itself.
    if (!view->state.cursor_short || view->state.cursor_idle.pending())
        return;
    const Row row = row_at(model_of(view), iter);
    // Rows elsewhere in the tree cannot bring the cursor closer and do not start the idle.
    if (row.file && on_way_to(row.file.get(), view->state.current_directory.get()))
        schedule_cursor(view);
}

// ---- Hidden folders

static gboolean folder_visible(KorvelTreeModel*, KorvelFile* folder, gpointer data)
{
    // With hidden folders off and /a/.b/c as the current folder, .b stays visible because it leads
    // there, while a hidden sibling .d does not.
    const KorvelTreeView::State& state = static_cast<KorvelTreeView*>(data)->state;
    return state.show_hidden || !korvel_file_is_hidden(folder) ||
           on_way_to(folder, state.current_directory.get());
}

static bool is_below_hidden(KorvelFile* folder)
{
    // The folder itself counts as well as its ancestors. The climb ends at the folder without a
    // parent.
    Ref<KorvelFile> file = retain(folder);
    for (; file; file = korvel_file_get_parent(file.get(), nullptr)) {
        if (korvel_file_is_hidden(file.get()))
            return true;
    }
    return false;
}

static void install(KorvelTreeModel* model, KorvelTreeView* view)
{
    // Function and data change together: without a view both become null, so the model is not left
    // with a pointer to a view that has gone.
    installed_view = view;
    korvel_tree_model_set_visible_func(model, view ? folder_visible : nullptr, view);
}

// The model asks a view that lives, or no view.
static void withdraw(KorvelTreeView* view)
{
    // Has to come before the last view of the list is read, or the leaving view could install
    // itself again. When dispose runs twice, the second call finds nothing to erase and returns at
    // the test below.
    std::erase(views, view);
    if (installed_view != view)
        return;
    install(view->state.model.get(), views.empty() ? nullptr : views.back());
    // The next view may have another current folder or show hidden folders where this one did not,
    // so visibility is worked out anew.
    korvel_tree_model_refilter(view->state.model.get());
}

// ---- Properties

static KorvelFile* get_current_directory(KorvelNavigator* navigator)
{
    return KORVEL_TREE_VIEW(navigator)->state.current_directory.get();
}

static void set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(navigator);
    KorvelTreeView::State& state = view->state;
    // The same file set again is no change: the cursor stays and nobody is notified.
    if (state.current_directory.get() == directory)
        return;
    state.current_directory = retain(directory);
    // Follows the assignment because folder_visible reads the current folder. The filter need not
    // run again when nothing on the way is hidden, or when hidden folders show anyway.
    if (directory && !state.show_hidden && is_below_hidden(directory))
        korvel_tree_model_refilter(state.model.get());
    if (directory)
        schedule_cursor(view);
    // Makes a request for a new folder that is still under way outdated, so open_created will not
    // pull the window away from here.
    ++state.create_request;
    g_object_notify(G_OBJECT(view), "current-directory");
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = get_current_directory;
    iface->set_current_directory = set_current_directory;
}

static gboolean get_show_hidden(KorvelTreeView* view)
{
    return view->state.show_hidden;
}

static void set_show_hidden(KorvelTreeView* view, gboolean show_hidden)
{
    // The conversion lets any nonzero gboolean count as true.
    if (view->state.show_hidden == bool(show_hidden))
        return;
    view->state.show_hidden = show_hidden;
    // The setting must be stored first, because folder_visible reads it during the refilter. Only
    // the installed view's setting has a say there.
    korvel_tree_model_refilter(view->state.model.get());
    g_object_notify(G_OBJECT(view), "show-hidden");
}

// ---- Opening

// The row's folder, its volume mounted first; null when it has none or the mount failed.
static Ref<KorvelFile> folder_of(KorvelTreeView* view, const Row& row)
{
    // Covers a row without a volume as well, whose file may be null and is returned as it is.
    KorvelVfsVolume* volume = row.volume.get();
    if (!volume || korvel_vfs_volume_is_mounted(volume))
        return row.file;
    if (!korvel_place_mount(GTK_WIDGET(view), volume))
        return nullptr;
    // The row was copied before the mount. If it had no file then, the folder is looked up from
    // the mount point that the volume now reports.
    if (row.file)
        return row.file;
    KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(volume);
    // A volume without a mount point gives null, which callers treat like a failed mount.
    return mount_point ? korvel_file_get_for_path(mount_point, nullptr) : nullptr;
}

static void open_row(KorvelTreeView* view, const Row& row)
{
    // Keeps the view valid should it be destroyed during the mount or while the request is
    // handled.
    const Ref<KorvelTreeView> alive = retain(view);
    // This is a request: the current folder changes when the new one is set through
    // set_current_directory.
    if (const Ref<KorvelFile> folder = folder_of(view, row))
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(view), folder.get());
}

static void open_row_in_new_window(KorvelTreeView* view, const Row& row)
{
    const Ref<KorvelTreeView> alive = retain(view);
    if (const Ref<KorvelFile> folder = folder_of(view, row)) {
        const Ref<KorvelApplication> application = korvel_application_get();
        korvel_application_open_window(application.get(), folder.get(),
                                       gtk_widget_get_screen(GTK_WIDGET(view)));
    }
}

// ---- The operations of the context menu

static void mount(KorvelTreeView* view, const Row& row)
{
    // Used for its mounting alone. The folder is dropped, so choosing to mount does not go there.
    folder_of(view, row);
}

static void empty_trash(KorvelTreeView* view)
{
    const Ref<KorvelApplication> application = korvel_application_get();
    korvel_application_empty_trash(application.get(), view);
}

static void delete_folder(KorvelTreeView* view, KorvelFile* folder)
{
    const Ref<KorvelApplication> application = korvel_application_get();
    KorvelFile* const files[] = {folder};
    korvel_application_unlink_files(application.get(), view, files);
}

static void cut_or_copy(KorvelTreeView* view, KorvelFile* folder, bool cut)
{
    // Unrealizing the view drops the clipboard, which may happen between opening the menu and
    // choosing from it.
    if (!view->state.clipboard)
        return;
    KorvelFile* const files[] = {folder};
    if (cut)
        korvel_clipboard_manager_cut_files(view->state.clipboard.get(), files);
    else
        korvel_clipboard_manager_copy_files(view->state.clipboard.get(), files);
}

static void paste_into(KorvelTreeView* view, KorvelFile* folder)
{
    if (view->state.clipboard)
        korvel_clipboard_manager_paste_files(view->state.clipboard.get(), korvel_file_get_path(folder),
                                             GTK_WIDGET(view), {}, false);
}

// Goes into the folder that a request of the menu made, unless the window went elsewhere or another folder
// was asked for since.
static void open_created(KorvelTreeView* view, unsigned request, const KorvelVfsPathList& made)
{
    // The count differs when the folder changed or another folder was asked for in the meantime.
    // An empty list, with nothing made, opens nothing either.
    if (view->state.create_request != request || made.size() != 1)
        return;
    // Its parent may be a folder that nothing lists.
    const Ref<KorvelFile> folder = korvel_file_get_for_path(made.front().get(), nullptr);
    if (folder && korvel_file_is_directory(folder.get()))
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(view), folder.get());
}

// Asks for a name and has the folder made in `parent`.
static void create_folder(KorvelTreeView* view, KorvelFile* parent)
{
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    const Ref<KorvelVfsMimeInfo> mime_info =
        korvel_vfs_mime_database_get_info(database.get(), "inode/directory");
    const std::optional<std::string> name =
        korvel_show_create_dialog(GTK_WIDGET(view), mime_info.get(), _("New Folder"), _("Create New Folder"));
    // Without a name nothing is requested and the count stays as it is, so an earlier request can
    // still open its folder.
    if (!name)
        return;
    const KorvelVfsPathList paths{korvel_vfs_path_relative(korvel_file_get_path(parent), name->c_str())};
    // Counted after the dialog, so that a change of folder while it was open does not stop the new
    // folder from being opened.
    const unsigned request = ++view->state.create_request;
    const Ref<KorvelApplication> application = korvel_application_get();
    korvel_application_mkdir(application.get(), view, paths,
                             [weak = WeakRef<KorvelTreeView>(view), request](const KorvelVfsPathList& made) {
                                 // The folder may be made after the view has gone, so the callback
                                 // holds the view weakly and does nothing without it.
                                 if (KorvelTreeView* view = weak.get())
                                     open_created(view, request, made);
                             });
}

static void perform(KorvelTreeView* view, KorvelTreeAction action, const Row& row)
{
    const Ref<KorvelTreeView> alive = retain(view);
    // Null for a volume's row without a folder. The menu leaves out the entries that need a file
    // there, or shows them in grey.
    KorvelFile* file = row.file.get();
    switch (action) {
    case KorvelTreeAction::open:
        open_row(view, row);
        break;
    case KorvelTreeAction::open_in_new_window:
        open_row_in_new_window(view, row);
        break;
    case KorvelTreeAction::mount:
        mount(view, row);
        break;
    case KorvelTreeAction::unmount:
    case KorvelTreeAction::eject:
        // Both actions share one call, and the last argument tells ejecting from unmounting.
        korvel_place_unmount(GTK_WIDGET(view), row.volume.get(), action == KorvelTreeAction::eject);
        break;
    case KorvelTreeAction::empty_trash:
        empty_trash(view);
        break;
    case KorvelTreeAction::cut:
    case KorvelTreeAction::copy:
        cut_or_copy(view, file, action == KorvelTreeAction::cut);
        break;
    case KorvelTreeAction::paste:
        paste_into(view, file);
        break;
    case KorvelTreeAction::remove:
        delete_folder(view, file);
        break;
    case KorvelTreeAction::rename:
        korvel_dialogs_show_rename_file(view, file);
        break;
    case KorvelTreeAction::create_folder:
        create_folder(view, file);
        break;
    case KorvelTreeAction::properties:
        korvel_show_properties_dialog(GTK_WIDGET(view), file);
        break;
    // "separator" is also the value that popup_context_menu starts with, so a menu closed without
    // a choice ends up here. The extensions' entries do not set a choice.
    case KorvelTreeAction::separator:
    case KorvelTreeAction::extensions:
        break;
    }
}

// ---- The context menu

struct MenuLabel {
    // Marked for translation but not translated yet; action_item does that when it builds the
    // entry. A null stock image leaves the entry without one.
    const char* text;
    const char* stock_image;
};

static MenuLabel label_of(KorvelTreeAction action)
{
    switch (action) {
    case KorvelTreeAction::open:
        return {N_("_Open"), GTK_STOCK_OPEN};
    case KorvelTreeAction::open_in_new_window:
        return {N_("Open in New Window"), nullptr};
    case KorvelTreeAction::mount:
        return {N_("_Mount Volume"), nullptr};
    case KorvelTreeAction::unmount:
        return {N_("_Unmount Volume"), nullptr};
    case KorvelTreeAction::eject:
        return {N_("E_ject Volume"), nullptr};
    case KorvelTreeAction::empty_trash:
        return {N_("_Empty Trash"), nullptr};
    case KorvelTreeAction::create_folder:
        return {N_("Create _Folder..."), nullptr};
    case KorvelTreeAction::cut:
        return {N_("Cu_t"), GTK_STOCK_CUT};
    case KorvelTreeAction::copy:
        return {N_("_Copy"), GTK_STOCK_COPY};
    case KorvelTreeAction::paste:
        return {N_("_Paste Into Folder"), GTK_STOCK_PASTE};
    case KorvelTreeAction::remove:
        return {N_("_Delete"), GTK_STOCK_DELETE};
    case KorvelTreeAction::rename:
        return {N_("_Rename..."), nullptr};
    case KorvelTreeAction::properties:
        return {N_("P_roperties..."), GTK_STOCK_PROPERTIES};
    case KorvelTreeAction::separator:
    case KorvelTreeAction::extensions:
        break;
    }
    // Not reached from the menu, which handles separators and extensions before it asks for a
    // label.
    return {nullptr, nullptr};
}

static void append(GtkWidget* menu, GtkWidget* item)
{
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
}

static GtkWidget* action_item(const KorvelTreeMenuItem& entry)
{
    const MenuLabel label = label_of(entry.action);
    GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(_(label.text));
    if (label.stock_image)
        gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                      gtk_image_new_from_stock(label.stock_image, GTK_ICON_SIZE_MENU));
    gtk_widget_set_sensitive(item, entry.sensitive);
    return item;
}

// Separators only between items.
static void trim_separators(GtkWidget* menu)
{
    // The groups of the menu can turn out empty, as when no extension adds an action. Given
    // separator, A, separator, separator, B, separator, the first goes for having no item before
    // it, the next stays, the third goes as a double and the last goes after the loop, leaving A,
    // separator, B.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    bool after_item = false;
    GtkWidget* pending = nullptr;
    // The list is a copy of the container's children, so destroying one of them does not disturb
    // the walk.
    for (GList* node = children; node; node = node->next) {
        auto* child = static_cast<GtkWidget*>(node->data);
        if (!GTK_IS_SEPARATOR_MENU_ITEM(child)) {
            after_item = true;
            // An item after the separator settles that it stays.
            pending = nullptr;
        } else if (!after_item || pending) {
            gtk_widget_destroy(child);
        } else {
            pending = child;
        }
    }
    if (pending)
        gtk_widget_destroy(pending);
    g_list_free(children);
}

static void popup_context_menu(KorvelTreeView* view, GtkTreePath* path, guint button, guint32 time)
{
    const Ref<KorvelTreeView> alive = retain(view);
    // Copied before the menu runs, as the path may point to another row, or none, once it closes.
    const Row row = row_at_path(view, path);
    GtkWidget* menu = gtk_menu_new();
    // The chosen action is carried out once the menu is closed.
    KorvelTreeAction chosen = KorvelTreeAction::separator;
    // Declared after the choice that the handlers write to, so the connections are destroyed
    // before it.
    std::vector<Connection> choices;
    for (const KorvelTreeMenuItem& entry : korvel_tree_menu_items(facts_of(view, row))) {
        if (entry.action == KorvelTreeAction::separator) {
            append(menu, gtk_separator_menu_item_new());
        } else if (entry.action == KorvelTreeAction::extensions) {
            korvel_place_append_folder_actions(GTK_MENU_SHELL(menu), GTK_WINDOW(toplevel_of(view)),
                                               row.file.get());
        } else {
            GtkWidget* item = action_item(entry);
            choices.push_back(
                connect_signal(item, "activate", [&chosen, action = entry.action] { chosen = action; }));
            append(menu, item);
        }
    }
    // Must follow the loop: whether the extensions added entries is known only now.
    trim_separators(menu);
    // A reference of our own keeps the menu valid until it has been destroyed below.
    const Ref<GtkWidget> owned = sink(menu);
    // Comes back when the menu has closed. Meanwhile events are handled, so the model may change
    // and the view may be destroyed.
    korvel_gtk_menu_run(GTK_MENU(menu), view, nullptr, nullptr, button, time);
    gtk_widget_destroy(menu);
    // A view destroyed while the menu was up has let its model go.
    if (gtk_tree_view_get_model(GTK_TREE_VIEW(view)))
        perform(view, chosen, row);
}

static gboolean popup_menu(GtkWidget* widget)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(widget);
    const TreePath path = selected_path(view);
    // With nothing selected there is no row to show a menu for, and the key is left to the parent
    // class.
    if (!path)
        return GTK_WIDGET_CLASS(parent_class<KorvelTreeView>)->popup_menu(widget);
    // Button 0 tells GTK that no mouse button opened the menu.
    popup_context_menu(view, path.get(), 0, gtk_get_current_event_time());
    return TRUE;
}

// ---- The delete keys

// The delete keys are bound to this signal as well as to the views' delete action's accelerator.
static gboolean delete_selected_files(KorvelTreeView* view)
{
    // Returning FALSE leaves the key press unhandled here, so that the accelerator can take it.
    if (korvel_delete_key_left_to_accelerator("<Actions>/KorvelStandardView/delete"))
        return FALSE;
    const TreePath path = selected_path(view);
    // With nothing selected the row is empty and the rule below refuses it.
    const Row row = row_at_path(view, path.get());
    if (korvel_tree_can_delete(facts_of(view, row)))
        delete_folder(view, row.file.get());
    // The key counts as handled even if the folder may not be deleted, so it goes no further.
    return TRUE;
}

// ---- Pointer and keys

static gboolean button_press_event(GtkWidget* widget, GdkEventButton* event)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(widget);
    // GDK sends this in addition to the two plain presses, so it is stopped before the parent
    // class sees it.
    if (event->type == GDK_2BUTTON_PRESS && event->button == 2)
        return TRUE;
    const Ref<KorvelTreeView> alive = retain(view);
    // The parent class goes first because it selects the row under the pointer. The release
    // compares that selection with the pressed row.
    const gboolean handled =
        GTK_WIDGET_CLASS(parent_class<KorvelTreeView>)->button_press_event(widget, event);
    // path_at expects positions in the bin window, and the event's are relative to its own window,
    // so presses in other windows of the widget are left to the parent class.
    if (event->type != GDK_BUTTON_PRESS || event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view)))
        return handled;
    TreePath path = path_at(view, int(event->x), int(event->y));
    if (!path)
        return handled;
    if (event->button == 3) {
        popup_context_menu(view, path.get(), event->button, event->time);
    } else if ((event->button == 1 || event->button == 2) &&
               !(event->state & gtk_accelerator_get_default_mod_mask())) {
        // Reached only without modifier keys: a press with Control or Shift held is not
        // remembered, so its release opens nothing.
        view->state.pressed_button = int(event->button);
        view->state.pressed_row = std::move(path);
    }
    return TRUE;
}

// A release opens the pressed row only when the press selected it: a click on an expander does not.
static gboolean button_release_event(GtkWidget* widget, GdkEventButton* event)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(widget);
    const Ref<KorvelTreeView> alive = retain(view);
    // Taken and cleared before anything is opened, so that a press opens a row once at most, even
    // if opening lets other events in.
    const int pressed = std::exchange(view->state.pressed_button, -1);
    const TreePath row = std::exchange(view->state.pressed_row, TreePath());
    const TreePath selected = selected_path(view);
    if (pressed == int(event->button) && row && selected &&
        gtk_tree_path_compare(row.get(), selected.get()) == 0) {
        if (pressed == 1)
            open_row(view, row_at_path(view, row.get()));
        else
            open_row_in_new_window(view, row_at_path(view, row.get()));
    }
    return GTK_WIDGET_CLASS(parent_class<KorvelTreeView>)->button_release_event(widget, event);
}

static void row_activated(GtkTreeView* tree_view, GtkTreePath* path, GtkTreeViewColumn*)
{
    // The row is toggled and its folder opened in either case. Expanding a volume's row that has
    // children passes through test_expand_row, which mounts the volume.
    if (gtk_tree_view_row_expanded(tree_view, path))
        gtk_tree_view_collapse_row(tree_view, path);
    else
        gtk_tree_view_expand_row(tree_view, path, FALSE);
    open_row(KORVEL_TREE_VIEW(tree_view), row_at_path(KORVEL_TREE_VIEW(tree_view), path));
}

// A volume's row opens only once the volume is mounted.
static gboolean test_expand_row(GtkTreeView* tree_view, GtkTreeIter* iter, GtkTreePath*)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(tree_view);
    const Row row = row_at(model_of(view), iter);
    // FALSE allows the expansion and TRUE refuses it, as GTK defines this signal.
    if (!row.volume || korvel_vfs_volume_is_mounted(row.volume.get()))
        return FALSE;
    const Ref<KorvelTreeView> alive = retain(view);
    if (folder_of(view, row))
        return FALSE;
    // The idle might be what asked for the expansion. Left running, it could expand the row again
    // and so try the failed mount once more.
    view->state.cursor_idle.cancel();
    return TRUE;
}

static void row_collapsed(GtkTreeView* tree_view, GtkTreeIter*, GtkTreePath*)
{
    korvel_tree_model_cleanup(KORVEL_TREE_VIEW(tree_view)->state.model.get());
}

// ---- Dropping

static void set_drop_file(KorvelTreeView* view, KorvelFile* file)
{
    g_object_set(view->state.icon_renderer, "drop-file", file, nullptr);
}

static bool is_uri_list(GdkAtom target)
{
    return target == gdk_atom_intern_static_string("text/uri-list");
}

static void start_expand_timer(KorvelTreeView* view)
{
    // Assigning a new source replaces the one before, so the wait begins again.
    view->state.expand_timer = Source::timeout_once(
        expand_delay,
        [view] {
            // Opens one level, not the whole branch.
            if (view->state.expand_row)
                gtk_tree_view_expand_row(GTK_TREE_VIEW(view), view->state.expand_row.get(), FALSE);
        },
        idle_priority);
}

struct Target {
    Ref<KorvelFile> folder;
    // A mask of what the folder accepts; 0 refuses the drop. The suggested action is the one
    // reported to the source.
    GdkDragAction actions = GdkDragAction(0);
    GdkDragAction suggested = GdkDragAction(0);
};

// What the row under the pointer does with the dropped paths; shows it and tells the source.
static Target evaluate_position(KorvelTreeView* view, GdkDragContext* context, int x, int y, guint time)
{
    KorvelTreeView::State& state = view->state;
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition position = GTK_TREE_VIEW_DROP_INTO_OR_BEFORE;
    gtk_tree_view_get_dest_row_at_pos(GTK_TREE_VIEW(view), x, y, &path, &position);
    TreePath row(path);
    Target target;
    // Beside the rows, or on a row without a folder, this stays null and the actions stay 0, so
    // the drop is refused.
    target.folder = row_at_path(view, row.get()).file;
    if (target.folder)
        target.actions =
            korvel_file_accepts_drop(target.folder.get(), state.drop_paths, context, &target.suggested);

    // The timer runs from when the pointer came to the row.
    const bool same_row =
        row && state.expand_row && gtk_tree_path_compare(row.get(), state.expand_row.get()) == 0;
    // Restarting on each motion would keep the row from opening while the pointer moves within it.
    // The wait also runs on a row that refuses the drop, so that the folders below it can be
    // reached.
    if (!same_row) {
        state.expand_timer.cancel();
        // Copied, because the path is needed again further down.
        state.expand_row = row ? TreePath(gtk_tree_path_copy(row.get())) : TreePath();
        if (row)
            start_expand_timer(view);
    }
    // Marks the row itself rather than a gap between rows, since files go into a folder. A row
    // that refuses the drop gets no mark.
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), target.actions ? row.get() : nullptr,
                                    GTK_TREE_VIEW_DROP_INTO_OR_BEFORE);
    set_drop_file(view, target.actions ? target.folder.get() : nullptr);
    // A status of 0 tells the source that nothing can be dropped here.
    gdk_drag_status(context, target.actions ? target.suggested : GdkDragAction(0), time);
    return target;
}

static bool autoscroll(KorvelTreeView* view)
{
    KorvelTreeView::State& state = view->state;
    int y = 0;
    // The pointer is asked for rather than taken from the last motion, since it may rest at the
    // edge while the view scrolls on.
    gtk_widget_get_pointer(GTK_WIDGET(view), nullptr, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
    const int offset = korvel_tree_autoscroll_offset(y, allocation.height);
    // Stays true throughout, so the timer runs until end_drag cancels it, ready for the pointer to
    // come back to an edge.
    if (offset == 0)
        return true;
    GtkAdjustment* adjustment = gtk_tree_view_get_vadjustment(GTK_TREE_VIEW(view));
    const double old_value = gtk_adjustment_get_value(adjustment);
    // Negative when the rows are lower than the view. With 300 of rows in a page of 400 it is
    // -100, which the max below turns into 0 so that the clamp's bounds stay in order.
    const double highest = gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    // Scrolls twice the offset at each tick, faster the nearer the pointer is to the edge: an
    // offset of -30 moves up by 60.
    const double value =
        std::clamp(old_value + 2.0 * offset, gtk_adjustment_get_lower(adjustment), std::max(highest, 0.0));
    // At the end of the range nothing has moved under the pointer, so the wait for expanding goes
    // on undisturbed.
    if (value == old_value)
        return true;
    gtk_adjustment_set_value(adjustment, value);
    // The hovered row has moved under the pointer: it expands only after the pointer rests on a row.
    if (state.expand_timer.pending() && state.expand_row) {
        GtkTreePath* start = nullptr;
        GtkTreePath* end = nullptr;
        // On success both paths belong to the caller, and the two wrappers free them.
        if (gtk_tree_view_get_visible_range(GTK_TREE_VIEW(view), &start, &end)) {
            const TreePath first(start);
            const TreePath last(end);
            // The wait starts again only for a row that is still between the first and the last
            // visible one.
            if (gtk_tree_path_compare(first.get(), state.expand_row.get()) <= 0 &&
                gtk_tree_path_compare(state.expand_row.get(), last.get()) <= 0)
                start_expand_timer(view);
        }
    }
    return true;
}

static gboolean drag_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(widget);
    KorvelTreeView::State& state = view->state;
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (!is_uri_list(target)) {
        gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), nullptr, GTK_TREE_VIEW_DROP_BEFORE);
        set_drop_file(view, nullptr);
        // FALSE tells GTK that the view does not take this drag.
        return FALSE;
    }
    state.drop_x = x;
    state.drop_y = y;
    if (!state.drop_data_ready) {
        // The answer comes through drag_data_received, which then judges the stored position.
        // Until it has come, the source is told that nothing can be dropped.
        gtk_drag_get_data(widget, context, target, time);
        gdk_drag_status(context, GdkDragAction(0), time);
    } else {
        evaluate_position(view, context, x, y, time);
    }
    // The first motion of a drag starts it and later ones find it running.
    if (!state.autoscroll_timer.pending())
        state.autoscroll_timer = Source::timeout(
            autoscroll_interval, [view] { return autoscroll(view); }, idle_priority);
    return TRUE;
}

static void end_drag(KorvelTreeView* view)
{
    KorvelTreeView::State& state = view->state;
    // Runs when the drag leaves and again after a drop. It clears the paths as well, so the next
    // drag fetches its own.
    state.autoscroll_timer.cancel();
    state.expand_timer.cancel();
    state.expand_row = TreePath();
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), nullptr, GTK_TREE_VIEW_DROP_BEFORE);
    set_drop_file(view, nullptr);
    state.drop_paths.clear();
    state.drop_data_ready = false;
}

static void drag_leave(GtkWidget* widget, GdkDragContext*, guint)
{
    end_drag(KORVEL_TREE_VIEW(widget));
}

static gboolean drag_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(widget);
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (!is_uri_list(target))
        return FALSE;
    // Set after the clean-up: GTK sends "drag-leave" before "drag-drop", so end_drag has already
    // discarded the paths by now. They are therefore asked for once more, and this flag marks the
    // answer as the drop's.
    view->state.drop_occurred = true;
    view->state.drop_x = x;
    view->state.drop_y = y;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

// Copies, moves or links the dropped paths into the folder with the action agreed on during the motion,
// asking first when that is ask. The folder's actions are a mask, in which ask may come with the others.
static bool drop_into(KorvelTreeView* view, GdkDragContext* context, const Target& target, guint time)
{
    constexpr auto operations = GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
    // At least one real operation must be in the mask; ask by itself has nothing to choose from.
    if (!target.folder || !(target.actions & operations))
        return false;
    return korvel_place_drop_into(GTK_WIDGET(view), target.folder.get(), view->state.drop_paths, context,
                                  gdk_drag_context_get_selected_action(context), time);
}

static void drag_data_received(GtkWidget* widget, GdkDragContext* context, int, int, GtkSelectionData* data,
                               guint, guint time)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(widget);
    KorvelTreeView::State& state = view->state;
    if (!state.drop_data_ready) {
        if (std::optional<KorvelVfsPathList> paths = korvel_place_dropped_paths(data))
            state.drop_paths = std::move(*paths);
        // Set even when the data held no paths. The list is then empty, and the source is not
        // asked again at the next motion.
        state.drop_data_ready = true;
    }
    if (!state.drop_occurred) {
        evaluate_position(view, context, state.drop_x, state.drop_y, time);
        return;
    }
    // Cleared before the drop is carried out, so that data arriving in the meantime is not taken
    // for another drop.
    state.drop_occurred = false;
    const Ref<KorvelTreeView> alive = retain(view);
    // Judged anew with the fresh paths, since the result of the last motion was not kept.
    const Target target = evaluate_position(view, context, state.drop_x, state.drop_y, time);
    const bool success = drop_into(view, context, target, time);
    // The third argument would ask the source to delete its data. It is FALSE for a move as well,
    // because the operation started here moves the files itself.
    gtk_drag_finish(context, success, FALSE, time);
    // Needed a second time, because judging the drop has marked the row and may have started the
    // expand timer again.
    end_drag(view);
}

// ---- The class

static void realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelTreeView>)->realize(widget);
    // The clipboard belongs to a display, so it is looked up when the view is realized and let go
    // when it is unrealized.
    KORVEL_TREE_VIEW(widget)->state.clipboard =
        korvel_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
}

static void unrealize(GtkWidget* widget)
{
    KORVEL_TREE_VIEW(widget)->state.clipboard.reset();
    GTK_WIDGET_CLASS(parent_class<KorvelTreeView>)->unrealize(widget);
}

static void dispose(GObject* object)
{
    KorvelTreeView* view = KORVEL_TREE_VIEW(object);
    KorvelTreeView::State& state = view->state;
    // From here on no callback may reach the view through its bare pointer, so the sources and
    // handlers go before the parent class takes the widget apart.
    state.cursor_idle.cancel();
    state.autoscroll_timer.cancel();
    state.expand_timer.cancel();
    state.preference_handlers.clear();
    state.row_inserted.disconnect();
    state.row_changed.disconnect();
    // A folder whose making ends after this finds its request outdated and is not opened.
    ++state.create_request;
    if (state.model)
        withdraw(view);
    G_OBJECT_CLASS(parent_class<KorvelTreeView>)->dispose(object);
}

static void korvel_tree_view_class_init(KorvelTreeViewClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->realize = realize;
    widget_class->unrealize = unrealize;
    widget_class->button_press_event = button_press_event;
    widget_class->button_release_event = button_release_event;
    widget_class->popup_menu = popup_menu;
    widget_class->drag_motion = drag_motion;
    widget_class->drag_leave = drag_leave;
    widget_class->drag_drop = drag_drop;
    widget_class->drag_data_received = drag_data_received;
    GtkTreeViewClass* tree_view_class = GTK_TREE_VIEW_CLASS(klass);
    tree_view_class->row_activated = row_activated;
    tree_view_class->test_expand_row = test_expand_row;
    tree_view_class->row_collapsed = row_collapsed;
    // Fills the slot that the signal below finds through its class offset.
    klass->delete_selected_files = delete_selected_files;

    install_properties<KorvelTreeView>(
        klass, {
                   property<get_current_directory, set_current_directory>("current-directory"),
                   property<get_show_hidden, set_show_hidden>(
                       g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE,
                                            GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS))),
               });
    // The action flag lets key bindings emit the signal. Connected handlers run before the class's
    // own, and the accumulator stops at the first one that returns TRUE.
    delete_selected_files_signal =
        add_signal(klass, "delete-selected-files", {},
                   {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                    .class_offset = G_STRUCT_OFFSET(KorvelTreeViewClass, delete_selected_files),
                    .returns = G_TYPE_BOOLEAN,
                    .accumulator = g_signal_accumulator_true_handled});
    // Binds the delete keys for the whole class, so single views need no key handling.
    korvel_gtk_binding_set_add_delete_keys(klass);
}

// Placeholders cannot be selected.
static gboolean row_selectable(GtkTreeSelection*, GtkTreeModel* model, GtkTreePath* path, gboolean, gpointer)
{
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter(model, &iter, path))
        return FALSE;
    const Row row = row_at(model, &iter);
    // A volume that is not mounted may have no file and can still be selected, so that its menu
    // can mount it.
    return row.file || row.volume;
}

static void add_column(KorvelTreeView* view)
{
    KorvelTreeView::State& state = view->state;
    // Also hands back the icon renderer, which set_drop_file needs later.
    state.column = korvel_shortcuts_icon_column_new(state.preferences.get(), KORVEL_TREE_MODEL_COLUMN_FILE,
                                                    KORVEL_TREE_MODEL_COLUMN_VOLUME, "tree-icon-size",
                                                    "tree-icon-emblems", &state.icon_renderer);

    GtkCellRenderer* text_renderer = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(state.column, text_renderer, TRUE);
    // The second attribute takes the text's style for each row from the model.
    gtk_tree_view_column_set_attributes(state.column, text_renderer, "text", KORVEL_TREE_MODEL_COLUMN_NAME,
                                        "attributes", KORVEL_TREE_MODEL_COLUMN_ATTR, nullptr);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), state.column);
}

static void korvel_tree_view_init(KorvelTreeView* view)
{
    KorvelTreeView::State& state = view->state;
    GtkTreeView* tree_view = GTK_TREE_VIEW(view);
    state.provider_factory = korvelx_provider_factory_get_default();
    state.preferences = korvel_preferences_get();
    // Emblems change only what is drawn, so a redraw is enough. A new icon size changes the
    // measures of the rows, so the column is sized again.
    state.preference_handlers.push_back(
        connect_signal(state.preferences.get(), "notify::tree-icon-emblems",
                       [view](GParamSpec*) { gtk_widget_queue_draw(GTK_WIDGET(view)); }));
    state.preference_handlers.push_back(
        connect_signal(state.preferences.get(), "notify::tree-icon-size",
                       [view](GParamSpec*) { gtk_tree_view_column_queue_resize(view->state.column); }));

    state.model = korvel_tree_model_get_default();
    state.row_inserted = connect_signal(state.model.get(), "row-inserted", row_arrived, view);
    state.row_changed = connect_signal(state.model.get(), "row-changed", row_arrived, view);
    views.push_back(view);
    // The newest view takes over the shared model's visibility function from the one before.
    // withdraw passes it back when this view goes.
    install(state.model.get(), view);

    gtk_tree_view_set_enable_search(tree_view, FALSE);
    gtk_tree_view_set_headers_visible(tree_view, FALSE);
    add_column(view);
    // Comes after the visibility function is installed, so the tree is first read with this view's
    // rule in place.
    gtk_tree_view_set_model(tree_view, model_of(view));

    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree_view);
    // selected_path relies on this mode.
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    gtk_tree_selection_set_select_function(selection, row_selectable, nullptr, nullptr);
    // No default handling: the view's own handlers report the status, mark the row, fetch the data
    // and finish the drag.
    gtk_drag_dest_set(GTK_WIDGET(view), GtkDestDefaults(0), drop_targets, G_N_ELEMENTS(drop_targets),
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
}

GtkWidget* korvel_tree_view_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_TREE_VIEW, nullptr));
}
