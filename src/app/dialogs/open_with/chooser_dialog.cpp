/*
 * Lets the user pick an application for one file's type, from a list or as a typed command, and
 * then makes it the type's default, opens the file with it, or both. Setting the file builds a
 * fresh model for the list, and the header waits until the dialog is realized. List, expander and
 * command entry all feed update_accept, which decides whether the accept button works. A response
 * of ACCEPT ends in accept(), which takes the choice from the expander's state. Message boxes,
 * menu and file chooser can run nested main loops in which the file may go and destroy the dialog,
 * so an empty state.file afterwards means stop.
 */
#include "app/dialogs/open_with/chooser_dialog.h"

#include "app/core/operations/application.h"
#include "app/core/prompts/abstract_dialog.h"
#include "app/core/toolkit.h"
#include "app/dialogs/open_with/chooser_model.h"
#include "app/dialogs/open_with/command.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/signal.h"
#include "extensions/file_info.h"
#include "vfs/mime/applications.h"
#include "vfs/programs/launch.h"
#include "widgets/binding.h"
#include "widgets/cell_renderer_icon.h"
#include "widgets/icon_names.h"

#include <string>

// The instance. The widget pointers are borrowed: init makes the widgets once and the dialog's
// container tree owns them.
struct KorvelChooserDialog {
    KorvelAbstractDialog parent;

    struct State {
        // Set exactly while this dialog watches the file: korvel_chooser_dialog_set_file pairs it
        // with one watch and release_file undoes both. Empty before a file is set and again after
        // dispose.
        Ref<KorvelFile> file;
        // True when accepting also launches the application on the file; false when the dialog is
        // there to choose the default application.
        gboolean open = false;
        Connection file_destroyed;
        // Belongs to the model now in the tree view and must be cut before that model is replaced.
        Connection model_loaded;

        GtkWidget* image = nullptr;
        GtkWidget* header = nullptr;
        GtkWidget* tree_view = nullptr;
        GtkWidget* custom_expander = nullptr;
        GtkWidget* custom_entry = nullptr;
        GtkWidget* custom_button = nullptr;
        GtkWidget* default_button = nullptr;
        GtkWidget* accept_button = nullptr;
    } state;
};

struct KorvelChooserDialogClass {
    KorvelAbstractDialogClass parent;
};

DEFINE_TYPE(KorvelChooserDialog, korvel_chooser_dialog, KORVEL_TYPE_ABSTRACT_DIALOG)

// A modal error message over the dialog: what failed, and why, each as a sentence.
static void show_error(GtkWidget* parent, const GError* error, const std::string& what)
{
    // The text goes through "%s." and never serves as the format itself, because it holds file or
    // application names that may contain a percent sign.
    GtkWidget* message = gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                GTK_BUTTONS_CLOSE, "%s.", what.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s.", error ? error->message : "");
    // This runs a nested main loop until the message is closed. Callers that go on afterwards must
    // look at state.file again before they use the dialog.
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

// Fills a translated format that has exactly one %s: "Failed to remove \"%s\"" with Foo gives
// Failed to remove "Foo".
static std::string printf_string(const char* format, const char* argument)
{
    // The temporary owner lives to the end of the full expression, so the text is copied into the
    // returned string before it is freed.
    return Owned<char, g_free>(g_strdup_printf(format, argument)).get();
}

// Null while no file is set, since the tree view then has no model.
static KorvelChooserModel* model_of(KorvelChooserDialog* dialog)
{
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(dialog->state.tree_view));
    return model ? KORVEL_CHOOSER_MODEL(model) : nullptr;
}

// The application of the selected row, a new reference; none without one.
static Ref<KorvelVfsMimeApplication> selected_application(KorvelChooserDialog* dialog,
                                                          GtkTreeIter* iter = nullptr)
{
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(dialog->state.tree_view));
    GtkTreeModel* model = nullptr;
    GtkTreeIter row;
    // Also false when the view has no model. The caller's iter is then left untouched, so it may
    // be read only if an application came back.
    if (!gtk_tree_selection_get_selected(selection, &model, &row))
        return nullptr;
    if (iter)
        *iter = row;
    KorvelVfsMimeApplication* application = nullptr;
    // gtk_tree_model_get hands out its own reference to an object column, which adopt takes over
    // without adding another.
    gtk_tree_model_get(model, &row, KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, &application, -1);
    return adopt(application);
}

// The expander doubles as the mode switch: open means the typed command counts, closed means the
// selected row does. No separate flag exists that could drift from what the user sees.
static bool custom_command_chosen(KorvelChooserDialog* dialog)
{
    return gtk_expander_get_expanded(GTK_EXPANDER(dialog->state.custom_expander));
}

// Must run after each change of selection, entry text, expander or file. With the expander open,
// any non-empty text enables the button, even a single space; with it closed, a selected
// application is needed.
static void update_accept(KorvelChooserDialog* dialog)
{
    const bool sensitive = custom_command_chosen(dialog)
                               ? *gtk_entry_get_text(GTK_ENTRY(dialog->state.custom_entry)) != '\0'
                               : bool(selected_application(dialog));
    gtk_widget_set_sensitive(dialog->state.accept_button, sensitive);
}

// Needs the widget's screen for the icon theme, so it is called from realize, and from
// korvel_chooser_dialog_set_file only once the dialog is realized.
static void update_header(KorvelChooserDialog* dialog)
{
    auto& state = dialog->state;
    KorvelVfsMimeInfo* mime_info = state.file ? korvel_file_get_mime_info(state.file.get()) : nullptr;
    if (!mime_info) {
        gtk_image_clear(GTK_IMAGE(state.image));
        gtk_label_set_text(GTK_LABEL(state.header), "");
        return;
    }
    GtkIconTheme* icon_theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(dialog)));
    const char* icon = korvel_vfs_mime_info_lookup_icon_name(mime_info, icon_theme);
    // With no icon name the pixbuf stays null, which empties the image and clears the window's own
    // icon instead of keeping those of an earlier file.
    const Ref<GdkPixbuf> pixbuf = icon ? vek_icon_theme_load_icon(icon_theme, icon, 48) : nullptr;
    gtk_image_set_from_pixbuf(GTK_IMAGE(state.image), pixbuf.get());
    gtk_window_set_icon(GTK_WINDOW(dialog), pixbuf.get());

    const char* comment = korvel_vfs_mime_info_get_comment(mime_info);
    // The format itself carries markup, so the two arguments have to be escaped: an unescaped
    // ampersand in a name such as R&D.txt would make the label's markup invalid.
    const Owned<char, g_free> markup(
        g_markup_printf_escaped(_("Open <i>%s</i> and other files of type \"%s\" with:"),
                                korvel_file_get_display_name(state.file.get()), comment));
    gtk_label_set_markup(GTK_LABEL(state.header), markup.get());
    korvel_gtk_widget_set_tooltip(
        state.custom_button,
        _("Browse the file system to select an application to open files of type \"%s\"."), comment);
    korvel_gtk_widget_set_tooltip(
        state.default_button,
        _("Change the default application for files of type \"%s\" to the selected application."), comment);
}

// Does nothing before the dialog has a GdkWindow, which is why realize asks the model again
// whether it is loading. A null cursor gives back the one inherited from the parent window.
static void set_busy(KorvelChooserDialog* dialog, bool busy)
{
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog));
    if (!window)
        return;
    GdkCursor* cursor =
        busy ? gdk_cursor_new_for_display(gtk_widget_get_display(GTK_WIDGET(dialog)), GDK_WATCH) : nullptr;
    gdk_window_set_cursor(window, cursor);
    // The window keeps its own reference to the cursor, so the one made here is dropped.
    if (cursor)
        gdk_cursor_unref(cursor);
}

// Runs on the model's notify::loading. The view shows no expander arrows, so the groups are opened
// here to bring their applications into sight.
static void on_model_loaded(KorvelChooserDialog* dialog)
{
    GtkTreeView* tree_view = GTK_TREE_VIEW(dialog->state.tree_view);
    // The top-level rows are the two groups, at paths 0 and 1. A group without children simply
    // stays as it is.
    for (int index : {0, 1}) {
        const TreePath path(gtk_tree_path_new_from_indices(index, -1));
        gtk_tree_view_expand_row(tree_view, path.get(), false);
    }
    set_busy(dialog, false);
    gtk_widget_grab_focus(dialog->state.tree_view);
}

// Recommended stays before Other; within a group the names are in the user's order.
static int compare_rows(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer)
{
    // Only siblings are compared, so the depth of one row tells that of both. Group rows count as
    // equal and are not ordered by their translated names.
    if (gtk_tree_store_iter_depth(GTK_TREE_STORE(model), a) == 0)
        return 0;
    char* name_a = nullptr;
    char* name_b = nullptr;
    gtk_tree_model_get(model, a, KORVEL_CHOOSER_MODEL_COLUMN_NAME, &name_a, -1);
    gtk_tree_model_get(model, b, KORVEL_CHOOSER_MODEL_COLUMN_NAME, &name_b, -1);
    // String columns come back as copies, which are freed here. A missing name is compared as an
    // empty string and so sorts first.
    const Owned<char, g_free> owned_a(name_a), owned_b(name_b);
    return g_utf8_collate(name_a ? name_a : "", name_b ? name_b : "");
}

// Destroying the dialog runs dispose, which empties state.file. Code waiting in a nested loop
// recognises a dead dialog by that.
static void on_file_destroyed(KorvelChooserDialog* dialog)
{
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Safe to repeat: without a file there is nothing left to unwatch, so each watch is undone once
// even if dispose runs again.
static void release_file(KorvelChooserDialog* dialog)
{
    auto& state = dialog->state;
    state.file_destroyed.disconnect();
    // The member is emptied before the unwatch call, so anything that call sets off already finds
    // the dialog without a file. The local reference keeps the file alive until the call is done.
    if (Ref<KorvelFile> file = std::move(state.file))
        korvel_file_unwatch(file.get());
}

// Accepts null, which leaves an empty list and a blank header. Setting the file already held
// returns early, without a new model or a notification.
void korvel_chooser_dialog_set_file(KorvelChooserDialog* dialog, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_CHOOSER_DIALOG(dialog));
    g_return_if_fail(file == NULL || KORVEL_IS_FILE(file));
    auto& state = dialog->state;
    if (state.file == file)
        return;
    release_file(dialog);
    // Cut before the model is swapped: on_model_loaded works on whatever model the view holds, so
    // a late signal from the old one would expand the new rows and clear the busy cursor too
    // early.
    state.model_loaded.disconnect();
    gtk_tree_view_set_model(GTK_TREE_VIEW(state.tree_view), nullptr);
    if (file) {
        state.file = retain(file);
        korvel_file_watch(file);
        state.file_destroyed = connect_signal(file, "destroy", on_file_destroyed, dialog);
        const Ref<KorvelChooserModel> model = korvel_chooser_model_new(korvel_file_get_mime_info(file));
        // Sorting is set up before the model reaches the view, so rows added while it loads fall
        // into place and the view does not have to reorder them.
        gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(model.get()), KORVEL_CHOOSER_MODEL_COLUMN_NAME,
                                        compare_rows, nullptr, nullptr);
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model.get()), KORVEL_CHOOSER_MODEL_COLUMN_NAME,
                                             GTK_SORT_ASCENDING);
        // The view takes its own reference. The local one ends with this block, and from then on
        // the view is what keeps the model.
        gtk_tree_view_set_model(GTK_TREE_VIEW(state.tree_view), GTK_TREE_MODEL(model.get()));
        state.model_loaded = connect_signal(model.get(), "notify::loading", on_model_loaded, dialog);
    }
    // An unrealized dialog gets its header from realize instead.
    if (gtk_widget_get_realized(GTK_WIDGET(dialog)))
        update_header(dialog);
    update_accept(dialog);
    g_object_notify(G_OBJECT(dialog), "file");
}

// Borrowed, and null without a file. A caller that keeps it past the dialog's next change of file
// needs its own reference.
KorvelFile* korvel_chooser_dialog_get_file(KorvelChooserDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_CHOOSER_DIALOG(dialog), nullptr);
    return dialog->state.file.get();
}

bool korvel_chooser_dialog_get_open(KorvelChooserDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_CHOOSER_DIALOG(dialog), false);
    return dialog->state.open;
}

// Relabels the accept button, which exists by then because properties are set after init has built
// the widgets.
void korvel_chooser_dialog_set_open(KorvelChooserDialog* dialog, bool open)
{
    g_return_if_fail(KORVEL_IS_CHOOSER_DIALOG(dialog));
    gtk_button_set_label(GTK_BUTTON(dialog->state.accept_button), open ? GTK_STOCK_OPEN : GTK_STOCK_OK);
    update_property(dialog, "open", dialog->state.open, gboolean(open));
}

GtkWidget* korvel_chooser_dialog_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_CHOOSER_DIALOG, nullptr));
}

// Removing a launcher that the user made.

static void remove_launcher(KorvelChooserDialog* dialog)
{
    // Filled by selected_application and still needed after the question is answered, as it names
    // the row to remove.
    GtkTreeIter iter;
    const Ref<KorvelVfsMimeApplication> application = selected_application(dialog, &iter);
    if (!application)
        return;
    // Borrowed from the application, whose reference is held to the end of the function, so the
    // name can still be used in the error message after the question has closed.
    const char* name = korvel_vfs_mime_handler_get_name(KORVEL_VFS_MIME_HANDLER(application.get()));
    GtkWidget* question =
        gtk_message_dialog_new(GTK_WINDOW(dialog), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                               _("Are you sure that you want to remove \"%s\"?"), name);
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(question), "%s",
        _("This will remove the application launcher that appears in the file context menu, but will not "
          "uninstall the application itself.\n\nYou can only remove application launchers that were created "
          "using the custom command box in the \"Open With\" dialog of the file manager."));
    gtk_dialog_add_buttons(GTK_DIALOG(question), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_REMOVE,
                           GTK_RESPONSE_YES, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_YES);
    // The question's loop may see the file go, and the dialog with it.
    const Ref<KorvelChooserModel> model = retain(model_of(dialog));
    const int response = gtk_dialog_run(GTK_DIALOG(question));
    gtk_widget_destroy(question);
    // An empty state.file here means that the dialog was disposed while the question was open;
    // then nothing is removed, even if the user answered yes.
    if (response != GTK_RESPONSE_YES || !model || !dialog->state.file)
        return;

    Error error;
    if (!korvel_chooser_model_remove(model.get(), &iter, error.out()))
        show_error(GTK_WIDGET(dialog), error.get(), printf_string(_("Failed to remove \"%s\""), name));
    else if (dialog->state.file)
        korvelx_file_info_changed(KORVELX_FILE_INFO(dialog->state.file.get()));
}

// Shows the menu for the selected row, or nothing without one. Button and time come from the event
// that asked for it; button 0 stands for the keyboard.
static void popup_menu(KorvelChooserDialog* dialog, guint button, guint32 time)
{
    const Ref<KorvelVfsMimeApplication> application = selected_application(dialog);
    if (!application)
        return;
    GtkWidget* menu = gtk_menu_new();
    GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(_("_Remove Launcher"));
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                  gtk_image_new_from_stock(GTK_STOCK_REMOVE, GTK_ICON_SIZE_MENU));
    // The entry is shown for each application but works only for launchers the user created, the
    // same limit that the question in remove_launcher explains.
    gtk_widget_set_sensitive(item, korvel_vfs_mime_application_is_usercreated(application.get()));
    connect_object(item, "activate", remove_launcher, dialog);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show_all(menu);
    // The menu may outlast the dialog's own life, for instance if the file is destroyed meanwhile.
    // The reference keeps the object in memory until the menu call returns.
    const Ref<KorvelChooserDialog> held = retain(dialog);
    korvel_gtk_menu_run(GTK_MENU(menu), dialog->state.tree_view, nullptr, nullptr, button, time);
}

static gboolean on_button_press(KorvelChooserDialog* dialog, GdkEventButton* event)
{
    // Only a single press of the third button is taken. Double clicks arrive as another event type
    // and pass on to the tree view with the rest.
    if (event->type != GDK_BUTTON_PRESS || event->button != 3)
        return false;
    GtkTreeView* tree_view = GTK_TREE_VIEW(dialog->state.tree_view);
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(tree_view, int(event->x), int(event->y), &path, nullptr, nullptr,
                                       nullptr))
        return true;
    const TreePath owned(path);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree_view);
    // Clearing first matters for group rows: select_application_rows refuses them, so after a
    // click on "Other" the selection is empty and popup_menu shows nothing. Without it the menu
    // would act on the application selected before.
    gtk_tree_selection_unselect_all(selection);
    gtk_tree_selection_select_path(selection, path);
    popup_menu(dialog, event->button, event->time);
    // Stops the event here, as the tree view's own handler would otherwise process the press and
    // change the selection again.
    return true;
}

// The keyboard's way to the menu. It takes the selection as it stands, with no pointer position to
// look up.
static gboolean on_popup_menu(KorvelChooserDialog* dialog)
{
    popup_menu(dialog, 0, gtk_get_current_event_time());
    return true;
}

// The list.

static gboolean select_application_rows(GtkTreeSelection*, GtkTreeModel* model, GtkTreePath* path,
                                        gboolean path_currently_selected, gpointer)
{
    // The function is asked about unselecting as well, and that must always be allowed, or
    // unselect_all could not clear a row.
    if (path_currently_selected)
        return true;
    GtkTreeIter iter;
    KorvelVfsMimeApplication* application = nullptr;
    if (gtk_tree_model_get_iter(model, &iter, path))
        gtk_tree_model_get(model, &iter, KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, &application, -1);
    // Group rows carry no application and so cannot be selected. Adopting the pointer also
    // releases the reference that the lookup made.
    return bool(adopt(application));
}

// Copies the selected application's command into the entry, so a user who then opens the expander
// starts from that command and can edit it.
static void on_selection_changed(KorvelChooserDialog* dialog)
{
    if (const Ref<KorvelVfsMimeApplication> application = selected_application(dialog)) {
        const char* command = korvel_vfs_mime_handler_get_command(KORVEL_VFS_MIME_HANDLER(application.get()));
        // GtkEntry takes UTF-8 only. A command in another encoding is skipped and the entry keeps
        // its former text.
        if (command && g_utf8_validate(command, -1, nullptr))
            gtk_entry_set_text(GTK_ENTRY(dialog->state.custom_entry), command);
    }
    update_accept(dialog);
}

// An application row acts like the accept button. A group row toggles open and closed, which
// stands in for the hidden expander arrows.
static void on_row_activated(KorvelChooserDialog* dialog, GtkTreePath* path)
{
    GtkTreeView* tree_view = GTK_TREE_VIEW(dialog->state.tree_view);
    GtkTreeModel* model = gtk_tree_view_get_model(tree_view);
    GtkTreeIter iter;
    if (!model || !gtk_tree_model_get_iter(model, &iter, path))
        return;
    KorvelVfsMimeApplication* application = nullptr;
    gtk_tree_model_get(model, &iter, KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, &application, -1);
    if (adopt(application))
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    else if (gtk_tree_view_row_expanded(tree_view, path))
        gtk_tree_view_collapse_row(tree_view, path);
    else
        gtk_tree_view_expand_row(tree_view, path, false);
}

static void on_expanded(KorvelChooserDialog* dialog)
{
    // Leaves one choice in force. Unselecting finds no application in on_selection_changed, so the
    // command copied from the last row stays in the entry.
    if (custom_command_chosen(dialog))
        gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(dialog->state.tree_view)));
    update_accept(dialog);
}

// Browsing for a program.

static void add_filter(GtkFileChooser* chooser, const char* title, std::initializer_list<const char*> types,
                       std::initializer_list<const char*> patterns)
{
    // A file passes the filter if it matches any one of the types or patterns. The new filter's
    // floating reference is taken over by the chooser.
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, title);
    for (const char* type : types)
        gtk_file_filter_add_mime_type(filter, type);
    for (const char* pattern : patterns)
        gtk_file_filter_add_pattern(filter, pattern);
    gtk_file_chooser_add_filter(chooser, filter);
}

static void add_filters(GtkFileChooser* chooser)
{
    add_filter(chooser, _("All Files"), {}, {"*"});
    add_filter(chooser, _("Executable Files"),
               {"application/x-csh", "application/x-executable", "application/x-perl", "application/x-python",
                "text/x-python", "application/x-ruby", "application/x-shellscript"},
               {"*.pl", "*.py", "*.rb", "*.sh"});
    // The list ends with the filter that is chosen at first.
    g_autoptr(GSList) filters = gtk_file_chooser_list_filters(chooser);
    // At this point the list holds "All Files" and "Executable Files", so its last element is the
    // latter. Adding the script filters above this line would make "Shell Scripts" the initial
    // choice. The list itself is freed here, while the filters belong to the chooser.
    gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(g_slist_last(filters)->data));
    add_filter(chooser, _("Perl Scripts"), {"application/x-perl"}, {"*.pl"});
    add_filter(chooser, _("Python Scripts"), {"application/x-python", "text/x-python"}, {"*.py"});
    add_filter(chooser, _("Ruby Scripts"), {"application/x-ruby"}, {"*.rb"});
    add_filter(chooser, _("Shell Scripts"), {"application/x-csh", "application/x-shellscript"}, {"*.sh"});
}

// Points the chooser at the program of the command already typed. An absolute path is used as it
// is, and a bare name is looked up in PATH: gimp may become /usr/bin/gimp. If no program is found,
// the chooser's folder stays as it was.
static void preselect_program(GtkFileChooser* chooser, const char* command)
{
    const std::optional<std::string> program = korvel_chooser_command_program(command);
    if (!program || program->empty())
        return;
    const Owned<char, g_free> path(g_path_is_absolute(program->c_str())
                                       ? g_strdup(program->c_str())
                                       : g_find_program_in_path(program->c_str()));
    // The chooser wants an absolute file name, so a lookup result that is still relative is
    // dropped.
    if (path && g_path_is_absolute(path.get()))
        gtk_file_chooser_set_filename(chooser, path.get());
}

static void browse(KorvelChooserDialog* dialog)
{
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        _("Select an Application"), GTK_WINDOW(dialog), GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), true);
    add_filters(GTK_FILE_CHOOSER(chooser));
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), "/usr/bin");
    // Comes after the folder is set, since selecting a file moves the chooser to that file's
    // folder; in the other order /usr/bin would win.
    preselect_program(GTK_FILE_CHOOSER(chooser), gtk_entry_get_text(GTK_ENTRY(dialog->state.custom_entry)));

    // The chooser runs its own loop, in which the dialog can be destroyed. The reference keeps the
    // object in memory until this function returns.
    const Ref<KorvelChooserDialog> held = retain(dialog);
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        const Owned<char, g_free> path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
        // Null if the selection has no local path; the entry is then left alone. Setting the text
        // emits "changed", which brings update_accept up to date.
        if (path)
            gtk_entry_set_text(GTK_ENTRY(dialog->state.custom_entry),
                               korvel_chooser_command_from_path(path.get()).c_str());
    }
    gtk_widget_destroy(chooser);
}

// Accepting.

static Ref<KorvelVfsMimeApplication> add_custom_application(KorvelChooserDialog* dialog, KorvelFile* file)
{
    const char* command = gtk_entry_get_text(GTK_ENTRY(dialog->state.custom_entry));
    // If no program can be taken from the command, the whole text stands in for it. The name is
    // the last path element: a program /usr/bin/gimp gives gimp. The full command, arguments
    // included, is what gets registered.
    const std::string program = korvel_chooser_command_program(command).value_or(command);
    const Owned<char, g_free> name(g_path_get_basename(program.c_str()));
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    Error error;
    Ref<KorvelVfsMimeApplication> application = korvel_vfs_mime_database_add_application(
        database.get(), korvel_file_get_mime_info(file), name.get(), command, error.out());
    // The error has been shown by the time an empty reference goes back, so accept() just stops.
    if (!application)
        show_error(GTK_WIDGET(dialog), error.get(),
                   printf_string(_("Failed to add new application \"%s\""), name.get()));
    return application;
}

static void accept(KorvelChooserDialog* dialog)
{
    // A reference of its own, because the dialog may drop the file while an error message is open
    // and the steps below still use it.
    const Ref<KorvelFile> file = dialog->state.file;
    if (!file)
        return;
    const Ref<KorvelVfsMimeApplication> application = custom_command_chosen(dialog)
                                                          ? add_custom_application(dialog, file.get())
                                                          : selected_application(dialog);
    // An error message's loop may have seen the file go, and the dialog with it.
    if (!application || !dialog->state.file)
        return;
    auto* handler = KORVEL_VFS_MIME_HANDLER(application.get());

    Error error;
    // The check button starts active and is merely hidden when "open" is false. In that mode this
    // branch therefore runs as well, and setting the default is all that accepting does.
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(dialog->state.default_button))) {
        const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
        if (!korvel_vfs_mime_database_set_default_application(
                database.get(), korvel_file_get_mime_info(file.get()), application.get(), error.out())) {
            show_error(GTK_WIDGET(dialog), error.get(),
                       printf_string(_("Failed to set default application for \"%s\""),
                                     korvel_file_get_display_name(file.get())));
            // A failure to set the default ends here, so the file is not opened with the
            // application either.
            return;
        }
        korvelx_file_info_changed(KORVELX_FILE_INFO(file.get()));
    }
    // The local reference stays set whatever happens to the dialog, so it is the member that tells
    // whether the dialog still has its file.
    if (dialog->state.file && dialog->state.open) {
        const Ref<KorvelVfsPath> paths[] = {retain(korvel_file_get_path(file.get()))};
        if (!korvel_vfs_mime_handler_exec(handler, gtk_widget_get_screen(GTK_WIDGET(dialog)), paths,
                                          error.out()))
            show_error(
                GTK_WIDGET(dialog), error.get(),
                printf_string(_("Failed to execute \"%s\""), korvel_vfs_mime_handler_get_name(handler)));
    }
}

// The class handler for "response". Other responses, such as cancel or closing the window, need no
// work here.
static void korvel_chooser_dialog_response(GtkDialog* gtk_dialog, int response)
{
    if (response == GTK_RESPONSE_ACCEPT)
        accept(KORVEL_CHOOSER_DIALOG(gtk_dialog));
}

// Unlike korvel_chooser_dialog_set_file, this refuses a null file. The dialog destroys itself
// after any response, so nothing is returned to the caller.
void korvel_show_chooser_dialog(gpointer parent, KorvelFile* file, bool open)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    GtkWidget* dialog = GTK_WIDGET(g_object_new(KORVEL_TYPE_CHOOSER_DIALOG, "file", file, "open",
                                                gboolean(open), "screen", screen, nullptr));
    // Without a parent window the dialog stands alone and is not modal.
    if (toplevel) {
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), true);
        gtk_window_set_modal(GTK_WINDOW(dialog), true);
        gtk_window_set_transient_for(GTK_WINDOW(dialog), toplevel);
    }
    // The class handler of "response" runs last among the ordinary ones, so a plain connection
    // would destroy the dialog before accept() had read its widgets. Connecting after reverses
    // that. The dialog closes even when accept() reported an error.
    g_signal_connect_after(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    korvel_application_take_window(korvel_application_get().get(), GTK_WINDOW(dialog));
    gtk_widget_show(dialog);
}

// The class.

static void korvel_chooser_dialog_realize(GtkWidget* widget)
{
    // The parent class creates the GdkWindow, which set_busy needs, so it goes first.
    GTK_WIDGET_CLASS(parent_class<KorvelChooserDialog>)->realize(widget);
    auto* dialog = KORVEL_CHOOSER_DIALOG(widget);
    update_header(dialog);
    KorvelChooserModel* model = model_of(dialog);
    set_busy(dialog, model && korvel_chooser_model_get_loading(model));
}

// Disconnects from the model and the file before the parent class tears down the widgets, so that
// no signal reaches a half-destroyed dialog.
static void korvel_chooser_dialog_dispose(GObject* object)
{
    auto* dialog = KORVEL_CHOOSER_DIALOG(object);
    dialog->state.model_loaded.disconnect();
    release_file(dialog);
    G_OBJECT_CLASS(parent_class<KorvelChooserDialog>)->dispose(object);
}

static void korvel_chooser_dialog_class_init(KorvelChooserDialogClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->dispose = korvel_chooser_dialog_dispose;
    GTK_WIDGET_CLASS(klass)->realize = korvel_chooser_dialog_realize;
    GTK_DIALOG_CLASS(klass)->response = korvel_chooser_dialog_response;
    install_properties<KorvelChooserDialog>(
        klass, {
                   property<korvel_chooser_dialog_get_file, korvel_chooser_dialog_set_file>(
                       g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE)),
                   property<korvel_chooser_dialog_get_open, korvel_chooser_dialog_set_open>(
                       g_param_spec_boolean("open", "open", "open", false, param_construct)),
               });
}

static GtkWidget* make_tree_view(KorvelChooserDialog* dialog)
{
    GtkWidget* tree_view = gtk_tree_view_new();
    GtkTreeView* view = GTK_TREE_VIEW(tree_view);
    gtk_tree_view_set_headers_visible(view, false);
    gtk_tree_view_set_level_indentation(view, 24);
    // The arrows are hidden, so the indentation of 24 pixels alone sets the applications off from
    // their group.
    gtk_tree_view_set_show_expanders(view, false);

    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_expand(column, true);
    GtkCellRenderer* icon = vek_cell_renderer_icon_new();
    g_object_set(icon, "size", 24, "follow-state", false, nullptr);
    gtk_tree_view_column_pack_start(column, icon, false);
    gtk_tree_view_column_set_attributes(column, icon, "icon", KORVEL_CHOOSER_MODEL_COLUMN_ICON, nullptr);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, text, true);
    // The model styles each row: a style or weight takes effect where the matching "-set" column
    // is true.
    gtk_tree_view_column_set_attributes(
        column, text, "text", KORVEL_CHOOSER_MODEL_COLUMN_NAME, "style", KORVEL_CHOOSER_MODEL_COLUMN_STYLE,
        "style-set", KORVEL_CHOOSER_MODEL_COLUMN_STYLE_SET, "weight", KORVEL_CHOOSER_MODEL_COLUMN_WEIGHT,
        "weight-set", KORVEL_CHOOSER_MODEL_COLUMN_WEIGHT_SET, nullptr);
    gtk_tree_view_append_column(view, column);

    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    // No model is attached while the widgets are being built, so the handlers connected below do
    // not run before the widgets they read exist.
    gtk_tree_selection_set_select_function(selection, select_application_rows, nullptr, nullptr);
    connect_object(selection, "changed", on_selection_changed, dialog);
    connect_object(tree_view, "row-activated", on_row_activated, dialog);
    connect_object(tree_view, "button-press-event", on_button_press, dialog);
    connect_object(tree_view, "popup-menu", on_popup_menu, dialog);
    return tree_view;
}

// Needs state.tree_view, so init has to call it after make_tree_view.
static GtkWidget* make_custom_command(KorvelChooserDialog* dialog)
{
    auto& state = dialog->state;
    state.custom_expander = gtk_expander_new_with_mnemonic(_("Use a _custom command:"));
    gtk_widget_set_tooltip_text(
        state.custom_expander,
        _("Use a custom command for an application that is not available from the above application list."));
    // The list is insensitive while the expander is open, which keeps rows from being selected or
    // activated while the typed command counts.
    vek_binding_new_with_negation(state.custom_expander, "expanded", state.tree_view, "sensitive");
    connect_object(state.custom_expander, "notify::expanded", on_expanded, dialog);

    GtkWidget* row = gtk_hbox_new(false, 2);
    gtk_container_add(GTK_CONTAINER(state.custom_expander), row);
    state.custom_entry = gtk_entry_new();
    // Enter in the entry triggers the accept button, but only while update_accept has left it
    // sensitive.
    gtk_entry_set_activates_default(GTK_ENTRY(state.custom_entry), true);
    connect_object(state.custom_entry, "changed", update_accept, dialog);
    gtk_box_pack_start(GTK_BOX(row), state.custom_entry, true, true, 0);
    state.custom_button = gtk_button_new_with_mnemonic(_("_Browse..."));
    connect_object(state.custom_button, "clicked", browse, dialog);
    gtk_box_pack_start(GTK_BOX(row), state.custom_button, false, false, 0);
    return state.custom_expander;
}

static void korvel_chooser_dialog_init(KorvelChooserDialog* dialog)
{
    auto& state = dialog->state;
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), true);
    gtk_window_set_resizable(GTK_WINDOW(dialog), false);
    gtk_window_set_title(GTK_WINDOW(dialog), _("Open With"));

    GtkWidget* vbox = gtk_vbox_new(false, 12);
    gtk_container_set_border_width(GTK_CONTAINER(vbox), 6);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), vbox, true, true, 0);

    GtkWidget* header_row = gtk_hbox_new(false, 6);
    gtk_box_pack_start(GTK_BOX(vbox), header_row, false, false, 0);
    state.image = gtk_image_new();
    gtk_box_pack_start(GTK_BOX(header_row), state.image, false, false, 0);
    state.header = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(state.header), true);
    gtk_misc_set_alignment(GTK_MISC(state.header), 0.0, 0.5);
    // The window cannot be resized by the user, so this width and the list's height of 270 largely
    // determine its size. The wrapping label also needs a width to break its lines.
    gtk_widget_set_size_request(state.header, 350, -1);
    gtk_box_pack_start(GTK_BOX(header_row), state.header, true, true, 0);

    GtkWidget* box = gtk_vbox_new(false, 6);
    gtk_box_pack_start(GTK_BOX(vbox), box, true, true, 0);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, -1, 270);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_box_pack_start(GTK_BOX(box), scrolled, true, true, 0);
    state.tree_view = make_tree_view(dialog);
    gtk_container_add(GTK_CONTAINER(scrolled), state.tree_view);
    gtk_box_pack_start(GTK_BOX(box), make_custom_command(dialog), false, false, 0);

    state.default_button = gtk_check_button_new_with_mnemonic(_("Use as _default for this kind of file"));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.default_button), true);
    gtk_box_pack_start(GTK_BOX(box), state.default_button, false, false, 0);
    vek_binding_new(dialog, "open", state.default_button, "visible");

    gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    state.accept_button = gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_OK, GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // Nothing can be accepted yet; update_accept turns the button on once there is a choice.
    gtk_widget_set_sensitive(state.accept_button, false);
    // Shows the contents only. The dialog itself stays hidden until its creator shows it, and
    // gtk_dialog_add_button has already shown the action buttons.
    gtk_widget_show_all(vbox);
}
