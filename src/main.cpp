// Start-up and shutdown: the one file that knows every layer.

#include "app/core/model/value_transforms.h"
#include "app/core/operations/application.h"
#include "app/core/operations/sendto_email.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "app/dialogs/bulk_rename/dialog.h"
#include "app/dialogs/open_with/chooser_dialog.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/window/window.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/text.h"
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

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The option parser writes here through the pointers in option_entries. The switches are gboolean,
// an int in GLib, because G_OPTION_ARG_NONE stores that type; a C++ bool would be too small.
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

// Static storage zeroes this before parsing, so an option that is not given reads as false or
// null.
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

// N_ only marks the texts; the parser translates them through the domain set in parse_options().
// The empty entry ends the table and must stay last.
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
    // FALSE keeps the toolkit's group from opening the display during parsing; start_toolkit()
    // does so afterwards and can report the failure. The context takes over the group.
    g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));
    // Recognised options are taken out of argc and argv, which are references, so callers see the
    // shortened list: "prog -B a b" leaves argc at 3 with "prog", "a" and "b".
    return g_option_context_parse(context.get(), &argc, &argv, error);
}

static bool start_toolkit(int& argc, char**& argv)
{
    // Locale and text domain come before parsing because the parser's help and error messages are
    // translated too.
    setlocale(LC_ALL, "");
    yolm_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_LOCALEDIR), "UTF-8");
    g_set_application_name(_("Bravolen"));

    if (Error error; !parse_options(argc, argv, error.out())) {
        g_printerr(_("Korvel: %s\n"), error.message());
        return false;
    }
    // The toolkit's options were already taken in parse_options(), so nothing is passed here.
    // Unlike gtk_init(), this call returns on failure, which leaves room for the message.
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
    g_print("\n");
}

// The window of the bulk renamer, unshown; the application shows it and keeps it among its windows.
static GtkWidget* new_renamer_dialog(GdkScreen* screen, KorvelFile* working_directory,
                                     std::span<KorvelFile* const> files, bool standalone, const char*)
{
    return korvel_renamer_dialog_new_for_files(screen, working_directory, files, standalone);
}

static void open_with_dialog(gpointer parent, KorvelFile* file, bool open)
{
    korvel_show_chooser_dialog(parent, file, open);
}

static const KorvelApplicationOpeners openers{
    .browser_window = korvel_window_new,
    .show_folder = korvel_window_show_folder,
    .open_with = open_with_dialog,
    .bulk_rename = new_renamer_dialog,
};

// Outside the standard folders, the program's own icons are below its data folder.
static void find_own_icons()
{
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    gchar** searched = nullptr;
    gtk_icon_theme_get_search_path(theme, &searched, nullptr);
    const std::vector<std::string> known = take_strv(searched);
    for (const std::string& folder : extra_resource_dirs(YOLM_RESOURCE_ICONS)) {
        // Skips folders the theme already searches. With "/usr/share/icons" known and
        // "/opt/x/icons" new, just the second is appended, after the standard ones, which
        // therefore keep precedence.
        if (std::ranges::find(known, folder) == known.end())
            gtk_icon_theme_append_search_path(theme, folder.c_str());
    }
}

// What is left after the options: the names to open. The parser may leave the "--" that ended them.
static std::vector<std::string> remaining_names(int argc, char** argv)
{
    std::vector<std::string> names(argv + 1, argv + argc);
    // For example, {"--", "-x"} becomes {"-x"}, so a file whose name starts with a dash can be
    // opened.
    if (!names.empty() && names.front() == "--")
        names.erase(names.begin());
    return names;
}

// What the command line asks for. False with the reason on standard error.
static bool run_command(KorvelApplication* application, const char* working_folder,
                        const std::optional<std::vector<std::string>>& names)
{
    Error error;
    // The first request that applies wins: bulk renaming, then the preferences, then the names.
    // With -B and -S together only the renamer opens. Dereferencing names is valid in this branch
    // because run() leaves it empty of a value only when no bulk rename was asked for.
    if (options.bulk_rename) {
        if (!korvel_application_bulk_rename(application, working_folder, *names, !options.bulk_rename_native,
                                            nullptr, nullptr, error.out())) {
            g_printerr("Korvel: %s\n", error.message());
            return false;
        }
    } else if (options.settings) {
        GtkWidget* dialog = korvel_preferences_dialog_new(nullptr);
        gtk_widget_show(dialog);
        // The application has to know the dialog, because run() starts the main loop on the
        // strength of the application's windows.
        korvel_application_take_window(application, GTK_WINDOW(dialog));
    } else if (names && !korvel_application_process_filenames(application, working_folder, *names, nullptr,
                                                              error.out())) {
        g_printerr("Korvel: %s\n", error.message());
        return false;
    }
    return true;
}

static int run(int argc, char** argv)
{
    korvel_g_value_register_transforms();
    const std::string working_folder = take_string(g_get_current_dir());
    std::optional<std::vector<std::string>> names = remaining_names(argc, argv);
    // Without names, a start in "/tmp" opens {"/tmp"}, and --daemon gives no list at all, so
    // run_command() opens nothing. A bulk rename keeps its empty list instead of being handed the
    // current folder.
    if (names->empty() && !options.bulk_rename)
        names = options.daemon ? std::nullopt : std::optional(std::vector{working_folder});

    korvel_vfs_init();
    find_own_icons();
    korvel_stock_init();
    korvel_application_set_openers(openers);
    Ref<KorvelApplication> application = korvel_application_get();
    gtk_window_set_default_icon_name(PACKAGE_NAME);

    const bool done = run_command(application.get(), working_folder.c_str(), names);
    names.reset();
    // After a failure, or with no window and no daemon, the main loop is skipped: nothing would be
    // there to end it, and the process would hang.
    if (done && (korvel_application_has_windows(application.get()) ||
                 korvel_application_get_daemon(application.get())))
        gtk_main();

    // The order matters: the application goes before the provider factory and the file layer.
    // Without the explicit reset, this reference would last until the function returns, after
    // korvel_vfs_shutdown().
    application.reset();
    korvelx_provider_factory_release_default();
    korvel_vfs_shutdown();
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

int main(int argc, char** argv)
{
    korvel_invocation_name = argc > 0 ? argv[0] : PACKAGE_NAME;
    locate_installation(korvel_invocation_name.c_str());
    internal_command_set_table(internal_commands);
    // Internal commands are recognised from the raw arguments, before the toolkit starts, so they
    // need no display and the option parser never touches their arguments. The command's name
    // becomes its own argv[0]: with the switch, "name" and "a" after the program, argc is 4 and
    // the command gets 2 arguments, "name" and "a".
    if (argc >= 3 && g_str_equal(argv[1], internal_command_switch))
        return internal_command_run(argv[2], argc - 2, argv + 2);

    if (!start_toolkit(argc, argv))
        return EXIT_FAILURE;
    // -N implies -B, so later code tests bulk_rename alone; bulk_rename_native then only decides
    // the standalone flag, which is false for -N and true for -B alone.
    options.bulk_rename |= options.bulk_rename_native;
    korvel_desktop_mode_flag = options.desktop;
    if (options.version) {
        print_version();
        return EXIT_SUCCESS;
    }
    return run(argc, argv);
}
