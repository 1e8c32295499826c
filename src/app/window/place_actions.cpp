#include "app/window/place_actions.h"

#include "app/core/operations/drops.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"

GdkDragAction korvel_place_bookmark_action(GdkDragAction suggested, GdkDragAction offered)
{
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
    const Ref<KorvelFile> target = retain(folder);
    GdkDragAction action = suggested;
    if (action == GDK_ACTION_ASK)
        action = korvel_dnd_ask(widget, target.get(), dropped, time,
                                korvel_file_accepts_drop(target.get(), dropped, context, nullptr));
    return action && korvel_dnd_perform(widget, target.get(), dropped, action, {});
}

int korvel_place_append_folder_actions(GtkMenuShell* menu, GtkWindow* window, KorvelFile* folder)
{
    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    int count = 0;
    for (const Ref<KorvelxMenuProvider>& provider :
         korvelx_provider_factory_list<KorvelxMenuProvider>(factory.get(), KORVELX_TYPE_MENU_PROVIDER)) {
        for (const Ref<GtkAction>& action :
             korvelx_menu_provider_get_folder_actions(provider.get(), window, KORVELX_FILE_INFO(folder))) {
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
