// The icon cell of the shortcuts: a place's file icon as any file's, or a volume's icon from the theme, drawn
// half transparent while the volume is not mounted. Main thread only.
//
// Property: "volume" (KorvelVfsVolume), held by the renderer; the properties of KorvelIconRenderer besides.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_SHORTCUTS_ICON_RENDERER (korvel_shortcuts_icon_renderer_get_type())
DECLARE_TYPE(KorvelShortcutsIconRenderer, korvel_shortcuts_icon_renderer, KORVEL, SHORTCUTS_ICON_RENDERER)

GtkCellRenderer* korvel_shortcuts_icon_renderer_new();

// The one column of a list of places, as the side panes show it: this renderer first, taking the row's file
// and volume from the model's columns, its size and emblems following the two preferences. The caller packs
// the name after it. `icon_renderer` gets the renderer, which the column owns.
GtkTreeViewColumn* korvel_shortcuts_icon_column_new(gpointer preferences, int file_column, int volume_column,
                                                    const char* size_preference,
                                                    const char* emblems_preference,
                                                    GtkCellRenderer** icon_renderer);
