// The compact view: small icons in columns with their names beside them. Main thread only.
#pragma once

#include "app/views/abstract_icon_view.h"

#define KORVEL_TYPE_COMPACT_VIEW (korvel_compact_view_get_type())
DECLARE_TYPE(KorvelCompactView, korvel_compact_view, KORVEL, COMPACT_VIEW)

// The font size at a zoom level, in points: it stops growing after the large level.
int korvel_compact_view_font_points(KorvelZoomLevel level);
