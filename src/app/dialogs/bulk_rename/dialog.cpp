/*
 * Lets the user collect files, choose a renamer and see old and new names side by side before the
 * files are renamed. The model holds the rows; the notebook's current page is the renamer it
 * computes with, and property bindings carry mode, selection and the frozen state between widgets.
 * The Rename button leads through the response handler to a progress widget that runs the work in
 * a nested main loop. Choosers, menus and runs can outlast the dialog, so such code holds a
 * reference and tests the disposed flag afterwards. Choices are saved when a run starts and read
 * when the dialog is built.
 */
#include "app/dialogs/bulk_rename/dialog.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/icons/icon_renderer.h"
#include "app/core/model/enums.h"
#include "app/core/model/preferences.h"
#include "app/core/operations/application.h"
#include "app/core/operations/launcher.h"
#include "app/core/prompts/about_dialog.h"
#include "app/core/prompts/abstract_dialog.h"
#include "app/core/prompts/help.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "app/dialogs/bulk_rename/model.h"
#include "app/dialogs/bulk_rename/pair.h"
#include "app/dialogs/bulk_rename/progress.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "base/embedded.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "util/rc.h"
#include "vfs/files/path_list.h"
#include "vfs/programs/protocol.h"
#include "widgets/binding.h"
#include "widgets/tree_view.h"

#include <algorithm>

struct KorvelRenamerDialog {
    // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
    // parent type.
    KorvelAbstractDialog parent;

    struct State {
        Ref<KorvelRenamerModel> model;
        Ref<GtkActionGroup> actions;
        Ref<GtkUIManager> ui_manager;
        // The Open, Open With and Send To items of the context menu.
        Ref<KorvelLauncher> launcher;
        // The widgets here are plain pointers: the containers they are packed into own them.
        GtkWidget* cancel_button = nullptr;
        GtkWidget* close_button = nullptr;
        GtkWidget* toolbar = nullptr;
        GtkWidget* tree_view = nullptr;
        GtkWidget* progress = nullptr;
        // Keeps the list's icons cached while the dialog is on a screen.
        Ref<KorvelIconFactory> icon_factory;
        // Where the file chooser starts. It follows the folder the user last added files from, and
        // may be null.
        Ref<KorvelFile> current_directory;
        // Owns a reference to each selected file. The bare pointers in `selected_files` are the
        // same files in the same order, kept for callers that take a span; on_selection_changed
        // rebuilds both together.
        std::vector<Ref<KorvelFile>> selected;
        std::vector<KorvelFile*> selected_files;
        // The dialog is a window of its own: it shows the toolbar and stays open after a run.
        bool standalone = false;
        // Set at the start of dispose. After a nested main loop it tells whether the dialog's
        // widgets can still be used.
        bool disposed = false;
    } state;
};

struct KorvelRenamerDialogClass {
    KorvelAbstractDialogClass parent;
};

DEFINE_TYPE(KorvelRenamerDialog, korvel_renamer_dialog, KORVEL_TYPE_ABSTRACT_DIALOG)

static const char renamer_actions_group[] = "korvel-renamer-dialog-renamer-actions";
// Marks a drag of rows within this list, as opposed to files dropped from elsewhere.
static const char row_target[] = "GTK_TREE_MODEL_ROW";
static const char uri_target[] = "text/uri-list";

static KorvelRenamerModel* model_of(KorvelRenamerDialog* dialog)
{
    return dialog->state.model.get();
}

static GtkTreeSelection* selection_of(KorvelRenamerDialog* dialog)
{
    return gtk_tree_view_get_selection(GTK_TREE_VIEW(dialog->state.tree_view));
}

// Settings.

static const char settings_file[] = "Korvel/renamerrc";

// Leaves the handle switched to `group`, so entries of another group must be read before this call
// or after setting that group again. A group without entries gives empty settings.
static RenamerSettings read_group(YolmRc* rc, const char* group)
{
    RenamerSettings settings;
    yolm_rc_set_group(rc, group);
    for (const std::string& key : yolm_rc_get_entries(rc, group).value_or(std::vector<std::string>())) {
        if (const char* value = yolm_rc_read_entry_untranslated(rc, key.c_str(), nullptr))
            settings[key] = value;
    }
    return settings;
}

// Writes the mode, the current renamer and that renamer's own settings. Without a renamer or a
// writable file nothing is saved, and the user is not told.
static void save_settings(KorvelRenamerDialog* dialog)
{
    KorvelxRenamer* renamer = korvel_renamer_model_get_renamer(model_of(dialog));
    const RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, settings_file, false);
    if (!rc || !renamer)
        return;
    GEnumClass* modes = G_ENUM_CLASS(g_type_class_ref(KORVEL_TYPE_RENAMER_MODE));
    yolm_rc_set_group(rc.get(), "Configuration");
    // The mode is stored by the name of its enum value, which is how mode_combo looks it up again.
    yolm_rc_write_entry(rc.get(), "LastActiveMode",
                        g_enum_get_value(modes, korvel_renamer_model_get_mode(model_of(dialog)))->value_name);
    g_type_class_unref(modes);
    // The type name serves twice: as the value that selects the page next time and as the group
    // holding this renamer's settings.
    const char* type_name = G_OBJECT_TYPE_NAME(renamer);
    yolm_rc_write_entry(rc.get(), "LastActiveRenamer", type_name);

    // Removing the old group first keeps keys that the renamer no longer saves from being read
    // back later.
    yolm_rc_delete_group(rc.get(), type_name, false);
    yolm_rc_set_group(rc.get(), type_name);
    RenamerSettings settings;
    korvelx_renamer_save(renamer, settings);
    for (const auto& [key, value] : settings)
        yolm_rc_write_entry(rc.get(), key.c_str(), value.c_str());
}

// The selection and the actions.

static void update_actions(KorvelRenamerDialog* dialog)
{
    const int count = int(dialog->state.selected_files.size());
    GtkAction* remove = gtk_action_group_get_action(dialog->state.actions.get(), "remove-files");
    // The action table gives this action no label, since singular or plural depends on the
    // selection. It is set anew at each change, and once while the dialog is being built.
    g_object_set(remove, "label", P_("Remove File", "Remove Files", count), nullptr);
    korvel_gtk_action_set_tooltip(remove, "%s",
                                  P_("Remove the selected file from the list of files to be renamed",
                                     "Remove the selected files from the list of files to be renamed",
                                     count));
    gtk_action_set_sensitive(remove, count > 0);
    // The properties are those of a single file, so several selected files disable the action just
    // as none do.
    gtk_action_set_sensitive(gtk_action_group_get_action(dialog->state.actions.get(), "properties"),
                             count == 1);
}

// Copies the tree's selection into the state, then brings the actions up to date and announces the
// property, which the launcher is bound to.
static void on_selection_changed(KorvelRenamerDialog* dialog)
{
    auto& state = dialog->state;
    state.selected.clear();
    GList* rows = gtk_tree_selection_get_selected_rows(selection_of(dialog), nullptr);
    for (GList* link = rows; link; link = link->next) {
        GtkTreeIter iter;
        if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(model_of(dialog)), &iter,
                                     static_cast<GtkTreePath*>(link->data)))
            continue;
        KorvelFile* file = nullptr;
        gtk_tree_model_get(GTK_TREE_MODEL(model_of(dialog)), &iter, KORVEL_RENAMER_MODEL_COLUMN_FILE, &file,
                           -1);
        // The model hands out a new reference, which the list takes over.
        state.selected.push_back(adopt(file));
    }
    g_list_free_full(rows, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    state.selected_files.clear();
    // Filled only once `selected` is complete, from the references that keep these pointers valid.
    for (const Ref<KorvelFile>& file : state.selected)
        state.selected_files.push_back(file.get());
    update_actions(dialog);
    // Comes last, so that listeners reading the property find the new selection.
    g_object_notify(G_OBJECT(dialog), "selected-files");
}

// Returns the selected rows as paths that own themselves. They describe the rows as they are now
// and no longer fit once the model changes.
static std::vector<TreePath> selected_paths(KorvelRenamerDialog* dialog)
{
    std::vector<TreePath> paths;
    GList* rows = gtk_tree_selection_get_selected_rows(selection_of(dialog), nullptr);
    for (GList* link = rows; link; link = link->next)
        paths.emplace_back(static_cast<GtkTreePath*>(link->data));
    // Frees just the links; the paths now belong to the vector.
    g_list_free(rows);
    return paths;
}

// The pointers are valid only as long as `paths` lives, so the caller has to keep that vector in a
// variable.
static std::vector<GtkTreePath*> borrowed(const std::vector<TreePath>& paths)
{
    std::vector<GtkTreePath*> result;
    for (const TreePath& path : paths)
        result.push_back(path.get());
    return result;
}

// Adding files.

static gboolean has_mime_prefix(const GtkFileFilterInfo* info, gpointer prefix)
{
    // The type may be missing for a file, which then does not match.
    return info->mime_type && g_str_has_prefix(info->mime_type, static_cast<const char*>(prefix));
}

// A null prefix accepts every file, "image/" accepts what the image loader can read, and other
// prefixes are compared with the MIME type. The filter keeps the prefix pointer without copying
// it, so it has to be a string that lasts, such as a literal.
static void add_filter(GtkFileChooser* chooser, const char* name, const char* mime_prefix)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name);
    if (!mime_prefix)
        gtk_file_filter_add_pattern(filter, "*");
    else if (g_str_equal(mime_prefix, "image/"))
        gtk_file_filter_add_pixbuf_formats(filter);
    else
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_MIME_TYPE, has_mime_prefix,
                                   const_cast<char*>(mime_prefix), nullptr);
    gtk_file_chooser_add_filter(chooser, filter);
}

// Runs a file chooser and appends the chosen files to the list. The chooser runs a nested main
// loop, in which the dialog itself may be destroyed.
static void add_files(KorvelRenamerDialog* dialog)
{
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        _("Select files to rename"), GTK_WINDOW(dialog), GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
    // Offers local files only, although the results are fetched as URIs.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), TRUE);
    add_filter(GTK_FILE_CHOOSER(chooser), _("All Files"), nullptr);
    add_filter(GTK_FILE_CHOOSER(chooser), _("Audio Files"), "audio/");
    add_filter(GTK_FILE_CHOOSER(chooser), _("Image Files"), "image/");
    add_filter(GTK_FILE_CHOOSER(chooser), _("Video Files"), "video/");
    if (KorvelFile* directory = dialog->state.current_directory.get()) {
        gtk_file_chooser_set_current_folder_uri(GTK_FILE_CHOOSER(chooser),
                                                korvel_file_dup_uri(directory).c_str());
    }
    // Keeps the memory of the dialog, so that `disposed` can still be read after the loop.
    const Ref<GtkWidget> alive = retain(GTK_WIDGET(dialog));
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT && !dialog->state.disposed) {
        GSList* uris = gtk_file_chooser_get_uris(GTK_FILE_CHOOSER(chooser));
        for (GSList* link = uris; link; link = link->next) {
            // A URI that yields no file is skipped; the others are still added. Position -1
            // appends, which keeps the chooser's order.
            if (Ref<KorvelFile> file = korvel_file_get_for_uri(static_cast<char*>(link->data), nullptr))
                korvel_renamer_model_insert(model_of(dialog), file.get(), -1);
        }
        g_slist_free_full(uris, g_free);
        // Remembers the folder, so that the next chooser opens where this one ended. A chooser
        // without a current folder leaves the remembered one as it was.
        if (gchar* folder = gtk_file_chooser_get_current_folder_uri(GTK_FILE_CHOOSER(chooser))) {
            korvel_renamer_dialog_set_current_directory(
                dialog, korvel_file_get_for_uri(take_string(folder).c_str(), nullptr).get());
        }
    }
    gtk_widget_destroy(chooser);
}

// `paths` owns what `rows` points to and has to live until the model has returned.
static void remove_files(KorvelRenamerDialog* dialog)
{
    const std::vector<TreePath> paths = selected_paths(dialog);
    const std::vector<GtkTreePath*> rows = borrowed(paths);
    korvel_renamer_model_remove_paths(model_of(dialog), rows);
}

static void show_about(KorvelRenamerDialog* dialog)
{
    korvel_dialogs_show_about(dialog, _("Bulk Rename"), "%s",
                              _("Korvel Bulk Rename is a powerful and extensible\ntool to rename multiple "
                                "files at once."));
}

// Prefers the documentation of the current renamer, and falls back to the program's own help when
// there is no renamer or it names no address.
static void show_help(KorvelRenamerDialog* dialog)
{
    KorvelxRenamer* renamer = korvel_renamer_model_get_renamer(model_of(dialog));
    const char* url = renamer ? korvelx_renamer_get_help_url(renamer) : nullptr;
    if (!url) {
        korvel_dialogs_show_help(dialog, "advanced-topics", "to-bulk-rename-files");
        return;
    }
    const auto browser = korvel_vfs_get_default_protocol_handler("WebBrowser", nullptr);
    // Reaching the message below means either that no browser is set or that it could not be
    // started; the user sees the same text for both.
    if (browser &&
        _korvel_vfs_exec_protocol_program(gtk_widget_get_screen(GTK_WIDGET(dialog)), browser->c_str(), url))
        return;
    GtkWidget* message =
        gtk_message_dialog_new(GTK_WINDOW(dialog), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                               GTK_BUTTONS_CLOSE, "%s.", _("Failed to open the documentation browser"));
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

// Actions call back with the action first.
template <void (*Handler)(KorvelRenamerDialog*)>
GCallback on_action()
{
    // The handler is a template argument, so the lambda captures nothing and the plus turns it
    // into the plain function pointer GTK needs. The dialog arrives as the user data given in
    // build_actions.
    return G_CALLBACK(+[](GtkAction*, KorvelRenamerDialog* dialog) { Handler(dialog); });
}

static void clear(KorvelRenamerDialog* dialog)
{
    korvel_renamer_model_clear(model_of(dialog));
}

static void show_properties(KorvelRenamerDialog* dialog)
{
    // The action is insensitive for other counts; the check also protects the access to the first
    // element.
    if (dialog->state.selected_files.size() == 1)
        korvel_show_properties_dialog(GTK_WIDGET(dialog), dialog->state.selected_files[0], true);
}

// The names are those by which the rest of the dialog finds its actions. N_ merely marks the
// texts: they are translated when the group adds the entries.
static const GtkActionEntry action_entries[] = {
    {"file-menu", nullptr, N_("_File"), nullptr, nullptr, nullptr},
    {"sendto-menu", nullptr, N_("_Send To"), nullptr, nullptr, nullptr},
    {"file-context-menu", nullptr, N_("File Context Menu"), nullptr, nullptr, nullptr},
    {"add-files", GTK_STOCK_ADD, N_("_Add Files..."), nullptr,
     N_("Include additional files in the list of files to be renamed"), on_action<add_files>()},
    {"remove-files", GTK_STOCK_REMOVE, nullptr, nullptr, nullptr, on_action<remove_files>()},
    {"clear", GTK_STOCK_CLEAR, N_("Clear"), nullptr, N_("Clear the file list below"), on_action<clear>()},
    {"about", GTK_STOCK_ABOUT, N_("_About"), nullptr, N_("Display information about Korvel Bulk Rename"),
     on_action<show_about>()},
    {"properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "<alt>Return",
     N_("View the properties of the selected file"), on_action<show_properties>()},
};

// The context menu.

static void popup_menu(KorvelRenamerDialog* dialog, guint button, guint32 time)
{
    auto& state = dialog->state;
    // The menu runs a nested main loop and one of its items may close the dialog; the reference
    // keeps `state` readable afterwards.
    const Ref<GtkWidget> alive = retain(GTK_WIDGET(dialog));
    guint merge_id = 0;
    Ref<GtkActionGroup> group;
    // The renamer's own actions can depend on the selected files, so they are asked for at each
    // popup and merged for that popup alone.
    if (KorvelxRenamer* renamer = korvel_renamer_model_get_renamer(model_of(dialog))) {
        std::vector<KorvelxFileInfo*> files;
        for (KorvelFile* file : state.selected_files)
            files.push_back(KORVELX_FILE_INFO(file));
        const ActionList actions = korvelx_renamer_get_actions(renamer, GTK_WINDOW(dialog), files);
        if (!actions.empty()) {
            group = adopt(gtk_action_group_new(renamer_actions_group));
            // The group has to be known to the manager for the merged items below to find their
            // actions by name.
            gtk_ui_manager_insert_action_group(state.ui_manager.get(), group.get(), -1);
            merge_id = gtk_ui_manager_new_merge_id(state.ui_manager.get());
            for (const Ref<GtkAction>& action : actions) {
                gtk_action_group_add_action(group.get(), action.get());
                const char* name = gtk_action_get_name(action.get());
                gtk_ui_manager_add_ui(state.ui_manager.get(), merge_id,
                                      "/file-context-menu/placeholder-renamer-actions", name, name,
                                      GTK_UI_MANAGER_MENUITEM, FALSE);
            }
            // The manager otherwise merges in an idle callback; the menu fetched next would come
            // without the new items.
            gtk_ui_manager_ensure_update(state.ui_manager.get());
        }
    }
    GtkWidget* menu = gtk_ui_manager_get_widget(state.ui_manager.get(), "/file-context-menu");
    korvel_gtk_menu_run(GTK_MENU(menu), dialog, nullptr, nullptr, button, time);
    // Takes out what was merged above, or the next popup would show the items twice. There is
    // nothing to remove when the renamer had no actions.
    if (group && !state.disposed) {
        gtk_ui_manager_remove_ui(state.ui_manager.get(), merge_id);
        gtk_ui_manager_remove_action_group(state.ui_manager.get(), group.get());
    }
}

// Sorts out the selection before the context menu opens, since the menu's actions work on the
// selected rows.
static gboolean on_button_press(KorvelRenamerDialog* dialog, GdkEventButton* event)
{
    GtkTreeView* tree_view = GTK_TREE_VIEW(dialog->state.tree_view);
    GtkTreePath* path = nullptr;
    // Coordinates are relative to the event's window, so they mean a row only in the bin window; a
    // click on a column header comes from another one.
    const bool on_row = event->window == gtk_tree_view_get_bin_window(tree_view) &&
                        gtk_tree_view_get_path_at_pos(tree_view, int(event->x), int(event->y), &path, nullptr,
                                                      nullptr, nullptr);
    // Takes over the path found, or holds null when there is no row at that point.
    const TreePath row(path);
    GtkTreeSelection* selection = selection_of(dialog);
    // A click beside the rows clears the selection, with whichever button, unless a modifier such
    // as Control or Shift is held.
    if (!on_row && (event->state & gtk_accelerator_get_default_mod_mask()) == 0)
        gtk_tree_selection_unselect_all(selection);
    if (event->type != GDK_BUTTON_PRESS || event->button != 3 ||
        event->window != gtk_tree_view_get_bin_window(tree_view))
        return FALSE;
    // A right click on a selected row keeps the whole selection, so that the menu applies to all
    // of it. On another row it selects that row alone, or adds it when Control is held.
    if (on_row && !gtk_tree_selection_path_is_selected(selection, row.get())) {
        if (!(event->state & GDK_CONTROL_MASK))
            gtk_tree_selection_unselect_all(selection);
        gtk_tree_selection_select_path(selection, row.get());
    }
    popup_menu(dialog, event->button, event->time);
    // Stops the tree view's own handling, which could change the selection again.
    return TRUE;
}

// Opening a row opens its file, as the launcher's "open" does.
static void on_row_activated(KorvelRenamerDialog* dialog, GtkTreePath*, GtkTreeViewColumn*)
{
    // The action comes from the launcher's group, not from this dialog's table, and so is looked
    // up by name through the manager. When there is none, the activation has no effect.
    if (GtkAction* open = korvel_gtk_ui_manager_get_action_by_name(dialog->state.ui_manager.get(), "open"))
        gtk_action_activate(open);
}

static gboolean on_popup_menu(KorvelRenamerDialog* dialog)
{
    // Opened from the keyboard: button 0 says that no mouse button is involved.
    popup_menu(dialog, 0, gtk_get_current_event_time());
    return TRUE;
}

// Drag and drop.

// The index before which a drop at the point goes: past the last row outside any row.
static int drop_index(KorvelRenamerDialog* dialog, int x, int y)
{
    GtkTreeView* tree_view = GTK_TREE_VIEW(dialog->state.tree_view);
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition position;
    const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model_of(dialog)), nullptr);
    // The row count is one past the last index, so for an empty list it is 0.
    if (!gtk_tree_view_get_dest_row_at_pos(tree_view, x, y, &path, &position))
        return rows;
    const TreePath row(path);
    const bool after = position == GTK_TREE_VIEW_DROP_AFTER || position == GTK_TREE_VIEW_DROP_INTO_OR_AFTER;
    // The list is flat, so dropping into a row means dropping next to it. On the lower half of row
    // 2 the result is 3, on the upper half 2.
    return gtk_tree_path_get_indices(row.get())[0] + (after ? 1 : 0);
}

// Answers each movement of a drag over the list: tells the source whether and how the data would
// be taken, and marks the place where it would go. The mark has to agree with drop_index.
static gboolean on_drag_motion(KorvelRenamerDialog* dialog, GdkDragContext* context, int x, int y, guint time)
{
    GtkWidget* widget = dialog->state.tree_view;
    GtkTreeView* tree_view = GTK_TREE_VIEW(widget);
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    // Neither rows nor URIs: take away marks left from before, report no action and let the drag
    // pass.
    if (target != gdk_atom_intern_static_string(uri_target) &&
        target != gdk_atom_intern_static_string(row_target)) {
        gtk_tree_view_set_drag_dest_row(tree_view, nullptr, GTK_TREE_VIEW_DROP_BEFORE);
        gtk_drag_unhighlight(widget);
        gdk_drag_status(context, GdkDragAction(0), time);
        return FALSE;
    }
    // Files from elsewhere are only referred to, hence a copy; rows of this list change place,
    // hence a move.
    gdk_drag_status(context,
                    target == gdk_atom_intern_static_string(uri_target) ? GDK_ACTION_COPY : GDK_ACTION_MOVE,
                    time);
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition position;
    if (gtk_tree_view_get_dest_row_at_pos(tree_view, x, y, &path, &position)) {
        const TreePath row(path);
        // Reduces the four positions to before and after, so that the mark is a line between rows
        // and not a frame around one.
        const bool after =
            position == GTK_TREE_VIEW_DROP_AFTER || position == GTK_TREE_VIEW_DROP_INTO_OR_AFTER;
        gtk_tree_view_set_drag_dest_row(tree_view, row.get(),
                                        after ? GTK_TREE_VIEW_DROP_AFTER : GTK_TREE_VIEW_DROP_BEFORE);
    } else if (const TreePath last = korvel_gtk_tree_model_get_last_path(GTK_TREE_MODEL(model_of(dialog)))) {
        // Below the last row the line is drawn after that row, where the drop will be appended.
        gtk_tree_view_set_drag_dest_row(tree_view, last.get(), GTK_TREE_VIEW_DROP_AFTER);
    } else {
        // An empty list has no row to mark, so the whole widget is highlighted.
        gtk_drag_highlight(widget);
    }
    return TRUE;
}

// Takes back both kinds of mark that on_drag_motion can set, without having to know which one is
// in use. Also called when the data arrives.
static void on_drag_leave(KorvelRenamerDialog* dialog)
{
    gtk_drag_unhighlight(dialog->state.tree_view);
    gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(dialog->state.tree_view), nullptr,
                                    GTK_TREE_VIEW_DROP_BEFORE);
}

static gboolean on_drag_drop(KorvelRenamerDialog* dialog, GdkDragContext* context, int, int, guint time)
{
    const GdkAtom target = gtk_drag_dest_find_target(dialog->state.tree_view, context, nullptr);
    if (target == GDK_NONE)
        return FALSE;
    // Only asks for the data. It arrives in on_drag_data_received, which also ends the drag.
    gtk_drag_get_data(dialog->state.tree_view, context, target, time);
    return TRUE;
}

// Ends each drag with gtk_drag_finish, for rows moved within the list as for files dropped into
// it.
static void on_drag_data_received(KorvelRenamerDialog* dialog, GdkDragContext* context, int x, int y,
                                  GtkSelectionData* data, guint, guint time)
{
    // Keeps the tree view's own handler from treating the same data a second time.
    g_signal_stop_emission_by_name(dialog->state.tree_view, "drag-data-received");
    on_drag_leave(dialog);
    // Determined before the model changes, while the point still refers to the rows the user saw.
    const int index = drop_index(dialog, x, y);
    const GdkAtom target = gtk_selection_data_get_target(data);
    if (target == gdk_atom_intern_static_string(row_target)) {
        // What moves is the current selection; the data itself is empty and is not looked at.
        const std::vector<TreePath> paths = selected_paths(dialog);
        korvel_renamer_model_reorder(model_of(dialog), borrowed(paths), index);
        // The third argument stays false: the rows were reordered in place, and the source has
        // nothing to delete.
        gtk_drag_finish(context, TRUE, FALSE, time);
        return;
    }
    bool dropped = false;
    // URI lists come as bytes, thus format 8. A failed transfer has a negative length, and is
    // finished below as unsuccessful.
    if (gtk_selection_data_get_format(data) == 8 && gtk_selection_data_get_length(data) > 0) {
        // Copied with its length, which gives the parser below a text that ends in a null
        // character.
        const std::string text(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
                               std::size_t(gtk_selection_data_get_length(data)));
        const KorvelVfsPathList paths = korvel_vfs_path_list_from_string(text.c_str(), nullptr);
        const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model_of(dialog)), nullptr);
        // A drop at the end becomes -1, which appends. Otherwise the position moves on with each
        // file, so that the dropped order is kept: two files dropped at 2 are inserted at 2 and 3.
        int position = index >= rows ? -1 : index;
        for (const Ref<KorvelVfsPath>& path : paths) {
            if (Ref<KorvelFile> file = korvel_file_get_for_path(path.get(), nullptr)) {
                korvel_renamer_model_insert(model_of(dialog), file.get(), position);
                if (position >= 0)
                    ++position;
            }
        }
        // Success means that the text held paths, not that a file was found for each.
        dropped = !paths.empty();
    }
    gtk_drag_finish(context, dropped, FALSE, time);
}

static void on_drag_data_get(KorvelRenamerDialog* dialog, GdkDragContext*, GtkSelectionData* data)
{
    // The rows that move are the selected ones; the data only says that they come from this list.
    g_signal_stop_emission_by_name(dialog->state.tree_view, "drag-data-get");
    // Empty data is enough, because the receiving handler looks at the target before it looks at
    // the length.
    gtk_selection_data_set(data, gdk_atom_intern_static_string(row_target), 8,
                           reinterpret_cast<const guchar*>(""), 0);
}

static void setup_drag_and_drop(KorvelRenamerDialog* dialog)
{
    GtkWidget* tree_view = dialog->state.tree_view;
    static const GtkTargetEntry dest_targets[] = {
        {const_cast<char*>(row_target), GTK_TARGET_SAME_WIDGET, 0},
        {const_cast<char*>(uri_target), 0, 1},
    };
    static const GtkTargetEntry source_targets[] = {
        {const_cast<char*>(row_target), GTK_TARGET_SAME_WIDGET, 0}};
    // With no defaults GTK neither highlights nor answers nor fetches data by itself; the handlers
    // connected below do all of that.
    gtk_drag_dest_set(tree_view, GtkDestDefaults(0), dest_targets, G_N_ELEMENTS(dest_targets),
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    // Rows can leave only as the row target, so nothing can be dragged out of the list as a file.
    gtk_drag_source_set(tree_view, GDK_BUTTON1_MASK, source_targets, G_N_ELEMENTS(source_targets),
                        GDK_ACTION_MOVE);
    connect_object(tree_view, "drag-motion", on_drag_motion, dialog);
    connect_object(tree_view, "drag-leave", on_drag_leave, dialog);
    connect_object(tree_view, "drag-drop", on_drag_drop, dialog);
    connect_object(tree_view, "drag-data-received", on_drag_data_received, dialog);
    connect_object(tree_view, "drag-data-get", on_drag_data_get, dialog);
}

// Renaming.

static RenamerPairList pairs_of(KorvelRenamerDialog* dialog)
{
    RenamerPairList pairs;
    GtkTreeModel* model = GTK_TREE_MODEL(model_of(dialog));
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        // The model gives a new reference and a new string; both are taken over below.
        KorvelFile* file = nullptr;
        gchar* name = nullptr;
        gtk_tree_model_get(model, &iter, KORVEL_RENAMER_MODEL_COLUMN_FILE, &file,
                           KORVEL_RENAMER_MODEL_COLUMN_NEWNAME, &name, -1);
        Ref<KorvelFile> owned = adopt(file);
        std::string new_name = take_string(name);
        // Rows without a new name, or whose new name is the one they already show, are left out.
        // `file` is still valid here through `owned`.
        if (!new_name.empty() && new_name != korvel_file_get_display_name(file))
            pairs.push_back({std::move(owned), std::move(new_name)});
    }
    return pairs;
}

// Shows exactly one of Cancel and Close. A standalone window has Close at rest and Cancel during a
// run; a dialog opened from another window has Cancel throughout.
static void show_buttons(KorvelRenamerDialog* dialog, bool running)
{
    const bool cancel = running || !dialog->state.standalone;
    gtk_widget_set_visible(dialog->state.cancel_button, cancel);
    gtk_widget_set_visible(dialog->state.close_button, !cancel);
}

// Runs the renaming from start to end; the call returns only when the progress widget is done or
// cancelled. Meanwhile the nested main loop can dispose of the dialog.
static void rename_files(KorvelRenamerDialog* dialog)
{
    auto& state = dialog->state;
    const Ref<GtkWidget> alive = retain(GTK_WIDGET(dialog));
    show_buttons(dialog, true);
    // Saved before the run, as the dialog and its renamer may be gone afterwards.
    save_settings(dialog);
    // Showing the bar also sets off the bindings made while building: the choices disappear, the
    // list becomes insensitive and the model is frozen.
    gtk_widget_show(state.progress);
    // A copy of the work with references of its own, so that the run does not depend on the rows
    // of the model.
    const RenamerPairList pairs = pairs_of(dialog);
    korvel_renamer_progress_run(KORVEL_RENAMER_PROGRESS(state.progress), pairs);
    if (state.disposed)
        return;
    // Undoes what showing the bar set off, including the freezing of the model.
    gtk_widget_hide(state.progress);
    // A standalone window stays for further files. Otherwise the dialog has done its work and
    // closes, after a cancelled run as well.
    if (state.standalone)
        show_buttons(dialog, false);
    else
        gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Receives the dialog's buttons, and the window's close button by way of the delete event.
static void on_response(KorvelRenamerDialog* dialog, int response)
{
    GtkWidget* progress = dialog->state.progress;
    if (response == GTK_RESPONSE_ACCEPT) {
        // A second accept during a run, for instance by the Enter key, must not start another one
        // inside it.
        if (!korvel_renamer_progress_is_renaming(KORVEL_RENAMER_PROGRESS(progress)))
            rename_files(dialog);
    } else if (korvel_renamer_progress_is_renaming(KORVEL_RENAMER_PROGRESS(progress))) {
        // The run is on the stack: only stop it, and let it end.
        korvel_renamer_progress_cancel(KORVEL_RENAMER_PROGRESS(progress));
    } else {
        // Nothing is running, so Cancel, Close and the window's close button simply end the
        // dialog.
        gtk_widget_destroy(GTK_WIDGET(dialog));
    }
}

// Building.

static void show_no_renamers(GtkWidget* frame)
{
    GtkWidget* box = gtk_hbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_container_add(GTK_CONTAINER(frame), box);
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_stock(GTK_STOCK_DIALOG_ERROR, GTK_ICON_SIZE_DIALOG),
                       FALSE, FALSE, 0);
    GtkWidget* label = gtk_label_new(_(
        "No renamer modules were found on your system. Please check your\ninstallation or contact your system "
        "administrator. If you install Korvel\nfrom source, be sure to enable the \"Simple Builtin Renamers\" "
        "plugin."));
    // Selectable, so that the user can copy the text into a message.
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    // Only the box is shown here; the frame around it is shown with the rest of the dialog.
    gtk_widget_show_all(box);
}

// Asks the providers of the default factory for their renamers and returns them in one list. The
// order found here becomes the order of the combo box and of the notebook pages.
static RenamerList collect_renamers()
{
    RenamerList renamers;
    for (const auto& provider : korvelx_provider_factory_list<KorvelxRenamerProvider>(
             korvelx_provider_factory_get_default().get(), KORVELX_TYPE_RENAMER_PROVIDER)) {
        for (Ref<KorvelxRenamer>& renamer : korvelx_renamer_provider_get_renamers(provider.get()))
            renamers.push_back(std::move(renamer));
    }
    // Sorted by the rules of the user's language, because the names are shown to the user.
    std::ranges::sort(renamers, [](const Ref<KorvelxRenamer>& a, const Ref<KorvelxRenamer>& b) {
        return g_utf8_collate(korvelx_renamer_get_name(a.get()), korvelx_renamer_get_name(b.get())) < 0;
    });
    return renamers;
}

// The page is the renamer's own widget, so the page number leads straight to the renamer the model
// has to use. The notebook that sent the signal comes as the last argument.
static void on_page_switched(KorvelRenamerDialog* dialog, gpointer, guint page, GtkNotebook* notebook)
{
    GtkWidget* renamer = gtk_notebook_get_nth_page(notebook, int(page));
    korvel_renamer_model_set_renamer(model_of(dialog), KORVELX_RENAMER(renamer));
}

// Reads its entry from the group the handle is set to, which has to be "Configuration" at the time
// of the call. A null handle is allowed and gives the first mode.
static GtkWidget* mode_combo(KorvelRenamerDialog* dialog, YolmRc* rc)
{
    GtkWidget* combo = gtk_combo_box_new_text();
    GEnumClass* modes = G_ENUM_CLASS(g_type_class_ref(KORVEL_TYPE_RENAMER_MODE));
    // The entries are added in the order of the enum values. Since "mode" is bound to "active" as
    // a number, the values have to run from 0 without gaps.
    for (guint index = 0; index < modes->n_values; ++index)
        gtk_combo_box_append_text(GTK_COMBO_BOX(combo), _(modes->values[index].value_nick));
    const char* last = rc ? yolm_rc_read_entry_untranslated(rc, "LastActiveMode", nullptr) : nullptr;
    const GEnumValue* value = last ? g_enum_get_value_by_name(modes, last) : nullptr;
    // An absent or unknown name falls back to the first mode of the enum.
    korvel_renamer_model_set_mode(model_of(dialog),
                                  KorvelRenamerMode(value ? value->value : modes->values[0].value));
    g_type_class_unref(modes);
    vek_mutual_binding_new(model_of(dialog), "mode", combo, "active");
    return combo;
}

// Fills the row of choices and the notebook with one page for each renamer, and restores the
// settings and the page used last. The tree view and the toolbar must exist already, since both
// are disabled when there is no renamer.
static void build_renamers(KorvelRenamerDialog* dialog, GtkWidget* row, GtkWidget* frame)
{
    const RenamerList renamers = collect_renamers();
    // The model then stays without a renamer, a case that the help, the context menu and the
    // saving of settings each test for.
    if (renamers.empty()) {
        gtk_widget_set_sensitive(dialog->state.toolbar, FALSE);
        gtk_widget_set_sensitive(dialog->state.tree_view, FALSE);
        show_no_renamers(frame);
        return;
    }
    // Opened for reading. The handle can be null when there is no such file, so it is tested
    // before each use.
    const RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, settings_file, true);
    if (rc)
        yolm_rc_set_group(rc.get(), "Configuration");
    const std::string last =
        rc ? optional_string(yolm_rc_read_entry_untranslated(rc.get(), "LastActiveRenamer", nullptr))
                 .value_or("")
           : "";

    GtkWidget* combo = gtk_combo_box_new_text();
    gtk_box_pack_start(GTK_BOX(row), combo, FALSE, FALSE, 0);
    GtkWidget* help = gtk_button_new();
    gtk_button_set_image(GTK_BUTTON(help), gtk_image_new_from_stock(GTK_STOCK_HELP, GTK_ICON_SIZE_BUTTON));
    korvel_gtk_widget_set_tooltip(
        help, "%s", _("Click here to view the documentation for the selected rename operation."));
    connect_object(help, "clicked", show_help, dialog);
    gtk_box_pack_start(GTK_BOX(row), help, FALSE, FALSE, 0);
    // Has to come before the loop below: read_group switches the handle to another group, and the
    // mode would then be looked for in the wrong place.
    gtk_box_pack_end(GTK_BOX(row), mode_combo(dialog, rc.get()), FALSE, FALSE, 0);

    GtkWidget* notebook = gtk_notebook_new();
    // The combo box chooses the page, so the tabs would only repeat it.
    gtk_notebook_set_show_tabs(GTK_NOTEBOOK(notebook), FALSE);
    gtk_notebook_set_show_border(GTK_NOTEBOOK(notebook), FALSE);
    gtk_container_add(GTK_CONTAINER(frame), notebook);
    connect_object(notebook, "switch-page", on_page_switched, dialog, G_CONNECT_AFTER);
    int active = 0;
    for (std::size_t index = 0; index < renamers.size(); ++index) {
        KorvelxRenamer* renamer = renamers[index].get();
        const char* type_name = G_OBJECT_TYPE_NAME(renamer);
        gtk_combo_box_append_text(GTK_COMBO_BOX(combo), korvelx_renamer_get_name(renamer));
        // Loaded before the page is added. A renamer without a saved group keeps its own defaults.
        if (rc && yolm_rc_has_group(rc.get(), type_name))
            korvelx_renamer_load(renamer, read_group(rc.get(), type_name));
        // Pages and combo entries are appended in the same loop, so an index means the same
        // renamer in both.
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), GTK_WIDGET(renamer), nullptr);
        gtk_widget_show(GTK_WIDGET(renamer));
        // A renamer used last that is no longer installed matches nothing, and the first page
        // stays the active one.
        if (last == type_name)
            active = int(index);
    }
    gtk_widget_show(notebook);
    // The first page is current already, so the switch to it is not announced.
    korvel_renamer_model_set_renamer(model_of(dialog), renamers.front().get());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), active);
    // From here on the combo box turns the page, and on_page_switched passes the new page's
    // renamer to the model.
    vek_binding_new(combo, "active", notebook, "page");
}

// Creates the list with two columns: icon and present name together, and the new name. The model
// must exist already.
static void build_list(KorvelRenamerDialog* dialog, GtkWidget* scrolled)
{
    GtkWidget* widget = vek_tree_view_new();
    dialog->state.tree_view = widget;
    GtkTreeView* tree_view = GTK_TREE_VIEW(widget);
    gtk_tree_view_set_model(tree_view, GTK_TREE_MODEL(model_of(dialog)));
    gtk_tree_view_set_search_column(tree_view, KORVEL_RENAMER_MODEL_COLUMN_OLDNAME);
    // Spares the view measuring each row, which matters for long lists. In return each column has
    // to use fixed sizing before it is appended; GTK refuses one that does not.
    gtk_tree_view_set_fixed_height_mode(tree_view, TRUE);
    gtk_tree_view_set_enable_search(tree_view, TRUE);
    gtk_tree_view_set_rubber_banding(tree_view, TRUE);
    gtk_tree_view_set_rules_hint(tree_view, TRUE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tree_view), GTK_SELECTION_MULTIPLE);
    gtk_container_add(GTK_CONTAINER(scrolled), widget);

    GtkTreeViewColumn* name = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(name, _("Name"));
    gtk_tree_view_column_set_spacing(name, 2);
    gtk_tree_view_column_set_min_width(name, 100);
    gtk_tree_view_column_set_resizable(name, TRUE);
    gtk_tree_view_column_set_sizing(name, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(name, 250);
    GtkCellRenderer* icon = korvel_icon_renderer_new();
    g_object_set(icon, "size", KORVEL_ICON_SIZE_SMALLEST, nullptr);
    gtk_tree_view_column_pack_start(name, icon, FALSE);
    // The icon is drawn from the file itself; the text next to it comes from another column of the
    // same row.
    gtk_tree_view_column_add_attribute(name, icon, "file", KORVEL_RENAMER_MODEL_COLUMN_FILE);
    GtkCellRenderer* old_name = gtk_cell_renderer_text_new();
    g_object_set(old_name, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    gtk_tree_view_column_pack_start(name, old_name, TRUE);
    gtk_tree_view_column_add_attribute(name, old_name, "text", KORVEL_RENAMER_MODEL_COLUMN_OLDNAME);
    gtk_tree_view_append_column(tree_view, name);

    GtkCellRenderer* new_name = gtk_cell_renderer_text_new();
    // Red and bold are prepared here once for the renderer. The conflict column switches them on
    // for single rows through "foreground-set" and "weight-set".
    g_object_set(new_name, "ellipsize", PANGO_ELLIPSIZE_END, "foreground", "Red", "weight", 600, nullptr);
    GtkTreeViewColumn* renamed = gtk_tree_view_column_new_with_attributes(
        _("New Name"), new_name, "text", KORVEL_RENAMER_MODEL_COLUMN_NEWNAME, "foreground-set",
        KORVEL_RENAMER_MODEL_COLUMN_CONFLICT, "weight-set", KORVEL_RENAMER_MODEL_COLUMN_CONFLICT, nullptr);
    gtk_tree_view_column_set_min_width(renamed, 75);
    gtk_tree_view_column_set_resizable(renamed, TRUE);
    // Required by the fixed height mode, as for the first column.
    gtk_tree_view_column_set_sizing(renamed, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_append_column(tree_view, renamed);

    connect_object(gtk_tree_view_get_selection(tree_view), "changed", on_selection_changed, dialog);
    connect_object(widget, "button-press-event", on_button_press, dialog);
    connect_object(widget, "popup-menu", on_popup_menu, dialog);
    connect_object(widget, "row-activated", on_row_activated, dialog);
}

// Sets up the actions, the menus and the launcher. It has to run before the toolbar can be fetched
// from the manager.
static void build_actions(KorvelRenamerDialog* dialog)
{
    auto& state = dialog->state;
    state.actions = adopt(gtk_action_group_new("KorvelRenamerDialog"));
    // Before the entries are added, because labels and tooltips are translated as they go in.
    gtk_action_group_set_translation_domain(state.actions.get(), GETTEXT_PACKAGE);
    gtk_action_group_add_actions(state.actions.get(), action_entries, G_N_ELEMENTS(action_entries), dialog);
    state.ui_manager = adopt(gtk_ui_manager_new());
    gtk_ui_manager_insert_action_group(state.ui_manager.get(), state.actions.get(), -1);
    // Makes the accelerators of the actions, such as Alt+Return for the properties, work in the
    // whole window.
    gtk_window_add_accel_group(GTK_WINDOW(dialog), gtk_ui_manager_get_accel_group(state.ui_manager.get()));
    korvel_gtk_ui_manager_merge_embedded(state.ui_manager.get(), "menus/renamer_dialog.xml",
                                         "KorvelRenamerDialog");
    state.launcher = korvel_launcher_new(false, nullptr);
    korvel_launcher_set_widget(state.launcher.get(), GTK_WIDGET(dialog));
    // Gives the launcher the manager in which its own actions and menu items appear; dispose takes
    // it away again.
    korvel_component_set_ui_manager(KORVEL_COMPONENT(state.launcher.get()), state.ui_manager.get());
    // Keeps the launcher's files equal to the selection, through the notification at the end of
    // on_selection_changed.
    vek_binding_new(dialog, "selected-files", state.launcher.get(), "selected-files");
}

// Builds the whole dialog without files. The order counts: the model comes first, then the actions
// with the toolbar, then the list and the progress bar, and last the renamers, which need them
// all.
static void korvel_renamer_dialog_init(KorvelRenamerDialog* dialog)
{
    auto& state = dialog->state;
    state.model = korvel_renamer_model_new();
    gtk_window_set_default_size(GTK_WINDOW(dialog), 510, 490);
    gtk_window_set_title(GTK_WINDOW(dialog), _("Rename Multiple Files"));
    gtk_dialog_set_has_separator(GTK_DIALOG(dialog), FALSE);
    state.cancel_button = gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    state.close_button =
        gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_DELETE_EVENT);
    gtk_widget_hide(state.close_button);
    // Keeps both buttons out of a general show, so that show_buttons alone decides which one is
    // seen.
    gtk_widget_set_no_show_all(state.close_button, TRUE);
    gtk_widget_set_no_show_all(state.cancel_button, TRUE);
    GtkWidget* rename = gtk_dialog_add_button(GTK_DIALOG(dialog), _("_Rename Files"), GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The model decides whether there is something to rename, and the button follows it.
    vek_binding_new(state.model.get(), "can-rename", rename, "sensitive");
    korvel_gtk_widget_set_tooltip(
        rename, "%s", _("Click here to actually rename the files listed above to their new names."));

    build_actions(dialog);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    state.toolbar = gtk_ui_manager_get_widget(state.ui_manager.get(), "/toolbar");
    gtk_box_pack_start(GTK_BOX(content), state.toolbar, FALSE, FALSE, 0);
    gtk_widget_set_no_show_all(state.toolbar, TRUE);
    // Still false at this point. The toolbar appears when the property is set after construction.
    gtk_widget_set_visible(state.toolbar, state.standalone);

    GtkWidget* box = gtk_vbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    gtk_box_pack_start(GTK_BOX(content), box, TRUE, TRUE, 0);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_ETCHED_IN);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
    build_list(dialog, scrolled);

    GtkWidget* lower = gtk_vbox_new(FALSE, 6);
    gtk_box_pack_start(GTK_BOX(box), lower, FALSE, FALSE, 0);
    GtkWidget* row = gtk_hbox_new(FALSE, 3);
    gtk_box_pack_start(GTK_BOX(lower), row, FALSE, FALSE, 0);
    state.progress = korvel_renamer_progress_new();
    gtk_box_pack_start(GTK_BOX(lower), state.progress, FALSE, FALSE, 0);
    // Hidden until a run starts. Showing it too early would freeze the model through the bindings
    // below.
    gtk_widget_set_no_show_all(state.progress, TRUE);
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
    gtk_box_pack_start(GTK_BOX(lower), frame, FALSE, FALSE, 0);

    // While it renames, the progress bar stands in the place of the choices and keeps everything still.
    vek_binding_new_with_negation(state.progress, "visible", row, "visible");
    vek_binding_new_with_negation(state.progress, "visible", scrolled, "sensitive");
    vek_binding_new_with_negation(state.progress, "visible", state.toolbar, "sensitive");
    vek_binding_new_with_negation(state.progress, "visible", frame, "sensitive");
    // The model is frozen exactly as long as the bar is visible, so hiding the bar must not be
    // forgotten when a run ends.
    vek_binding_new(state.progress, "visible", state.model.get(), "frozen");
    // Bar and row take each other's place. An equal height keeps the widgets below from jumping
    // when they are exchanged.
    GtkSizeGroup* group = gtk_size_group_new(GTK_SIZE_GROUP_VERTICAL);
    gtk_size_group_add_widget(group, state.progress);
    gtk_size_group_add_widget(group, row);
    // The widgets keep the group alive from here on.
    g_object_unref(group);

    build_renamers(dialog, row, frame);
    setup_drag_and_drop(dialog);
    // Nothing is selected yet; this gives the remove action its label and disables both actions
    // that need files.
    update_actions(dialog);
    gtk_widget_show_all(box);
    show_buttons(dialog, false);
    // Connected to its own signal last, when the widgets the handler uses exist.
    connect_object(dialog, "response", on_response, dialog);
}

// Properties and the class.

KorvelFile* korvel_renamer_dialog_get_current_directory(KorvelRenamerDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_DIALOG(dialog), nullptr);
    // Borrowed, and null when no directory was set. A caller that keeps it takes a reference.
    return dialog->state.current_directory.get();
}

// Null is accepted and forgets the directory; the file chooser then picks its own starting folder.
void korvel_renamer_dialog_set_current_directory(KorvelRenamerDialog* dialog, KorvelFile* directory)
{
    g_return_if_fail(KORVEL_IS_RENAMER_DIALOG(dialog));
    g_return_if_fail(directory == nullptr || KORVEL_IS_FILE(directory));
    update_property(dialog, "current-directory", dialog->state.current_directory, retain(directory));
}

// The span looks straight into the dialog's own list and is invalid after the next change of the
// selection. Copy it before running anything that may change that.
std::span<KorvelFile* const> korvel_renamer_dialog_get_selected_files(KorvelRenamerDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_DIALOG(dialog), std::span<KorvelFile* const>());
    return dialog->state.selected_files;
}

bool korvel_renamer_dialog_get_standalone(KorvelRenamerDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_DIALOG(dialog), false);
    return dialog->state.standalone;
}

// May be called at any time after construction. Adjusts title, toolbar and buttons together, and
// does nothing when the value is the same.
void korvel_renamer_dialog_set_standalone(KorvelRenamerDialog* dialog, bool standalone)
{
    g_return_if_fail(KORVEL_IS_RENAMER_DIALOG(dialog));
    auto& state = dialog->state;
    if (state.standalone == standalone)
        return;
    state.standalone = standalone;
    gtk_window_set_title(GTK_WINDOW(dialog),
                         standalone ? _("Bulk Rename - Rename Multiple Files") : _("Rename Multiple Files"));
    gtk_widget_set_visible(state.toolbar, standalone);
    // Asks whether a run is going on, so that a change of the property in between does not take
    // away the Cancel button.
    show_buttons(dialog, korvel_renamer_progress_is_renaming(KORVEL_RENAMER_PROGRESS(state.progress)));
    g_object_notify(G_OBJECT(dialog), "standalone");
}

static KorvelFile* get_current_directory(KorvelRenamerDialog* dialog)
{
    return dialog->state.current_directory.get();
}

static void set_current_directory(KorvelRenamerDialog* dialog, KorvelFile* directory)
{
    korvel_renamer_dialog_set_current_directory(dialog, directory);
}

static GList* get_selected_files(KorvelRenamerDialog* dialog)
{
    // The property's value takes a copy of the list, and the copy references every file.
    GList* files = nullptr;
    // Prepending in reverse gives the original order without walking to the end of the list for
    // each file.
    for (auto it = dialog->state.selected_files.rbegin(); it != dialog->state.selected_files.rend(); ++it)
        files = g_list_prepend(files, *it);
    return files;
}

static void get_selected_files_value(gpointer object, GValue* value)
{
    GList* files = get_selected_files(KORVEL_RENAMER_DIALOG(object));
    g_value_set_boxed(value, files);
    // The value holds a copy, so just the temporary links are freed; the files in them were
    // borrowed.
    g_list_free(files);
}

static gboolean get_standalone(KorvelRenamerDialog* dialog)
{
    return dialog->state.standalone;
}

static void set_standalone(KorvelRenamerDialog* dialog, gboolean standalone)
{
    korvel_renamer_dialog_set_standalone(dialog, standalone);
}

static gboolean korvel_renamer_dialog_delete_event(GtkWidget* widget, GdkEventAny*)
{
    // The response decides; during a run it only cancels, so the window must not go by itself.
    gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
    return TRUE;
}

static void korvel_renamer_dialog_realize(GtkWidget* widget)
{
    // The parent comes first, as it creates the window; the icons are then fetched for the theme
    // of the screen the dialog is on.
    GTK_WIDGET_CLASS(parent_class<KorvelRenamerDialog>)->realize(widget);
    KORVEL_RENAMER_DIALOG(widget)->state.icon_factory =
        korvel_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
}

static void korvel_renamer_dialog_unrealize(GtkWidget* widget)
{
    // Releases the icons before the parent takes the window down. A later realize fetches them
    // anew, perhaps for another screen.
    KORVEL_RENAMER_DIALOG(widget)->state.icon_factory.reset();
    GTK_WIDGET_CLASS(parent_class<KorvelRenamerDialog>)->unrealize(widget);
}

// May run more than once for an object, so each step here can be repeated.
static void korvel_renamer_dialog_dispose(GObject* object)
{
    auto& state = KORVEL_RENAMER_DIALOG(object)->state;
    // Set before anything is let go, so that code returning from a nested loop sees it.
    state.disposed = true;
    state.current_directory.reset();
    if (state.launcher) {
        // Detaches the launcher from the manager and from the dialog, for whoever still holds the
        // launcher must not reach a dialog that is going away.
        korvel_component_set_ui_manager(KORVEL_COMPONENT(state.launcher.get()), nullptr);
        korvel_launcher_set_widget(state.launcher.get(), nullptr);
    }
    G_OBJECT_CLASS(parent_class<KorvelRenamerDialog>)->dispose(object);
}

static void korvel_renamer_dialog_class_init(KorvelRenamerDialogClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_renamer_dialog_dispose;
    GTK_WIDGET_CLASS(klass)->delete_event = korvel_renamer_dialog_delete_event;
    GTK_WIDGET_CLASS(klass)->realize = korvel_renamer_dialog_realize;
    GTK_WIDGET_CLASS(klass)->unrealize = korvel_renamer_dialog_unrealize;
    // The names are literals that last, so the parameter specifications need not copy them.
    const auto flags = G_PARAM_STATIC_STRINGS;
    Property selected{g_param_spec_boxed("selected-files", "selected-files", "selected-files",
                                         KORVELX_TYPE_FILE_INFO_LIST, GParamFlags(G_PARAM_READABLE | flags))};
    // Set by hand because the value is a temporary list that has to be freed after it was copied,
    // which a plain getter could not do.
    selected.get = get_selected_files_value;
    install_properties<KorvelRenamerDialog>(
        klass,
        {
            property<get_current_directory, set_current_directory>(
                g_param_spec_object("current-directory", "current-directory", "current-directory",
                                    KORVEL_TYPE_FILE, GParamFlags(G_PARAM_READWRITE | flags))),
            selected,
            property<get_standalone, set_standalone>(g_param_spec_boolean(
                "standalone", "standalone", "standalone", FALSE, GParamFlags(G_PARAM_READWRITE | flags))),
        });
}

GtkWidget* korvel_renamer_dialog_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_RENAMER_DIALOG, nullptr));
}

// Opening.

// Starts the program again on the files, as if from a window. False when it cannot be started, such as
// with more files than a command line holds.
static bool open_in_new_process(GdkScreen* screen, std::span<KorvelFile* const> files)
{
    // The "--" ends the options, so that what follows is read as files. They are passed as URIs,
    // which also covers files that have no local path.
    std::vector<std::string> arguments{korvel_invocation_name, "-N", "--"};
    for (KorvelFile* file : files)
        arguments.push_back(korvel_file_dup_uri(file));
    std::vector<char*> argv;
    // Begun only when `arguments` is complete: growing that vector could move its strings and
    // leave these pointers dangling.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    char* display = gdk_screen_make_display_name(screen);
    // Works on a copy of the environment, so DISPLAY changes for the new process only, which then
    // opens on the given screen.
    gchar** environment = g_environ_setenv(g_get_environ(), "DISPLAY", display, TRUE);
    g_free(display);
    // G_SPAWN_SEARCH_PATH finds a program that was started by its bare name. True means that the
    // process was started, not that its window has appeared.
    const bool started = g_spawn_async(nullptr, argv.data(), environment, G_SPAWN_SEARCH_PATH, nullptr,
                                       nullptr, nullptr, nullptr);
    g_strfreev(environment);
    return started;
}

// Builds the dialog with its files but does not show it. The files are appended in the order
// given, and an empty list is allowed.
GtkWidget* korvel_renamer_dialog_new_for_files(GdkScreen* screen, KorvelFile* current_directory,
                                               std::span<KorvelFile* const> files, bool standalone)
{
    g_return_val_if_fail(GDK_IS_SCREEN(screen), nullptr);
    g_return_val_if_fail(current_directory == nullptr || KORVEL_IS_FILE(current_directory), nullptr);
    // The properties are applied after the instance is initialised, so the setter of "standalone"
    // finds the toolbar and the buttons in place.
    GtkWidget* dialog =
        GTK_WIDGET(g_object_new(KORVEL_TYPE_RENAMER_DIALOG, "current-directory", current_directory, "screen",
                                screen, "standalone", standalone, nullptr));
    KorvelRenamerModel* model = model_of(KORVEL_RENAMER_DIALOG(dialog));
    for (KorvelFile* file : files)
        korvel_renamer_model_insert(model, file, -1);
    return dialog;
}

// Opens the dialog here or in a new process. Null is also the normal result when the new process
// was started, so a caller must not take it for a failure.
GtkWidget* korvel_show_renamer_dialog(gpointer parent, KorvelFile* current_directory,
                                      std::span<KorvelFile* const> files, bool standalone,
                                      bool allow_new_process)
{
    g_return_val_if_fail(parent == nullptr || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent), nullptr);
    g_return_val_if_fail(current_directory == nullptr || KORVEL_IS_FILE(current_directory), nullptr);
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    // The new process is tried only if caller and preference both allow it. When it cannot be
    // started, the dialog opens in this process instead.
    if (allow_new_process && korvel_preferences_get_boolean("in-new-process") &&
        open_in_new_process(screen, files))
        return nullptr;

    GtkWidget* dialog = korvel_renamer_dialog_new_for_files(screen, current_directory, files, standalone);
    // Ties the dialog to the window it was opened from, so it stays above that window and goes
    // with it. A screen or null as parent leaves it independent.
    if (toplevel) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), toplevel);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    }
    // The application is given the window before it appears on the screen.
    korvel_application_take_window(korvel_application_get().get(), GTK_WINDOW(dialog));
    gtk_widget_show(dialog);
    return dialog;
}
