// The icon view: files as icons with their names under them or, with "text-beside-icons", beside them.
// Main thread only.
//
// Property "text-beside-icons" (boolean, false, write-only): bound from "misc-text-beside-icons".
#pragma once

#include "app/views/abstract_icon_view.h"

#define KORVEL_TYPE_ICON_VIEW (korvel_icon_view_get_type())
DECLARE_TYPE(KorvelIconView, korvel_icon_view, KORVEL, ICON_VIEW)

struct KorvelIconView {
    KorvelAbstractIconView parent;

    struct State {
        bool text_beside_icons = false;
        std::vector<Connection> handlers;
    } state;
};

struct KorvelIconViewClass {
    KorvelAbstractIconViewClass parent;
};

// How the grid is laid out at a zoom level.
struct KorvelIconViewZoomSettings {
    int font_points;
    // Only with the names under the icons; beside them the toolkit's spacings stay.
    bool spacing;
    int margin;
    int column_spacing;
    int row_spacing;
    int wrap_width;
};
KorvelIconViewZoomSettings korvel_icon_view_zoom_settings(KorvelZoomLevel level, bool text_beside_icons);
