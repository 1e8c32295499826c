/*
 * Turns a handler and a list of paths into one or more started processes. The public calls check
 * their arguments, settle the screen and decide how to divide the paths; each share then goes
 * through a single start, which expands the command into words and spawns them. An error comes
 * from whichever of those two steps failed.
 */
#include "vfs/programs/launch.h"

#include "base/text.h"
#include "vfs/programs/exec.h"

static std::optional<std::string> working_folder(std::span<const Ref<KorvelVfsPath>> paths)
{
    // The first path decides for the whole group. Without paths, or for a path without a parent,
    // no folder is named.
    KorvelVfsPath* folder = paths.empty() ? nullptr : korvel_vfs_path_get_parent(paths.front().get());
    if (!folder)
        return std::nullopt;
    return _korvel_vfs_path_translate_dup_string(folder, KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
}

bool _korvel_vfs_mime_handler_exec_once(KorvelVfsMimeHandler* mime_handler, GdkScreen* screen,
                                        std::span<const Ref<KorvelVfsPath>> paths,
                                        const std::vector<std::string>* environment, GError** error)
{
    const KorvelVfsMimeHandlerFlags flags = korvel_vfs_mime_handler_get_flags(mime_handler);
    const char* icon = korvel_vfs_mime_handler_get_icon(mime_handler);
    // The terminal flag is used here, while the command is turned into words; the startup flag
    // matters only at the spawn below.
    const std::optional<std::vector<std::string>> argv =
        korvel_vfs_exec_parse(korvel_vfs_mime_handler_get_command(mime_handler), true, paths, icon,
                              korvel_vfs_mime_handler_get_name(mime_handler), nullptr,
                              flags & KORVEL_VFS_MIME_HANDLER_REQUIRES_TERMINAL, error);
    if (!argv)
        return false;
    const std::optional<std::string> folder = working_folder(paths);
    return korvel_vfs_exec_on_screen(screen, c_str_or_null(folder), *argv, environment, G_SPAWN_SEARCH_PATH,
                                     flags & KORVEL_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY, icon, error);
}

bool korvel_vfs_mime_handler_exec_with_env(KorvelVfsMimeHandler* mime_handler, GdkScreen* screen,
                                           std::span<const Ref<KorvelVfsPath>> paths,
                                           const std::vector<std::string>* environment, GError** error)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_HANDLER(mime_handler), false);
    g_return_val_if_fail(screen == NULL || GDK_IS_SCREEN(screen), false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);
    if (!screen)
        screen = gdk_screen_get_default();

    const bool multi =
        korvel_vfs_mime_handler_get_flags(mime_handler) & KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI;
    // No paths must take this branch too: the loop below would run zero times and report success
    // with nothing started.
    if (multi || paths.empty())
        return _korvel_vfs_mime_handler_exec_once(mime_handler, screen, paths, environment, error);
    // One-element spans give each start its own working folder. If the second of three fails, the
    // first keeps running and the third is not tried, so false does not mean that nothing was
    // started.
    for (size_t index = 0; index < paths.size(); ++index) {
        if (!_korvel_vfs_mime_handler_exec_once(mime_handler, screen, paths.subspan(index, 1), environment,
                                                error))
            return false;
    }
    return true;
}

bool korvel_vfs_mime_handler_exec(KorvelVfsMimeHandler* mime_handler, GdkScreen* screen,
                                  std::span<const Ref<KorvelVfsPath>> paths, GError** error)
{
    return korvel_vfs_mime_handler_exec_with_env(mime_handler, screen, paths, nullptr, error);
}
