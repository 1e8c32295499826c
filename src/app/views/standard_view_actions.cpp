// The standard view's actions, their sensitivity and texts, and its context menus.
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/rename_dialog.h"
#include "app/core/toolkit.h"
#include "app/dialogs/bulk_rename/dialog.h"
#include "app/dialogs/create_dialog.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "app/views/standard_view_private.h"
#include "app/views/templates_action.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"
#include "extensions/menu_provider.h"
#include "vfs/mime/database.h"

#include <algorithm>

// ---- Reading the view

KorvelVfsPathList korvel_standard_view_get_selected_paths(KorvelStandardView* view)
{
    // Each path is retained on its own, so the list stays good when the selection changes while a
    // file operation still holds it.
    KorvelVfsPathList paths;
    for (const Ref<KorvelFile>& file : korvel_standard_view_get_selection(view))
        paths.push_back(retain(korvel_file_get_path(file.get())));
    return paths;
}

// The pointers are borrowed from the references that the selection holds. A caller that runs a
// nested main loop must retain what it needs afterwards, as rename does with its one file.
static std::vector<KorvelFile*> selected_files(KorvelStandardView* view)
{
    std::vector<KorvelFile*> files;
    for (const Ref<KorvelFile>& file : korvel_standard_view_get_selection(view))
        files.push_back(file.get());
    return files;
}

// Goes by the scheme of the path alone, so it holds for the trash folder itself as well as for the
// files in it.
static bool in_trash(KorvelFile* file)
{
    return korvel_vfs_path_get_scheme(korvel_file_get_path(file)) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

static bool writable(KorvelFile* file)
{
    return (korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_WRITABLE) != 0;
}

// The group owns the action. The name must be one from action_entries or "create-document", and
// korvel_standard_view_add_actions must have run; the callers use the result unchecked.
static GtkAction* action_of(KorvelStandardView* view, const char* name)
{
    return gtk_action_group_get_action(view->state.action_group.get(), name);
}

// ---- Sensitivity, texts and visibility

// What the actions' states are made of.
struct ActionInputs {
    std::size_t selected = 0;
    // Like the two fields after it, false when nothing is selected.
    bool all_in_trash = false;
    bool all_folders = false;
    bool single_writable_folder = false;
    bool have_folder = false;
    bool folder_in_trash = false;
    bool folder_writable = false;
    bool can_paste = false;
};

static ActionInputs action_inputs(KorvelStandardView* view)
{
    ActionInputs inputs;
    const std::span<const Ref<KorvelFile>> files = korvel_standard_view_get_selection(view);
    inputs.selected = files.size();
    // all_of is true for an empty range, so without this test an empty selection would count as
    // all in the trash and all folders.
    if (!files.empty()) {
        inputs.all_in_trash =
            std::ranges::all_of(files, [](const Ref<KorvelFile>& f) { return in_trash(f.get()); });
        inputs.all_folders = std::ranges::all_of(
            files, [](const Ref<KorvelFile>& file) { return korvel_file_is_directory(file.get()); });
        inputs.single_writable_folder =
            files.size() == 1 && korvel_file_is_directory(files[0].get()) && writable(files[0].get());
    }
    // With no folder shown, the three folder fields stay false, which turns off creating, cutting,
    // pasting and deleting.
    if (KorvelFile* directory = korvel_standard_view_get_current_directory(view)) {
        inputs.have_folder = true;
        inputs.folder_in_trash = in_trash(directory);
        inputs.folder_writable = writable(directory);
    }
    // The view holds a clipboard only while realized; before and after that there is nothing to
    // paste.
    inputs.can_paste =
        view->state.clipboard && korvel_clipboard_manager_get_can_paste(view->state.clipboard.get());
    return inputs;
}

static void set_sensitive(KorvelStandardView* view, const char* name, bool sensitive)
{
    gtk_action_set_sensitive(action_of(view, name), sensitive);
}

static void set_tooltip(KorvelStandardView* view, const char* name, const char* singular, const char* plural,
                        std::size_t count)
{
    // The texts come in marked but untranslated, and the form is chosen here by the count. A count
    // of 0 is possible too and takes whatever form the language gives to zero, in English the
    // plural.
    gtk_action_set_tooltip(action_of(view, name), P_(singular, plural, gulong(count)));
}

// Works out every state afresh from one reading of the view, so it can be called at any time and
// as often as needed. It has to run again whenever the selection, the clipboard or folder_menu
// changes.
void korvel_standard_view_update_actions(KorvelStandardView* view)
{
    const ActionInputs in = action_inputs(view);
    const std::size_t n = in.selected;
    // The trash may be writable, for its files can be deleted, but nothing new is made in it.
    const bool creatable = in.folder_writable && !in.folder_in_trash;
    // Shared by duplicating, linking and renaming. Two selected files that are both in the trash
    // give false, even when the folder is writable.
    const bool alterable = n >= 1 && !in.all_in_trash && in.folder_writable;

    // One file, or the folder itself when nothing is selected. With two or more it is off,
    // matching show_properties, which then finds no file to show.
    set_sensitive(view, "properties", n == 1 || (n == 0 && in.have_folder));
    set_sensitive(view, "create-folder", creatable);
    set_sensitive(view, "create-document", creatable);
    // A move takes the files out of the shown folder, hence the need to write to it. Copying,
    // below, only needs a selection.
    set_sensitive(view, "cut", n >= 1 && in.folder_writable);
    set_tooltip(view, "cut", N_("Prepare the selected file to be moved with a Paste command"),
                N_("Prepare the selected files to be moved with a Paste command"), n);
    set_sensitive(view, "copy", n >= 1);
    set_tooltip(view, "copy", N_("Prepare the selected file to be copied with a Paste command"),
                N_("Prepare the selected files to be copied with a Paste command"), n);
    set_sensitive(view, "paste", in.folder_writable && in.can_paste);
    set_sensitive(view, "paste-links", in.folder_writable && in.can_paste);
    set_sensitive(view, "delete", n >= 1 && in.folder_writable);
    set_tooltip(view, "delete", N_("Delete the selected file"), N_("Delete the selected files"), n);
    // The clipboard decides whether the item can be used, the selection whether it is there at
    // all: a single writable folder shows it, greyed while there is nothing to paste.
    set_sensitive(view, "paste-into-folder", in.can_paste);
    gtk_action_set_visible(action_of(view, "paste-into-folder"), in.single_writable_folder);
    set_sensitive(view, "duplicate", alterable);
    set_tooltip(view, "duplicate", N_("Duplicate the selected file"), N_("Duplicate each selected file"), n);
    set_sensitive(view, "make-link", alterable);
    // Here the label follows the count too: one file gives "Ma_ke Link", three give "Ma_ke Links".
    g_object_set(action_of(view, "make-link"), "label", P_("Ma_ke Link", "Ma_ke Links", gulong(n)), nullptr);
    set_tooltip(view, "make-link", N_("Create a symbolic link for the selected file"),
                N_("Create a symbolic link for each selected file"), n);
    set_sensitive(view, "rename", alterable);
    set_tooltip(view, "rename", N_("Rename the selected file"), N_("Rename the selected files"), n);
    // A bookmark changes nothing in the shown folder, so that folder need not be writable.
    set_sensitive(view, "add-folder-bookmark", n >= 1 && in.all_folders);
    set_tooltip(view, "add-folder-bookmark", N_("Bookmark the selected folder"),
                N_("Bookmark the selected folders"), n);
    set_sensitive(view, "restore", n >= 1 && in.all_in_trash);
    set_tooltip(view, "restore", N_("Restore the selected file"), N_("Restore the selected files"), n);
}

// Sets only which actions are visible, as that depends on the folder alone;
// korvel_standard_view_update_actions sets whether they can be used.
void korvel_standard_view_folder_changed(KorvelStandardView* view)
{
    KorvelFile* directory = korvel_standard_view_get_current_directory(view);
    // No folder counts as not being the trash: the creating actions and "rename" are shown,
    // "restore" is hidden.
    const bool trash = directory && in_trash(directory);
    for (const char* name : {"create-folder", "create-document", "rename"})
        gtk_action_set_visible(action_of(view, name), !trash);
    gtk_action_set_visible(action_of(view, "restore"), trash);
}

// ---- Creating

static Ref<KorvelVfsMimeInfo> mime_info_for(const char* type)
{
    return korvel_vfs_mime_database_get_info(korvel_vfs_mime_database_get_default().get(), type);
}

// The path in the current folder of a name that the user gives, or none when it is cancelled or names no
// file in that folder: "." and ".." name the folder itself and its parent.
static Ref<KorvelVfsPath> ask_for_new_path(KorvelStandardView* view, KorvelVfsMimeInfo* mime_info,
                                           const char* proposed, const char* title)
{
    // The dialog runs a nested main loop in which the view can be destroyed. This reference keeps
    // the memory, so that state.disposed can still be read afterwards.
    const Ref<KorvelStandardView> alive = retain(view);
    const std::optional<std::string> name =
        korvel_show_create_dialog(GTK_WIDGET(view), mime_info, proposed, title);
    // Read after the dialog and not before, since the view may show another folder, or none, by
    // the time the name is given.
    KorvelFile* directory = korvel_standard_view_get_current_directory(view);
    if (!name || !directory || view->state.disposed)
        return nullptr;
    if (*name == "." || *name == "..") {
        // The name is in the encoding of file names, while the message needs valid UTF-8.
        const Owned<char, g_free> shown(g_filename_display_name(name->c_str()));
        korvel_dialogs_show_error(view, nullptr, _("\"%s\" is not a valid file name"), shown.get());
        return nullptr;
    }
    return korvel_vfs_path_relative(korvel_file_get_path(directory), name->c_str());
}

static void create_folder(KorvelStandardView* view)
{
    const Ref<KorvelVfsMimeInfo> mime_info = mime_info_for("inode/directory");
    // The closure is made only once there is a path. Making one voids all earlier ones, so a
    // cancelled dialog leaves the new files of an operation still running to be selected. The
    // other creating functions keep the same order.
    if (Ref<KorvelVfsPath> path =
            ask_for_new_path(view, mime_info.get(), _("New Folder"), _("Create New Folder")))
        korvel_application_mkdir(korvel_application_get().get(), view, {std::move(path)},
                                 korvel_standard_view_new_files_closure(view));
}

static void create_empty_file(KorvelStandardView* view)
{
    const Ref<KorvelVfsMimeInfo> mime_info = mime_info_for("text/plain");
    if (Ref<KorvelVfsPath> path =
            ask_for_new_path(view, mime_info.get(), _("New Empty File"), _("New Empty File...")))
        korvel_application_creat(korvel_application_get().get(), view, {std::move(path)},
                                 korvel_standard_view_new_files_closure(view));
}

static void create_template(KorvelStandardView* view, const KorvelVfsInfo* info)
{
    // The caller's template may be released while the dialog runs, and its path is read after
    // that. The cast is there because taking a reference changes the count.
    const Ref<KorvelVfsInfo> kept = retain(const_cast<KorvelVfsInfo*>(info));
    const std::string title =
        strprintf(_("Create Document from template \"%s\""), info->display_name.c_str());
    // The template's own name is proposed for the new file. The two lists of the copy go in pairs,
    // here one source and the one full path it is copied to.
    if (Ref<KorvelVfsPath> path =
            ask_for_new_path(view, info->mime_info.get(), info->display_name.c_str(), title.c_str()))
        korvel_application_copy_to(korvel_application_get().get(), view, {kept->path}, {std::move(path)},
                                   korvel_standard_view_new_files_closure(view));
}

// ---- The clipboard

static KorvelVfsPath* current_path(KorvelStandardView* view)
{
    // The path belongs to the file and is null while no folder is shown, so the callers test it
    // before they start anything.
    KorvelFile* directory = korvel_standard_view_get_current_directory(view);
    return directory ? korvel_file_get_path(directory) : nullptr;
}

static void cut(KorvelStandardView* view)
{
    // An action can be activated by name even while the view is not realized; there is no
    // clipboard then and nothing happens.
    if (KorvelClipboardManager* clipboard = view->state.clipboard.get())
        korvel_clipboard_manager_cut_files(clipboard, selected_files(view));
}

static void copy(KorvelStandardView* view)
{
    if (KorvelClipboardManager* clipboard = view->state.clipboard.get())
        korvel_clipboard_manager_copy_files(clipboard, selected_files(view));
}

// Does the work of both "paste" and "paste-links"; the flag link tells whether links are made
// instead of moving or copying.
static void paste_into_current(KorvelStandardView* view, bool link)
{
    KorvelVfsPath* target = current_path(view);
    if (KorvelClipboardManager* clipboard = view->state.clipboard.get(); clipboard && target)
        korvel_clipboard_manager_paste_files(clipboard, target, GTK_WIDGET(view),
                                             korvel_standard_view_new_files_closure(view), link);
}

static void paste_into_folder(KorvelStandardView* view)
{
    const std::span<const Ref<KorvelFile>> files = korvel_standard_view_get_selection(view);
    KorvelClipboardManager* clipboard = view->state.clipboard.get();
    // Checked again here because the action's state does not guard every way in: the selection may
    // be empty. The closure is left empty, as the files land in the selected folder and not among
    // the rows of this view, and so an earlier closure stays in force.
    if (clipboard && !files.empty() && korvel_file_is_directory(files[0].get()))
        korvel_clipboard_manager_paste_files(clipboard, korvel_file_get_path(files[0].get()),
                                             GTK_WIDGET(view), {}, false);
}

// ---- Selecting

static void select_all(KorvelStandardView* view)
{
    gtk_widget_grab_focus(GTK_WIDGET(view));
    // Holds back the reading of the selection until the end of the scope. Without it the selection
    // could be read again for each row that the child selects.
    const FrozenSelection frozen(view);
    korvel_standard_view_class(view)->select_all(view);
}

static void invert_selection(KorvelStandardView* view)
{
    KorvelStandardViewClass* klass = korvel_standard_view_class(view);
    // A null parent counts the top-level rows, which are all that this loop visits.
    const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(view->state.model.get()), nullptr);
    const FrozenSelection frozen(view);
    for (int row = 0; row < rows; ++row) {
        const TreePath path(gtk_tree_path_new_from_indices(row, -1));
        // Each row is asked just before it is changed, and no row is visited twice. Of rows 0, 1
        // and 2 with only 1 selected, 0 and 2 end up selected.
        if (klass->path_is_selected(view, path.get()))
            klass->unselect_path(view, path.get());
        else
            klass->select_path(view, path.get());
    }
}

// Gives nothing when the dialog is cancelled or closed, or goes away with its parent. An empty
// entry confirmed with the button is an empty pattern, not a cancelled one.
static std::optional<std::string> ask_for_pattern(KorvelStandardView* view)
{
    GtkWindow* toplevel = nullptr;
    korvel_util_parse_parent(view, &toplevel);
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        _("Select by Pattern"), toplevel, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("_Select"), GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 290, -1);

    GtkWidget* row = gtk_hbox_new(false, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 6);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), row, true, true, 0);
    GtkWidget* label = gtk_label_new_with_mnemonic(_("_Pattern:"));
    gtk_box_pack_start(GTK_BOX(row), label, false, false, 0);
    GtkWidget* entry = gtk_entry_new();
    // Enter in the entry gives the default response set above, the same as a press on the select
    // button.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), true);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    gtk_box_pack_start(GTK_BOX(row), entry, true, true, 0);
    gtk_widget_show_all(row);

    // The dialog can be destroyed with its parent while it runs. The reference keeps the pointer
    // valid for the destroy call below, which does no harm a second time.
    const Ref<GtkWidget> alive = retain(dialog);
    std::optional<std::string> pattern;
    // The entry is read only for this response, since after any other the dialog's children may be
    // gone. The text is copied, as it belongs to the entry and goes with it.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK)
        pattern = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return pattern;
}

static void select_by_pattern(KorvelStandardView* view)
{
    // As in ask_for_new_path, the view may be destroyed while the dialog is up, and must outlive
    // it to be asked.
    const Ref<KorvelStandardView> alive = retain(view);
    const std::optional<std::string> pattern = ask_for_pattern(view);
    if (!pattern || view->state.disposed)
        return;
    KorvelStandardViewClass* klass = korvel_standard_view_class(view);
    const FrozenSelection frozen(view);
    // The matches replace the old selection rather than add to it. This comes after the dialog, so
    // cancelling keeps the selection, while a pattern that matches no row leaves nothing selected.
    klass->unselect_all(view);
    for (const TreePath& path :
         korvel_list_model_get_paths_for_pattern(view->state.model.get(), pattern->c_str()))
        klass->select_path(view, path.get());
}

// ---- Altering

static void duplicate(KorvelStandardView* view)
{
    // The target is the shown folder itself, so the copies appear beside their originals and the
    // closure can select them.
    if (KorvelVfsPath* target = current_path(view))
        korvel_application_copy_into(korvel_application_get().get(), view,
                                     korvel_standard_view_get_selected_paths(view), target,
                                     korvel_standard_view_new_files_closure(view));
}

static void make_link(KorvelStandardView* view)
{
    if (KorvelVfsPath* target = current_path(view))
        korvel_application_link_into(korvel_application_get().get(), view,
                                     korvel_standard_view_get_selected_paths(view), target,
                                     korvel_standard_view_new_files_closure(view));
}

static void rename(KorvelStandardView* view)
{
    const std::vector<KorvelFile*> files = selected_files(view);
    if (files.size() == 1) {
        const Ref<KorvelStandardView> alive = retain(view);
        // The selection holds the other reference and can change while the dialog runs, which
        // would leave the pointer dangling.
        const Ref<KorvelFile> file = retain(files[0]);
        // A new name can move the row to another place in the sort order, so the view scrolls to
        // it and selects it. The alignment is switched off, which makes the two zeros meaningless.
        if (korvel_dialogs_show_rename_file(view, file.get()) && !view->state.disposed)
            korvel_view_scroll_to_file(KORVEL_VIEW(view), file.get(), true, false, 0, 0);
    } else if (files.size() > 1) {
        korvel_show_renamer_dialog(view, korvel_standard_view_get_current_directory(view), files, false,
                                   true);
    }
}

static void delete_files(KorvelStandardView* view)
{
    const std::vector<KorvelFile*> files = selected_files(view);
    // No closure is passed, since deleting brings no new files.
    if (!files.empty())
        korvel_application_unlink_files(korvel_application_get().get(), view, files);
}

static void restore(KorvelStandardView* view)
{
    const std::vector<KorvelFile*> files = selected_files(view);
    if (!files.empty())
        korvel_application_restore_files(korvel_application_get().get(), view, files,
                                         korvel_standard_view_new_files_closure(view));
}

static void add_folder_bookmarks(KorvelStandardView* view)
{
    KorvelShortcutsModel* model = view->state.shortcuts_model.get();
    for (KorvelFile* file : selected_files(view)) {
        // The action is meant for folders only, but files in a mixed selection are passed over
        // here in case it is activated all the same.
        if (!korvel_file_is_directory(file))
            continue;
        // Counted anew for each folder because every added row moves the end. With 5 rows the
        // first folder goes to position 5 and the next to position 6.
        const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model), nullptr);
        const TreePath path(gtk_tree_path_new_from_indices(rows, -1));
        korvel_shortcuts_model_add(model, path.get(), file);
    }
}

// ---- The action group

namespace {

// Makes a plain C callback for the action table out of a function that takes just the view. The
// function is a template argument, so the lambda captures nothing and can become a function
// pointer; the action that GTK passes first is dropped.
template <void (*Handler)(KorvelStandardView*)>
constexpr GCallback handler()
{
    return G_CALLBACK(+[](GtkAction*, KorvelStandardView* view) { Handler(view); });
}

// The table's handlers take nothing but the view, so this and paste_links each fix the flag for
// paste_into_current.
void paste(KorvelStandardView* view)
{
    paste_into_current(view, false);
}

// The selected file, or the shown folder when nothing is selected or the folder's menu is up.
void show_properties(KorvelStandardView* view)
{
    const std::span<const Ref<KorvelFile>> files = korvel_standard_view_get_selection(view);
    // With two or more files selected the result is null and no dialog opens.
    KorvelFile* file = files.empty()       ? korvel_standard_view_get_current_directory(view)
                       : files.size() == 1 ? files[0].get()
                                           : nullptr;
    if (file)
        korvel_show_properties_dialog(GTK_WIDGET(view), file);
}

void paste_links(KorvelStandardView* view)
{
    paste_into_current(view, true);
}

// In the order in which the menus name them. A null accelerator is the stock item's.
const GtkActionEntry action_entries[] = {
    {"file-context-menu", nullptr, N_("File Context Menu"), nullptr, nullptr, nullptr},
    {"folder-context-menu", nullptr, N_("Folder Context Menu"), nullptr, nullptr, nullptr},
    {"create-folder", nullptr, N_("Create _Folder..."), "<control><shift>N",
     N_("Create an empty folder within the current folder"), handler<create_folder>()},
    {"properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "<alt>Return",
     N_("View the properties of the selected file"), handler<show_properties>()},
    {"add-folder-bookmark", GTK_STOCK_ADD, N_("_Bookmark"), "", N_("Add selected folders to bookmarks"),
     handler<add_folder_bookmarks>()},
    {"cut", GTK_STOCK_CUT, N_("Cu_t"), nullptr, nullptr, handler<cut>()},
    {"copy", GTK_STOCK_COPY, N_("_Copy"), nullptr, nullptr, handler<copy>()},
    {"paste", GTK_STOCK_PASTE, N_("_Paste"), nullptr,
     N_("Move or copy files previously selected by a Cut or Copy command"), handler<paste>()},
    {"paste-links", GTK_STOCK_PASTE, N_("Paste _links"), "<control>K",
     N_("Create symbolic links to files previously selected by a Cut or Copy command"),
     handler<paste_links>()},
    {"delete", GTK_STOCK_DELETE, N_("_Delete"), nullptr, nullptr, handler<delete_files>()},
    {"paste-into-folder", GTK_STOCK_PASTE, N_("Paste Into Folder"), nullptr,
     N_("Move or copy files previously selected by a Cut or Copy command into the selected folder"),
     handler<paste_into_folder>()},
    {"select-all-files", nullptr, N_("Select _all Files"), nullptr, N_("Select all files in this window"),
     handler<select_all>()},
    {"invert-selection", nullptr, N_("Invert _selection"), nullptr,
     N_("Invert selected and unselected files in this window"), handler<invert_selection>()},
    {"select-by-pattern", nullptr, N_("Select _by Pattern..."), "<control>S",
     N_("Select all files that match a certain pattern"), handler<select_by_pattern>()},
    {"duplicate", nullptr, N_("Du_plicate"), nullptr, nullptr, handler<duplicate>()},
    {"make-link", nullptr, N_("Ma_ke Link"), nullptr, nullptr, handler<make_link>()},
    {"rename", nullptr, N_("_Rename..."), "F2", nullptr, handler<rename>()},
    {"restore", nullptr, N_("_Restore"), nullptr, nullptr, handler<restore>()},
};

} // namespace

// Must run once the action group exists and before any state is set, because action_of finds the
// actions by the names added here.
void korvel_standard_view_add_actions(KorvelStandardView* view)
{
    GtkActionGroup* group = view->state.action_group.get();
    gtk_action_group_add_actions(group, action_entries, G_N_ELEMENTS(action_entries), view);
    // Not in the table, as it is an object of its own type that tells of the user's choice through
    // two signals of its own.
    const Ref<GtkAction> templates =
        adopt(korvel_templates_action_new("create-document", _("Create _Document")));
    gtk_action_group_add_action(group, templates.get());
    // The connection ends with the view, so the action cannot call into a view that is gone.
    // Swapping puts the view first, which lets the creating functions serve as handlers directly.
    g_signal_connect_object(templates.get(), "create-empty-file", G_CALLBACK(create_empty_file), view,
                            G_CONNECT_SWAPPED);
    g_signal_connect_object(templates.get(), "create-template", G_CALLBACK(create_template), view,
                            G_CONNECT_SWAPPED);
    view->state.provider_factory = korvelx_provider_factory_get_default();
    view->state.shortcuts_model = korvel_shortcuts_model_get_default();
}

// ---- Menus

static void remove_custom_actions(KorvelStandardView* view, GtkUIManager* manager)
{
    auto& state = view->state;
    // Taking the id and leaving 0 makes a second call do nothing. The menu items go before the
    // group that holds their actions.
    if (const guint id = std::exchange(state.custom_merge_id, 0))
        gtk_ui_manager_remove_ui(manager, id);
    // The reference moves into a local, which empties the field at once and still keeps the group
    // alive until the manager has let go of it.
    if (const Ref<GtkActionGroup> group = std::move(state.custom_actions))
        gtk_ui_manager_remove_action_group(manager, group.get());
}

void korvel_standard_view_merge_menus(KorvelStandardView* view, GtkUIManager* manager)
{
    view->state.merge_id =
        korvel_gtk_ui_manager_merge_embedded(manager, "menus/standard_view.xml", "KorvelStandardView");
}

void korvel_standard_view_unmerge_menus(KorvelStandardView* view, GtkUIManager* manager)
{
    // The extensions' items sit in placeholders of the menus removed below, so they go first,
    // while the manager still has both.
    remove_custom_actions(view, manager);
    if (const guint id = std::exchange(view->state.merge_id, 0))
        gtk_ui_manager_remove_ui(manager, id);
}

// Asks every menu provider for its actions, either for the shown folder or for the selected files,
// and joins the answers in the order of the providers. The result is empty when there is no folder
// or no file to ask about.
static ActionList extension_actions(KorvelStandardView* view, bool for_folder)
{
    ActionList actions;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // The topmost widget is not a window while the view is packed into none; the providers then
    // get a null window.
    GtkWindow* window = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    KorvelFile* directory = korvel_standard_view_get_current_directory(view);
    std::vector<KorvelxFileInfo*> files;
    for (KorvelFile* file : selected_files(view))
        files.push_back(KORVELX_FILE_INFO(file));
    for (const Ref<KorvelxMenuProvider>& provider : korvelx_provider_factory_list<KorvelxMenuProvider>(
             view->state.provider_factory.get(), KORVELX_TYPE_MENU_PROVIDER)) {
        ActionList more;
        if (for_folder && directory)
            more = korvelx_menu_provider_get_folder_actions(provider.get(), window,
                                                            KORVELX_FILE_INFO(directory));
        else if (!for_folder && !files.empty())
            more = korvelx_menu_provider_get_file_actions(provider.get(), window, files);
        std::ranges::move(more, std::back_inserter(actions));
    }
    return actions;
}

static void merge_custom_actions(KorvelStandardView* view, GtkUIManager* manager, bool for_folder)
{
    auto& state = view->state;
    const ActionList actions = extension_actions(view, for_folder);
    // Done even when there are no new actions, or the items of the previous menu would turn up
    // again in this one.
    remove_custom_actions(view, manager);
    if (actions.empty())
        return;
    state.custom_actions = adopt(gtk_action_group_new("korvel-standard-view-custom-actions"));
    // The last place in the manager's search order: an extension's action with the same name as
    // one of the view's own does not hide it.
    gtk_ui_manager_insert_action_group(manager, state.custom_actions.get(), -1);
    // One id for all the items lets remove_custom_actions take them out with a single call.
    state.custom_merge_id = gtk_ui_manager_new_merge_id(manager);
    const char* placeholder = for_folder ? "/folder-context-menu/placeholder-custom-actions"
                                         : "/file-context-menu/placeholder-custom-actions";
    for (const Ref<GtkAction>& action : actions) {
        gtk_action_group_add_action(state.custom_actions.get(), action.get());
        const char* name = gtk_action_get_name(action.get());
        // The action's name also names the menu item. The last argument appends, which keeps the
        // order of the list.
        gtk_ui_manager_add_ui(manager, state.custom_merge_id, placeholder, name, name,
                              GTK_UI_MANAGER_MENUITEM, false);
    }
    // The manager would otherwise rebuild its menus later from an idle handler; the menu is looked
    // up right after this.
    gtk_ui_manager_ensure_update(manager);
}

// Builds and runs one of the two menus, for the folder when forced or when nothing is selected. It
// returns only after the menu has closed, and by then the view may have been disposed of.
static void context_menu(KorvelStandardView* view, guint button, guint32 time, bool force_folder)
{
    auto& state = view->state;
    const Ref<KorvelStandardView> alive = retain(view);
    // Read from the state itself, because the actions' own view of the selection is empty once
    // folder_menu is set.
    const bool had_selection = !state.selected_files.empty();
    if (force_folder) {
        state.folder_menu = true;
        // The states were worked out for the selected files and must now fit the folder. With two
        // files selected "properties" is off; with the flag set the count is 0 and it is on, for
        // the folder.
        if (had_selection)
            korvel_standard_view_update_actions(view);
    } else if (!had_selection) {
        state.folder_menu = true;
    }
    const bool for_folder = state.folder_menu;

    // A reference of its own, as the view can be taken out of its UI manager while the menu is up.
    if (const Ref<GtkUIManager> manager = state.ui_manager) {
        merge_custom_actions(view, manager.get(), for_folder);
        GtkWidget* menu = gtk_ui_manager_get_widget(manager.get(), for_folder ? "/folder-context-menu"
                                                                              : "/file-context-menu");
        // Also false for null, so a path that the manager does not know shows no menu.
        if (GTK_IS_MENU(menu))
            korvel_gtk_menu_run(GTK_MENU(menu), view, nullptr, nullptr, button, time);
    }

    if (for_folder) {
        // Cleared only after the menu has run, so that an action chosen from it works on the
        // folder and not on the selection.
        state.folder_menu = false;
        // Brings the states back to the selected files. Without a selection they were right all
        // along, and a disposed view has none to set.
        if (had_selection && !view->state.disposed)
            korvel_standard_view_update_actions(view);
    }
}

void korvel_standard_view_context_menu(KorvelStandardView* view, guint button, guint32 time)
{
    context_menu(view, button, time, false);
}

void korvel_standard_view_popup_folder_menu(KorvelStandardView* view)
{
    // Button 0 tells GTK that no button press opened the menu.
    context_menu(view, 0, gtk_get_current_event_time(), true);
}

// ---- The delayed popup

static void end_popup(KorvelStandardView* view)
{
    // The timer and the two handlers stand for one pending press and end together, whichever of
    // release, movement or delay comes first.
    view->state.popup_timer.cancel();
    view->state.popup_handlers.clear();
}

static gboolean popup_released(KorvelStandardView* view, GdkEventButton* event)
{
    // Ended before the menu opens, since the menu runs a main loop in which the timer could fire
    // and open a second one.
    end_popup(view);
    // The button is already up, and GTK wants 0 for a menu opened by a release.
    korvel_standard_view_context_menu(view, 0, event->time);
    return TRUE;
}

static gboolean popup_motion(KorvelStandardView* view, GdkEventMotion* event)
{
    const GdkPoint press = view->state.popup_press;
    // Small movements of the hand do not count, and the event goes on to the child's other
    // handlers.
    if (!gtk_drag_check_threshold(GTK_WIDGET(view), press.x, press.y, int(event->x), int(event->y)))
        return FALSE;
    end_popup(view);
    // Button 3 is the right one, which is still held, so the drag lasts until it is released.
    korvel_standard_view_begin_drag(view, 3, reinterpret_cast<GdkEvent*>(event));
    return TRUE;
}

void korvel_standard_view_queue_popup(KorvelStandardView* view, GdkEventButton* event)
{
    auto& state = view->state;
    // A pending timer means a press is already waiting; connecting the handlers again would run
    // them twice for one release.
    if (state.popup_timer.pending())
        return;
    state.popup_press = {int(event->x), int(event->y)};
    GtkWidget* child = korvel_standard_view_get_child(view);
    state.popup_handlers.push_back(connect_signal(child, "button-release-event", popup_released, view));
    state.popup_handlers.push_back(connect_signal(child, "motion-notify-event", popup_motion, view));

    // With "mouseup-menu" the timer still runs, because its pending state marks the waiting press,
    // but 2147483647 milliseconds are almost 25 days, so in practice the release opens the menu.
    int delay = G_MAXINT;
    if (!get_property<gboolean>(state.preferences.get(), "mouseup-menu"))
        g_object_get(gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(view))),
                     "gtk-menu-popup-delay", &delay, nullptr);
    // A negative delay would turn into a huge one when made unsigned, so it counts as 0. The
    // callback holds a bare pointer to the view, which is why the timer must be cancelled when the
    // view is disposed of.
    state.popup_timer = Source::timeout_once(
        guint(std::max(delay, 0)),
        [view] {
            // The timer has just fired and needs no cancelling, but the handlers must go before
            // the menu's main loop, or the coming release would ask for another menu.
            view->state.popup_handlers.clear();
            korvel_standard_view_context_menu(view, 3, gtk_get_current_event_time());
        },
        300);
}

// ---- Life

static void clipboard_changed(KorvelStandardView* view)
{
    // Whether the three pasting actions can be used depends on what the clipboard holds.
    korvel_standard_view_update_actions(view);
    // Cut files are drawn dimmed.
    if (GtkWidget* child = korvel_standard_view_get_child(view))
        gtk_widget_queue_draw(child);
}

void korvel_standard_view_realize_actions(KorvelStandardView* view)
{
    auto& state = view->state;
    state.clipboard = korvel_clipboard_manager_get_for_display(gtk_widget_get_display(GTK_WIDGET(view)));
    // Kept with the handlers that last only while the view is realized.
    state.realized_handlers.push_back(
        connect_signal(state.clipboard.get(), "changed", clipboard_changed, view));
    // Comes after the clipboard is set, so that states worked out from here on can tell whether
    // there is something to paste.
    korvel_standard_view_selection_changed(view);
}

void korvel_standard_view_unrealize_actions(KorvelStandardView* view)
{
    // From now on action_inputs finds nothing to paste, and the clipboard functions above do
    // nothing.
    view->state.clipboard.reset();
}

void korvel_standard_view_dispose_actions(KorvelStandardView* view)
{
    // The popup timer and its handlers point to the view without holding a reference, so none may
    // be left once it is gone.
    end_popup(view);
}
