// Start-up and shutdown: the one file that knows every layer.

#include "app/core/model/value_transforms.h"
#include "app/core/operations/sendto_email.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "app/dialogs/bulk_rename/dialog.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "extensions/provider_factory.h"
#include "plugins/custom_actions/module.h"
#include "plugins/property_pages/provider.h"
#include "plugins/renamers/extension.h"
#include "util/about.h"
#include "util/locale.h"
#include "vfs/files/init.h"
#include "vfs/install/internal_command.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/applications.h"
#include "vfs/programs/cleaner.h"
#include "vfs/thumbnails/font_thumbnailer.h"
#include "vfs/thumbnails/pixbuf_thumbnailer.h"
#include "widgets/library.h"

#include <gtk/gtk.h>

#include <clocale>
#include <cstdlib>

namespace {

struct Options {
    gboolean bulk_rename;
    gboolean bulk_rename_native;
    gboolean settings;
    gboolean desktop;
    gboolean daemon;
    gboolean quit;
    gboolean version;
    gchar* internal_command;
    gchar* sm_client_id;
};

} // namespace

static Options options;

// The programs that the executable carries, which it runs when it is started as one of them.
static const InternalCommandEntry internal_commands[] = {
    {korvel_vfs_mime_cleaner_command, bravolen_vfs_mime_cleaner_1},
    {korvel_sendto_email_name, korvel_sendto_email_main},
    {korvel_vfs_pixbuf_thumbnailer_name, korvel_vfs_pixbuf_thumbnailer_main},
    {korvel_vfs_font_thumbnailer_name, korvel_vfs_font_thumbnailer_main},
};

// The plug-ins that the program carries, in the order in which their providers are listed.
static const KorvelxModuleEntryPoints builtin_modules[] = {
    {korvel_uca_extension_initialize, korvel_uca_extension_shutdown, korvel_uca_extension_list_types},
    {korvel_apr_extension_initialize, korvel_apr_extension_shutdown, korvel_apr_extension_list_types},
    {korvel_sbr_extension_initialize, korvel_sbr_extension_shutdown, korvel_sbr_extension_list_types},
};

static const GOptionEntry option_entries[] = {
    {"internal-command", 0, 0, G_OPTION_ARG_STRING, &options.internal_command,
     N_("Invoke the specified internal command")},
    {"bulk-rename", 'B', 0, G_OPTION_ARG_NONE, &options.bulk_rename,
     N_("Open the bulk rename dialog in standalone mode")},
    {"bulk-rename-native", 'N', 0, G_OPTION_ARG_NONE, &options.bulk_rename_native,
     N_("Open the bulk rename dialog as if it were launched from Korvel")},
    {"settings", 'S', 0, G_OPTION_ARG_NONE, &options.settings, N_("Show the preferences dialog")},
    {"desktop", 'D', 0, G_OPTION_ARG_NONE, &options.desktop, N_("Launch Bravolen as a desktop manager")},
    {"daemon", 0, 0, G_OPTION_ARG_NONE, &options.daemon, N_("Run in daemon mode (not supported)")},
    {"sm-client-id", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_STRING, &options.sm_client_id},
    {"quit", 'q', 0, G_OPTION_ARG_NONE, &options.quit, N_("Quit a running Korvel instance (not supported)")},
    {"version", 'V', 0, G_OPTION_ARG_NONE, &options.version, N_("Print version information and exit")},
    {},
};

static void locate_installation(const char* invocation_name)
{
    extra_resource_init_self_path(invocation_name);
    extra_resource_init(invocation_name, EXTRA_RESOURCE_BINDIR);
    vek_set_data_dir(extra_resource_get_install_dir(EXTRA_RESOURCE_DATADIR));
    korvelx_provider_factory_set_builtin_modules(builtin_modules);
}

// Takes our options and the toolkit's out of the arguments.
static bool parse_options(int& argc, char**& argv, GError** error)
{
    const Owned<GOptionContext, g_option_context_free> context(g_option_context_new(N_("[FILES...]")));
    g_option_context_set_translation_domain(context.get(), GETTEXT_PACKAGE);
    g_option_context_add_main_entries(context.get(), option_entries, GETTEXT_PACKAGE);
    g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));
    return g_option_context_parse(context.get(), &argc, &argv, error);
}

static bool start_toolkit(int& argc, char**& argv)
{
    setlocale(LC_ALL, "");
    yolm_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_LOCALEDIR), "UTF-8");
    g_set_application_name(_("Bravolen"));

    if (Error error; !parse_options(argc, argv, error.out())) {
        g_printerr(_("Korvel: %s\n"), error.message());
        return false;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = gdk_get_display_arg_name();
        g_printerr(_("Korvel: Failed to open display: %s\n"), display ? display : " ");
        return false;
    }
    return true;
}

static void print_version()
{
    g_print("%s %s (Yolm %s)\n\n", PACKAGE_NAME, PACKAGE_VERSION, yolm_version_string());
    g_print("%s\n", "Copyright (c) 2026");
    g_print("\t%s\n\n", _("The Bravolen developers."));
    g_print("%s\n\n", _("This is free software, and comes with no warranty."));
    g_print("%s\n", _("Please report bugs to the Bravolen developers."));
}

// A name is an absolute path, a URI, or a path below the working folder.
static Ref<KorvelFile> resolve_name(const std::string& working_folder, const char* name, GError** error)
{
    if (g_path_is_absolute(name) || korvel_util_looks_like_an_uri(name))
        return korvel_file_get_for_uri(name, error);
    const Owned<gchar, g_free> path(g_build_filename(working_folder.c_str(), name, nullptr));
    return korvel_file_get_for_uri(path.get(), error);
}

// The file of a name, or none with the reason, which names it, on standard error.
static Ref<KorvelFile> resolve_or_report(const std::string& working_folder, const char* name)
{
    Error error;
    Ref<KorvelFile> file = resolve_name(working_folder, name, error.out());
    if (!file)
        g_printerr("Korvel: Failed to open \"%s\": %s\n", name, error.message());
    return file;
}

// Shows the bulk renamer on the named files until it is closed.
static bool bulk_rename(const std::string& working_folder, std::span<char*> names, bool standalone)
{
    const Ref<KorvelFile> folder = resolve_or_report(working_folder, working_folder.c_str());
    if (!folder)
        return false;
    std::vector<Ref<KorvelFile>> files;
    std::vector<KorvelFile*> borrowed;
    for (char* name : names) {
        files.push_back(resolve_or_report(working_folder, name));
        if (!files.back())
            return false;
        borrowed.push_back(files.back().get());
    }
    GtkWidget* dialog = korvel_show_renamer_dialog(nullptr, folder.get(), borrowed, standalone, false);
    g_signal_connect(dialog, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_main();
    return true;
}

static int run_command(char** names, int count)
{
    korvel_vfs_init();
    gtk_window_set_default_icon_name(PACKAGE_NAME);
    bool done = true;
    if (options.bulk_rename) {
        const Owned<gchar, g_free> working_folder(g_get_current_dir());
        done = bulk_rename(working_folder.get(), std::span(names, std::size_t(count)),
                           !options.bulk_rename_native);
    }
    korvelx_provider_factory_release_default();
    korvel_vfs_shutdown();
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

int main(int argc, char** argv)
{
    korvel_invocation_name = argc > 0 ? argv[0] : PACKAGE_NAME;
    locate_installation(korvel_invocation_name.c_str());
    internal_command_set_table(internal_commands);
    if (argc >= 3 && g_str_equal(argv[1], internal_command_switch))
        return internal_command_run(argv[2], argc - 2, argv + 2);

    if (!start_toolkit(argc, argv))
        return EXIT_FAILURE;
    options.bulk_rename |= options.bulk_rename_native;
    korvel_desktop_mode_flag = options.desktop;
    if (options.version) {
        print_version();
        return EXIT_SUCCESS;
    }
    korvel_g_value_register_transforms();
    return run_command(argv + 1, argc - 1);
}
