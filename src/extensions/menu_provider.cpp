#include "extensions/menu_provider.h"

#include "extensions/object_list.h"

DEFINE_INTERFACE(KorvelxMenuProvider, korvelx_menu_provider, G_TYPE_OBJECT)
DEFINE_INTERFACE(KorvelxPreferencesProvider, korvelx_preferences_provider, G_TYPE_OBJECT)

static void korvelx_menu_provider_default_init(KorvelxMenuProviderInterface*) {}
static void korvelx_preferences_provider_default_init(KorvelxPreferencesProviderInterface*) {}

static KorvelxMenuProviderInterface* implementation(KorvelxMenuProvider* provider)
{
    return interface_of<KorvelxMenuProviderInterface>(provider, KORVELX_TYPE_MENU_PROVIDER);
}

// Calls the method if there is one, and ties what it made to the provider.
template <typename Provider, typename Method, typename... Arguments>
static ActionList collect(Provider* provider, Method method, Arguments... arguments)
{
    if (!method)
        return {};
    ActionList actions = method(provider, arguments...);
    korvelx_object_list_take_reference(actions, provider);
    return actions;
}

ActionList korvelx_menu_provider_get_file_actions(KorvelxMenuProvider* provider, GtkWindow* window,
                                                  FileInfoSpan files)
{
    g_return_val_if_fail(KORVELX_IS_MENU_PROVIDER(provider), ActionList());
    g_return_val_if_fail(GTK_IS_WINDOW(window), ActionList());
    g_return_val_if_fail(!files.empty(), ActionList());
    return collect(provider, implementation(provider)->get_file_actions, window, files);
}

ActionList korvelx_menu_provider_get_folder_actions(KorvelxMenuProvider* provider, GtkWindow* window,
                                                    KorvelxFileInfo* folder)
{
    g_return_val_if_fail(KORVELX_IS_MENU_PROVIDER(provider), ActionList());
    g_return_val_if_fail(GTK_IS_WINDOW(window), ActionList());
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(folder), ActionList());
    g_return_val_if_fail(korvelx_file_info_is_directory(folder), ActionList());
    return collect(provider, implementation(provider)->get_folder_actions, window, folder);
}

ActionList korvelx_menu_provider_get_dnd_actions(KorvelxMenuProvider* provider, GtkWindow* window,
                                                 KorvelxFileInfo* folder, FileInfoSpan files)
{
    g_return_val_if_fail(KORVELX_IS_MENU_PROVIDER(provider), ActionList());
    g_return_val_if_fail(GTK_IS_WINDOW(window), ActionList());
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(folder), ActionList());
    g_return_val_if_fail(korvelx_file_info_is_directory(folder), ActionList());
    g_return_val_if_fail(!files.empty(), ActionList());
    return collect(provider, implementation(provider)->get_dnd_actions, window, folder, files);
}

ActionList korvelx_preferences_provider_get_actions(KorvelxPreferencesProvider* provider, GtkWindow* window)
{
    g_return_val_if_fail(KORVELX_IS_PREFERENCES_PROVIDER(provider), ActionList());
    g_return_val_if_fail(GTK_IS_WINDOW(window), ActionList());
    auto* iface =
        interface_of<KorvelxPreferencesProviderInterface>(provider, KORVELX_TYPE_PREFERENCES_PROVIDER);
    return collect(provider, iface->get_actions, window);
}
