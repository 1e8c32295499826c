/*
 * Registers the interface's property and signals with GObject and routes the public calls. Getting
 * and setting the folder go straight to the implementing class through its function table, while
 * changing the directory and opening the menu emit a signal for the owner to answer.
 */
#include "app/core/model/navigator.h"

#include "base/signal.h"

DEFINE_INTERFACE(KorvelNavigator, korvel_navigator, G_TYPE_OBJECT)

namespace {

enum Signal { CHANGE_DIRECTORY, POPUP_FOLDER_MENU, N_SIGNALS };

// Filled by korvel_navigator_default_init, which GObject runs before the first implementing class
// is ready, so the emitters find valid ids for any navigator.
guint signals[N_SIGNALS];

} // namespace

static void korvel_navigator_default_init(KorvelNavigatorInterface* iface)
{
    g_object_interface_install_property(iface, g_param_spec_object("current-directory", "current-directory",
                                                                   "current-directory", KORVEL_TYPE_FILE,
                                                                   G_PARAM_READWRITE));
    // The offset makes the change_directory slot the signal's class handler; "popup-folder-menu"
    // has no slot and reaches connected handlers alone.
    signals[CHANGE_DIRECTORY] =
        add_signal(iface, "change-directory", {KORVEL_TYPE_FILE},
                   {.class_offset = G_STRUCT_OFFSET(KorvelNavigatorInterface, change_directory)});
    signals[POPUP_FOLDER_MENU] = add_signal(iface, "popup-folder-menu");
}

static KorvelNavigatorInterface* implementation(KorvelNavigator* navigator)
{
    return interface_of<KorvelNavigatorInterface>(navigator, KORVEL_TYPE_NAVIGATOR);
}

KorvelFile* korvel_navigator_get_current_directory(KorvelNavigator* navigator)
{
    return implementation(navigator)->get_current_directory(navigator);
}

void korvel_navigator_set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    implementation(navigator)->set_current_directory(navigator, directory);
}

void korvel_navigator_change_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    g_signal_emit(navigator, signals[CHANGE_DIRECTORY], 0, directory);
}

void korvel_navigator_popup_folder_menu(KorvelNavigator* navigator)
{
    g_signal_emit(navigator, signals[POPUP_FOLDER_MENU], 0);
}
