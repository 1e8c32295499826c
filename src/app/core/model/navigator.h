// The interface of every part of a window that shows or picks a folder: folder views, side panes, location
// selectors, the history and the launcher. The window tells each of them the current folder through
// "current-directory" and answers their "change-directory" by going there. Main thread only.
//
// Signals:
//     "change-directory"   (KorvelFile* directory)   asks the owner to show that folder; the handler
//                                                    borrows the file
//     "popup-folder-menu"  ()                        asks the owner for the current folder's context menu
#pragma once

#include "app/core/model/file.h"

#define KORVEL_TYPE_NAVIGATOR (korvel_navigator_get_type())
DECLARE_TYPE(KorvelNavigator, korvel_navigator, KORVEL, NAVIGATOR)

struct KorvelNavigatorInterface {
    GTypeInterface parent;

    // Borrowed; null when no folder is shown.
    KorvelFile* (*get_current_directory)(KorvelNavigator* navigator);
    void (*set_current_directory)(KorvelNavigator* navigator, KorvelFile* directory);

    // The class handler of "change-directory".
    void (*change_directory)(KorvelNavigator* navigator, KorvelFile* directory);
};

KorvelFile* korvel_navigator_get_current_directory(KorvelNavigator* navigator);
void korvel_navigator_set_current_directory(KorvelNavigator* navigator, KorvelFile* directory);
void korvel_navigator_change_directory(KorvelNavigator* navigator, KorvelFile* directory);
void korvel_navigator_popup_folder_menu(KorvelNavigator* navigator);
