// The abstract base of every folder view: a scrolled window whose one child (an icon grid or a tree) draws
// the rows of the folder's KorvelListModel with the three renderers that the view owns (icon, name and
// metadata line). It is the window's navigator, component and view; all that differs between grids and
// lists goes through the class slots. Main thread only.
//
// The view's actions (the action group "KorvelStandardView", merged into the window's UI manager) work on
// the shown folder and the selection: creating, the clipboard, selecting, duplicating, linking, renaming,
// deleting and restoring, and the two context menus with the extensions' actions. The child is a drag
// source of the selection and takes drops of files, of direct saves and of web links.
//
// Signals:
//     "start-open-location"    (const char* text)  asks for the location selector, with the text typed
//     "delete-selected-files"  () -> gboolean       an action signal bound to the delete keys
#pragma once

#include "app/core/icons/icon_factory.h"
#include "app/core/model/preferences.h"
#include "app/core/model/shortcuts_model.h"
#include "app/core/model/view.h"
#include "app/core/operations/application.h"
#include "app/core/operations/clipboard.h"
#include "app/views/list_model.h"
#include "base/signal.h"
#include "base/source.h"
#include "extensions/provider_factory.h"
#include "vfs/files/path_list.h"
#include "widgets/binding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#define KORVEL_TYPE_STANDARD_VIEW (korvel_standard_view_get_type())
DECLARE_TYPE(KorvelStandardView, korvel_standard_view, KORVEL, STANDARD_VIEW)

// Visible to the subclasses, which pack the renderers, add their actions and read the model.
struct KorvelStandardView {
    GtkScrolledWindow parent;

    struct State {
        Ref<KorvelPreferences> preferences;
        Ref<KorvelListModel> model;
        // "KorvelStandardView", inserted into the UI manager while the view is merged into one.
        Ref<GtkActionGroup> action_group;
        Ref<GtkUIManager> ui_manager;
        // The icon factory of the screen's icon theme, while realized.
        Ref<KorvelIconFactory> icon_factory;
        Ref<GtkCellRenderer> icon_renderer;
        Ref<GtkCellRenderer> name_renderer;
        Ref<GtkCellRenderer> meta_renderer;

        // The selection as files, and the same as the GList that the component interface lends out.
        std::vector<Ref<KorvelFile>> selected_files;
        ListLinks selected_list;
        // Until the selection or the number of rows changes.
        std::optional<std::string> statusbar_text;

        VekBinding* loading_binding = nullptr;
        bool loading = false;
        int zoom_level = KORVEL_ZOOM_LEVEL_NORMAL;
        guint view_flags = KORVEL_VIEW_SHOW_ICON | KORVEL_VIEW_SHOW_NAME;

        // Invalidated by each new file operation and each change of the selection.
        std::shared_ptr<int> new_files_token;
        // What to do once the folder is loaded.
        std::optional<KorvelVfsPathList> select_when_loaded;
        struct ScrollTarget {
            Ref<KorvelFile> file;
            bool select;
            bool use_align;
            float row_align;
            float col_align;
        };
        std::optional<ScrollTarget> scroll_when_loaded;
        // The row to select once the only selected row is gone.
        TreePath select_after_deletion;

        // While the view selects many rows at once, the selection is read once at the end.
        int selection_frozen = 0;
        bool selection_dirty = false;
        // While selected rows are removed, how many have gone since the selection was read, and the read
        // that follows them. The files of those rows, and how often the child has told of a changed
        // selection while they went: once for each, and the rest of the selection stands as it was.
        bool deleting_selected = false;
        std::size_t selected_deleted = 0;
        std::unordered_set<KorvelFile*> deleted_selected;
        std::size_t changes_while_deleting = 0;
        Source selection_idle;
        // Tells of a folder that could not be read, once the change of folder is over.
        Source error_report;

        // The actions and menus. The clipboard is the display's, held while realized.
        guint merge_id = 0;
        Ref<KorvelClipboardManager> clipboard;
        Ref<KorvelxProviderFactory> provider_factory;
        Ref<KorvelShortcutsModel> shortcuts_model;
        // The extensions' actions of the last context menu, until the next one or a new UI manager.
        Ref<GtkActionGroup> custom_actions;
        guint custom_merge_id = 0;
        // While a menu for the folder itself is built and shown, the actions ignore the selection.
        bool folder_menu = false;
        // The delayed context menu of a right press on a selected item.
        Source popup_timer;
        GdkPoint popup_press{};
        std::vector<Connection> popup_handlers;

        // Drags from the view and drops on it.
        KorvelVfsPathList drag_paths;
        KorvelVfsPathList drop_paths;
        bool drop_data_received = false;
        bool drop_highlight = false;
        bool drop_occurred = false;
        Source autoscroll;
        Source drop_error;

        // Once set, a nested main loop has seen the view destroyed.
        bool disposed = false;

        std::vector<Connection> model_handlers;
        std::vector<Connection> child_handlers;
        std::vector<Connection> realized_handlers;
    } state;
};

struct KorvelStandardViewClass {
    GtkScrolledWindowClass parent;

    // Merge and remove the subclass's own menus. The defaults do nothing.
    void (*connect_ui_manager)(KorvelStandardView* view, GtkUIManager* ui_manager);
    void (*disconnect_ui_manager)(KorvelStandardView* view, GtkUIManager* ui_manager);

    // The child's selection and geometry, filled by the subclasses. Paths are new; positions are in the
    // child's coordinates.
    GList* (*get_selected_items)(KorvelStandardView* view);
    void (*select_all)(KorvelStandardView* view);
    void (*unselect_all)(KorvelStandardView* view);
    void (*select_path)(KorvelStandardView* view, GtkTreePath* path);
    void (*unselect_path)(KorvelStandardView* view, GtkTreePath* path);
    bool (*path_is_selected)(KorvelStandardView* view, GtkTreePath* path);
    void (*set_cursor)(KorvelStandardView* view, GtkTreePath* path, bool start_editing);
    void (*scroll_to_path)(KorvelStandardView* view, GtkTreePath* path, bool use_align, float row_align,
                           float col_align);
    GtkTreePath* (*get_path_at_pos)(KorvelStandardView* view, int x, int y);
    bool (*get_visible_range)(KorvelStandardView* view, GtkTreePath** start_path, GtkTreePath** end_path);
    // Marks the row that a drop would go into, or none.
    void (*highlight_path)(KorvelStandardView* view, GtkTreePath* path);

    void (*start_open_location)(KorvelStandardView* view, const char* initial_text);
    gboolean (*delete_selected_files)(KorvelStandardView* view);

    // The preference that holds the last zoom level of this kind of view.
    const char* zoom_level_property_name;
};

// The child widget that draws the rows: the subclass makes it in its instance initialiser.
GtkWidget* korvel_standard_view_get_child(KorvelStandardView* view);

// Call when the child's selection has changed: the selection is read anew and announced.
void korvel_standard_view_selection_changed(KorvelStandardView* view);

// The callback to hand to a file operation started from the view: it selects the new files, or remembers
// them until the folder is loaded. Making one makes every earlier one do nothing, and so does a change of
// the selection.
KorvelNewFilesClosure korvel_standard_view_new_files_closure(KorvelStandardView* view);

// Selects the rows of these paths' files, of those that exist already, and gives the child the focus.
void korvel_standard_view_select_paths(KorvelStandardView* view, const KorvelVfsPathList& paths);

// The file context menu when files are selected, else the folder context menu. Runs a nested main loop.
void korvel_standard_view_context_menu(KorvelStandardView* view, guint button, guint32 time);
// The folder context menu for the current folder, even while files are selected.
void korvel_standard_view_popup_folder_menu(KorvelStandardView* view);
// For a right press on a selected item: the context menu opens after the toolkit's popup delay (or, with
// the preference "mouseup-menu", only) when the button is released, unless the pointer moves far enough to
// start a drag of the selection with that button instead.
void korvel_standard_view_queue_popup(KorvelStandardView* view, GdkEventButton* event);

// Activates the action of that name among the UI manager's groups, such as the launcher's "open". False
// when the view is merged into none or no group has it.
bool korvel_standard_view_activate_action(KorvelStandardView* view, const char* name);
