// Something the user can open files with: a name to show, a command line in desktop-entry syntax with
// field codes, an icon and a few flags. The base of the applications read from desktop files and of their
// actions. Handlers never change after construction, so any thread may read them; starting one is for
// the main thread (vfs/programs/launch.h).
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "vfs/files/enums.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#define KORVEL_VFS_TYPE_MIME_HANDLER (korvel_vfs_mime_handler_get_type())
DECLARE_TYPE(KorvelVfsMimeHandler, korvel_vfs_mime_handler, KORVEL_VFS, MIME_HANDLER)

struct KorvelVfsMimeHandler {
    GObject parent;

    struct State {
        KorvelVfsMimeHandlerFlags flags{};
        // The base name of the command's first word; none when the command does not split.
        std::optional<std::string> program_name;
        std::optional<std::string> command;
        std::optional<std::string> name;
        std::optional<std::string> icon;
    } state;
};

struct KorvelVfsMimeHandlerClass {
    GObjectClass parent;
};

// The texts belong to the handler.
const char* korvel_vfs_mime_handler_get_command(const KorvelVfsMimeHandler* mime_handler);
KorvelVfsMimeHandlerFlags korvel_vfs_mime_handler_get_flags(const KorvelVfsMimeHandler* mime_handler);
const char* korvel_vfs_mime_handler_get_name(const KorvelVfsMimeHandler* mime_handler);
const char* korvel_vfs_mime_handler_get_icon(const KorvelVfsMimeHandler* mime_handler);

// The handler's icon when it is an image path or the theme has it, else the program's name when the theme
// has that; none otherwise. Owned by the handler. Main thread.
const char* korvel_vfs_mime_handler_lookup_icon_name(const KorvelVfsMimeHandler* mime_handler,
                                                     GtkIconTheme* icon_theme);

// The flags that a command line implies: several files for "%F" and "%U", URIs for "%u" and "%U".
KorvelVfsMimeHandlerFlags _korvel_vfs_mime_handler_flags_of_command(const char* command);
