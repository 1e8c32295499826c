/*
 * Routes a URI to a program and starts it. The scheme decides the way: "file" goes through the
 * MIME database to an application, while other schemes are matched to a program name from the
 * settings or the built-in candidates, which is then resolved to a full path and spawned. A
 * "mailto:" URI for a known mail program is taken apart and rebuilt as that program's own
 * arguments. The integer results of the opening calls keep "no application for this type" (2)
 * apart from plain failure (0).
 */
#include "vfs/programs/protocol.h"

#include "base/error.h"
#include "base/text.h"
#include "util/rc.h"
#include "vfs/mime/applications.h"
#include "vfs/programs/exec.h"
#include "vfs/programs/launch.h"

#include <algorithm>
#include <array>

// --- Preferred programs

namespace {

// The name serves both as the key looked up in the settings and as the match for a scheme's
// category.
struct Category {
    const char* name;
    std::vector<const char*> candidates;
};

// Tried in this order when the user's settings name none; the first one installed wins.
const Category categories[] = {
    {"WebBrowser",
     {"sensible-browser", "firefox", "iceweasel", "mozilla", "seamonkey", "epiphany", "chromium", "konqueror",
      "galeon", "chrome", "opera", "netscape", "safari", "dillo", "midori", "encompass", "links", "lynx",
      "w3m"}},
    {"MailReader",
     {"claws-mail", "sylpheed", "balsa", "thunderbird", "kmail", "seamonkey", "mozilla", "mutt"}},
    {"TerminalEmulator",
     {"x-terminal-emulator", "xterm", "urxvt", "gnome-terminal", "konsole", "lxterminal", "rxvt", "Eterm",
      "aterm"}},
};

} // namespace

// A protocol outside the known schemes is returned unchanged, which lets callers ask for
// "TerminalEmulator" directly. A scheme such as "irc" also comes back as itself and then matches
// no built-in category. The result may be the caller's own pointer, so it lives no longer than the
// argument.
static const char* category_of(const char* protocol)
{
    for (const char* web : {"http", "https", "ftp", "gopher"}) {
        if (g_str_equal(protocol, web))
            return "WebBrowser";
    }
    return g_str_equal(protocol, "mailto") ? "MailReader" : protocol;
}

// A settings file that did not open and a key that is absent both count as no setting, so the
// caller can go on to its next source.
static std::optional<std::string> read_setting(const YolmRc* rc, const char* key)
{
    if (!rc || !yolm_rc_has_entry(rc, key))
        return std::nullopt;
    return optional_string(yolm_rc_read_entry(rc, key, nullptr));
}

std::optional<std::string> korvel_vfs_get_default_protocol_handler(const char* protocol, bool* is_desktop_id)
{
    g_return_val_if_fail(protocol != NULL, std::nullopt);
    if (is_desktop_id)
        *is_desktop_id = false;

    const RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, "yolm4/helpers.rc", true);
    // A null group selects the entries that stand before any group heading.
    if (rc)
        yolm_rc_set_group(rc.get(), nullptr);
    // The exact scheme wins over its category: "https" is looked up first, then "WebBrowser", then
    // the candidates. A program from the settings is returned without a check that it is
    // installed; that shows only when it is started.
    if (std::optional<std::string> program = read_setting(rc.get(), protocol))
        return program;
    const char* category = category_of(protocol);
    if (std::optional<std::string> program = read_setting(rc.get(), category))
        return program;
    for (const Category& known : categories) {
        if (!g_str_equal(known.name, category))
            continue;
        for (const char* candidate : known.candidates) {
            // The bare name is returned, not the path found, because the start compares names to
            // pick terminal programs and mail templates.
            if (_korvel_vfs_exec_find_program(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

// --- Starting a program on a URI

namespace {

// How a mail reader is asked to compose a message: "%s" is the address, "%a" an attachment's URI and
// "%l" its local path. A word that is just an attachment's code is given, with the word before it, once
// for each attachment, and not at all without one; within a longer word the attachments are joined.
struct MailTemplate {
    // Compared with the program name as given, so a full path to the same program gets no template
    // and receives the URI unchanged.
    const char* program;
    const char* words;
    // Joins the attachments for a code that sits inside a longer word.
    std::string (*join)(const std::vector<std::string>& attachments);
};

std::string join_as_parameters(const std::vector<std::string>& attachments)
{
    // The template already holds the first "attach=", so only the later ones need it: two
    // attachments x and y turn "%s?attach=%a" into "me?attach=x&attach=y" for the address "me".
    return join(attachments, "&attach=");
}

// The composer's field takes a list in quotes.
std::string join_as_list(const std::vector<std::string>& attachments)
{
    // A comma also separates the fields of "to=%s,attachment=%a", so two or more attachments are
    // quoted to stay one value: attachment='x,y'. A single one needs no quotes.
    const std::string list = join(attachments, ",");
    return attachments.size() > 1 ? "'" + list + "'" : list;
}

const MailTemplate mail_templates[] = {
    {"claws-mail", "claws-mail --compose %s?attach=%a", join_as_parameters},
    {"sylpheed", "sylpheed --attach %l --compose %s", join_as_list},
    {"balsa", "balsa --attach %l --compose %s", join_as_list},
    {"thunderbird", "thunderbird -compose to=%s,attachment=%a", join_as_list},
    {"kmail", "kmail --attach %a --composer %s", join_as_list},
    {"seamonkey", "seamonkey -compose to=%s,attachment=%a", join_as_list},
    {"mozilla", "mozilla -compose to=%s,attachment=%a", join_as_list},
    {"mutt", "mutt -a %l %s", join_as_list},
};

// Limits the words taken from a template, before attachments are filled in, so the finished
// argument list may be longer. The templates above have at most five words.
constexpr size_t max_template_words = 14;

struct MailAddress {
    std::string address;
    // As given: URIs, or whatever the sender wrote.
    std::vector<std::string> attachments;
};

} // namespace

static bool runs_in_terminal(const char* program)
{
    return std::ranges::any_of(std::array{"mutt", "w3m", "lynx", "links"},
                               [&](const char* name) { return g_str_equal(name, program); });
}

// The full path, also for the names under which some distributions install the known programs.
static std::optional<std::string> find_program(const std::string& name)
{
    if (std::optional<std::string> found = _korvel_vfs_exec_find_program(name.c_str()))
        return found;
    for (const std::string_view ending : {"-browser", "-mailer", "-navigator"}) {
        // "mozilla-browser" is looked up again as "mozilla". The first matching ending settles the
        // result, even when the shorter name is not found either.
        if (name.ends_with(ending))
            return _korvel_vfs_exec_find_program(name.substr(0, name.size() - ending.size()).c_str());
    }
    return std::nullopt;
}

// The URI must begin with "mailto:", since the prefix is cut off unchecked; the caller tests for
// it. "mailto:me?subject=Hi&attach=/tmp/x" gives the address "me" and one attachment, "/tmp/x".
// Other parameters are dropped, and nothing is decoded here.
static MailAddress parse_mailto(std::string_view uri)
{
    uri.remove_prefix(strlen("mailto:"));
    const size_t question = uri.find('?');
    MailAddress mail{std::string(uri.substr(0, question)), {}};
    if (question == uri.npos)
        return mail;
    for (const std::string& parameter : split(uri.substr(question + 1), "&")) {
        if (parameter.starts_with("attach="))
            mail.attachments.push_back(parameter.substr(strlen("attach=")));
    }
    return mail;
}

// The local path of an attachment given by URI, decoded; anything else as it is. None when it does not
// decode.
static std::optional<std::string> local_attachment(const std::string& attachment)
{
    if (!attachment.starts_with("file:///"))
        return attachment;
    return take_optional_string(g_uri_unescape_string(attachment.c_str() + strlen("file://"), nullptr));
}

// Fills in each "%s", "%a" and "%l" of a word in one pass, so that no value is read as a code.
static std::string fill_in(const std::string& word, const std::string& address, const std::string& remote,
                           const std::string& local)
{
    std::string filled;
    for (size_t at = 0; at < word.size(); ++at) {
        // A "%" at the end of the word has no code after it and is copied like any other
        // character, as is one before an unknown letter.
        const char code = word[at] == '%' && at + 1 < word.size() ? word[at + 1] : '\0';
        const std::string* value = code == 's'   ? &address
                                   : code == 'a' ? &remote
                                   : code == 'l' ? &local
                                                 : nullptr;
        if (value) {
            filled += *value;
            // Steps over the code letter; the loop's own step takes care of the "%".
            ++at;
        } else {
            filled += word[at];
        }
    }
    return filled;
}

// The words of a composer's template for the message; none when an attachment does not decode.
static std::optional<std::vector<std::string>> compose_words(const MailTemplate& composer,
                                                             const MailAddress& mail)
{
    // Runs parallel to the attachments: the same index names the same file as a URI or as a local
    // path.
    std::vector<std::string> locals;
    for (const std::string& attachment : mail.attachments) {
        std::optional<std::string> local = local_attachment(attachment);
        if (!local)
            return std::nullopt;
        locals.push_back(std::move(*local));
    }

    std::vector<std::string> words = split(composer.words, " ");
    std::erase(words, "");
    words.resize(std::min(words.size(), max_template_words));
    std::vector<std::string> argv;
    for (const std::string& word : words) {
        const bool remote = word == "%a";
        const bool attachment_word = remote || word == "%l";
        if (attachment_word && mail.attachments.empty()) {
            // An empty file name would be attached, or refused, in place of none.
            if (argv.size() > 1)
                argv.pop_back();
        } else if (attachment_word && mail.attachments.size() > 1) {
            // A copy, because the pushes below may move the vector's storage. The option is
            // already there for the first value and is repeated for later ones: two files give
            // "--attach /a --attach /b".
            const std::string option = argv.empty() ? std::string() : argv.back();
            const std::vector<std::string>& values = remote ? mail.attachments : locals;
            for (size_t index = 0; index < values.size(); ++index) {
                if (index > 0 && !option.empty())
                    argv.push_back(option);
                argv.push_back(values[index]);
            }
        } else {
            // A single attachment comes here as well, since joining one value leaves it as it is.
            argv.push_back(
                fill_in(word, mail.address, composer.join(mail.attachments), composer.join(locals)));
        }
    }
    return argv;
}

bool _korvel_vfs_exec_protocol_program(GdkScreen* screen, const char* program, const char* URI)
{
    g_return_val_if_fail(program != NULL && URI != NULL, false);
    std::vector<std::string> argv;
    // The terminal's words have to be in argv before the program's, which are appended behind
    // them.
    if (runs_in_terminal(program) && !_korvel_vfs_exec_terminal_argv(argv))
        return false;

    const std::optional<std::string> full_path = find_program(program);
    if (!full_path)
        return false;
    const MailTemplate* composer = nullptr;
    for (const MailTemplate& known : mail_templates) {
        if (g_str_equal(known.program, program))
            composer = &known;
    }
    if (g_str_has_prefix(URI, "mailto:") && composer) {
        const MailAddress mail = parse_mailto(URI);
        // An address must not pass for one of the program's options.
        if (mail.address.starts_with('-'))
            return false;
        std::optional<std::vector<std::string>> words = compose_words(*composer, mail);
        if (!words)
            return false;
        // The template's first word is only a name. The spawn flags below ask for no PATH search,
        // so the full path takes its place.
        words->front() = *full_path;
        argv.insert(argv.end(), words->begin(), words->end());
    } else {
        argv.insert(argv.end(), {*full_path, URI});
    }

    // A program in a folder named "bin" gets no working folder of its own; one at "/opt/app/run"
    // is started in "/opt/app", where it may expect its files.
    const std::string folder = path_dirname(*full_path);
    const bool in_bin = path_basename(folder) == "bin";
    return korvel_vfs_exec_on_screen(screen, in_bin ? nullptr : folder.c_str(), argv, nullptr,
                                     G_SPAWN_DEFAULT, false, nullptr, nullptr);
}

// --- Opening

int korvel_vfs_mime_handler_default_exec(const char* URI, KorvelVfsInfo* info, GdkScreen* screen,
                                         GError** error)
{
    g_return_val_if_fail(URI != NULL, 0);
    g_return_val_if_fail(error == NULL || *error == NULL, 0);
    g_return_val_if_fail(NULL == screen || GDK_IS_SCREEN(screen), 0);

    const Ref<KorvelVfsPath> path = korvel_vfs_path_new(URI, error);
    if (!path)
        return 0;
    // Retaining the caller's info gives both cases one owner, so the reference is dropped the same
    // way on each return.
    const Ref<KorvelVfsInfo> read = info ? retain(info) : korvel_vfs_info_new_for_path(path.get(), error);
    if (!read)
        return 0;
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    const Ref<KorvelVfsMimeApplication> application =
        korvel_vfs_mime_database_get_default_application(database.get(), read->mime_info.get());
    // No error is set here; the value alone tells the caller that the file was read but its type
    // has no application.
    if (!application)
        return 2;
    const Ref<KorvelVfsPath> paths[] = {path};
    return korvel_vfs_mime_handler_exec(KORVEL_VFS_MIME_HANDLER(application.get()), screen, paths, error) ? 1
                                                                                                          : 0;
}

// The text before a ":" that comes before any "/"; "file" for a URI without one.
static std::string scheme_of(std::string_view uri)
{
    if (uri.starts_with("file:"))
        return "file";
    const size_t colon = uri.find(':');
    const size_t slash = uri.find('/');
    if (colon == uri.npos || (slash != uri.npos && slash < colon))
        return "file";
    return std::string(uri.substr(0, colon));
}

int korvel_vfs_mime_open_URI_as(const char* URI, GdkScreen* screen, const char* scheme)
{
    g_return_val_if_fail(URI != NULL, 0);
    if (!screen)
        screen = gdk_screen_get_default();
    // A given scheme overrides the one in the URI, which itself is passed on unchanged.
    const std::string protocol = scheme ? scheme : scheme_of(URI);
    if (protocol == "file")
        return korvel_vfs_mime_handler_default_exec(URI, nullptr, screen, nullptr);
    const std::optional<std::string> program =
        korvel_vfs_get_default_protocol_handler(protocol.c_str(), nullptr);
    // The bool becomes 1 or 0, so 2 can come only from the file branch above. Without a program
    // nothing is started.
    return program && _korvel_vfs_exec_protocol_program(screen, program->c_str(), URI);
}

int korvel_vfs_mime_open_URI(const char* URI, GdkScreen* screen)
{
    return korvel_vfs_mime_open_URI_as(URI, screen, nullptr);
}
