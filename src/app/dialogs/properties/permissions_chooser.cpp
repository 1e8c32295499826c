/*
 * Shows the owner, group and access bits of one file and turns each change of a control into a job
 * on that file. A control's handler goes through decide, which may ask whether a folder's contents
 * are included, then launches a job and hands it to follow_job. The file's "changed" signal leads
 * back to refresh, which reads the file again and sets the controls with their handlers blocked,
 * so that showing a file starts no job. One job at most is followed at a time; a recursive one
 * makes the table insensitive until it ends or is stopped.
 */
#include "app/dialogs/properties/permissions_chooser.h"

#include "app/core/model/enums.h"
#include "app/core/model/preferences.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/job_dialogs.h"
#include "app/core/toolkit.h"
#include "app/dialogs/properties/permission_rules.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "vfs/jobs/launchers.h"
#include "widgets/binding.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include <unistd.h>

namespace {

// The columns of the group box's model. A row whose name is null is a separator.
enum GroupColumn { GROUP_COLUMN_NAME, GROUP_COLUMN_ID };

// The classes in the order of their boxes on the page.
constexpr std::array<KorvelPermissionsClass, 3> classes = {
    KORVEL_PERMISSIONS_CLASS_OWNER, KORVEL_PERMISSIONS_CLASS_GROUP, KORVEL_PERMISSIONS_CLASS_OTHERS};

// The position in this array is the access level itself, and the combo boxes use it as their row
// number, so the order must match korvel_permissions_access_level. The texts are translated when
// the model is filled.
constexpr const char* access_levels[korvel_permissions_n_access_levels] = {
    N_("None"), N_("Write only"), N_("Read only"), N_("Read & Write")};

// "No" changes the folder alone, while "declined" changes nothing at all.
enum class Recursion { no, yes, declined };

} // namespace

struct KorvelPermissionsChooser {
    GtkVBox parent;

    struct State {
        Ref<KorvelFile> file;
        Connection file_changed;
        // Backs the "mutable" property, to which the sensitivity of the controls is bound. Worked
        // out anew by each refresh.
        bool is_mutable = false;

        GtkWidget* table = nullptr;
        GtkWidget* owner_label = nullptr;
        GtkWidget* group_combo = nullptr;
        // In the order of `classes`: the same index gives the combo box and the class it edits.
        std::array<GtkWidget*, 3> access_combos{};
        GtkWidget* program_button = nullptr;
        // The label inside the warning box. The box's visibility is bound to the label's, so
        // showing or hiding the label is enough.
        GtkWidget* folder_warning = nullptr;
        GtkWidget* fix_button = nullptr;
        GtkWidget* progress_bar = nullptr;
        // The handlers of the controls, blocked while a refresh sets them.
        std::vector<Connection> control_handlers;

        // The job being followed, or null. A job that was let go without being cancelled runs on
        // without this reference.
        Ref<KorvelVfsJob> job;
        // Connections to the signals of `job`, dropped together with it.
        std::vector<Connection> job_handlers;
    } state;
};

struct KorvelPermissionsChooserClass {
    GtkVBoxClass parent;
};

DEFINE_TYPE(KorvelPermissionsChooser, korvel_permissions_chooser, GTK_TYPE_VBOX)

static void refresh(KorvelPermissionsChooser* chooser);

// Following a job.

static GtkWidget* toplevel_of(KorvelPermissionsChooser* chooser)
{
    // GTK returns the topmost ancestor even when that is no window, as for a page not yet placed
    // in one; the check turns this case into null.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(chooser));
    return gtk_widget_is_toplevel(toplevel) ? toplevel : nullptr;
}

static void show_progress(KorvelPermissionsChooser* chooser)
{
    // The box around the bar is bound to the bar's visibility, so the stop button appears along
    // with it.
    gtk_widget_show(chooser->state.progress_bar);
}

// Lets the job run on unwatched; whoever stops it cancels it first.
static void forget_job(KorvelPermissionsChooser* chooser)
{
    auto& state = chooser->state;
    // The handlers go before the job does, so that no further signal of it reaches the page. The
    // last two lines undo what follow_job and show_progress did to the widgets.
    state.job_handlers.clear();
    state.job.reset();
    gtk_widget_hide(state.progress_bar);
    gtk_widget_set_sensitive(state.table, true);
}

static void stop_job(KorvelPermissionsChooser* chooser)
{
    // Serves both the stop button and the job's "finished" signal. Without a job it merely puts
    // the widgets back to rest.
    if (chooser->state.job)
        korvel_vfs_job_cancel(chooser->state.job.get());
    forget_job(chooser);
}

static KorvelVfsJobResponse on_job_ask(KorvelPermissionsChooser* chooser, const char* question,
                                       KorvelVfsJobResponse choices)
{
    // A job that is not recursive has shown no progress so far; a question or an error brings up
    // the bar and the stop button for it too.
    show_progress(chooser);
    GtkWidget* toplevel = toplevel_of(chooser);
    // Without a window there is nowhere to put the question, so the job is told to cancel.
    if (!toplevel)
        return KORVEL_VFS_JOB_RESPONSE_CANCEL;
    return korvel_dialogs_show_job_ask(toplevel, question, choices);
}

static void on_job_error(KorvelPermissionsChooser* chooser, const GError* error)
{
    show_progress(chooser);
    korvel_dialogs_show_job_error(toplevel_of(chooser), error);
}

static void on_job_percent(KorvelPermissionsChooser* chooser, double percent)
{
    // The job counts to 100 and the bar to 1: 37.5 becomes 0.375, and anything outside the range
    // is held at its end.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(chooser->state.progress_bar),
                                  CLAMP(percent / 100.0, 0, 1));
    show_progress(chooser);
}

static void follow_job(KorvelPermissionsChooser* chooser, Ref<KorvelVfsJob> job, bool recursive)
{
    auto& state = chooser->state;
    // A second change leaves the first one to finish on its own.
    forget_job(chooser);
    // The handlers are kept with the job, so that forget_job can drop both when another change is
    // made.
    state.job = std::move(job);
    state.job_handlers.push_back(connect_signal(state.job.get(), "ask", on_job_ask, chooser));
    state.job_handlers.push_back(connect_signal(state.job.get(), "error", on_job_error, chooser));
    state.job_handlers.push_back(connect_signal(state.job.get(), "finished", stop_job, chooser));
    // Changing a whole tree can take long, so it shows its percentage and locks the table against
    // further changes; forget_job unlocks it. A single change leaves the table usable, which is
    // how a second job can come along while the first still runs.
    if (recursive) {
        state.job_handlers.push_back(connect_signal(state.job.get(), "percent", on_job_percent, chooser));
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(state.progress_bar), 0);
        gtk_widget_set_sensitive(state.table, false);
    }
}

// Deciding whether a change reaches a folder's contents.

static GtkWidget* recursion_dialog(GtkWidget* toplevel, GtkWidget** remember)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        _("Question"), GTK_WINDOW(toplevel),
        GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, GTK_STOCK_NO, GTK_RESPONSE_NO, GTK_STOCK_YES, GTK_RESPONSE_YES, nullptr);
    // Pressing Enter answers Yes, so the change then reaches the folder's contents.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);

    GtkWidget* hbox = gtk_hbox_new(false, 6);
    gtk_container_set_border_width(GTK_CONTAINER(hbox), 6);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), hbox, true, true, 0);
    GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_QUESTION, GTK_ICON_SIZE_DIALOG);
    gtk_misc_set_alignment(GTK_MISC(image), 0.5, 0.0);
    gtk_box_pack_start(GTK_BOX(hbox), image, false, false, 0);

    GtkWidget* vbox = gtk_vbox_new(false, 6);
    gtk_box_pack_start(GTK_BOX(hbox), vbox, true, true, 0);
    GtkWidget* title = gtk_label_new(_("Apply recursively?"));
    gtk_label_set_attributes(GTK_LABEL(title), korvel_pango_attr_list_big_bold());
    gtk_misc_set_alignment(GTK_MISC(title), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(vbox), title, false, false, 0);
    GtkWidget* text = gtk_label_new(_(
        "Do you want to apply your changes recursively to\nall files and subfolders below the selected folder?"));
    gtk_misc_set_alignment(GTK_MISC(text), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(vbox), text, false, false, 0);
    *remember = gtk_check_button_new_with_mnemonic(_("Do _not ask me again"));
    gtk_widget_set_tooltip_text(
        *remember, _("If you select this option your choice will be remembered and you won't be asked "
                     "again. You can use the preferences dialog to alter your choice afterwards."));
    gtk_box_pack_start(GTK_BOX(vbox), *remember, false, false, 0);
    // Shows the contents but not the dialog itself, which gtk_dialog_run does. The check button
    // handed back through `remember` belongs to the dialog and lives no longer than it.
    gtk_widget_show_all(hbox);
    return dialog;
}

static Recursion ask_recursion(KorvelPermissionsChooser* chooser, KorvelPreferences* preferences)
{
    GtkWidget* remember = nullptr;
    GtkWidget* dialog = recursion_dialog(toplevel_of(chooser), &remember);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Yes and No are the answers that can be remembered. A cancelled question leaves the
    // preference alone, even with the box ticked.
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(remember)) &&
        (response == GTK_RESPONSE_YES || response == GTK_RESPONSE_NO)) {
        const KorvelRecursivePermissions choice = response == GTK_RESPONSE_YES
                                                      ? KORVEL_RECURSIVE_PERMISSIONS_ALWAYS
                                                      : KORVEL_RECURSIVE_PERMISSIONS_NEVER;
        g_object_set(preferences, "misc-recursive-permissions", choice, nullptr);
    }
    gtk_widget_destroy(dialog);
    switch (response) {
    case GTK_RESPONSE_YES:
        return Recursion::yes;
    case GTK_RESPONSE_NO:
        return Recursion::no;
    // Cancel ends up here, and so does closing the dialog by its window button or with Escape.
    default:
        return Recursion::declined;
    }
}

static Recursion decide_recursion(KorvelPermissionsChooser* chooser)
{
    const Ref<KorvelPreferences> preferences = korvel_preferences_get();
    // A remembered answer settles the matter without a dialog; the value for asking leaves the
    // switch and goes on to the question below.
    switch (get_property<KorvelRecursivePermissions>(preferences.get(), "misc-recursive-permissions")) {
    case KORVEL_RECURSIVE_PERMISSIONS_ALWAYS:
        return Recursion::yes;
    case KORVEL_RECURSIVE_PERMISSIONS_NEVER:
        return Recursion::no;
    case KORVEL_RECURSIVE_PERMISSIONS_ASK:
        break;
    }
    return ask_recursion(chooser, preferences.get());
}

// For a folder, asks whether the change reaches its contents. False when the user declined to answer: the
// controls then show the file as it is again.
static bool decide(KorvelPermissionsChooser* chooser, KorvelFile* file, bool* recursive)
{
    *recursive = false;
    // Other files have no contents to reach, so they are changed without any question.
    if (!korvel_file_is_directory(file))
        return true;
    // The question runs a main loop of its own, in which the page may be destroyed or given
    // another file. The two references keep both objects alive until the comparison below.
    const Ref<KorvelPermissionsChooser> alive = retain(chooser);
    const Ref<KorvelFile> asked_for = retain(file);
    const Recursion recursion = decide_recursion(chooser);
    // An answer given for a file that the page no longer shows counts as declined, so it is not
    // applied to the new one.
    if (recursion == Recursion::declined || chooser->state.file != file) {
        korvelx_file_info_changed(KORVELX_FILE_INFO(file));
        return false;
    }
    *recursive = recursion == Recursion::yes;
    return true;
}

// Changing the file.

static void change_mode(KorvelPermissionsChooser* chooser, const KorvelPermissionsChange& change)
{
    // Used by the access boxes and the program button. The job gets the folder part and the file
    // part of the change together, since a recursive run meets both kinds.
    KorvelFile* file = chooser->state.file.get();
    bool recursive = false;
    if (!file || !decide(chooser, file, &recursive))
        return;
    // A null job means that it could not be launched, with the reason in `error`. What goes wrong
    // later, while it runs, arrives by the job's "error" signal.
    Error error;
    Ref<KorvelVfsJob> job =
        korvel_vfs_change_mode(korvel_file_get_path(file), KorvelVfsFileMode(change.folder_mask),
                               KorvelVfsFileMode(change.folder_mode), KorvelVfsFileMode(change.file_mask),
                               KorvelVfsFileMode(change.file_mode), recursive, error.out());
    if (!job) {
        korvel_dialogs_show_error(chooser, error.get(), "%s", _("Failed to apply new permissions"));
        return;
    }
    follow_job(chooser, std::move(job), recursive);
}

static void on_access_changed(KorvelPermissionsChooser* chooser, GtkComboBox* combo)
{
    if (!chooser->state.file)
        return;
    const auto& combos = chooser->state.access_combos;
    // The position of the box gives the class. A box that is not found yields 3, which the size
    // test below rejects.
    const size_t index = std::ranges::find(combos, GTK_WIDGET(combo)) - combos.begin();
    // This is -1 when no row is active, and then nothing is changed. With the second box at row 2,
    // the group is given "Read only": 0050 on folders and 0040 on files.
    const int level = gtk_combo_box_get_active(combo);
    if (index < classes.size() && level >= 0)
        change_mode(chooser, korvel_permissions_change_access(classes[index], level));
}

static void on_program_toggled(KorvelPermissionsChooser* chooser, GtkToggleButton* button)
{
    // The button is shown for regular files, so decide lets the change pass without a question.
    if (chooser->state.file)
        change_mode(chooser, korvel_permissions_change_program(gtk_toggle_button_get_active(button)));
}

static void on_group_changed(KorvelPermissionsChooser* chooser, GtkComboBox* combo)
{
    KorvelFile* file = chooser->state.file.get();
    GtkTreeIter iter;
    // No row is active when the file's group was not found among the rows, or when the list is
    // empty.
    if (!file || !gtk_combo_box_get_active_iter(combo, &iter))
        return;
    guint gid = 0;
    // Read before decide is called: its question runs a main loop in which a refresh may give the
    // box a new model, and the iterator would then point into the old one.
    gtk_tree_model_get(gtk_combo_box_get_model(combo), &iter, GROUP_COLUMN_ID, &gid, -1);
    bool recursive = false;
    if (!decide(chooser, file, &recursive))
        return;
    Error error;
    Ref<KorvelVfsJob> job =
        korvel_vfs_change_group(korvel_file_get_path(file), gint(gid), recursive, error.out());
    if (!job) {
        korvel_dialogs_show_error(chooser, error.get(), "%s", _("Failed to change group"));
        return;
    }
    follow_job(chooser, std::move(job), recursive);
}

static void on_fix_clicked(KorvelPermissionsChooser* chooser)
{
    GtkWidget* toplevel = toplevel_of(chooser);
    // The question needs a window to be modal to, so without one the click has no effect.
    if (!chooser->state.file || !toplevel)
        return;
    // Held for the length of the dialog, whose main loop may let go of the page or switch its
    // file.
    const Ref<KorvelPermissionsChooser> alive = retain(chooser);
    const Ref<KorvelFile> file = chooser->state.file;

    GtkWidget* dialog = gtk_message_dialog_new(
        GTK_WINDOW(toplevel), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", _("Correct folder permissions automatically?"));
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                           _("Correct folder permissions"), GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog), "%s",
        _("The folder permissions will be reset to a consistent state. Only users allowed to read the contents of "
          "this folder will be allowed to enter the folder afterwards."));
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Goes on after a clear OK, and while the page still shows the file that the question was
    // about.
    if (response != GTK_RESPONSE_OK || chooser->state.file != file)
        return;

    // The mode may have changed while the dialog was open, and the new search bits are derived
    // from the present read bits. For 0744 the change sets 0511, which makes the folder 0755.
    korvel_file_refresh(file.get());
    const KorvelPermissionsChange change =
        korvel_permissions_change_fix_folder(korvel_file_get_info(file.get())->mode);
    Error error;
    // Empty file masks and no recursion: the folder alone is corrected, and nothing below it is
    // touched.
    Ref<KorvelVfsJob> job =
        korvel_vfs_change_mode(korvel_file_get_path(file.get()), KorvelVfsFileMode(change.folder_mask),
                               KorvelVfsFileMode(change.folder_mode), KorvelVfsFileMode(0),
                               KorvelVfsFileMode(0), false, error.out());
    if (!job) {
        korvel_dialogs_show_error(chooser, error.get(), "%s", _("Failed to apply new permissions"));
        return;
    }
    follow_job(chooser, std::move(job), false);
}

// Showing the file.

static GtkListStore* group_store(KorvelFile* file, KorvelVfsUser* owner, GtkTreeIter* active)
{
    // The caller takes over the new store. `active` is written when a row for the file's group is
    // found and is otherwise left as it was.
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_UINT);
    const Ref<KorvelVfsGroup> file_group = korvel_file_get_group(file);
    // With the owner or the group unknown there is nothing sensible to offer, so the box stays
    // empty.
    if (!owner || !file_group)
        return store;
    std::vector<KorvelPermissionsGroup> candidates;
    const auto add = [&](KorvelVfsGroup* group) {
        candidates.push_back({korvel_vfs_group_get_name(group), korvel_vfs_group_get_id(group)});
    };
    // The superuser may give a file to any group, so all of them are offered. Anyone else may
    // choose among the groups that the file's owner belongs to.
    if (geteuid() == 0) {
        const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
        for (const Ref<KorvelVfsGroup>& group : korvel_vfs_user_manager_get_all_groups(manager.get()))
            add(group.get());
    } else {
        for (const Ref<KorvelVfsGroup>& group : korvel_vfs_user_get_groups(owner))
            add(group.get());
    }
    const KorvelPermissionsGroup shown{korvel_vfs_group_get_name(file_group.get()),
                                       korvel_vfs_group_get_id(file_group.get())};
    for (const KorvelPermissionsGroupRow& row : korvel_permissions_group_rows(std::move(candidates), shown)) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        // A separator is a row appended without values. Its name stays null, by which is_separator
        // knows it.
        if (!row)
            continue;
        gtk_list_store_set(store, &iter, GROUP_COLUMN_NAME, row->name.c_str(), GROUP_COLUMN_ID,
                           guint(row->id), -1);
        // Iterators of a list store stay valid while rows are added, so the copy can be used once
        // the store is complete.
        if (*row == shown)
            *active = iter;
    }
    return store;
}

static std::string owner_text(KorvelVfsUser* owner)
{
    if (!owner)
        return _("Unknown file owner");
    // The text reads "real name (login name)" where a real name is known, and is the login name
    // alone otherwise.
    const char* real_name = korvel_vfs_user_get_real_name(owner);
    std::string text = real_name ? strprintf("%s (%s)", real_name, korvel_vfs_user_get_name(owner))
                                 : std::string(korvel_vfs_user_get_name(owner));
    if (text.size() > 1023)
        text.resize(1023);
    return text;
}

static bool is_program(KorvelFile* file, const KorvelVfsInfo* info)
{
    auto* file_info = KORVELX_FILE_INFO(file);
    // Judged by the kind of file and not by its execute bits, so that a script with all of them
    // cleared still gets the check button that can set them.
    return info->type == KORVEL_VFS_FILE_TYPE_REGULAR &&
           (korvelx_file_info_has_mime_type(file_info, "application/x-executable") ||
            korvelx_file_info_has_mime_type(file_info, "application/x-shellscript"));
}

static void show_file(KorvelPermissionsChooser* chooser, KorvelFile* file)
{
    auto& state = chooser->state;
    // A listing's record knows nothing of the mode or the owner, and must never be shown or written back.
    korvel_file_refresh(file);
    // Taken after the refresh, so that mode and type come from the record just read.
    const KorvelVfsInfo* info = korvel_file_get_info(file);

    const Ref<KorvelVfsUser> owner = korvel_file_get_user(file);
    GtkTreeIter active{};
    // A stamp of 0 stands for "no row found", because group_store copies a real iterator over it
    // on success. The box is then left without an active row.
    active.stamp = 0;
    const Ref<GtkListStore> store = adopt(group_store(file, owner.get(), &active));
    // The combo box takes its own reference to the model, so the local one may end with this
    // function.
    gtk_combo_box_set_model(GTK_COMBO_BOX(state.group_combo), GTK_TREE_MODEL(store.get()));
    if (active.stamp != 0)
        gtk_combo_box_set_active_iter(GTK_COMBO_BOX(state.group_combo), &active);
    gtk_label_set_text(GTK_LABEL(state.owner_label), owner_text(owner.get()).c_str());

    // A mode of 0644 puts the owner's box on row 3, "Read & Write", and the other two on row 2,
    // "Read only".
    for (size_t index = 0; index < classes.size(); ++index)
        gtk_combo_box_set_active(GTK_COMBO_BOX(state.access_combos[index]),
                                 korvel_permissions_access_level(info->mode, classes[index]));

    const bool program = is_program(file, info);
    gtk_widget_set_visible(state.program_button, program);
    // One execute bit is enough to tick the button, while ticking it by hand sets all three: 0744
    // is shown as ticked.
    if (program)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.program_button), (info->mode & 0111) != 0);

    // A folder of 0744 counts as inconsistent, since its group may read but not enter it. The
    // warning does not depend on who looks at it, whereas the button to correct it needs a file
    // whose mode may be changed.
    const bool inconsistent =
        info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY && korvel_permissions_folder_inconsistent(info->mode);
    gtk_widget_set_visible(state.folder_warning, inconsistent);
    gtk_widget_set_visible(state.fix_button, inconsistent && state.is_mutable);
}

static void refresh(KorvelPermissionsChooser* chooser)
{
    auto& state = chooser->state;
    // The blocks last until this function returns, so the controls can be set below without their
    // handlers taking it for a change by the user. A deque builds its elements in place and does
    // not move them as it grows.
    std::deque<SignalBlock> blocks;
    for (const Connection& handler : state.control_handlers)
        blocks.emplace_back(handler);

    // Worked out before show_file, which needs it for the button that corrects a folder.
    state.is_mutable = state.file && korvel_file_is_chmodable(state.file.get());
    if (state.file) {
        show_file(chooser, state.file.get());
    } else {
        // An empty model takes the place of the former file's groups, so that none of them can be
        // chosen.
        const Ref<GtkListStore> empty = adopt(gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_UINT));
        gtk_combo_box_set_model(GTK_COMBO_BOX(state.group_combo), GTK_TREE_MODEL(empty.get()));
        gtk_widget_hide(state.program_button);
        gtk_widget_hide(state.folder_warning);
        gtk_widget_hide(state.fix_button);
    }
    // Sent on each refresh, even when the value is the same; the bindings made in
    // build_program_rows carry it to the controls.
    g_object_notify(G_OBJECT(chooser), "mutable");
}

// Building the page.

static GtkWidget* caption(const char* text)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_attributes(GTK_LABEL(label), korvel_pango_attr_list_bold());
    gtk_misc_set_alignment(GTK_MISC(label), 1.0, 0.5);
    return label;
}

// Fills the page's table from the top down, with captions in the first column and controls in the
// second. `row` is the next free row, so code that attaches widgets by itself has to advance it
// too.
struct Table {
    GtkTable* table;
    guint row = 0;

    GtkWidget* add(const char* text, GtkWidget* control)
    {
        // The caption is returned so that the caller can bind its visibility to the control's; it
        // is null for a row without text.
        GtkWidget* label = nullptr;
        if (text) {
            label = caption(text);
            // Ties the caption to its control for assistive technology, which could not tell from
            // the layout alone that they belong together.
            korvel_gtk_label_set_a11y_relation(GTK_LABEL(label), control);
            gtk_table_attach(table, label, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
        }
        gtk_table_attach(table, control, 1, 2, row, row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                         GTK_FILL, 0, 0);
        ++row;
        return label;
    }

    void space()
    {
        // An empty widget with 6 pixels of padding above and below sets the groups of rows apart.
        gtk_table_attach(table, gtk_alignment_new(0, 0, 0, 0), 0, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 6);
        ++row;
    }
};

static GtkWidget* access_combo(GtkTreeModel* levels)
{
    // The three access boxes share one model of levels, yet each keeps its own active row.
    GtkWidget* combo = gtk_combo_box_new_with_model(levels);
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), renderer, true);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), renderer, "text", 0);
    return combo;
}

static gboolean is_separator(GtkTreeModel* model, GtkTreeIter* iter, gpointer)
{
    // The model hands out a copy of the string, which has to be taken over even though nothing but
    // its absence matters here.
    gchar* name = nullptr;
    gtk_tree_model_get(model, iter, GROUP_COLUMN_NAME, &name, -1);
    return take_optional_string(name) == std::nullopt;
}

static GtkWidget* warning_box(const char* text, GtkWidget** label)
{
    GtkWidget* box = gtk_hbox_new(false, 6);
    GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_WARNING, GTK_ICON_SIZE_LARGE_TOOLBAR);
    gtk_box_pack_start(GTK_BOX(box), image, false, true, 0);
    *label = gtk_label_new(text);
    gtk_label_set_attributes(GTK_LABEL(*label), korvel_pango_attr_list_small_italic());
    gtk_misc_set_alignment(GTK_MISC(*label), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(box), *label, true, true, 0);
    return box;
}

// The target is shown exactly while the source is, whoever shows the page with all that is in it.
static void bind_visible(GtkWidget* source, GtkWidget* target)
{
    gtk_widget_set_no_show_all(target, true);
    vek_binding_new(source, "visible", target, "visible");
}

static void build_owner_rows(KorvelPermissionsChooser* chooser, Table& rows, GtkTreeModel* levels)
{
    auto& state = chooser->state;
    GtkWidget* owner_box = gtk_hbox_new(false, 6);
    state.owner_label = gtk_label_new(_("Unknown"));
    gtk_misc_set_alignment(GTK_MISC(state.owner_label), 0.0, 0.5);
    gtk_box_pack_start(GTK_BOX(owner_box), state.owner_label, true, true, 0);
    // Attached by hand and not through rows.add, because the owner's box gets vertical padding of
    // its own; hence the row is counted up by hand as well.
    gtk_table_attach(rows.table, caption(_("Owner:")), 0, 1, rows.row, rows.row + 1, GTK_FILL, GTK_FILL, 0,
                     0);
    gtk_table_attach(rows.table, owner_box, 1, 2, rows.row, rows.row + 1,
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 6);
    ++rows.row;

    // The boxes are created together but placed in separate rows below: index 0 under the owner, 1
    // under the group, 2 for the others, as in `classes`.
    for (GtkWidget*& combo : state.access_combos)
        combo = access_combo(levels);
    rows.add(_("Access:"), state.access_combos[0]);
    rows.space();

    state.group_combo = gtk_combo_box_new();
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(state.group_combo), renderer, true);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(state.group_combo), renderer, "text", GROUP_COLUMN_NAME);
    // Draws the rows without a name as lines, which the user cannot select.
    gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(state.group_combo), is_separator, nullptr, nullptr);
    rows.add(_("Group:"), state.group_combo);
    rows.add(_("Access:"), state.access_combos[1]);
    rows.space();
    rows.add(_("Others:"), state.access_combos[2]);
    rows.space();
}

static void build_program_rows(KorvelPermissionsChooser* chooser, Table& rows)
{
    auto& state = chooser->state;
    state.program_button = gtk_check_button_new_with_mnemonic(_("Allow this file to _run as a program"));
    // The caption comes and goes with the button, so no lone "Program:" is left for files that are
    // not programs.
    bind_visible(state.program_button, rows.add(_("Program:"), state.program_button));

    GtkWidget* program_text = nullptr;
    GtkWidget* program_warning = warning_box(
        _("Allowing untrusted programs to run\npresents a security risk to your system."), &program_text);
    GtkWidget* folder_warning = warning_box(
        _("The folder permissions are inconsistent, you\nmay not be able to work with files in this folder."),
        &state.folder_warning);
    GtkWidget* warnings = gtk_vbox_new(false, 0);
    gtk_box_pack_start(GTK_BOX(warnings), program_warning, false, false, 0);
    gtk_box_pack_start(GTK_BOX(warnings), folder_warning, false, false, 0);
    rows.add(nullptr, warnings);
    bind_visible(state.program_button, program_warning);
    bind_visible(state.folder_warning, folder_warning);

    GtkWidget* fix_box = gtk_hbox_new(false, 0);
    state.fix_button = gtk_button_new_with_mnemonic(_("Correct folder permissions..."));
    gtk_widget_set_tooltip_text(state.fix_button,
                                _("Click here to automatically fix the folder permissions."));
    gtk_box_pack_end(GTK_BOX(fix_box), state.fix_button, false, false, 0);
    rows.add(nullptr, fix_box);
    bind_visible(state.fix_button, fix_box);
    // Kept out of control_handlers: a refresh shows and hides this button but never clicks it, so
    // there is nothing to block.
    connect_object(state.fix_button, "clicked", on_fix_clicked, chooser);

    // The button that corrects a folder is missing from this list, because show_file hides it
    // altogether when the mode may not be changed.
    for (GtkWidget* widget : {state.group_combo, state.access_combos[0], state.access_combos[1],
                              state.access_combos[2], state.program_button, program_warning, folder_warning})
        vek_binding_new(chooser, "mutable", widget, "sensitive");
}

static void build_progress(KorvelPermissionsChooser* chooser)
{
    auto& state = chooser->state;
    GtkWidget* box = gtk_hbox_new(false, 6);
    // Packed beside the table and not into it, so the stop button stays usable while follow_job
    // has the table locked.
    gtk_box_pack_start(GTK_BOX(chooser), box, false, false, 0);
    state.progress_bar = gtk_progress_bar_new();
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(state.progress_bar), _("Please wait..."));
    gtk_box_pack_start(GTK_BOX(box), state.progress_bar, true, true, 0);
    GtkWidget* stop = gtk_button_new();
    gtk_button_set_image(GTK_BUTTON(stop), gtk_image_new_from_stock(GTK_STOCK_CANCEL, GTK_ICON_SIZE_MENU));
    gtk_widget_set_tooltip_text(stop, _("Stop applying permissions recursively."));
    gtk_box_pack_start(GTK_BOX(box), stop, false, false, 0);
    connect_object(stop, "clicked", stop_job, chooser);
    // Comes before bind_visible, which makes gtk_widget_show_all skip the box; in the other order
    // the stop button inside would stay hidden.
    gtk_widget_show_all(box);
    bind_visible(state.progress_bar, box);
    // At rest the bar is hidden, and the box follows it through the binding.
    gtk_widget_hide(state.progress_bar);
}

static void korvel_permissions_chooser_init(KorvelPermissionsChooser* chooser)
{
    auto& state = chooser->state;
    gtk_container_set_border_width(GTK_CONTAINER(chooser), 12);
    gtk_box_set_spacing(GTK_BOX(chooser), 12);

    // The eleven rows are the eight of build_owner_rows, its three spacers included, and the three
    // of build_program_rows.
    state.table = gtk_table_new(11, 2, false);
    gtk_table_set_col_spacings(GTK_TABLE(state.table), 12);
    gtk_table_set_row_spacings(GTK_TABLE(state.table), 6);
    gtk_box_pack_start(GTK_BOX(chooser), state.table, true, true, 0);

    const Ref<GtkListStore> levels = adopt(gtk_list_store_new(1, G_TYPE_STRING));
    // An insert position of G_MAXINT lies past the end and appends, so each level's row number
    // equals its index in access_levels.
    for (const char* level : access_levels)
        gtk_list_store_insert_with_values(levels.get(), nullptr, G_MAXINT, 0, _(level), -1);
    Table rows{GTK_TABLE(state.table)};
    build_owner_rows(chooser, rows, GTK_TREE_MODEL(levels.get()));
    build_program_rows(chooser, rows);
    gtk_widget_show_all(state.table);
    build_progress(chooser);
    // Shown by what the file is, never by a caller's showing everything.
    for (GtkWidget* widget :
         {state.program_button, state.folder_warning, state.fix_button, state.progress_bar})
        gtk_widget_set_no_show_all(widget, true);

    // Connected once all the controls exist. These are the connections that refresh blocks, so the
    // handler of any further control that refresh sets belongs here as well.
    for (GtkWidget* combo : state.access_combos)
        state.control_handlers.push_back(connect_signal(combo, "changed", on_access_changed, chooser));
    state.control_handlers.push_back(connect_signal(state.group_combo, "changed", on_group_changed, chooser));
    state.control_handlers.push_back(
        connect_signal(state.program_button, "toggled", on_program_toggled, chooser));
    // With no file set yet, this brings the page into its empty state.
    refresh(chooser);
}

static void korvel_permissions_chooser_finalize(GObject* object)
{
    KorvelPermissionsChooser* chooser = KORVEL_PERMISSIONS_CHOOSER(object);
    auto& state = chooser->state;
    // Does by hand what stop_job does, without its calls on the progress bar and the table: the
    // child widgets are already destroyed when the object is finalized. A job still followed is
    // cancelled, while those let go earlier run on.
    state.job_handlers.clear();
    if (state.job)
        korvel_vfs_job_cancel(state.job.get());
    state.job.reset();
    state.file_changed.disconnect();
    state.file.reset();
    finalize_instance<KorvelPermissionsChooser>(object);
}

static void korvel_permissions_chooser_class_init(KorvelPermissionsChooserClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = korvel_permissions_chooser_finalize;
    install_properties<KorvelPermissionsChooser>(
        klass, {
                   property<korvel_permissions_chooser_get_file, korvel_permissions_chooser_set_file>(
                       g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE)),
                   property<korvel_permissions_chooser_get_mutable>(
                       g_param_spec_boolean("mutable", "mutable", "mutable", false, G_PARAM_READABLE)),
               });
}

GtkWidget* korvel_permissions_chooser_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_PERMISSIONS_CHOOSER, nullptr));
}

KorvelFile* korvel_permissions_chooser_get_file(KorvelPermissionsChooser* chooser)
{
    g_return_val_if_fail(KORVEL_IS_PERMISSIONS_CHOOSER(chooser), nullptr);
    return chooser->state.file.get();
}

void korvel_permissions_chooser_set_file(KorvelPermissionsChooser* chooser, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_PERMISSIONS_CHOOSER(chooser));
    g_return_if_fail(file == NULL || KORVEL_IS_FILE(file));
    auto& state = chooser->state;
    // Setting the same file again neither reads it anew nor notifies.
    if (state.file == file)
        return;
    // Cut before the file is replaced, so that later changes of the old one do not refresh the
    // page. A job that is being followed is not touched here.
    state.file_changed.disconnect();
    state.file = retain(file);
    if (file)
        state.file_changed = connect_signal(file, "changed", refresh, chooser);
    // Runs for null too, which empties the page. Listeners of "file" are told afterwards, when the
    // controls already show the new file.
    refresh(chooser);
    g_object_notify(G_OBJECT(chooser), "file");
}

bool korvel_permissions_chooser_get_mutable(KorvelPermissionsChooser* chooser)
{
    g_return_val_if_fail(KORVEL_IS_PERMISSIONS_CHOOSER(chooser), false);
    return chooser->state.is_mutable;
}
