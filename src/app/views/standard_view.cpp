/*
 * Carries what the folder views share: a scrolled window whose child, made by a subclass, shows
 * one list model, while this code keeps folder, selection, zoom and loading state and offers them
 * as properties and interface methods. A new folder goes to the model while the child is detached,
 * and a binding feeds its loading state into the view, which holds back scroll and selection
 * requests until loading ends. The child's selection is read through class hooks into a stored
 * copy that serves the actions and listeners. Freezing merges many selection changes into one
 * reading, and deleted selected rows are settled in an idle callback.
 */
#include "app/views/standard_view.h"

#include "app/core/icons/icon_renderer.h"
#include "app/core/model/metafile.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "app/views/meta_renderer.h"
#include "app/views/standard_view_private.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "extensions/file_info.h"

#include <gdk/gdkkeysyms.h>

#include <memory>
#include <string>

static void navigator_init(KorvelNavigatorInterface* iface);
static void component_init(KorvelComponentInterface* iface);
static void view_init(KorvelViewInterface* iface);

// Abstract, because the subclass supplies the child and the class hooks. Of these,
// get_selected_items and get_visible_range may be null and are tested before use; select_path,
// unselect_all, path_is_selected, set_cursor, scroll_to_path and the name of the zoom preference
// are used unchecked, so a subclass must set them.
DEFINE_ABSTRACT_TYPE(KorvelStandardView, korvel_standard_view, GTK_TYPE_SCROLLED_WINDOW,
                     implements(KORVEL_TYPE_NAVIGATOR, navigator_init),
                     implements(KORVEL_TYPE_COMPONENT, component_init),
                     implements(KORVEL_TYPE_VIEW, view_init))

static guint start_open_location_signal;
static guint delete_selected_files_signal;

static KorvelStandardViewClass* klass_of(KorvelStandardView* view)
{
    return korvel_standard_view_class(view);
}

// Borrowed, and null until the subclass has added the child, so code that can run during init has
// to test the result.
GtkWidget* korvel_standard_view_get_child(KorvelStandardView* view)
{
    return gtk_bin_get_child(GTK_BIN(view));
}

// Both kinds of child, the icon grid and the tree, call their model "model".
static void set_child_model(KorvelStandardView* view, GtkTreeModel* model)
{
    if (GtkWidget* child = korvel_standard_view_get_child(view))
        g_object_set(child, "model", model, nullptr);
}

// False while the child is detached from the model, as when the model takes a new folder.
static bool child_shows_model(KorvelStandardView* view)
{
    GtkWidget* child = korvel_standard_view_get_child(view);
    GtkTreeModel* model = nullptr;
    if (child)
        g_object_get(child, "model", &model, nullptr);
    const bool shows = model && model == GTK_TREE_MODEL(view->state.model.get());
    // `g_object_get` returned a reference of its own, which must be given back whatever the
    // comparison said.
    if (model)
        g_object_unref(model);
    return shows;
}

static std::vector<TreePath> selected_paths(KorvelStandardView* view)
{
    std::vector<TreePath> paths;
    // A subclass without this hook counts as having nothing selected.
    if (!klass_of(view)->get_selected_items)
        return paths;
    // The hook hands over the list with its paths; each path gets an owner here and is freed with
    // the vector.
    for (GtkTreePath* path : take_list_items<GtkTreePath>(klass_of(view)->get_selected_items(view)))
        paths.emplace_back(path);
    return paths;
}

// Null when the path names no row; otherwise the caller gets a reference of its own.
static Ref<KorvelFile> file_at(KorvelStandardView* view, GtkTreePath* path)
{
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(view->state.model.get()), &iter, path))
        return nullptr;
    return korvel_list_model_get_file(view->state.model.get(), &iter);
}

// ---- Navigator

static KorvelFile* get_current_directory(KorvelStandardView* view)
{
    // Borrowed from the model, and null while it has no folder.
    KorvelFolder* folder = korvel_list_model_get_folder(view->state.model.get());
    return folder ? korvel_folder_get_corresponding_file(folder) : nullptr;
}

KorvelFile* korvel_standard_view_get_current_directory(KorvelStandardView* view)
{
    return get_current_directory(view);
}

static void set_loading(KorvelStandardView* view, bool loading);

// ---- Folder errors

static void report_folder_error(KorvelStandardView* view, const GError* error)
{
    KorvelFile* directory = get_current_directory(view);
    // There is no error when the listing went well: set_current_directory passes on whatever the
    // folder has.
    if (!directory || !error)
        return;
    // The caller's error and the directory may be gone when the idle callback runs, so the closure
    // carries copies: the error behind a shared pointer, which lets the closure itself be copied,
    // and the name as a string.
    const std::shared_ptr<GError> copy(g_error_copy(error), g_error_free);
    view->state.error_report =
        Source::idle_once([view, copy, name = std::string(korvel_file_get_display_name(directory))] {
            // `dispose` raises this flag before anything else, so a report still waiting by then
            // shows no dialog.
            if (!view->state.disposed)
                korvel_dialogs_show_error(view, copy.get(), _("Failed to open directory \"%s\""),
                                          name.c_str());
        });
}

static void unbind_loading(KorvelStandardView* view)
{
    // The field is emptied before the call, so that nothing run by the unbinding finds the old
    // binding there and unbinds it a second time.
    if (VekBinding* binding = std::exchange(view->state.loading_binding, nullptr))
        vek_binding_unbind(binding);
}

// Moves the view to another folder, or to none when the directory is null. The old folder's
// loading binding goes first, so that its changes no longer reach the view. The notification comes
// last, when the model and the child already stand on the new folder and listeners read the new
// state.
static void set_current_directory(KorvelStandardView* view, KorvelFile* directory)
{
    auto& state = view->state;
    unbind_loading(view);
    // While detached, the child does not have to follow each row as the model changes folders. It
    // also does not count as showing the model, so row_deleting leaves the selection counts alone.
    set_child_model(view, nullptr);
    if (directory) {
        GtkScrolledWindow* window = GTK_SCROLLED_WINDOW(view);
        // The new folder starts at its top left corner, not where the previous one was scrolled
        // to.
        gtk_adjustment_set_value(gtk_scrolled_window_get_hadjustment(window), 0);
        gtk_adjustment_set_value(gtk_scrolled_window_get_vadjustment(window), 0);
        const Ref<KorvelFolder> folder = korvel_folder_get_for_file(directory);
        // When the binding ends with its folder, the folder cannot be loading any more, and the binding is
        // gone: it must not be unbound again.
        state.loading_binding = vek_binding_new_full(
            folder.get(), "loading", view, "loading", nullptr,
            [](gpointer data) {
                KorvelStandardView* view = KORVEL_STANDARD_VIEW(data);
                // Emptied before set_loading, whose held-back requests and listeners may lead to
                // another folder and so to unbind_loading.
                view->state.loading_binding = nullptr;
                set_loading(view, false);
            },
            view);
        korvel_list_model_set_folder(state.model.get(), folder.get());
        // The first listing ran before the model was there to hear of its failure.
        report_folder_error(view, korvel_folder_get_error(folder.get()));
    } else {
        korvel_list_model_set_folder(state.model.get(), nullptr);
    }
    set_child_model(view, GTK_TREE_MODEL(state.model.get()));
    korvel_standard_view_folder_changed(view);
    g_object_notify(G_OBJECT(view), "current-directory");
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = [](KorvelNavigator* navigator) {
        return get_current_directory(KORVEL_STANDARD_VIEW(navigator));
    };
    iface->set_current_directory = [](KorvelNavigator* navigator, KorvelFile* directory) {
        set_current_directory(KORVEL_STANDARD_VIEW(navigator), directory);
    };
}

// ---- Selection

// Whatever follows a new list of selected files.
static void announce_selection(KorvelStandardView* view)
{
    auto& state = view->state;
    // The stored selection is current now, so the dirty mark, a waiting idle callback and the
    // deletion counts, which refer to the one before, are void.
    state.selection_dirty = false;
    state.selection_idle.cancel();
    state.selected_deleted = 0;
    state.deleted_selected.clear();
    state.changes_while_deleting = 0;
    // Letting the token go disarms the closure from korvel_standard_view_new_files_closure: after
    // a change of selection, the files that a job made no longer take it over.
    state.new_files_token.reset();
    // The actions come first, so that listeners to the notifications below find them matching the
    // selection.
    korvel_standard_view_update_actions(view);
    // The text depends on the selection, so the cache goes before listeners are told to read it
    // again. The freeze holds both notifications back until both are queued.
    state.statusbar_text.reset();
    g_object_freeze_notify(G_OBJECT(view));
    g_object_notify(G_OBJECT(view), "statusbar-text");
    g_object_notify(G_OBJECT(view), "selected-files");
    g_object_thaw_notify(G_OBJECT(view));
}

// Reads the child's whole selection into the stored copy, at a cost that grows with the number of
// selected rows. While frozen it only leaves a mark, and the reading is done once the freeze has
// been lifted.
void korvel_standard_view_selection_changed(KorvelStandardView* view)
{
    auto& state = view->state;
    if (state.selection_frozen > 0) {
        state.selection_dirty = true;
        // Counted so that selected_rows_deleted can tell whether the child announced one change
        // for each selected row that went, and nothing else.
        if (state.deleting_selected)
            ++state.changes_while_deleting;
        return;
    }
    state.selected_files.clear();
    for (const TreePath& path : selected_paths(view))
        if (Ref<KorvelFile> file = file_at(view, path.get()))
            state.selected_files.push_back(std::move(file));
    // The links only borrow the files, whose references are in `selected_files`, so the two must
    // change together.
    state.selected_list = borrow_list(state.selected_files);
    announce_selection(view);
}

// Takes the files of the deleted rows out of both lists, which stand in the same order, in one walk.
static void drop_deleted_files(KorvelStandardView* view)
{
    auto& state = view->state;
    GList* list = state.selected_list.release();
    GList* link = list;
    auto kept = state.selected_files.begin();
    for (auto file = state.selected_files.begin(); file != state.selected_files.end(); ++file) {
        // Steps on before the link may be deleted. With A, B and C stored and B deleted, A stays,
        // C moves into the second place and the third is erased at the end, while the list loses
        // B's link: both read A, C.
        GList* current = std::exchange(link, link->next);
        if (state.deleted_selected.contains(file->get())) {
            list = g_list_delete_link(list, current);
            continue;
        }
        // Until the first gap both iterators are at the same place, and a reference must not be
        // moved onto itself.
        if (kept != file)
            *kept = std::move(*file);
        ++kept;
    }
    state.selected_files.erase(kept, state.selected_files.end());
    state.selected_list.reset(list);
}

// Once selected rows have gone. Reading the whole selection after each batch of deletions would make
// removing many selected files quadratic; when the child told of no other change, the selection is the
// stored one without the files that went.
static void selected_rows_deleted(KorvelStandardView* view)
{
    auto& state = view->state;
    // The shortcut needs the numbers to agree: three selected rows gone, three changes announced
    // and three distinct files named by the model. A fourth change means that something else was
    // selected or unselected, and an unnamed file leaves only two in the set; either way the
    // selection is read in full. Under a freeze that call merely marks it dirty.
    if (state.selection_frozen > 0 || state.changes_while_deleting != state.selected_deleted ||
        state.deleted_selected.size() != state.selected_deleted || state.selected_list.get() == nullptr) {
        korvel_standard_view_selection_changed(view);
        return;
    }
    drop_deleted_files(view);
    announce_selection(view);
}

// Holds back readings of the selection for as long as the object lives. Scopes may nest, and they
// share the counter with row_deleting.
FrozenSelection::FrozenSelection(KorvelStandardView* view) : view_(view)
{
    ++view_->state.selection_frozen;
}

FrozenSelection::~FrozenSelection()
{
    // Only the end that brings the counter to zero looks at the mark, so an inner scope leaves it
    // for the outer one. If no change was announced, nothing is read.
    if (--view_->state.selection_frozen == 0 && std::exchange(view_->state.selection_dirty, false))
        korvel_standard_view_selection_changed(view_);
}

// The span looks into the stored vector, so it is good only until the selection is next read.
// While `folder_menu` is set the result is empty, whatever rows are selected.
std::span<const Ref<KorvelFile>> korvel_standard_view_get_selection(KorvelStandardView* view)
{
    if (view->state.folder_menu)
        return {};
    return view->state.selected_files;
}

// The list stays the view's own: the next change of selection replaces it or deletes links from
// it.
static GList* get_selected_files(KorvelStandardView* view)
{
    return view->state.selected_list.get();
}

static void set_selected_files(KorvelStandardView* view, GList* files)
{
    auto& state = view->state;
    if (!state.model)
        return;
    KorvelStandardViewClass* klass = klass_of(view);
    // Without the freeze, each unselecting and selecting below could read the whole selection. It
    // also leaves the stored list untouched, so `files` may be the very list that
    // get_selected_files returned.
    const FrozenSelection frozen(view);
    klass->unselect_all(view);
    const std::vector<Ref<KorvelFile>> wanted = retain_list<KorvelFile>(files);
    // Listed from the last row to the first.
    const std::vector<TreePath> paths = korvel_list_model_get_paths_for_files(state.model.get(), wanted);
    // Files outside the model have no path. When none has one, the selection stays cleared.
    if (paths.empty())
        return;
    // For files in rows 2, 5 and 9 the paths are 9, 5, 2: the cursor goes to row 2, and the last
    // call scrolls to row 9. The cursor is placed before the rows are selected, because in some
    // widgets, GtkTreeView among them, moving it replaces the selection.
    klass->set_cursor(view, paths.back().get(), false);
    for (const TreePath& path : paths)
        klass->select_path(view, path.get());
    klass->scroll_to_path(view, paths.front().get(), false, 0, 0);
}

// Whether the focus of the view's window is in the view or nowhere. A job ends when it ends: a user who has
// gone on to type a location meanwhile keeps the keys, which the view would otherwise take as commands.
static bool focus_is_free(KorvelStandardView* view)
{
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // The topmost ancestor is no window while the view stands outside one, and then there is no
    // focus to take from anybody.
    if (!GTK_IS_WINDOW(toplevel))
        return true;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
    return !focus || focus == GTK_WIDGET(view) || gtk_widget_is_ancestor(focus, GTK_WIDGET(view));
}

void korvel_standard_view_select_paths(KorvelStandardView* view, const KorvelVfsPathList& paths)
{
    std::vector<Ref<KorvelFile>> files;
    // Paths whose files are not in the cache are passed over. The vector takes a reference to each
    // file found, because the list made from it below only borrows.
    for (const Ref<KorvelVfsPath>& path : paths)
        if (KorvelFile* file = korvel_file_cache_lookup(path.get()))
            files.push_back(retain(file));
    set_selected_files(view, borrow_list(files).get());
    GtkWidget* child = korvel_standard_view_get_child(view);
    if (child && focus_is_free(view))
        gtk_widget_grab_focus(child);
}

// Returns a closure that selects the files a job has made, provided that this is still wanted when
// the job ends. The view holds the token and the closure only watches it, so a later closure or a
// newly announced selection disarms this one. The weak reference lets the job outlive the view.
KorvelNewFilesClosure korvel_standard_view_new_files_closure(KorvelStandardView* view)
{
    view->state.new_files_token = std::make_shared<int>();
    return [weak = WeakRef<KorvelStandardView>(view),
            token = std::weak_ptr<int>(view->state.new_files_token)](const KorvelVfsPathList& paths) {
        KorvelStandardView* view = weak.get();
        if (!view || token.expired())
            return;
        auto& state = view->state;
        // The latest request wins: one held back earlier is dropped even when this one can run at
        // once.
        state.select_when_loaded.reset();
        // Rows may still be missing while the folder loads, so the paths wait for set_loading to
        // pick them up.
        if (state.loading)
            state.select_when_loaded = paths;
        else
            korvel_standard_view_select_paths(view, paths);
    };
}

static void component_init(KorvelComponentInterface* iface)
{
    iface->get_selected_files = [](KorvelComponent* component) {
        return get_selected_files(KORVEL_STANDARD_VIEW(component));
    };
    iface->set_selected_files = [](KorvelComponent* component, GList* files) {
        set_selected_files(KORVEL_STANDARD_VIEW(component), files);
    };
    iface->get_ui_manager = [](KorvelComponent* component) {
        return KORVEL_STANDARD_VIEW(component)->state.ui_manager.get();
    };
    iface->set_ui_manager = [](KorvelComponent* component, GtkUIManager* manager) {
        KorvelStandardView* view = KORVEL_STANDARD_VIEW(component);
        auto& state = view->state;
        // Moving the reference out leaves the view without a manager while the old one is dealt
        // with. The subclass disconnects before the menus are unmerged, and below it connects
        // after they are merged. With a null manager only this half runs, which is how `dispose`
        // detaches the view.
        if (const Ref<GtkUIManager> previous = std::move(state.ui_manager)) {
            gtk_ui_manager_remove_action_group(previous.get(), state.action_group.get());
            klass_of(view)->disconnect_ui_manager(view, previous.get());
            korvel_standard_view_unmerge_menus(view, previous.get());
        }
        if (manager) {
            state.ui_manager = retain(manager);
            gtk_ui_manager_insert_action_group(manager, state.action_group.get(), -1);
            korvel_standard_view_merge_menus(view, manager);
            klass_of(view)->connect_ui_manager(view, manager);
        }
        g_object_notify(G_OBJECT(view), "ui-manager");
    };
}

// ---- Loading, status and rows

static void set_loading(KorvelStandardView* view, bool loading)
{
    auto& state = view->state;
    // The binding and the callback at its end can both report the end of loading; the second
    // report stops here.
    if (state.loading == loading)
        return;
    // Stored before the requests below run: if `loading` were still set, scroll_to_file would put
    // its request back instead of scrolling.
    state.loading = loading;
    if (!loading) {
        // Each request is taken out of the state before it runs, so it runs once. The scroll goes
        // first, so when both are waiting, the selection of the new files has the last word.
        if (auto target = std::exchange(state.scroll_when_loaded, std::nullopt))
            korvel_view_scroll_to_file(KORVEL_VIEW(view), target->file.get(), target->select,
                                       target->use_align, target->row_align, target->col_align);
        if (auto paths = std::exchange(state.select_when_loaded, std::nullopt))
            korvel_standard_view_select_paths(view, *paths);
    }
    g_object_freeze_notify(G_OBJECT(view));
    g_object_notify(G_OBJECT(view), "loading");
    // With nothing selected, the status text depends on `loading` as well.
    g_object_notify(G_OBJECT(view), "statusbar-text");
    g_object_thaw_notify(G_OBJECT(view));
}

static const char* get_statusbar_text(KorvelStandardView* view)
{
    auto& state = view->state;
    // The pointer leads into the cached string and is good until the cache is reset.
    if (state.statusbar_text)
        return state.statusbar_text->c_str();
    const std::vector<TreePath> paths = selected_paths(view);
    // This message is not cached: the end of loading notifies about the text but does not reset
    // the cache, so a stored message would stay.
    if (paths.empty() && state.loading)
        return _("Loading folder contents...");
    // The model takes bare pointers, which `paths` keeps alive until the call has returned.
    std::vector<GtkTreePath*> borrowed;
    for (const TreePath& path : paths)
        borrowed.push_back(path.get());
    state.statusbar_text = korvel_list_model_get_statusbar_text(state.model.get(), borrowed);
    return state.statusbar_text->c_str();
}

static void num_files_changed(KorvelStandardView* view)
{
    view->state.statusbar_text.reset();
    g_object_notify(G_OBJECT(view), "statusbar-text");
}

// When the only selected row goes, the one before it takes its place; the first row's successor takes the
// place of the first.
//
// The child announces each selected row that goes, and reading the whole selection each time would make
// removing many selected files quadratic: it is read once the rows have gone.
static void row_deleting(KorvelStandardView* view, GtkTreePath* path)
{
    auto& state = view->state;
    // A row that is not selected needs no bookkeeping, and a child without the model cannot be
    // asked about the path.
    if (state.selected_files.empty() || !child_shows_model(view) ||
        !klass_of(view)->path_is_selected(view, path))
        return;
    // The freeze taken here is given back by row_deleted. What the child announces in between is
    // counted instead of being read.
    state.deleting_selected = true;
    ++state.selection_frozen;
    // Held by the stored selection, unless the selection changed meanwhile, which the count tells.
    if (KorvelFile* file = korvel_list_model_get_deleted_file(state.model.get()))
        state.deleted_selected.insert(file);
    // The stored selection still contains the rows that went earlier in the batch, so they are
    // subtracted: three stored and two gone leave one, which is this row. The minimum keeps the
    // unsigned difference from wrapping around.
    const std::size_t remaining =
        state.selected_files.size() - std::min(state.selected_deleted, state.selected_files.size());
    ++state.selected_deleted;
    if (remaining != 1)
        return;
    const int index = gtk_tree_path_get_indices(path)[0];
    // When row 4 goes, row 3 is noted; when row 0 goes, row 0 is noted, which by then is its
    // successor. The path is used only after the removal, in row_deleted.
    state.select_after_deletion.reset(gtk_tree_path_new_from_indices(std::max(index - 1, 0), -1));
}

static void row_deleted(KorvelStandardView* view)
{
    auto& state = view->state;
    // The order of the conditions matters: the freeze is lowered only if row_deleting raised it
    // for this row. One waiting callback serves a whole batch, and its priority puts it ahead of
    // GTK's resizing and redrawing.
    if (std::exchange(state.deleting_selected, false) && --state.selection_frozen == 0 &&
        state.selection_dirty && !state.selection_idle.pending())
        state.selection_idle =
            Source::idle_once([view] { selected_rows_deleted(view); }, G_PRIORITY_HIGH_IDLE);
    // Taken out of the state, so that it serves this deletion only. If the model has no row there,
    // as when its last row went, nothing is selected.
    const TreePath path = std::move(state.select_after_deletion);
    GtkTreeIter iter;
    if (path && gtk_tree_model_get_iter(GTK_TREE_MODEL(state.model.get()), &iter, path.get()))
        klass_of(view)->select_path(view, path.get());
}

// ---- View

static void set_zoom_level(KorvelStandardView* view, KorvelZoomLevel level)
{
    auto& state = view->state;
    if (state.zoom_level == level)
        return;
    state.zoom_level = level;
    // This also carries the level to the icon renderer, whose "size" is bound to the property.
    g_object_notify(G_OBJECT(view), "zoom-level");
    // A folder with a zoom level of its own leaves the view type's last level alone.
    KorvelFile* directory = get_current_directory(view);
    if (!directory || !korvel_file_get_metadata(directory, KORVEL_METAFILE_KEY_ZOOM_LEVEL, nullptr))
        g_object_set(state.preferences.get(), klass_of(view)->zoom_level_property_name, level, nullptr);
}

static KorvelZoomLevel get_zoom_level(KorvelStandardView* view)
{
    return static_cast<KorvelZoomLevel>(view->state.zoom_level);
}

static void reset_zoom_level(KorvelStandardView* view)
{
    // The default comes from the param spec of the preference, which must be an enum property for
    // the cast below to hold. Going through set_zoom_level also saves the level, unless the folder
    // has one of its own.
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(view->state.preferences.get()),
                                                    klass_of(view)->zoom_level_property_name);
    set_zoom_level(view, static_cast<KorvelZoomLevel>(G_PARAM_SPEC_ENUM(spec)->default_value));
}

static void scroll_to_file(KorvelStandardView* view, KorvelFile* file, bool select, bool use_align,
                           float row_align, float col_align)
{
    auto& state = view->state;
    // A new request replaces a waiting one, even when it can run at once.
    state.scroll_when_loaded.reset();
    if (state.loading) {
        // The request may wait for long, so it holds a reference to the file.
        state.scroll_when_loaded = {retain(file), select, use_align, row_align, col_align};
        return;
    }
    const Ref<KorvelFile> files[] = {retain(file)};
    const std::vector<TreePath> paths = korvel_list_model_get_paths_for_files(state.model.get(), files);
    if (paths.empty())
        return;
    KorvelStandardViewClass* klass = klass_of(view);
    klass->scroll_to_path(view, paths.front().get(), use_align, row_align, col_align);
    if (select) {
        // Makes clearing and selecting one change instead of two, so listeners are not told of an
        // empty selection in between.
        const FrozenSelection frozen(view);
        klass->unselect_all(view);
        klass->select_path(view, paths.front().get());
    }
}

static bool get_visible_range(KorvelStandardView* view, Ref<KorvelFile>* first, Ref<KorvelFile>* last)
{
    GtkTreePath* start = nullptr;
    GtkTreePath* end = nullptr;
    // Without the hook, or when it finds no range, both outputs keep their values.
    if (!klass_of(view)->get_visible_range || !klass_of(view)->get_visible_range(view, &start, &end))
        return false;
    // The hook hands over both paths, and these owners free them on return.
    const TreePath start_path(start);
    const TreePath end_path(end);
    // Either output may be null when the caller wants only the other one. A file can come out null
    // although the result is true, if its path has no row in the model.
    if (first)
        *first = file_at(view, start);
    if (last)
        *last = file_at(view, end);
    return true;
}

static void apply_view_flags(KorvelStandardView* view)
{
    auto& state = view->state;
    const guint flags = state.view_flags;
    g_object_set(state.icon_renderer.get(), "visible", (flags & KORVEL_VIEW_SHOW_ICON) != 0, nullptr);
    g_object_set(state.name_renderer.get(), "visible", (flags & KORVEL_VIEW_SHOW_NAME) != 0, nullptr);
    g_object_set(state.meta_renderer.get(), "visible", (flags & KORVEL_VIEW_SHOW_METADATA) != 0, nullptr);
    // The factory is there only between `realize` and `unrealize`; flags set at other times are
    // applied to it by `realize`.
    if (state.icon_factory)
        korvel_icon_factory_set_show_thumbnails(state.icon_factory.get(),
                                                (flags & KORVEL_VIEW_SHOW_THUMBNAILS) != 0);
    if (GtkWidget* child = korvel_standard_view_get_child(view))
        gtk_widget_queue_draw(child);
}

static void set_view_flags(KorvelStandardView* view, guint flags)
{
    // Each item shows at least its icon or its name.
    if (!(flags & (KORVEL_VIEW_SHOW_ICON | KORVEL_VIEW_SHOW_NAME)))
        return;
    view->state.view_flags = flags;
    apply_view_flags(view);
    g_object_notify(G_OBJECT(view), "view-flags");
}

static guint get_view_flags(KorvelStandardView* view)
{
    return view->state.view_flags;
}

static void view_init(KorvelViewInterface* iface)
{
    iface->get_loading = [](KorvelView* view) { return KORVEL_STANDARD_VIEW(view)->state.loading; };
    iface->get_statusbar_text = [](KorvelView* view) {
        return get_statusbar_text(KORVEL_STANDARD_VIEW(view));
    };
    iface->get_show_hidden = [](KorvelView* view) {
        return korvel_list_model_get_show_hidden(KORVEL_STANDARD_VIEW(view)->state.model.get());
    };
    iface->set_show_hidden = [](KorvelView* view, bool show_hidden) {
        korvel_list_model_set_show_hidden(KORVEL_STANDARD_VIEW(view)->state.model.get(), show_hidden);
    };
    iface->get_zoom_level = [](KorvelView* view) { return get_zoom_level(KORVEL_STANDARD_VIEW(view)); };
    iface->set_zoom_level = [](KorvelView* view, KorvelZoomLevel level) {
        set_zoom_level(KORVEL_STANDARD_VIEW(view), level);
    };
    iface->reset_zoom_level = [](KorvelView* view) { reset_zoom_level(KORVEL_STANDARD_VIEW(view)); };
    iface->reload = [](KorvelView* view) {
        if (KorvelFolder* folder =
                korvel_list_model_get_folder(KORVEL_STANDARD_VIEW(view)->state.model.get()))
            korvel_folder_reload(folder);
    };
    iface->get_visible_range = [](KorvelView* view, Ref<KorvelFile>* first, Ref<KorvelFile>* last) {
        return get_visible_range(KORVEL_STANDARD_VIEW(view), first, last);
    };
    iface->scroll_to_file = [](KorvelView* view, KorvelFile* file, bool select, bool use_align,
                               float row_align, float col_align) {
        scroll_to_file(KORVEL_STANDARD_VIEW(view), file, select, use_align, row_align, col_align);
    };
}

// ---- Events of the child

// The window's history actions, by the path of their menu items.
static bool activate_menu_action(KorvelStandardView* view, const char* path)
{
    GtkUIManager* manager = view->state.ui_manager.get();
    GtkAction* action = manager ? gtk_ui_manager_get_action(manager, path) : nullptr;
    if (action)
        gtk_action_activate(action);
    return action != nullptr;
}

// The result says whether the action exists, not whether it had an effect: GTK does nothing when
// an insensitive action is activated.
bool korvel_standard_view_activate_action(KorvelStandardView* view, const char* name)
{
    GtkUIManager* manager = view->state.ui_manager.get();
    GtkAction* action = manager ? korvel_gtk_ui_manager_get_action_by_name(manager, name) : nullptr;
    if (action)
        gtk_action_activate(action);
    return action != nullptr;
}

static bool go_back_or_forward(KorvelStandardView* view, bool back)
{
    return activate_menu_action(view, back ? "/main-menu/go-menu/back" : "/main-menu/go-menu/forward");
}

static gboolean child_key_pressed(KorvelStandardView* view, GdkEventKey* event)
{
    // The mask leaves out the lock keys, so Caps Lock or Num Lock does not get in the way of the
    // comparisons.
    const guint all_modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if ((event->keyval == GDK_Menu && all_modifiers == 0) ||
        (event->keyval == GDK_F10 && all_modifiers == GDK_SHIFT_MASK)) {
        // Button 0 says that no mouse button opened the menu.
        korvel_standard_view_context_menu(view, 0, event->time);
        return TRUE;
    }
    // Shift is allowed because some layouts need it for these characters, as the German one does
    // for the slash. With Ctrl or Alt held, the key is left to others.
    const guint modifiers = all_modifiers & ~GDK_SHIFT_MASK;
    if (modifiers != 0)
        return FALSE;
    const char* text = nullptr;
    switch (event->keyval) {
    case GDK_slash:
        text = "/";
        break;
    case GDK_asciitilde:
    case GDK_dead_tilde:
        text = "~";
        break;
    default:
        return FALSE;
    }
    // The key is consumed here, so its character goes along with the signal.
    g_signal_emit(view, start_open_location_signal, 0, text);
    return TRUE;
}

static gboolean child_button_pressed(KorvelStandardView* view, GdkEventButton* event)
{
    // A double click also sends an event of another type besides its presses; the type test keeps
    // that from moving one step more.
    if (event->type != GDK_BUTTON_PRESS || (event->button != 8 && event->button != 9))
        return FALSE;
    return go_back_or_forward(view, event->button == 8);
}

static gboolean child_scrolled(KorvelStandardView* view, GdkEventScroll* event)
{
    KorvelPreferences* preferences = view->state.preferences.get();
    const bool sideways = event->direction == GDK_SCROLL_LEFT || event->direction == GDK_SCROLL_RIGHT;
    // With the preference off, or without a history action to activate, the event stays unhandled
    // and can still scroll the child.
    if (sideways)
        return get_property<gboolean>(preferences, "misc-horizontal-wheel-navigates") &&
               go_back_or_forward(view, event->direction == GDK_SCROLL_LEFT);
    if (!(event->state & GDK_CONTROL_MASK))
        return FALSE;
    const bool up_zooms_in = get_property<gboolean>(preferences, "sane-wheel-zoom");
    // With "sane-wheel-zoom" on, scrolling up compares true with true and adds one, and down takes
    // one away. With it off, up takes one away and down adds one.
    const int step = (event->direction == GDK_SCROLL_UP) == up_zooms_in ? 1 : -1;
    const int level = view->state.zoom_level + step;
    // At level 0 a step down gives -1, which is refused. The event is consumed all the same, so
    // that Ctrl with the wheel does not begin to scroll at either end of the range.
    if (level >= 0 && level < KORVEL_ZOOM_N_LEVELS)
        set_zoom_level(view, static_cast<KorvelZoomLevel>(level));
    return TRUE;
}

// The delete keys are bound to this signal as well as to the delete action's accelerator. When that
// accelerator is a key with modifiers, the plain keys are left to it, unless Shift asks to delete for good.
static gboolean delete_selected_files(KorvelStandardView* view)
{
    GtkAction* action = gtk_action_group_get_action(view->state.action_group.get(), "delete");
    if (!action)
        return FALSE;
    if (korvel_delete_key_left_to_accelerator(gtk_action_get_accel_path(action)))
        return FALSE;
    gtk_action_activate(action);
    return TRUE;
}

// ---- Life

static void korvel_standard_view_init(KorvelStandardView* view)
{
    // Runs before the subclass's own init: there is no child yet, and GObject still shows the
    // instance with this class instead of the subclass's. Whatever needs the child or the hooks
    // waits for `constructed`.
    auto& state = view->state;
    GtkScrolledWindow* window = GTK_SCROLLED_WINDOW(view);
    // Given null, GTK makes a new adjustment for the window.
    gtk_scrolled_window_set_hadjustment(window, nullptr);
    gtk_scrolled_window_set_vadjustment(window, nullptr);
    gtk_scrolled_window_set_policy(window, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(window, GTK_SHADOW_IN);

    state.preferences = korvel_preferences_get();
    state.action_group = adopt(gtk_action_group_new("KorvelStandardView"));
    gtk_action_group_set_translation_domain(state.action_group.get(), GETTEXT_PACKAGE);
    korvel_standard_view_add_actions(view);

    state.model = korvel_list_model_new();
    KorvelListModel* model = state.model.get();
    korvel_list_model_set_view(model, window);
    // The two handlers enclose each removal. The first is connected before any child has the
    // model, so it runs ahead of the child's handlers and can still ask about the row; the second
    // runs after those connected without this flag.
    state.model_handlers.push_back(connect_signal(model, "row-deleted", row_deleting, view));
    state.model_handlers.push_back(connect_signal(model, "row-deleted", row_deleted, view, G_CONNECT_AFTER));
    vek_binding_new(state.preferences.get(), "misc-case-sensitive", model, "case-sensitive");
    vek_binding_new(state.preferences.get(), "misc-date-style", model, "date-style");
    vek_binding_new(state.preferences.get(), "misc-folders-first", model, "folders-first");

    // New cell renderers have a floating reference; sinking it makes the view an owner.
    state.icon_renderer = sink(korvel_icon_renderer_new());
    vek_binding_new(view, "zoom-level", state.icon_renderer.get(), "size");
    state.name_renderer = sink(korvel_meta_renderer_new(false));
    vek_binding_new(state.preferences.get(), "misc-single-click", state.name_renderer.get(), "follow-prelit");
    state.meta_renderer = sink(korvel_meta_renderer_new(true));

    // Needs all three renderers. Neither the child nor the icon factory is there yet, so this sets
    // only what is visible.
    apply_view_flags(view);
    state.model_handlers.push_back(
        connect_signal(model, "notify::folder", korvel_standard_view_selection_changed, view));
    state.model_handlers.push_back(connect_signal(model, "notify::num-files", num_files_changed, view));
    state.model_handlers.push_back(connect_signal(model, "error", report_folder_error, view));
}

static void sort_column_changed(KorvelStandardView* view)
{
    // Starting values, in case the model leaves the outputs untouched.
    gint column = KORVEL_COLUMN_NAME;
    GtkSortType order = GTK_SORT_ASCENDING;
    gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), &column, &order);
    g_object_set(view->state.preferences.get(), "last-sort-column", column, "last-sort-order", order,
                 nullptr);
}

// Runs once the subclass has made the child.
static void constructed(GObject* object)
{
    if (G_OBJECT_CLASS(parent_class<KorvelStandardView>)->constructed)
        G_OBJECT_CLASS(parent_class<KorvelStandardView>)->constructed(object);
    KorvelStandardView* view = KORVEL_STANDARD_VIEW(object);
    auto& state = view->state;
    KorvelPreferences* preferences = state.preferences.get();
    GtkWidget* child = korvel_standard_view_get_child(view);

    // No level is -1, so set_zoom_level cannot mistake the saved level for the present one and
    // return before it notifies the icon renderer.
    state.zoom_level = -1;
    set_zoom_level(view,
                   get_property<KorvelZoomLevel>(preferences, klass_of(view)->zoom_level_property_name));

    set_child_model(view, GTK_TREE_MODEL(state.model.get()));
    vek_binding_new(preferences, "misc-single-click", child, "single-click");
    vek_binding_new(preferences, "misc-single-click-timeout", child, "single-click-timeout");

    // The saved order is restored before the handler below is connected, so that it is not written
    // straight back to the preferences.
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(state.model.get()),
                                         get_property<gint>(preferences, "last-sort-column"),
                                         get_property<GtkSortType>(preferences, "last-sort-order"));
    state.model_handlers.push_back(
        connect_signal(state.model.get(), "sort-column-changed", sort_column_changed, view));

    state.child_handlers.push_back(connect_signal(child, "scroll-event", child_scrolled, view));
    state.child_handlers.push_back(connect_signal(child, "button-press-event", child_button_pressed, view));
    state.child_handlers.push_back(connect_signal(child, "key-press-event", child_key_pressed, view));
    korvel_standard_view_setup_dnd(view);
    korvel_standard_view_folder_changed(view);
    korvel_standard_view_update_actions(view);
}

static void realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelStandardView>)->realize(widget);
    KorvelStandardView* view = KORVEL_STANDARD_VIEW(widget);
    auto& state = view->state;
    // The icon theme belongs to a screen, which is certain only once the widget is realized.
    state.icon_factory =
        korvel_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
    // The flags may have changed while there was no factory. This comes before the handler is
    // connected, so the first value queues no redraw through it.
    korvel_icon_factory_set_show_thumbnails(state.icon_factory.get(),
                                            (state.view_flags & KORVEL_VIEW_SHOW_THUMBNAILS) != 0);
    state.realized_handlers.push_back(connect_signal(
        state.icon_factory.get(), "notify::show-thumbnails",
        +[](KorvelStandardView* view) {
            if (GtkWidget* child = korvel_standard_view_get_child(view))
                gtk_widget_queue_draw(child);
        },
        view));
    korvel_standard_view_realize_actions(view);
}

static void unrealize(GtkWidget* widget)
{
    KorvelStandardView* view = KORVEL_STANDARD_VIEW(widget);
    // The handlers go while the view still holds the factory that they are connected to, and the
    // parent's part comes last, mirroring `realize`.
    view->state.realized_handlers.clear();
    korvel_standard_view_unrealize_actions(view);
    view->state.icon_factory.reset();
    GTK_WIDGET_CLASS(parent_class<KorvelStandardView>)->unrealize(widget);
}

static void grab_focus(GtkWidget* widget)
{
    // The keys are meant for the child, so the scrolled window passes the focus on.
    if (GtkWidget* child = korvel_standard_view_get_child(KORVEL_STANDARD_VIEW(widget)))
        gtk_widget_grab_focus(child);
}

// GObject may run this more than once; by the second time the loading binding, the manager and the
// child's handlers are already gone and their steps do nothing.
static void dispose(GObject* object)
{
    KorvelStandardView* view = KORVEL_STANDARD_VIEW(object);
    view->state.disposed = true;
    // The callback holds a bare pointer to the view and would call hooks on a child that is being
    // taken apart.
    view->state.selection_idle.cancel();
    unbind_loading(view);
    korvel_standard_view_dispose_actions(view);
    korvel_standard_view_dispose_dnd(view);
    // Goes through the setter, so that the action group, the menus and the subclass's connections
    // leave the manager just as when it is replaced.
    if (view->state.ui_manager)
        korvel_component_set_ui_manager(KORVEL_COMPONENT(view), nullptr);
    // Cleared before the parent's dispose, which destroys the child, so that the child's last
    // events do not come back here.
    view->state.child_handlers.clear();
    G_OBJECT_CLASS(parent_class<KorvelStandardView>)->dispose(object);
}

static void korvel_standard_view_class_init(KorvelStandardViewClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->constructed = constructed;
    object_class->dispose = dispose;
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->realize = realize;
    widget_class->unrealize = unrealize;
    widget_class->grab_focus = grab_focus;

    // Empty defaults let the setter of the manager call both hooks without a test for null.
    klass->connect_ui_manager = [](KorvelStandardView*, GtkUIManager*) {};
    klass->disconnect_ui_manager = [](KorvelStandardView*, GtkUIManager*) {};
    klass->delete_selected_files = delete_selected_files;

    // "loading" gets a writable spec because the binding made in set_current_directory sets it
    // from the folder.
    install_properties<KorvelStandardView>(
        klass, {
                   property<get_current_directory, set_current_directory>("current-directory"),
                   property<korvel_view_get_loading, set_loading>(
                       g_param_spec_boolean("loading", "loading", "loading", FALSE, G_PARAM_READWRITE)),
                   property<get_selected_files, set_selected_files>("selected-files"),
                   property<korvel_view_get_show_hidden, korvel_view_set_show_hidden>("show-hidden"),
                   property<get_statusbar_text>("statusbar-text"),
                   property<korvel_component_get_ui_manager, korvel_component_set_ui_manager>("ui-manager"),
                   property<get_zoom_level, set_zoom_level>("zoom-level"),
                   property<get_view_flags, set_view_flags>("view-flags"),
               });

    start_open_location_signal =
        add_signal(klass, "start-open-location", {G_TYPE_STRING},
                   {.class_offset = G_STRUCT_OFFSET(KorvelStandardViewClass, start_open_location)});
    // An action signal, so that key bindings can emit it. The class handler runs after those
    // connected normally, and the accumulator stops at the first TRUE; FALSE from
    // delete_selected_files therefore reports the key as not handled.
    delete_selected_files_signal =
        add_signal(klass, "delete-selected-files", {},
                   {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                    .class_offset = G_STRUCT_OFFSET(KorvelStandardViewClass, delete_selected_files),
                    .returns = G_TYPE_BOOLEAN,
                    .accumulator = g_signal_accumulator_true_handled});
    korvel_gtk_binding_set_add_delete_keys(klass);
}
