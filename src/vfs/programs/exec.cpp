#include "vfs/programs/exec.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/shell_line.h"
#include "base/text.h"
#include "vfs/install/internal_command.h"
#include "vfs/programs/protocol.h"

#include <algorithm>
#include <cstdarg>

// --- Field codes

namespace {

struct Fields {
    std::span<const Ref<KorvelVfsPath>> paths;
    const char* icon;
    const char* name;
    const char* desktop_file;
};

} // namespace

// The values of a code, separated by blanks: bare they are words of their own, and in quotes they share
// the quotes' word.
static void append_values(shell::Line& line, size_t code_at, const std::vector<std::string>& values)
{
    const shell::Place place = line.begin_values(line.code_fills_quotes(code_at));
    for (size_t index = 0; index < values.size(); ++index) {
        if (index > 0)
            line.add(" ");
        line.add_value(place, values[index]);
    }
}

// Adds the local form of the path; false with the error set when it has none.
static bool add_local_path(std::vector<std::string>& values, KorvelVfsPath* path, GError** error)
{
    std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, error);
    if (local)
        values.push_back(std::move(*local));
    return local.has_value();
}

// The values of a code for paths: the first path's for a lower-case letter, every path's for a capital.
static std::optional<std::vector<std::string>> values_of(char code, const Fields& fields, GError** error)
{
    const bool every = g_ascii_isupper(code);
    const auto paths = every ? fields.paths : fields.paths.first(std::min<size_t>(fields.paths.size(), 1));
    std::vector<std::string> values;
    for (const Ref<KorvelVfsPath>& path : paths) {
        KorvelVfsPath* folder = korvel_vfs_path_get_parent(path.get());
        switch (g_ascii_tolower(code)) {
        case 'f':
            if (!add_local_path(values, path.get(), error))
                return std::nullopt;
            break;
        case 'd':
            if (folder && !add_local_path(values, folder, error))
                return std::nullopt;
            break;
        case 'u':
            values.push_back(korvel_vfs_path_dup_uri(path.get()));
            break;
        default:
            values.push_back(korvel_vfs_path_get_name(path.get()));
            break;
        }
    }
    return values;
}

static std::optional<std::vector<std::string>> field(char code, const Fields& fields, GError** error)
{
    const auto given = [](const char* text) {
        return text ? std::vector<std::string>{text} : std::vector<std::string>();
    };
    switch (code) {
    case 'f':
    case 'F':
    case 'u':
    case 'U':
    case 'n':
    case 'N':
    case 'd':
    case 'D':
        return values_of(code, fields, error);
    case 'i':
        return fields.icon ? std::vector<std::string>{"--icon", fields.icon} : std::vector<std::string>();
    case 'c':
        return given(fields.name);
    case 'k':
        return given(fields.desktop_file);
    default:
        return std::vector<std::string>();
    }
}

// "$NAME" or "${NAME}" at `at`: appends the value, unquoted, and returns the index of the last character.
static size_t append_variable(shell::Line& line, size_t at)
{
    const shell::Variable variable = shell::variable_at(line.command(), at);
    if (variable.value)
        line.add(variable.value);
    return variable.last;
}

// A backslash at `at`; returns the index of the last character that it takes.
static size_t append_escape(shell::Line& line, size_t at, bool expand_variables)
{
    const std::string_view command = line.command();
    const bool last = at + 1 == command.size();
    if (expand_variables) {
        // The next character is literal, whatever it means to us or to the shell.
        if (!last)
            line.add_literal(command[at + 1]);
        return at + 1;
    }
    // The shell's own escapes; in single quotes a backslash is an ordinary character and does not come
    // here. Before a field code the backslash means nothing to the shell, and it would take the first
    // character of the value, so it goes.
    if (!last && command[at + 1] == '%')
        return at;
    return line.copy_escape(at);
}

static std::optional<std::string> build_text(const char* command, bool expand_variables, const Fields& fields,
                                             GError** error)
{
    shell::Line line(command);
    const std::string_view text = line.command();
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 1 < text.size()) {
            const char code = text[++at];
            if (code == '%') {
                line.add("%");
                continue;
            }
            std::optional<std::vector<std::string>> values = field(code, fields, error);
            if (!values)
                return std::nullopt;
            append_values(line, at - 1, *values);
        } else if (expand_variables && text[at] == '$') {
            at = append_variable(line, at);
        } else if (text[at] == '\\' && (expand_variables || line.quote() != shell::Quote::single)) {
            at = append_escape(line, at, expand_variables);
        } else {
            line.copy(at);
        }
    }
    return line.take();
}

std::optional<std::vector<std::string>> korvel_vfs_exec_parse(const char* command, bool expand_variables,
                                                              std::span<const Ref<KorvelVfsPath>> paths,
                                                              const char* icon, const char* name,
                                                              const char* desktop_file,
                                                              bool requires_terminal, GError** error)
{
    g_return_val_if_fail(command != NULL, std::nullopt);
    g_return_val_if_fail(error == NULL || *error == NULL, std::nullopt);

    std::optional<std::string> text =
        build_text(command, expand_variables, {paths, icon, name, desktop_file}, error);
    if (!text)
        return std::nullopt;
    if (requires_terminal) {
        if (std::optional<std::string> prefix = _korvel_vfs_exec_terminal_prefix())
            text->insert(0, *prefix);
    }
    gchar** words = nullptr;
    if (!g_shell_parse_argv(text->c_str(), nullptr, &words, error))
        return std::nullopt;
    return take_strv(words);
}

// --- Programs and terminals

std::optional<std::string> _korvel_vfs_exec_find_program(const char* name)
{
    g_return_val_if_fail(name != NULL, std::nullopt);
    return take_optional_string(g_find_program_in_path(name));
}

const char* _korvel_vfs_exec_lookup_template(std::span<const KorvelVfsExecTemplate> table,
                                             const char* program)
{
    g_return_val_if_fail(program != NULL, nullptr);
    const auto found = std::ranges::find_if(
        table, [&](const KorvelVfsExecTemplate& entry) { return g_str_equal(entry.program, program); });
    return found == table.end() ? nullptr : found->words;
}

static constexpr KorvelVfsExecTemplate terminal_templates[] = {
    {"gnome-terminal", "gnome-terminal -x"},
    {"eterm", "Eterm --exec"},
    {"Eterm", "Eterm --exec"},
};

std::optional<std::pair<std::string, std::string>> _korvel_vfs_exec_terminal()
{
    const std::optional<std::string> terminal =
        korvel_vfs_get_default_protocol_handler("TerminalEmulator", nullptr);
    if (!terminal)
        return std::nullopt;
    const char* listed = _korvel_vfs_exec_lookup_template(terminal_templates, terminal->c_str());
    const std::string words = listed ? listed : *terminal + " -e";
    const size_t blank = words.find(' ');
    std::optional<std::string> program = _korvel_vfs_exec_find_program(words.substr(0, blank).c_str());
    if (!program)
        return std::nullopt;
    return std::pair(std::move(*program), blank == words.npos ? "" : words.substr(blank + 1));
}

bool _korvel_vfs_exec_terminal_argv(std::vector<std::string>& argv)
{
    auto terminal = _korvel_vfs_exec_terminal();
    if (!terminal)
        return false;
    argv.push_back(std::move(terminal->first));
    argv.push_back(std::move(terminal->second));
    return true;
}

std::optional<std::string> _korvel_vfs_exec_terminal_prefix()
{
    const auto terminal = _korvel_vfs_exec_terminal();
    if (!terminal)
        return std::nullopt;
    return shell_quote(terminal->first) + " " + terminal->second + " ";
}

// --- Starting

static std::vector<std::string> screen_environment(GdkScreen* screen, const std::vector<std::string>* given)
{
    std::vector<std::string> environment = given ? *given : take_strv(g_get_environ());
    std::erase_if(environment, [](const std::string& entry) {
        return entry.starts_with("DESKTOP_STARTUP_ID") || entry.starts_with("DISPLAY");
    });
    environment.push_back("DISPLAY=" + take_string(gdk_screen_make_display_name(screen)));
    return environment;
}

bool korvel_vfs_exec_on_screen(GdkScreen* screen, const char* working_directory,
                               std::span<const std::string> argv, const std::vector<std::string>* environment,
                               GSpawnFlags flags, bool, const char*, GError** error)
{
    g_return_val_if_fail(GDK_IS_SCREEN(screen), false);
    g_return_val_if_fail(!argv.empty(), false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);
    const std::vector<std::string> variables = screen_environment(screen, environment);
    return internal_command_spawn_on_screen(screen, working_directory, argv, borrow_strv(variables).data(),
                                            flags, nullptr, error);
}

static void set_failure(GError** error, const char* errors)
{
    std::string message(trim(errors ? errors : ""));
    while (message.ends_with('.'))
        message.pop_back();
    if (message.empty())
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, _("Unknown error"));
    else
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, message.c_str());
}

bool korvel_vfs_exec_sync(const char* command_fmt, GError** error, ...)
{
    g_return_val_if_fail(error == NULL || *error == NULL, false);
    g_return_val_if_fail(command_fmt != NULL, false);

    va_list arguments;
    va_start(arguments, error);
    const std::string command = take_string(g_strdup_vprintf(command_fmt, arguments));
    va_end(arguments);

    gchar** argv = nullptr;
    if (!g_shell_parse_argv(command.c_str(), nullptr, &argv, error))
        return false;
    const std::vector<std::string> words = take_strv(argv);
    gchar* errors = nullptr;
    int status = 0;
    if (!g_spawn_sync(nullptr, borrow_strv(words).data(), nullptr,
                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL), nullptr, nullptr,
                      nullptr, &errors, &status, error))
        return false;
    const std::string error_output = take_string(errors);
    if (g_spawn_check_wait_status(status, nullptr))
        return true;
    set_failure(error, error_output.c_str());
    return false;
}
