/*
 * A handler type that adds no data to its parent; its constructor checks the text and hands
 * everything on as properties.
 */
#include "vfs/programs/action.h"

struct KorvelVfsMimeAction {
    KorvelVfsMimeHandler parent;
};

struct KorvelVfsMimeActionClass {
    KorvelVfsMimeHandlerClass parent;
};

DEFINE_TYPE(KorvelVfsMimeAction, korvel_vfs_mime_action, KORVEL_VFS_TYPE_MIME_HANDLER)

static void korvel_vfs_mime_action_class_init(KorvelVfsMimeActionClass*) {}

static void korvel_vfs_mime_action_init(KorvelVfsMimeAction*) {}

// Null when the command or the name is missing, or when the name is not valid UTF-8. The icon and
// the flags are passed on unchecked.
Ref<KorvelVfsMimeAction> _korvel_vfs_mime_action_new(const char* command, const char* name, const char* icon,
                                                     KorvelVfsMimeHandlerFlags flags)
{
    g_return_val_if_fail(name != NULL && g_utf8_validate(name, -1, NULL), nullptr);
    g_return_val_if_fail(command != NULL, nullptr);
    return adopt(KORVEL_VFS_MIME_ACTION(g_object_new(KORVEL_VFS_TYPE_MIME_ACTION, "command", command, "flags",
                                                     flags, "icon", icon, "name", name, nullptr)));
}
