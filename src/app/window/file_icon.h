// A file's icon from the icon factory of a screen's theme, for the window's menus and entries. Main thread
// only.
#pragma once

#include "app/core/model/file.h"

#include <gtk/gtk.h>

// None when the theme has no icon for the file.
Ref<GdkPixbuf> korvel_file_load_icon(KorvelFile* file, GdkScreen* screen, int size,
                                     KorvelFileIconState state = KORVEL_FILE_ICON_STATE_DEFAULT);

// An image menu item with the file's display name, taken literally, and its icon.
GtkWidget* korvel_file_menu_item_new(KorvelFile* file, GdkScreen* screen, int icon_size);
