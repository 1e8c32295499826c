/*
 * Builds an application handler from a desktop file or from a description in memory, and answers
 * questions about its id, types and actions. For a file, the program is tested first, the name and
 * command are checked, a file code is added to a command without one, the flags are worked out
 * from the result, and the extra actions are read last from their own groups. Both ways meet in
 * make_application, which creates the object and fills its state. Nothing here changes that state
 * once the constructor has returned.
 */
#include "vfs/programs/application.h"

#include "base/text.h"
#include "util/rc.h"
#include "vfs/install/internal_command.h"
#include "vfs/install/prefix.h"

#include <algorithm>
#include <cstring>

struct KorvelVfsMimeApplication {
    KorvelVfsMimeHandler parent;

    // What an application holds beyond its parent's properties. It is filled directly after the
    // object is made, before any caller sees it.
    struct State {
        std::vector<Ref<KorvelVfsMimeAction>> actions;
        std::string desktop_id;
        std::vector<std::string> mime_types;
    } state;
};

struct KorvelVfsMimeApplicationClass {
    KorvelVfsMimeHandlerClass parent;
};

DEFINE_TYPE(KorvelVfsMimeApplication, korvel_vfs_mime_application, KORVEL_VFS_TYPE_MIME_HANDLER)

static void korvel_vfs_mime_application_class_init(KorvelVfsMimeApplicationClass*) {}

static void korvel_vfs_mime_application_init(KorvelVfsMimeApplication*) {}

using Application = Ref<KorvelVfsMimeApplication>;

static constexpr const char* desktop_group = "Desktop Entry";

// --- The existence test

static bool is_name_character(char c)
{
    return g_ascii_isalnum(c) || c == '_';
}

// "$NAME" and "${NAME}" by the environment's values; a backslash makes the next character literal.
static std::string expand_variables(std::string_view word)
{
    std::string expanded;
    for (size_t at = 0; at < word.size(); ++at) {
        if (word[at] == '\\') {
            if (++at < word.size())
                expanded += word[at];
        } else if (word[at] == '$') {
            const bool braced = at + 1 < word.size() && word[at + 1] == '{';
            // In "${HOME}/bin" the name starts at 2 and ends at 6; in "$HOME/bin" it starts at 1
            // and ends at 5.
            const size_t start = at + 1 + braced;
            size_t end = start;
            while (end < word.size() && is_name_character(word[end]))
                ++end;
            // An unset variable, or a dollar sign with no name after it, expands to nothing.
            if (const char* value =
                    end > start ? g_getenv(std::string(word.substr(start, end - start)).c_str()) : nullptr)
                expanded += value;
            // Stops on the last character used, since the loop steps on by one: at 6, the closing
            // brace, for "${HOME}/bin", and at 4 for "$HOME/bin". A lone "$" leaves the position
            // where it was.
            at = end - 1 + (braced && end < word.size() && word[end] == '}');
        } else {
            expanded += word[at];
        }
    }
    return expanded;
}

// Looks only at the first word of the command line; the arguments do not matter. `program`, which
// may be null, receives that word after expansion.
bool _korvel_vfs_mime_application_program_exists(const char* command_line, std::string* program)
{
    gchar** words = nullptr;
    // A line that the shell rules cannot split gets the benefit of the doubt, and `program` is
    // then left as it was.
    if (!g_shell_parse_argv(command_line, nullptr, &words, nullptr))
        return true;
    // GLib's splitting removes quotes but expands no variables, so that is done here. A successful
    // split has at least one word, so front() is valid.
    const std::string name = expand_variables(take_strv(words).front());
    if (program)
        *program = name;
    // A name with a folder is found by the file test, a bare one such as "vi" usually by the
    // search of PATH below.
    if (internal_command_exists(name.c_str()) || g_file_test(name.c_str(), G_FILE_TEST_EXISTS))
        return true;
    return !take_string(g_find_program_in_path(name.c_str())).empty();
}

// --- Reading a desktop file

static std::optional<std::string> read_untranslated(const YolmRc* rc, const char* key)
{
    return optional_string(yolm_rc_read_entry_untranslated(rc, key, nullptr));
}

static std::optional<std::string> read_command(const YolmRc* rc)
{
    // The order is the precedence: the first key that is present wins, and "Exec" is read only
    // when neither of the others is.
    for (const char* key : {"X-Bravolen-Command-Exec", "X-Bravolen-Env-Exec", "Exec"}) {
        if (std::optional<std::string> command = read_untranslated(rc, key))
            return command;
    }
    return std::nullopt;
}

// Whether the command already says where its files go. Both callers append " %f" when it does not,
// so "vi" becomes "vi %f" while "vi %U" stays.
static bool has_file_code(const std::string& command)
{
    return std::ranges::any_of(std::initializer_list<const char*>{"%f", "%F", "%u", "%U"},
                               [&](const char* code) { return command.find(code) != command.npos; });
}

// Types that no file has, or that only printers take, are claimed for nothing.
static std::vector<std::string> clean_mime_types(std::vector<std::string> types)
{
    // Of "text/plain", an empty entry and "print/x", only "text/plain" is left; the order of those
    // that stay is kept.
    std::erase_if(types, [](const std::string& type) {
        return type.empty() || type == "x-directory/gnome-default-handler" || type.starts_with("print/");
    });
    return types;
}

// Joins what the command's field codes tell with the switches of the file. The command must
// already have its file code, because the flags are worked out from it.
static KorvelVfsMimeHandlerFlags read_flags(const YolmRc* rc, const std::string& command)
{
    guint flags = _korvel_vfs_mime_handler_flags_of_command(command.c_str());
    if (yolm_rc_read_bool_entry(rc, "Terminal", false))
        flags |= KORVEL_VFS_MIME_HANDLER_REQUIRES_TERMINAL;
    // Either key is enough to hide the application; the two are not told apart afterwards.
    if (yolm_rc_read_bool_entry(rc, "Hidden", false) || yolm_rc_read_bool_entry(rc, "NoDisplay", false))
        flags |= KORVEL_VFS_MIME_HANDLER_HIDDEN;
    if (yolm_rc_read_bool_entry(rc, "StartupNotify", false) ||
        yolm_rc_read_bool_entry(rc, "X-KDE-StartupNotify", false))
        flags |= KORVEL_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY;
    return KorvelVfsMimeHandlerFlags(flags);
}

// The common end of both ways to build an application. The callers have checked that the name is
// valid UTF-8 and that the id is not null, which the string assignment below relies on.
static Application make_application(const std::string& command, const char* name,
                                    const std::optional<std::string>& icon, guint flags,
                                    const char* desktop_id, std::vector<std::string> mime_types)
{
    Application application = adopt(KORVEL_VFS_MIME_APPLICATION(
        g_object_new(KORVEL_VFS_TYPE_MIME_APPLICATION, "command", command.c_str(), "flags", flags, "icon",
                     c_str_or_null(icon), "name", name, nullptr)));
    application->state.desktop_id = desktop_id;
    application->state.mime_types = clean_mime_types(std::move(mime_types));
    return application;
}

// An action runs without startup notification, and takes files as its own command says.
static std::vector<Ref<KorvelVfsMimeAction>> read_actions(YolmRc* rc, const char* application_icon,
                                                          KorvelVfsMimeHandlerFlags application_flags)
{
    // Terminal and hidden pass from the application to its actions. Support for several files or
    // for URIs is dropped here and worked out again from each action's own command: an application
    // with "%U" may have an action that takes no files.
    const guint inherited =
        application_flags & ~(KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI | KORVEL_VFS_MIME_HANDLER_SUPPORTS_URIS |
                              KORVEL_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY);
    std::vector<Ref<KorvelVfsMimeAction>> actions;
    for (const std::string& id :
         yolm_rc_read_list_entry(rc, "Actions", ";").value_or(std::vector<std::string>())) {
        const std::string group = "Desktop Action " + id;
        // An id listed under "Actions" without a group of its own is skipped, and the others are
        // still read.
        if (id.empty() || !yolm_rc_has_group(rc, group.c_str()))
            continue;
        yolm_rc_set_group(rc, group.c_str());
        const char* name = yolm_rc_read_entry(rc, "Name", nullptr);
        const std::optional<std::string> command = read_untranslated(rc, "Exec");
        const std::optional<std::string> icon = read_untranslated(rc, "Icon");
        // An incomplete action is dropped without failing the application. One without an icon
        // borrows the application's.
        if (command && name && g_utf8_validate(name, -1, nullptr)) {
            const guint flags = inherited | _korvel_vfs_mime_handler_flags_of_command(command->c_str());
            actions.push_back(_korvel_vfs_mime_action_new(command->c_str(), name,
                                                          icon ? icon->c_str() : application_icon,
                                                          KorvelVfsMimeHandlerFlags(flags)));
        }
    }
    // The reads depend on the current group, so the main one is restored for whatever the caller
    // reads next.
    yolm_rc_set_group(rc, desktop_group);
    return actions;
}

// Null when the file does not open, its program is not found, or it lacks a command or a valid
// name. The id is only stored, not compared with the path.
static Application read_desktop_file(const char* path, const char* desktop_id)
{
    const RcHandle rc = yolm_rc_simple_open(path, true);
    if (!rc)
        return nullptr;
    yolm_rc_set_group(rc.get(), desktop_group);

    const char* name = yolm_rc_read_entry(rc.get(), "Name", nullptr);
    std::optional<std::string> command = read_command(rc.get());
    const std::optional<std::string> icon = read_untranslated(rc.get(), "Icon");

    const std::optional<std::string> try_exec = read_untranslated(rc.get(), "TryExec");
    // "TryExec" is tested in place of the command when both are there. With neither, the test is
    // skipped and the missing command is caught below.
    if (const std::optional<std::string>& tested = try_exec ? try_exec : command) {
        std::string program;
        if (!_korvel_vfs_mime_application_program_exists(tested->c_str(), &program)) {
            g_warning(
                "Desktop file \"%s\" points to inexistent executable name \"%s\". Desktop file ignored.",
                path, program.c_str());
            return nullptr;
        }
    }
    if (!command || !name || !g_utf8_validate(name, -1, nullptr))
        return nullptr;
    // This must come before the flags are read, or they would describe a command that takes no
    // file.
    if (!has_file_code(*command))
        *command += " %f";

    const KorvelVfsMimeHandlerFlags flags = read_flags(rc.get(), *command);
    Application application = make_application(
        *command, name, icon, flags, desktop_id,
        yolm_rc_read_list_entry(rc.get(), "MimeType", ";").value_or(std::vector<std::string>()));
    // Reads from other groups, so it comes after all the reads from the main one. It gets the
    // finished flags, from which the actions inherit.
    application->state.actions = read_actions(rc.get(), c_str_or_null(icon), flags);
    return application;
}

// The counterpart of read_desktop_file for data in memory. It does not test whether the program
// exists, and the application gets no actions and only the flags that its command implies.
static Application from_description(const KorvelVfsMimeDesktopFile& mdf, const char* desktop_id)
{
    if (!mdf.command || !mdf.name || !g_utf8_validate(mdf.name, -1, nullptr))
        return nullptr;
    std::string command = mdf.command;
    if (!has_file_code(command))
        command += " %f";
    return make_application(command, mdf.name, optional_string(mdf.icon),
                            _korvel_vfs_mime_handler_flags_of_command(command.c_str()), desktop_id,
                            mdf.mime_types ? split(mdf.mime_types, ";") : std::vector<std::string>());
}

Ref<KorvelVfsMimeApplication>
korvel_vfs_mime_application_new_from_file_virtual(const char* path, const char* desktop_id,
                                                  const KorvelVfsMimeDesktopFile* mdf)
{
    g_return_val_if_fail((!path) || g_path_is_absolute(path), nullptr);
    g_return_val_if_fail(desktop_id != NULL && *desktop_id != '\0', nullptr);
    g_return_val_if_fail(path || mdf, nullptr);
    // A description takes precedence: the path is then not opened, and may be null.
    return mdf ? from_description(*mdf, desktop_id) : read_desktop_file(path, desktop_id);
}

Ref<KorvelVfsMimeApplication> korvel_vfs_mime_application_new_from_file(const char* path,
                                                                        const char* desktop_id)
{
    return korvel_vfs_mime_application_new_from_file_virtual(path, desktop_id, nullptr);
}

// Tries the id as a file name, then turns its dashes into folder separators one by one from the
// left, keeping those already turned. "kde-foo-bar.desktop" is sought as itself, then as
// "kde/foo-bar.desktop", then as "kde/foo/bar.desktop"; the first that exists wins.
std::optional<std::string> _korvel_vfs_mime_application_find_desktop_file(const char* desktop_id)
{
    // An id names a file in an applications folder; one that holds a separator would leave it.
    if (strchr(desktop_id, '/') || g_str_equal(desktop_id, "..") || g_str_equal(desktop_id, "."))
        return std::nullopt;
    std::string relative = desktop_id;
    for (size_t dash = 0;; ++dash) {
        if (std::optional<std::string> found =
                extra_resource_lookup(YOLM_RESOURCE_DATA, ("applications/" + relative).c_str()))
            return found;
        dash = relative.find('-', dash);
        // A dash at the very end is not turned, as no file name would follow it.
        if (dash == relative.npos || dash + 1 == relative.size())
            return std::nullopt;
        relative[dash] = '/';
    }
}

Ref<KorvelVfsMimeApplication> korvel_vfs_mime_application_new_from_desktop_id(const char* desktop_id)
{
    g_return_val_if_fail(desktop_id != NULL, nullptr);
    const std::optional<std::string> path = _korvel_vfs_mime_application_find_desktop_file(desktop_id);
    // An empty id ends here quietly; the constructor would log a critical message for it.
    if (!path || !*desktop_id)
        return nullptr;
    return korvel_vfs_mime_application_new_from_file(path->c_str(), desktop_id);
}

std::vector<Ref<KorvelVfsMimeAction>>
korvel_vfs_mime_application_get_actions(const KorvelVfsMimeApplication* mime_application)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(mime_application),
                         std::vector<Ref<KorvelVfsMimeAction>>());
    // A copy of the list with references of its own, so the actions may outlive the application.
    return mime_application->state.actions;
}

// The text belongs to the application and is valid as long as it lives.
const char* korvel_vfs_mime_application_get_desktop_id(const KorvelVfsMimeApplication* mime_application)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(mime_application), nullptr);
    return mime_application->state.desktop_id.c_str();
}

// A view of the application's own list, without a copy; the caller must keep the application alive
// while using it.
std::span<const std::string>
korvel_vfs_mime_application_get_mime_types(const KorvelVfsMimeApplication* mime_application)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(mime_application), std::span<const std::string>());
    return mime_application->state.mime_types;
}

bool korvel_vfs_mime_application_is_usercreated(const KorvelVfsMimeApplication* mime_application)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(mime_application), false);
    // The mark may stand anywhere in the id, as in "vi-usercreated-1.desktop".
    return mime_application->state.desktop_id.find("-usercreated") != std::string::npos;
}

// Hashes the desktop id alone, the same field that the equality below compares, so equal
// applications have equal hashes as a hash table requires. A change to one needs the same change
// to the other.
guint korvel_vfs_mime_application_hash(const KorvelVfsMimeApplication* mime_application)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(mime_application), 0);
    return g_str_hash(mime_application->state.desktop_id.c_str());
}

// Two objects with the same id are equal even when their commands, names or types differ.
bool korvel_vfs_mime_application_equal(const KorvelVfsMimeApplication* a, const KorvelVfsMimeApplication* b)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(a), false);
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_APPLICATION(b), false);
    return a->state.desktop_id == b->state.desktop_id;
}
