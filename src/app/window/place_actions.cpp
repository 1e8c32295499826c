/*
 * Reads dropped paths from selection data, picks the drag action that makes a bookmark, carries
 * out drops on a folder, mounts or releases a volume, and fills a context menu with the
 * extensions' actions. The paths read from a drop are what the caller later passes on with a
 * target folder. The functions keep no state between calls; what has to outlast a nested main loop
 * is copied or held on the stack.
 */
#include "app/window/place_actions.h"

#include "app/core/operations/drops.h"
#include "app/core/prompts/error_dialog.h"
#include "base/error.h"
#include "base/i18n.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"

#include <string>

std::optional<KorvelVfsPathList> korvel_place_dropped_paths(GtkSelectionData* data)
{
    // The length is signed and is -1 when the selection could not be fetched, so it is tested
    // before the cast to size_t.
    const int length = gtk_selection_data_get_length(data);
    if (gtk_selection_data_get_format(data) != 8 || length <= 0)
        return std::nullopt;
    const std::string text(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)), size_t(length));
    return korvel_vfs_path_list_from_string(text.c_str(), nullptr);
}

GdkDragAction korvel_place_bookmark_action(GdkDragAction suggested, GdkDragAction offered)
{
    // The order of the list decides, not the suggestion: with copy and move offered and move
    // suggested, link fails both tests and copy is returned, as it is tried before move.
    for (const GdkDragAction action : {GDK_ACTION_LINK, GDK_ACTION_COPY, GDK_ACTION_MOVE}) {
        if (suggested == action || (offered & action))
            return action;
    }
    return GdkDragAction(0);
}

bool korvel_place_drop_into(GtkWidget* widget, KorvelFile* folder, const KorvelVfsPathList& paths,
                            GdkDragContext* context, GdkDragAction suggested, guint32 time)
{
    // The caller's list may be cleared by a drag's end while the question is up.
    const KorvelVfsPathList dropped = paths;
    // The folder is held as well, since the caller's reference may go during the question.
    const Ref<KorvelFile> target = retain(folder);
    GdkDragAction action = suggested;
    if (action == GDK_ACTION_ASK)
        action = korvel_dnd_ask(widget, target.get(), dropped, time,
                                korvel_file_accepts_drop(target.get(), dropped, context, nullptr));
    // An action of 0, whether suggested or answered, starts nothing and gives false.
    return action && korvel_dnd_perform(widget, target.get(), dropped, action, {});
}

bool korvel_place_mount(GtkWidget* widget, KorvelVfsVolume* volume)
{
    if (korvel_vfs_volume_is_mounted(volume))
        return true;
    Error error;
    if (korvel_vfs_volume_mount(volume, gtk_widget_get_toplevel(widget), error.out()))
        return true;
    korvel_dialogs_show_error(widget, error.get(), _("Failed to mount \"%s\""),
                              korvel_vfs_volume_get_name(volume));
    return false;
}

void korvel_place_unmount(GtkWidget* widget, KorvelVfsVolume* volume, bool eject)
{
    // Held to the end because the name is still read for the message after the volume call has
    // failed.
    const Ref<KorvelVfsVolume> held = retain(volume);
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    Error error;
    const bool done = eject ? korvel_vfs_volume_eject(volume, toplevel, error.out())
                            : korvel_vfs_volume_unmount(volume, toplevel, error.out());
    if (!done)
        korvel_dialogs_show_error(widget, error.get(),
                                  eject ? _("Failed to eject \"%s\"") : _("Failed to unmount \"%s\""),
                                  korvel_vfs_volume_get_name(volume));
}

int korvel_place_append_folder_actions(GtkMenuShell* menu, GtkWindow* window, KorvelFile* folder)
{
    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    int count = 0;
    for (const Ref<KorvelxMenuProvider>& provider :
         korvelx_provider_factory_list<KorvelxMenuProvider>(factory.get(), KORVELX_TYPE_MENU_PROVIDER)) {
        for (const Ref<GtkAction>& action :
             korvelx_menu_provider_get_folder_actions(provider.get(), window, KORVELX_FILE_INFO(folder))) {
            // The new item has a floating reference, which the menu takes over on appending.
            GtkWidget* item = gtk_action_create_menu_item(action.get());
            gtk_menu_shell_append(menu, item);
            gtk_widget_show(item);
            ++count;
        }
    }
    if (count > 0) {
        GtkWidget* separator = gtk_separator_menu_item_new();
        gtk_menu_shell_append(menu, separator);
        gtk_widget_show(separator);
    }
    return count;
}
