#include "vfs/files/utils.h"

#include "base/i18n.h"
#include "base/text.h"
#include "util/folders.h"
#include "widgets/library.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

std::string korvel_vfs_humanize_size(gint64 size)
{
    constexpr double kibi = 1024.0, mebi = kibi * 1024, gibi = mebi * 1024;
    if (size > gibi)
        return strprintf(_("%0.1f GB"), size / gibi);
    if (size > mebi)
        return strprintf(_("%0.1f MB"), size / mebi);
    if (size > kibi)
        return strprintf(_("%0.1f kB"), size / kibi);
    return strprintf(_("%lu B"), static_cast<unsigned long>(static_cast<guint32>(size)));
}

static std::optional<std::string> home_of_user(const std::string& name)
{
    passwd entry;
    passwd* found = nullptr;
    std::string buffer(16384, '\0');
    while (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found ? std::optional<std::string>(found->pw_dir) : std::nullopt;
}

std::optional<std::string> korvel_vfs_expand_filename(const char* filename, GError** error)
{
    g_return_val_if_fail(filename != NULL, std::nullopt);

    if (*filename == '\0') {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid path"));
        return std::nullopt;
    }
    if (*filename != '~')
        return filename;

    const std::string_view text(filename + 1);
    const size_t slash = std::min(text.find('/'), text.size());
    const std::string user(text.substr(0, slash));
    const std::string rest(text.substr(std::min(slash + 1, text.size())));
    std::optional<std::string> home =
        user.empty() ? std::optional<std::string>(yolm_get_homedir()) : home_of_user(user);
    if (!home) {
        g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Unknown user \"%s\""), user.c_str());
        return std::nullopt;
    }
    return rest.empty() ? *home : join_path(*home, rest);
}

void _korvel_vfs_set_error_from_errno(GError** error, int errnum)
{
    g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(errnum), g_strerror(errnum));
}

void _korvel_vfs_set_error_from_current_errno(GError** error)
{
    _korvel_vfs_set_error_from_errno(error, errno);
}

void _korvel_vfs_set_error_with_errno(GError** error, int errnum, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = take_string(g_strdup_vprintf(format, arguments));
    va_end(arguments);
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errnum), "%s: %s", text.c_str(),
                g_strerror(errnum));
}

void _korvel_vfs_set_error_not_supported(GError** error)
{
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOSYS, _("Operation not supported"));
}

bool _korvel_vfs_check_only_local(std::span<const Ref<KorvelVfsPath>> paths, GError** error)
{
    for (const Ref<KorvelVfsPath>& path : paths) {
        if (korvel_vfs_path_get_scheme(path.get()) != KORVEL_VFS_PATH_SCHEME_FILE) {
            _korvel_vfs_set_error_not_supported(error);
            return false;
        }
    }
    return true;
}

std::optional<std::string> _korvel_vfs_unescape_rfc2396_string(const char* text,
                                                               const char* illegal_characters, bool ascii,
                                                               GError** error)
{
    g_return_val_if_fail(text != NULL, std::nullopt);

    std::string result;
    for (const char* c = text; *c; ++c) {
        if (*c != '%') {
            result += *c;
            continue;
        }
        const int high = g_ascii_xdigit_value(c[1]);
        const int low = high < 0 ? -1 : g_ascii_xdigit_value(c[2]);
        const int byte = high * 16 + low;
        if (low < 0 || byte == 0 || (illegal_characters && strchr(illegal_characters, byte)) ||
            (ascii && byte >= 32 && byte <= 127)) {
            g_set_error_literal(error, G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI,
                                _("Invalidly escaped characters"));
            return std::nullopt;
        }
        result += char(byte);
        c += 2;
    }
    return result;
}

GType _korvel_vfs_type_register_static_simple(GType parent, const char* name, guint class_size,
                                              GClassInitFunc class_init, guint instance_size,
                                              GInstanceInitFunc instance_init)
{
    return vek_type_register_static_simple(parent, name, class_size, class_init, instance_size,
                                           instance_init);
}

void _korvel_vfs_value_array_free(GValue* values, guint count)
{
    for (guint index = count; index-- > 0;)
        g_value_unset(&values[index]);
    g_free(values);
}
