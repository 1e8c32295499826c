/*
 * Builds a "mailto:" URI with attachments for the files named on the command line and hands it to
 * the user's mail program. The arguments are first turned into file records, and from their types,
 * sizes and number comes the choice between attaching the originals, asking the user, or packing
 * without asking. Packing links the files into a temporary folder, runs zip there behind a
 * progress dialog and attaches the archive instead. Both ways end in the same step, which opens
 * the URI. Dialogs run nested main loops on the one thread, so GTK and the file layer must be
 * initialised before any of this starts.
 */
#include "app/core/operations/sendto_email.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/source.h"
#include "base/text.h"
#include "util/locale.h"
#include "vfs/files/init.h"
#include "vfs/install/internal_command.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/database.h"
#include "vfs/programs/protocol.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Files that are archives already gain nothing from being packed.
static constexpr const char* archive_types[] = {
    "application/x-ar",
    "application/x-arj",
    "application/x-bzip",
    "application/x-bzip-compressed-tar",
    "application/x-compress",
    "application/x-compressed-tar",
    "application/x-deb",
    "application/x-gtar",
    "application/x-gzip",
    "application/x-lha",
    "application/x-lhz",
    "application/x-rar",
    "application/x-rar-compressed",
    "application/x-tar",
    "application/x-zip",
    "application/x-zip-compressed",
    "application/zip",
    "multipart/x-zip",
    "application/x-rpm",
    "application/x-jar",
    "application/x-java-archive",
    "application/x-lzop",
    "application/x-zoo",
    "application/x-cd-image",
};

// Below this total, a single file goes as it is.
static constexpr guint64 size_threshold = 204800;

static bool is_archive(KorvelVfsMimeInfo* mime_info)
{
    // Compared as records, so that an alias in the list matches the type that it stands for.
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    return std::ranges::any_of(archive_types, [&](const char* type) {
        return korvel_vfs_mime_database_get_info(database.get(), type).get() == mime_info;
    });
}

SendtoPacking korvel_sendto_email_packing(std::span<const Ref<KorvelVfsInfo>> infos)
{
    // Only a lone file's size can decide the outcome, since two or more files already meet the
    // first half of the condition below.
    guint64 total = 0;
    bool all_archives = true;
    for (const Ref<KorvelVfsInfo>& info : infos) {
        // One folder settles it whatever else is selected, because a folder cannot be attached as
        // it is.
        if (info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY)
            return SendtoPacking::always;
        total += info->size;
        // The type lookup is skipped once a file that is no archive has been seen, as one is
        // enough to make packing worthwhile.
        all_archives = all_archives && is_archive(info->mime_info.get());
    }
    // The comparison is strict: one text file of 204800 bytes goes directly, one of 204801 raises
    // the question. Two tiny text files raise it too, while two large zip files do not. An empty
    // list would go directly.
    if ((infos.size() > 1 || total > size_threshold) && !all_archives)
        return SendtoPacking::ask;
    return SendtoPacking::directly;
}

// Cuts at the last dot only, so "notes.tar.gz" becomes "notes.tar". A leading dot marks a hidden
// file rather than an extension, so ".profile" stays whole, as does a name without a dot.
static std::string without_extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Needs at least one file, since it reads the first without a check. For "docs/a.txt" and
// "docs/b.txt" the result is "docs", and the caller adds ".zip".
std::string korvel_sendto_email_archive_name(std::span<const Ref<KorvelVfsInfo>> infos)
{
    const KorvelVfsInfo& first = *infos.front();
    if (infos.size() == 1)
        return without_extension(first.display_name);
    KorvelVfsPath* folder = korvel_vfs_path_get_parent(first.path.get());
    // Files directly below the root have no folder name to lend, so the first file's whole name
    // serves, extension included: "/a.txt" and "/b.txt" give "a.txt".
    if (!folder || korvel_vfs_path_is_root(folder))
        return first.display_name;
    return korvel_vfs_path_dup_display_name(folder);
}

std::string korvel_sendto_email_mailto(std::span<const std::string> uris)
{
    std::string mailto = "mailto:?";
    for (const std::string& uri : uris) {
        // Comparing addresses finds the first element without a counter, so the separator stands
        // between attachments and never before the first.
        if (&uri != uris.data())
            mailto += "&";
        // A bare "&" would end the attachment and start another field, a "," would split it in two.
        mailto += "attach=";
        for (const char c : uri)
            mailto += c == '&' ? "%26" : c == ',' ? "%2C" : std::string(1, c);
    }
    return mailto;
}

// Blocks until the dialog is closed. Both texts get their full stop here, so callers pass "what"
// without one, and they go through "%s" so that a percent sign in a file name is not read as a
// format.
void korvel_sendto_email_show_error(const GError* error, const std::string& what)
{
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s.", what.c_str());
    if (error)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", error->message);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

// The files of the command line, examined. Exits the program on the first that cannot be.
static std::optional<std::vector<Ref<KorvelVfsInfo>>> read_arguments(const char* program, int argc,
                                                                     char** argv)
{
    // The records keep the order of the arguments, which matters later: the first one can name the
    // archive.
    std::vector<Ref<KorvelVfsInfo>> infos;
    for (int index = 1; index < argc; ++index) {
        Error error;
        Ref<KorvelVfsPath> path = korvel_vfs_path_new(argv[index], error.out());
        Ref<KorvelVfsInfo> info;
        // The root folder is refused before it is examined. Being a folder it would always be
        // packed, which would mean the whole file system.
        if (path && korvel_vfs_path_is_root(path.get()))
            set_errno_error(error.out(), EFBIG);
        else if (path)
            info = korvel_vfs_info_new_for_path(path.get(), error.out());
        // Covers a path that could not be parsed, the root and a file that could not be examined.
        // The complaint goes to the terminal, and the empty result leaves the exit status at
        // failure with nothing sent, even if earlier arguments were good.
        if (!info) {
            g_printerr("%s: Invalid argument \"%s\": %s\n", program, argv[index], error.message());
            return std::nullopt;
        }
        infos.push_back(std::move(info));
    }
    return infos;
}

enum class Choice { cancel, directly, pack };

static Choice ask_packing(std::span<const Ref<KorvelVfsInfo>> infos)
{
    // Chooses between the plural and singular texts throughout: several files are counted in the
    // question, a single one is named.
    const bool several = infos.size() > 1;
    const std::string question =
        several ? strprintf(P_("Send %d file as compressed archive?", "Send %d files as compressed archive?",
                               infos.size()),
                            int(infos.size()))
                : strprintf(_("Send \"%s\" as compressed archive?"), infos.front()->display_name.c_str());
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                               GTK_BUTTONS_NONE, "%s", question.c_str());
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog), "%s",
        several
            ? _("When sending multiple files via email, you can either choose to send the files directly, "
                "attaching multiple files to an email, or send all files compressed into a single archive file "
                "and attach the archive. It is highly recommended to send multiple large files as archive.")
            : _("When sending a file via email, you can either choose to send the file directly, as is, or "
                "compress the file before attaching it to an email. It is highly recommended to compress large "
                "files before sending them."));
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("Send _directly"),
                           GTK_RESPONSE_NO, several ? _("Send as _archive") : _("Send com_pressed"),
                           GTK_RESPONSE_YES, nullptr);
    // Pressing Enter packs, in line with the advice in the text.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the window yields neither answer and so counts as a cancel, like the Cancel button.
    return response == GTK_RESPONSE_YES  ? Choice::pack
           : response == GTK_RESPONSE_NO ? Choice::directly
                                         : Choice::cancel;
}

// A return of 0 from the opener means failure. The user learns of it from the dialog, so the exit
// status is success either way.
static int compose(std::span<const std::string> uris)
{
    if (korvel_vfs_mime_open_URI_as(korvel_sendto_email_mailto(uris).c_str(), gdk_screen_get_default(),
                                    "mailto") == 0)
        korvel_sendto_email_show_error(nullptr, _("Failed to compose new email"));
    return EXIT_SUCCESS;
}

// Attaches the files where they are, without copying them, so the URIs point at the user's
// originals.
static int send_directly(std::span<const Ref<KorvelVfsInfo>> infos)
{
    std::vector<std::string> uris;
    for (const Ref<KorvelVfsInfo>& info : infos)
        uris.push_back(korvel_vfs_path_dup_uri(info->path.get()));
    return compose(uris);
}

// Where an archive is made: the links to the files in a folder of their own, so that zip cannot reach the
// user's files through them when it writes the archive beside it.
struct Workspace {
    // Holds the finished archive, say "docs.zip", next to the links folder.
    std::string folder;
    // The subfolder "files" of the folder above. If the user sends "docs/docs.zip" along with
    // other files, the archive is called "docs.zip" as well; written among the links it would land
    // on the one that leads to the user's own file.
    std::string links;
};

// Deletes the links but not what they point to, since rm does not follow symbolic links while it
// recurses.
static void remove_workspace(const std::string& folder)
{
    const std::string argv[] = {"rm", "-rf", folder};
    internal_command_spawn_sync(argv, G_SPAWN_SEARCH_PATH);
}

// Stops at the first link that fails, having shown the error itself. Links made before that stay,
// and the caller clears them away with the workspace.
static bool make_links(const Workspace& workspace, std::span<const Ref<KorvelVfsInfo>> infos,
                       std::vector<std::string>& names)
{
    for (const Ref<KorvelVfsInfo>& info : infos) {
        const std::string target = korvel_vfs_path_dup_string(info->path.get());
        // The link bears the file's own name because zip takes the entry names from the links,
        // while it stores the contents of what they lead to.
        const std::string name = korvel_vfs_path_get_name(info->path.get());
        if (symlink(target.c_str(), join_path(workspace.links, name).c_str()) != 0) {
            Error error;
            set_errno_error(error.out(), errno);
            korvel_sendto_email_show_error(
                error.get(),
                strprintf(_("Failed to create symbolic link for \"%s\""), info->display_name.c_str()));
            return false;
        }
        // A name that starts with "-" would be an option of zip.
        names.push_back("./" + name);
    }
    return true;
}

// Runs zip with a progress dialog. True when it made the archive; a cancel is false without an error.
static bool compress(const Workspace& workspace, const std::string& archive,
                     const std::vector<std::string>& names, GError** error)
{
    std::vector<std::string> argv = {"zip", "-q", "-r", archive};
    argv.insert(argv.end(), names.begin(), names.end());
    GPid pid = 0;
    // Zip runs inside the links folder, so the "./name" arguments resolve there and no outer
    // folders enter the archive. The child must not be reaped by GLib, or the watch below could
    // not collect its exit status. If the start fails, the error is set and no dialog has appeared
    // yet.
    if (!g_spawn_async(workspace.links.c_str(), borrow_strv(argv).data(), nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &pid,
                       error))
        return false;

    GtkWidget* dialog = gtk_dialog_new_with_buttons(_("Compressing files..."), nullptr, GtkDialogFlags(0),
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 300, -1);
    GtkWidget* box = gtk_hbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_icon_name("gnome-package", GTK_ICON_SIZE_DIALOG),
                       FALSE, FALSE, 0);
    GtkWidget* column = gtk_vbox_new(FALSE, 6);
    gtk_box_pack_start(GTK_BOX(column), gtk_label_new(_("Compressing files...")), FALSE, FALSE, 0);
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), column, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);
    gtk_widget_show_all(box);

    // The exit watch writes to these by reference, so they are declared before it and outlive it.
    int status = 0;
    bool ended = false;
    bool showing = true;
    const Source pulse = Source::timeout(125, [bar] {
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
        return true;
    });
    const Source watch = Source::child_exit(pid, [&, dialog](int wait_status) {
        status = wait_status;
        ended = true;
        // After a cancel the dialog is already destroyed, so the late exit is only recorded for
        // the waiting loop.
        if (!showing)
            return;
        g_object_set_data(G_OBJECT(dialog), "kse-child-status", GINT_TO_POINTER(wait_status));
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    });
    // The dialog's own main loop also dispatches the exit watch, whose YES response ends it. No
    // button gives YES, so that answer means zip has ended by itself.
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    showing = false;
    gtk_widget_destroy(dialog);

    // The Cancel button and closing the window both come here. The error stays unset, which tells
    // the caller that there is nothing to report.
    if (response != GTK_RESPONSE_YES) {
        kill(pid, SIGQUIT);
        // The archive's folder goes next, so zip must be gone first.
        while (!ended)
            g_main_context_iteration(nullptr, TRUE);
        return false;
    }
    // Success needs a normal exit with code 0; death by a signal fails the first test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        g_set_error(error, G_SPAWN_ERROR, G_SPAWN_ERROR_FAILED, _("ZIP command terminated with error %d"),
                    status);
        return false;
    }
    return true;
}

static int send_packed(std::span<const Ref<KorvelVfsInfo>> infos)
{
    Error error;
    // In /tmp itself rather than below TMPDIR, which the mail reader, started apart from us, need not share.
    std::string folder = "/tmp/bravolen-sendto-email.XXXXXX";
    // Replaces the six X's in the string itself with a unique suffix, so "folder" holds the real
    // path afterwards, and creates the folder for the user alone.
    if (!g_mkdtemp(folder.data())) {
        set_errno_error(error.out(), errno);
        korvel_sendto_email_show_error(error.get(), _("Failed to create temporary directory"));
        return EXIT_SUCCESS;
    }
    const Workspace workspace{folder, join_path(folder, "files")};
    if (mkdir(workspace.links.c_str(), 0700) != 0) {
        set_errno_error(error.out(), errno);
        korvel_sendto_email_show_error(error.get(), _("Failed to create temporary directory"));
        remove_workspace(workspace.folder);
        return EXIT_SUCCESS;
    }

    const std::string archive = join_path(workspace.folder, korvel_sendto_email_archive_name(infos) + ".zip");
    std::vector<std::string> names;
    if (!make_links(workspace, infos, names)) {
        remove_workspace(workspace.folder);
        return EXIT_SUCCESS;
    }
    if (!compress(workspace, archive, names, error.out())) {
        // Without an error the user cancelled, so the workspace goes quietly.
        if (error) {
            korvel_sendto_email_show_error(
                error.get(),
                strprintf(P_("Failed to compress %d file", "Failed to compress %d files", infos.size()),
                          int(infos.size())));
        }
        remove_workspace(workspace.folder);
        return EXIT_SUCCESS;
    }
    // The workspace is deliberately left in place on this path: the mail program reads the archive
    // by its URI, possibly long after this process has ended.
    const std::string uri[] = {take_string(g_filename_to_uri(archive.c_str(), nullptr, nullptr))};
    return compose(uri);
}

int korvel_sendto_email_main(int argc, char** argv)
{
    const char* program = argc > 0 ? argv[0] : korvel_sendto_email_name;
    // Must precede the text domain setup, which asks for the locale folder.
    extra_resource_init(program, EXTRA_RESOURCE_LIBEXECDIR);
    yolm_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_LOCALEDIR), "UTF-8");
    // Takes GTK's own options out of the arguments, so the count is tested only after it.
    gtk_init(&argc, &argv);
    korvel_vfs_init();
    gtk_window_set_default_icon_name("internet-mail");

    // Stays at failure when no files are given or one is unusable. Errors after that are shown in
    // dialogs and count as success.
    int status = EXIT_FAILURE;
    if (argc < 2) {
        g_printerr(_("Usage: %s [FILES...]\n"), program);
    } else if (const auto infos = read_arguments(program, argc, argv)) {
        switch (korvel_sendto_email_packing(*infos)) {
        case SendtoPacking::always:
            status = send_packed(*infos);
            break;
        case SendtoPacking::ask:
            switch (ask_packing(*infos)) {
            case Choice::pack:
                status = send_packed(*infos);
                break;
            case Choice::directly:
                status = send_directly(*infos);
                break;
            case Choice::cancel:
                status = EXIT_SUCCESS;
                break;
            }
            break;
        case SendtoPacking::directly:
            status = send_directly(*infos);
            break;
        }
    }
    // The file records live only within the if statement above, so they are released before the
    // file layer shuts down.
    korvel_vfs_shutdown();
    return status;
}
