// The interface of folder views, through which the window alone talks to the one view it shows: loading
// state, status text, hidden files, zoom, reloading, the visible range and scrolling. Views are widgets and
// components. Main thread only.
//
// Properties, which the views override:
//     "loading"         boolean, read-only, false
//     "statusbar-text"  string, read-only
//     "show-hidden"     boolean, false
//     "zoom-level"      KorvelZoomLevel, KORVEL_ZOOM_LEVEL_NORMAL
//     "view-flags"      integer from 0 to 16, 3: a mask of the KorvelViewFlags
#pragma once

#include "app/core/model/component.h"
#include "app/core/model/enums.h"

#define KORVEL_TYPE_VIEW (korvel_view_get_type())
DECLARE_TYPE(KorvelView, korvel_view, KORVEL, VIEW)

// What a view shows of each file.
enum KorvelViewFlags : guint {
    KORVEL_VIEW_SHOW_ICON = 1 << 0,
    KORVEL_VIEW_SHOW_NAME = 1 << 1,
    // The image's and the file's size.
    KORVEL_VIEW_SHOW_METADATA = 1 << 2,
    KORVEL_VIEW_SHOW_THUMBNAILS = 1 << 3,
};

struct KorvelViewInterface {
    GTypeInterface parent;

    bool (*get_loading)(KorvelView* view);
    // Owned by the view.
    const char* (*get_statusbar_text)(KorvelView* view);
    bool (*get_show_hidden)(KorvelView* view);
    void (*set_show_hidden)(KorvelView* view, bool show_hidden);
    KorvelZoomLevel (*get_zoom_level)(KorvelView* view);
    void (*set_zoom_level)(KorvelView* view, KorvelZoomLevel zoom_level);
    void (*reset_zoom_level)(KorvelView* view);
    void (*reload)(KorvelView* view);
    // False when nothing is visible.
    bool (*get_visible_range)(KorvelView* view, Ref<KorvelFile>* first, Ref<KorvelFile>* last);
    // The alignments are fractions from 0 to 1, used when `use_align` says so.
    void (*scroll_to_file)(KorvelView* view, KorvelFile* file, bool select, bool use_align, float row_align,
                           float col_align);
};

bool korvel_view_get_loading(KorvelView* view);
const char* korvel_view_get_statusbar_text(KorvelView* view);
bool korvel_view_get_show_hidden(KorvelView* view);
void korvel_view_set_show_hidden(KorvelView* view, bool show_hidden);
KorvelZoomLevel korvel_view_get_zoom_level(KorvelView* view);
void korvel_view_set_zoom_level(KorvelView* view, KorvelZoomLevel zoom_level);
void korvel_view_reset_zoom_level(KorvelView* view);
void korvel_view_reload(KorvelView* view);
bool korvel_view_get_visible_range(KorvelView* view, Ref<KorvelFile>* first, Ref<KorvelFile>* last);
void korvel_view_scroll_to_file(KorvelView* view, KorvelFile* file, bool select, bool use_align,
                                float row_align, float col_align);
