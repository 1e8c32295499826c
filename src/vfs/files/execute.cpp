/*
 * Turns a file and a list of paths into a running program. A launcher is read as a desktop entry
 * and gives either an argument vector or a link that is opened on the spot; any other file becomes
 * the command itself, with the paths behind it. Both kinds of program end in the same Start
 * record, which is spawned in a folder chosen last. An empty Start means that there is nothing
 * left to spawn, and a separate flag then tells an opened link from a failure. Nested links are
 * counted per thread, across calls.
 */
#include "vfs/files/execute.h"

#include "base/i18n.h"
#include "base/text.h"
#include "util/rc.h"
#include "vfs/files/init.h"
#include "vfs/programs/exec.h"
#include "vfs/programs/protocol.h"

#include <cstring>

namespace {

constexpr const char* desktop_group = "Desktop Entry";

// Links that lead to links end here, be it in a cycle or in a long chain.
constexpr int max_link_depth = 8;
// A link to another launcher comes back here through korvel_vfs_mime_open_URI, which takes no
// depth, so the count has to live outside the calls.
thread_local int link_depth = 0;

class LinkFollowed {
public:
    LinkFollowed() { ++link_depth; }
    // A copy would lower the count a second time without having raised it.
    LinkFollowed(const LinkFollowed&) = delete;
    ~LinkFollowed() { --link_depth; }
};

// What it takes to start a program.
struct Start {
    std::vector<std::string> argv;
    std::optional<std::string> icon;
    bool startup_notify = false;
};

} // namespace

static void set_invalid(GError** error, const char* message)
{
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, message);
}

// A ".directory" file has the format of a launcher but describes its folder, so it does not count
// as one. info.cpp applies the same test, and the two must agree.
static bool is_launcher(const KorvelVfsInfo* info)
{
    return info->mime_info == _korvel_vfs_known_mime_infos().application_x_desktop &&
           strcmp(korvel_vfs_path_get_name(info->path.get()), ".directory") != 0;
}

// Takes the command from the first of three keys that is present. Only the two X-Bravolen keys ask
// for variables to be expanded; a plain Exec is parsed without that.
static std::optional<Start> application_start(const YolmRc* rc, const std::string& local,
                                              std::span<const Ref<KorvelVfsPath>> paths, GError** error)
{
    const char* command = yolm_rc_read_entry_untranslated(rc, "X-Bravolen-Command-Exec", nullptr);
    if (!command)
        command = yolm_rc_read_entry_untranslated(rc, "X-Bravolen-Env-Exec", nullptr);
    // Must be settled before the fallback to Exec, after which the command no longer tells which
    // key it came from.
    const bool expand_variables = command != nullptr;
    if (!command)
        command = yolm_rc_read_entry_untranslated(rc, "Exec", nullptr);
    if (!command) {
        set_invalid(error, _("No Exec field specified"));
        return std::nullopt;
    }
    Start start;
    start.icon = optional_string(yolm_rc_read_entry_untranslated(rc, "Icon", nullptr));
    // The presence of StartupNotify decides, not its value: StartupNotify=false wins over
    // X-KDE-StartupNotify=true.
    start.startup_notify = yolm_rc_has_entry(rc, "StartupNotify")
                               ? yolm_rc_read_bool_entry(rc, "StartupNotify", false)
                               : yolm_rc_read_bool_entry(rc, "X-KDE-StartupNotify", false);
    // The icon, the translated name and the launcher's own path are what the desktop entry codes
    // %i, %c and %k stand for.
    std::optional<std::vector<std::string>> argv = korvel_vfs_exec_parse(
        command, expand_variables, paths, c_str_or_null(start.icon), yolm_rc_read_entry(rc, "Name", nullptr),
        local.c_str(), yolm_rc_read_bool_entry(rc, "Terminal", false), error);
    if (!argv)
        return std::nullopt;
    start.argv = std::move(*argv);
    return start;
}

// A link is opened as its URI would be, and only a program that was started counts as success.
static bool open_link(const YolmRc* rc, GdkScreen* screen, GError** error)
{
    const char* url = yolm_rc_read_entry_untranslated(rc, "URL", nullptr);
    if (!url) {
        set_invalid(error, _("No URL field specified"));
        return false;
    }
    // The first link finds a depth of 0 and the eighth a depth of 7; a ninth finds 8 and is
    // refused.
    if (link_depth >= max_link_depth) {
        set_invalid(error, _("Invalid desktop file"));
        return false;
    }
    // Has to live until the function returns, so that the count is raised while the URL is being
    // opened.
    const LinkFollowed followed;
    // The call reports by number only, so the error is composed here, whatever went wrong further
    // down a chain of links.
    switch (korvel_vfs_mime_open_URI(url, screen)) {
    case 1:
        return true;
    case 2:
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, _("No application is set to open \"%s\""), url);
        return false;
    default:
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, _("Failed to open \"%s\""), url);
        return false;
    }
}

// Either the start of the launcher's program, or none with `opened` telling whether its link was opened.
static std::optional<Start> read_launcher(const std::string& local, GdkScreen* screen,
                                          std::span<const Ref<KorvelVfsPath>> paths, bool& opened,
                                          GError** error)
{
    const RcHandle rc = yolm_rc_simple_open(local.c_str(), true);
    if (!rc) {
        set_invalid(error, _("Failed to parse file"));
        return std::nullopt;
    }
    yolm_rc_set_group(rc.get(), desktop_group);
    // An entry without a Type is treated as an application; info.cpp uses the same default for its
    // flags.
    const std::string_view type = yolm_rc_read_entry_untranslated(rc.get(), "Type", "Application");
    if (type == "Application")
        return application_start(rc.get(), local, paths, error);
    if (type == "Link")
        opened = open_link(rc.get(), screen, error);
    else
        set_invalid(error, _("Invalid desktop file"));
    return std::nullopt;
}

// The file's own name is no template: a "%" in it stays a "%".
static std::optional<Start> program_start(const std::string& local, std::span<const Ref<KorvelVfsPath>> paths,
                                          GError** error)
{
    // Quoted first and doubled afterwards, so that the quoting sees the real name: "100%.sh"
    // reaches the parser with "100%%.sh" in it, which it reads back as a single "%".
    std::string command;
    for (const char c : shell_quote(local))
        command += c == '%' ? std::string("%%") : std::string(1, c);
    std::optional<std::vector<std::string>> argv = korvel_vfs_exec_parse(
        (command + " %F").c_str(), false, paths, nullptr, nullptr, nullptr, false, error);
    if (!argv)
        return std::nullopt;
    return Start{std::move(*argv)};
}

// A first path without a parent falls through to the file's own folder. A parent without a local
// form gives no folder at all, and no error, since the start can go on without one.
static std::optional<std::string> working_folder(const char* working_directory, const std::string& local,
                                                 std::span<const Ref<KorvelVfsPath>> paths)
{
    if (working_directory)
        return working_directory;
    KorvelVfsPath* folder = paths.empty() ? nullptr : korvel_vfs_path_get_parent(paths.front().get());
    if (folder)
        return _korvel_vfs_path_translate_dup_string(folder, KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    return path_dirname(local);
}

bool korvel_vfs_info_execute(const KorvelVfsInfo* info, GdkScreen* screen,
                             std::span<const Ref<KorvelVfsPath>> paths, const char* working_directory,
                             GError** error)
{
    g_return_val_if_fail(info != NULL, false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);
    g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), false);
    g_return_val_if_fail(working_directory == NULL || g_path_is_absolute(working_directory), false);

    if (!screen)
        screen = gdk_screen_get_default();
    const std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, error);
    if (!local)
        return false;

    bool opened = false;
    const std::optional<Start> start = is_launcher(info) ? read_launcher(*local, screen, paths, opened, error)
                                                         : program_start(*local, paths, error);
    // For a link `opened` holds the outcome; in the other cases it is still false and the error
    // has been set by whoever failed.
    if (!start)
        return opened;
    const std::optional<std::string> folder = working_folder(working_directory, *local, paths);
    // The search flag lets an Exec line name a bare program, such as "ls", to be found in PATH.
    return korvel_vfs_exec_on_screen(screen, c_str_or_null(folder), start->argv, nullptr, G_SPAWN_SEARCH_PATH,
                                     start->startup_notify, c_str_or_null(start->icon), error);
}
