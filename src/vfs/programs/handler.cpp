/*
 * Keeps a handler's texts and flags as they arrive at construction and hands them out again as
 * borrowed pointers. Two setters derive something on the way in: the program name from the command
 * line, and a theme name from an icon's file name. The icon lookup later draws on both. Reading
 * flags from a command line needs no handler, only the text.
 */
#include "vfs/programs/handler.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"

#include <cstring>

DEFINE_TYPE(KorvelVfsMimeHandler, korvel_vfs_mime_handler, G_TYPE_OBJECT)

static std::optional<std::string> program_name_of(const std::optional<std::string>& command)
{
    if (!command)
        return std::nullopt;
    gchar** words = nullptr;
    // Parsing fails on unbalanced quotes and on a text without words, so after a success front()
    // has a word to read. "/usr/bin/gimp --new %U" gives "gimp".
    if (!g_shell_parse_argv(command->c_str(), nullptr, &words, nullptr))
        return std::nullopt;
    const std::vector<std::string> argv = take_strv(words);
    return path_basename(argv.front());
}

static std::optional<std::string> get_command(KorvelVfsMimeHandler* handler)
{
    return handler->state.command;
}

static void set_command(KorvelVfsMimeHandler* handler, std::optional<std::string> command)
{
    // The name is taken before the move below empties the command, so these two lines must keep
    // their order.
    handler->state.program_name = program_name_of(command);
    handler->state.command = std::move(command);
}

static std::optional<std::string> get_icon(KorvelVfsMimeHandler* handler)
{
    return handler->state.icon;
}

// A themed icon is named without its suffix; an image file keeps its name.
static void set_icon(KorvelVfsMimeHandler* handler, std::optional<std::string> icon)
{
    // "gimp.png" becomes "gimp", while "/opt/x/icon.png" stays whole. The size test keeps a bare
    // ".png" from turning into an empty name.
    if (icon && !g_path_is_absolute(icon->c_str()) && icon->size() > 4 && icon->ends_with(".png"))
        icon->resize(icon->size() - 4);
    handler->state.icon = std::move(icon);
}

static void korvel_vfs_mime_handler_class_init(KorvelVfsMimeHandlerClass* klass)
{
    using Self = KorvelVfsMimeHandler;
    // GObject sets construct-only properties for each new object, with the default for those the
    // caller leaves out, so the setters must accept null.
    install_properties<Self>(
        klass, {
                   property<get_command, set_command>(
                       g_param_spec_string("command", _("Command"), _("The command to run the mime handler"),
                                           nullptr, param_construct_only)),
                   field<Self, &Self::State::flags>(
                       g_param_spec_flags("flags", _("Flags"), _("The flags for the mime handler"),
                                          KORVEL_VFS_TYPE_MIME_HANDLER_FLAGS, 0, param_construct_only)),
                   property<get_icon, set_icon>(g_param_spec_string(
                       "icon", _("Icon"), _("The icon of the mime handler"), nullptr, param_construct_only)),
                   field<Self, &Self::State::name>(g_param_spec_string(
                       "name", _("Name"), _("The name of the mime handler"), nullptr, param_construct_only)),
               });
}

static void korvel_vfs_mime_handler_init(KorvelVfsMimeHandler*) {}

const char* korvel_vfs_mime_handler_get_command(const KorvelVfsMimeHandler* mime_handler)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
    return c_str_or_null(mime_handler->state.command);
}

KorvelVfsMimeHandlerFlags korvel_vfs_mime_handler_get_flags(const KorvelVfsMimeHandler* mime_handler)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_HANDLER(mime_handler), KorvelVfsMimeHandlerFlags());
    return mime_handler->state.flags;
}

const char* korvel_vfs_mime_handler_get_name(const KorvelVfsMimeHandler* mime_handler)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
    return c_str_or_null(mime_handler->state.name);
}

const char* korvel_vfs_mime_handler_get_icon(const KorvelVfsMimeHandler* mime_handler)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
    return c_str_or_null(mime_handler->state.icon);
}

const char* korvel_vfs_mime_handler_lookup_icon_name(const KorvelVfsMimeHandler* mime_handler,
                                                     GtkIconTheme* icon_theme)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
    g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
    const auto& state = mime_handler->state;
    // An absolute path is returned without a look at the disk; only a themed name is checked, and
    // when the theme lacks it the program name gets its turn.
    if (state.icon &&
        (g_path_is_absolute(state.icon->c_str()) || gtk_icon_theme_has_icon(icon_theme, state.icon->c_str())))
        return state.icon->c_str();
    if (state.program_name && gtk_icon_theme_has_icon(icon_theme, state.program_name->c_str()))
        return state.program_name->c_str();
    return nullptr;
}

// The command must not be null, as strstr reads it. "%U" sets both flags, "%F" only the first,
// "%u" only the second, and "%f" neither.
KorvelVfsMimeHandlerFlags _korvel_vfs_mime_handler_flags_of_command(const char* command)
{
    guint flags = 0;
    if (strstr(command, "%F") || strstr(command, "%U"))
        flags |= KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI;
    if (strstr(command, "%u") || strstr(command, "%U"))
        flags |= KORVEL_VFS_MIME_HANDLER_SUPPORTS_URIS;
    return KorvelVfsMimeHandlerFlags(flags);
}
