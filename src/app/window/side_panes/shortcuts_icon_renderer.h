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
