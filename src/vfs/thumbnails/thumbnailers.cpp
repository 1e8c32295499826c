/*
 * Gathers a table from MIME type to command template, and turns such a template into a command
 * line for one file. The table is filled in three rounds, and each round replaces what an earlier
 * one entered for the same type, so a description file wins over an internal command, and that
 * over a known program. Variables of the environment are put in while the table is loaded, and
 * only for the one description key that asks for it. The "%" codes stay in the templates until a
 * thumbnail's sizes and paths are known. No state is kept between calls.
 */
#include "vfs/thumbnails/thumbnailers.h"

#include "base/shell_line.h"
#include "base/text.h"
#include "util/rc.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/database.h"
#include "vfs/thumbnails/font_thumbnailer.h"
#include "vfs/thumbnails/pixbuf_thumbnailer.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <vector>

// --- The table

namespace {

// A program that makes thumbnails when it is installed, and the types that it knows.
struct KnownThumbnailer {
    const char* program;
    // The template's field codes, which stay unexpanded in the table until
    // korvel_vfs_thumbnailer_expand fills them in.
    const char* arguments;
    std::vector<const char*> mime_types;
};

// This has to stand before the table below, which copies it while both are initialised, in the
// order of their definition. The internal font command is entered for the same types.
const std::vector<const char*> font_types = {"application/x-font-otf", "application/x-font-pcf",
                                             "application/x-font-ttf", "application/x-font-type1"};

const KnownThumbnailer known_thumbnailers[] = {
    {"evince-thumbnailer", "-s %s %u %o", {"application/pdf", "application/x-dvi"}},
    {"totem-video-thumbnailer",
     "-s %s %u %o",
     {"application/ogg",
      "application/vnd.rn-realmedia",
      "application/x-extension-m4a",
      "application/x-extension-mp4",
      "application/x-matroska",
      "application/x-ogg",
      "application/x-shockwave-flash",
      "application/x-shorten",
      "audio/x-pn-realaudio",
      "image/vnd.rn-realpix",
      "misc/ultravox",
      "video/3gpp",
      "video/dv",
      "video/mp4",
      "video/mpeg",
      "video/msvideo",
      "video/quicktime",
      "video/vnd.rn-realvideo",
      "video/x-anim",
      "video/x-avi",
      "video/x-flc",
      "video/x-fli",
      "video/x-mpeg",
      "video/x-ms-asf",
      "video/x-ms-wmv",
      "video/x-msvideo",
      "video/x-nsv"}},
    {"gsf-office-thumbnailer",
     "-i %i -o %o -s %s",
     {"application/vnd.ms-excel", "application/vnd.ms-powerpoint",
      "application/vnd.oasis.opendocument.presentation",
      "application/vnd.oasis.opendocument.presentation-template",
      "application/vnd.oasis.opendocument.spreadsheet",
      "application/vnd.oasis.opendocument.spreadsheet-template", "application/vnd.oasis.opendocument.text",
      "application/vnd.oasis.opendocument.text-template"}},
    {"gnome-thumbnail-font", "%u %o", font_types},
    {"gnome-theme-thumbnailer",
     "%u %o",
     {"application/x-gnome-theme", "application/x-gnome-theme-installed"}},
};

// Our own font thumbnailer has a description file of its own for other programs; the table has it already.
constexpr const char* own_description_file = "/korvel-vfs-font-thumbnailer-1.desktop";

} // namespace

// Entries are made under the type's own name, so that an alias finds the same program. A name that is no
// type would stand for every file of unknown type, and is passed over.
static void enter(ThumbnailerTable& table, KorvelVfsMimeDatabase* database, const char* mime_type,
                  const std::string& command)
{
    const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_database_get_info(database, mime_type);
    const char* name = korvel_vfs_mime_info_get_name(info.get());
    if (g_str_equal(name, "application/octet-stream") && !g_str_equal(mime_type, name))
        return;
    // An assignment and not an insertion: the last entry for a type is the one that counts, which
    // gives the order of the calls in korvel_vfs_thumbnailers_load its meaning.
    table[name] = command;
}

static void enter_known_programs(ThumbnailerTable& table, KorvelVfsMimeDatabase* database)
{
    for (const KnownThumbnailer& known : known_thumbnailers) {
        // The search gives the full path, which goes into the command, so a later change of PATH
        // has no effect on a table already loaded. A program that is not found adds no types.
        const std::optional<std::string> program =
            take_optional_string(g_find_program_in_path(known.program));
        if (!program)
            continue;
        const std::string command = *program + " " + known.arguments;
        for (const char* mime_type : known.mime_types)
            enter(table, database, mime_type, command);
    }
}

// Runs after the known programs, so that for the font types our own command replaces
// "gnome-thumbnail-font" even where that is installed.
static void enter_internal_commands(ThumbnailerTable& table, KorvelVfsMimeDatabase* database)
{
    const std::string font_command = std::string(korvel_vfs_font_thumbnailer_name) + " -i %i -o %o -s %s";
    for (const char* mime_type : font_types)
        enter(table, database, mime_type, font_command);

    // The order of the codes is that of the command's arguments: width, input, output, height. A
    // box of 128 by 96 gives "128 <input> <output> 96".
    const std::string image_command = std::string(korvel_vfs_pixbuf_thumbnailer_name) + " %s %i %o %h";
    GSList* formats = gdk_pixbuf_get_formats();
    for (GSList* link = formats; link; link = link->next) {
        auto* format = static_cast<GdkPixbufFormat*>(link->data);
        if (gdk_pixbuf_format_is_disabled(format))
            continue;
        for (const std::string& mime_type : take_strv(gdk_pixbuf_format_get_mime_types(format)))
            enter(table, database, mime_type.c_str(), image_command);
    }
    // Only the list is ours to free; the formats in it belong to gdk-pixbuf.
    g_slist_free(formats);
}

// For an absolute path both tests are needed, since a folder usually has its executable bits set
// too. Other names are looked up in PATH.
static bool can_run(const char* program)
{
    if (g_path_is_absolute(program))
        return g_file_test(program, G_FILE_TEST_IS_REGULAR) &&
               g_file_test(program, G_FILE_TEST_IS_EXECUTABLE);
    return take_optional_string(g_find_program_in_path(program)).has_value();
}

// The first key present decides, from the most specific to the general one. Only the second has
// its variables and backslashes resolved here; the other two are handed on as they were read. None
// when all three are missing.
static std::optional<std::string> description_command(const YolmRc* rc)
{
    if (const char* command =
            yolm_rc_read_entry_untranslated(rc, "X-Thumbnailer-Bravolen-Command-Exec", nullptr))
        return command;
    if (const char* command = yolm_rc_read_entry_untranslated(rc, "X-Thumbnailer-Bravolen-Env-Exec", nullptr))
        return korvel_vfs_thumbnailer_expand_environment(command);
    return optional_string(yolm_rc_read_entry_untranslated(rc, "X-Thumbnailer-Exec", nullptr));
}

static void enter_description_file(ThumbnailerTable& table, KorvelVfsMimeDatabase* database,
                                   const std::string& name)
{
    const RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_DATA, name.c_str(), true);
    if (!rc)
        return;
    yolm_rc_set_group(rc.get(), "Desktop Entry");
    // g_strcmp0 takes a missing "Type" as well, which then counts as a different one.
    if (g_strcmp0(yolm_rc_read_entry_untranslated(rc.get(), "Type", nullptr), "X-Thumbnailer") != 0)
        return;
    // A description without "TryExec" is accepted untested; one that names a program that can't be
    // run adds nothing, and so leaves the earlier entries for its types in place.
    const char* try_exec = yolm_rc_read_entry_untranslated(rc.get(), "TryExec", nullptr);
    if (try_exec && !can_run(try_exec))
        return;
    const std::optional<std::string> command = description_command(rc.get());
    if (!command)
        return;
    for (const std::string& mime_type :
         yolm_rc_read_list_entry(rc.get(), "MimeType", ";").value_or(std::vector<std::string>())) {
        // Passes over list entries that can't be type names, an empty one among them.
        if (mime_type.find('/') != std::string::npos)
            enter(table, database, mime_type.c_str(), *command);
    }
}

// The order of the three steps is the order of precedence, lowest first. Among the description
// files, the one that comes later in the match list wins for a type that both name.
ThumbnailerTable korvel_vfs_thumbnailers_load()
{
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    ThumbnailerTable table;
    enter_known_programs(table, database.get());
    enter_internal_commands(table, database.get());
    for (const std::string& name : extra_resource_match(YOLM_RESOURCE_DATA, "thumbnailers/*.desktop", true)) {
        // The constant begins with a slash, so only a file of exactly that name is left out.
        // Entering it would replace the internal font command.
        if (!name.ends_with(own_description_file))
            enter_description_file(table, database.get(), name);
    }
    return table;
}

// --- Command lines

// A path or a URI, as one word wherever its code stands.
static void append_value(shell::Line& line, size_t code_at, const std::string& value)
{
    line.add_value(line.begin_values(line.code_fills_quotes(code_at)), value);
}

// Expects the position of the "%" in the template, with at least one character after it; the
// caller checks that. Numbers are added as plain digits, while paths and the URI go through
// append_value for their quoting.
static void append_field(shell::Line& line, size_t code_at, const ThumbnailerFields& fields)
{
    switch (line.command()[code_at + 1]) {
    case '%':
        line.add("%");
        break;
    case 's':
        line.add(std::to_string(fields.width));
        break;
    case 'h':
        line.add(std::to_string(fields.height));
        break;
    case 'i':
        append_value(line, code_at, fields.input);
        break;
    case 'o':
        append_value(line, code_at, fields.output);
        break;
    case 'u':
        append_value(line, code_at, fields.input_uri);
        break;
    default:
        break;
    }
}

// One pass over the template, with the quote state kept by the line. Codes are expanded inside
// quotes too. With a width of 128, "-s %s %%" becomes "-s 128 %".
std::string korvel_vfs_thumbnailer_expand(std::string_view command, const ThumbnailerFields& fields)
{
    shell::Line line(command);
    for (size_t at = 0; at < command.size(); ++at) {
        const char c = command[at];
        if (c == '%') {
            // A "%" at the very end ends the text.
            if (at + 1 == command.size())
                break;
            append_field(line, at, fields);
            // Steps over the code's letter, which would otherwise be copied as text; for "%%" it
            // keeps the second sign from starting a code.
            ++at;
        } else if (c == '\\' && line.quote() != shell::Quote::single) {
            // A backslash would take the first character of a value that follows, so it goes there.
            if (at + 1 < command.size() && command[at + 1] == '%')
                continue;
            // An escape is copied as a whole, so that an escaped quote is not taken for the start
            // or end of a quotation. Within single quotes a backslash is an ordinary character to
            // the shell and takes the branch below.
            at = line.copy_escape(at);
        } else {
            line.copy(at);
        }
    }
    return line.take();
}

// The result is still a template and goes through korvel_vfs_thumbnailer_expand later. Quotes have
// no meaning here: a variable is replaced within single quotes too.
std::string korvel_vfs_thumbnailer_expand_environment(std::string_view command)
{
    std::string text;
    for (size_t at = 0; at < command.size(); ++at) {
        // The character after a backslash is taken as it is, so "\$HOME" gives "$HOME" with
        // nothing looked up. A backslash at the very end is dropped.
        if (command[at] == '\\') {
            if (at + 1 < command.size())
                text += command[++at];
            continue;
        }
        if (command[at] != '$') {
            text += command[at];
            continue;
        }
        // An unset variable has a null value and adds nothing. A value is appended without being
        // scanned again, so a "$" in it stays.
        const shell::Variable variable = shell::variable_at(command, at);
        if (variable.value)
            text += variable.value;
        at = variable.last;
    }
    return text;
}
