/*
 * Derives a type from the icon view that adds no state of its own and only names the property for
 * its zoom level.
 */
#include "app/views/thumbnails_view.h"

struct KorvelThumbnailsView {
    KorvelIconView parent;
};

struct KorvelThumbnailsViewClass {
    KorvelIconViewClass parent;
};

DEFINE_TYPE(KorvelThumbnailsView, korvel_thumbnails_view, KORVEL_TYPE_ICON_VIEW)

static void korvel_thumbnails_view_class_init(KorvelThumbnailsViewClass* klass)
{
    klass->parent.parent.parent.zoom_level_property_name = "last-thumbnails-view-zoom-level";
}

static void korvel_thumbnails_view_init(KorvelThumbnailsView*) {}
