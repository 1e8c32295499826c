// The interfaces through which an extension adds actions to the file manager's menus. Main thread only.
//
// Each returned action holds a reference to its provider for as long as it lives.
#pragma once

#include "extensions/file_info.h"

#include <gtk/gtk.h>

#include <vector>

#define KORVELX_TYPE_MENU_PROVIDER (korvelx_menu_provider_get_type())
DECLARE_TYPE(KorvelxMenuProvider, korvelx_menu_provider, KORVELX, MENU_PROVIDER)

using ActionList = std::vector<Ref<GtkAction>>;

// An implementation may leave any of these unset, and then contributes nothing there.
struct KorvelxMenuProviderInterface {
    GTypeInterface parent;

    ActionList (*get_file_actions)(KorvelxMenuProvider* provider, GtkWindow* window, FileInfoSpan files);
    // For the folder itself, as in the context menu of a folder in a side pane or of a view's background.
    ActionList (*get_folder_actions)(KorvelxMenuProvider* provider, GtkWindow* window,
                                     KorvelxFileInfo* folder);
    // For the files being dropped on the folder.
    ActionList (*get_dnd_actions)(KorvelxMenuProvider* provider, GtkWindow* window, KorvelxFileInfo* folder,
                                  FileInfoSpan files);
};

// `files` is not empty.
ActionList korvelx_menu_provider_get_file_actions(KorvelxMenuProvider* provider, GtkWindow* window,
                                                  FileInfoSpan files);
ActionList korvelx_menu_provider_get_folder_actions(KorvelxMenuProvider* provider, GtkWindow* window,
                                                    KorvelxFileInfo* folder);
ActionList korvelx_menu_provider_get_dnd_actions(KorvelxMenuProvider* provider, GtkWindow* window,
                                                 KorvelxFileInfo* folder, FileInfoSpan files);

// Actions for the window's Edit menu.
#define KORVELX_TYPE_PREFERENCES_PROVIDER (korvelx_preferences_provider_get_type())
DECLARE_TYPE(KorvelxPreferencesProvider, korvelx_preferences_provider, KORVELX, PREFERENCES_PROVIDER)

struct KorvelxPreferencesProviderInterface {
    GTypeInterface parent;

    ActionList (*get_actions)(KorvelxPreferencesProvider* provider, GtkWindow* window);
};

ActionList korvelx_preferences_provider_get_actions(KorvelxPreferencesProvider* provider, GtkWindow* window);
