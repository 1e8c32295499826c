// The page that shows and edits a launcher or a link: its description, command or address, comment and
// options, each written back into the file as soon as it is changed. Main thread only.
#pragma once

#include "plugins/property_pages/abstract_page.h"

#define KORVEL_APR_TYPE_DESKTOP_PAGE (korvel_apr_desktop_page_get_type())
DECLARE_TYPE(KorvelAprDesktopPage, korvel_apr_desktop_page, KORVEL_APR, DESKTOP_PAGE)

GType korvel_apr_desktop_page_register_type(KorvelxProviderPlugin* plugin);

// The handlers of the page's controls.
void korvel_apr_desktop_page_activated(GtkWidget* entry, KorvelAprDesktopPage* page);
gboolean korvel_apr_desktop_page_focus_out_event(GtkWidget* entry, GdkEventFocus* event,
                                                 KorvelAprDesktopPage* page);
void korvel_apr_desktop_page_toggled(GtkWidget* button, KorvelAprDesktopPage* page);
// Writes the control's value into the file, telling the user when that fails.
void korvel_apr_desktop_page_save_widget(KorvelAprDesktopPage* page, GtkWidget* widget);
