// The common base of the views that lay files out in a VekIconView grid: the icon, thumbnails and compact
// views. It fills the standard view's slots with the grid's operations and adds the arrange-items sort
// actions, type-ahead search, the rules for opening an item, the right and middle buttons with the middle
// button's navigation gesture, and keeps the item at the centre in view when the zoom changes. Main thread
// only.
//
// Style properties "column-spacing" and "row-spacing" (integers, 6): the grid's spacings.
#pragma once

#include "app/views/standard_view.h"
#include "base/source.h"
#include "widgets/icon_view/icon_view.h"

#define KORVEL_TYPE_ABSTRACT_ICON_VIEW (korvel_abstract_icon_view_get_type())
DECLARE_TYPE(KorvelAbstractIconView, korvel_abstract_icon_view, KORVEL, ABSTRACT_ICON_VIEW)

// Visible to the subclasses, which are laid out differently at each zoom level.
struct KorvelAbstractIconView {
    KorvelStandardView parent;

    struct State {
        guint merge_id = 0;
        std::vector<Connection> handlers;
        // Connected only while its radio group is not being set from the model.
        Connection sort_column_changed;
        Connection sort_order_changed;

        // The middle-button gesture, while it runs.
        GdkPoint gesture_start{};
        GdkPoint gesture_current{};
        std::vector<Connection> gesture_handlers;

        // Type-ahead search: the last key, and what it became.
        std::string search_key;
        Owned<GPatternSpec, g_pattern_spec_free> search_pattern{g_pattern_spec_new("*")};
        bool search_case_sensitive = true;

        Source scroll_after_zoom;
    } state;
};

struct KorvelAbstractIconViewClass {
    KorvelStandardViewClass parent;
};

// How a folder is opened: by activation (a double or single click, Return) or by a middle click (and
// Control+Return). Control swaps the two, and so does the preference "always-new-window".
enum class KorvelOpenGesture { activation, middle_click };
const char* korvel_abstract_icon_view_open_action(KorvelFile* file, KorvelOpenGesture gesture, bool control,
                                                  bool always_new_window);

// The launcher's action of a middle-button gesture from its start to its current point, by menu path, or
// none: up opens the parent, left goes back, right forward, down reloads.
const char* korvel_abstract_icon_view_gesture_action(int dx, int dy);

// The type-ahead search's comparison of a key and a row's name, as the grid wants it: false for a match.
gboolean korvel_abstract_icon_view_search_equal(GtkTreeModel* model, gint column, const gchar* key,
                                                GtkTreeIter* iter, gpointer view);

// The grid, and a font for it: "Sans,normal,10" in that many points.
VekIconView* korvel_abstract_icon_view_get_grid(KorvelAbstractIconView* view);
void korvel_abstract_icon_view_set_font_size(KorvelAbstractIconView* view, int points);
