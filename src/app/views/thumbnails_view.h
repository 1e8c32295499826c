// The icon view with large thumbnails and the metadata line, which the window asks of it through its view
// flags. It keeps a zoom level of its own. Main thread only.
#pragma once

#include "app/views/icon_view.h"

#define KORVEL_TYPE_THUMBNAILS_VIEW (korvel_thumbnails_view_get_type())
DECLARE_TYPE(KorvelThumbnailsView, korvel_thumbnails_view, KORVEL, THUMBNAILS_VIEW)
