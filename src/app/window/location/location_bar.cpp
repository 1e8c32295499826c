/*
 * Registers the interface and hands a focus request to the implementing class, which must set
 * accept_focus itself, as the default init sets nothing.
 */
#include "app/window/location/location_bar.h"

DEFINE_INTERFACE(KorvelLocationBar, korvel_location_bar, KORVEL_TYPE_COMPONENT)

static void korvel_location_bar_default_init(KorvelLocationBarInterface*) {}

bool korvel_location_bar_accept_focus(KorvelLocationBar* bar, const char* initial_text)
{
    g_return_val_if_fail(KORVEL_IS_LOCATION_BAR(bar), false);
    return interface_of<KorvelLocationBarInterface>(bar, KORVEL_TYPE_LOCATION_BAR)
        ->accept_focus(bar, initial_text);
}
