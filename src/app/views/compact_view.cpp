/*
 * Turns the grid inherited from the abstract icon view into a dense listing whose items fill
 * columns, with each name beside its icon. The layout, the cell paddings and the wrap widths are
 * set once when the view is made. After that only the font follows the zoom level, through one
 * function that runs at creation and on each zoom notification.
 */
#include "app/views/compact_view.h"

#include "base/i18n.h"
#include "base/signal.h"

#include <algorithm>

struct KorvelCompactView {
    KorvelAbstractIconView parent;

    struct State {
        Connection zoom_changed;
    } state;
};

struct KorvelCompactViewClass {
    KorvelAbstractIconViewClass parent;
};

DEFINE_TYPE(KorvelCompactView, korvel_compact_view, KORVEL_TYPE_ABSTRACT_ICON_VIEW)

int korvel_compact_view_font_points(KorvelZoomLevel level)
{
    // The level's number is used directly, two points a step: a level of 0 gives 10 points and 1
    // gives 12. Levels above the large one are cut to it before the sum.
    return 2 * std::min<int>(level, KORVEL_ZOOM_LEVEL_LARGE) + 10;
}

static void apply_zoom(KorvelCompactView* view)
{
    korvel_abstract_icon_view_set_font_size(
        &view->parent, korvel_compact_view_font_points(korvel_view_get_zoom_level(KORVEL_VIEW(view))));
}

static void korvel_compact_view_init(KorvelCompactView* view)
{
    KorvelStandardView* standard = &view->parent.parent;
    VekIconView* grid = korvel_abstract_icon_view_get_grid(&view->parent);
    vek_icon_view_set_margin(grid, 3);
    vek_icon_view_set_layout_mode(grid, VEK_ICON_VIEW_LAYOUT_COLS);
    vek_icon_view_set_orientation(grid, GTK_ORIENTATION_HORIZONTAL);
    g_object_set(standard->state.icon_renderer.get(), "ypad", 2, nullptr);
    // The name may run to 1280 pixels before it wraps, while the other text wraps at 256 and is
    // aligned to the right.
    g_object_set(standard->state.name_renderer.get(), "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 1280,
                 "xalign", 0.0, "yalign", 0.0, nullptr);
    g_object_set(standard->state.meta_renderer.get(), "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 256,
                 "xalign", 1.0, "yalign", 0.0, nullptr);
    // The handler connected next hears only later changes, so the starting level is applied by
    // hand.
    apply_zoom(view);
    view->state.zoom_changed = connect_signal(view, "notify::zoom-level", apply_zoom, view);

    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
    atk_object_set_name(accessible, _("Compact view"));
    atk_object_set_description(accessible, _("Compact directory listing"));
    atk_object_set_role(accessible, ATK_ROLE_DIRECTORY_PANE);
}

static void korvel_compact_view_class_init(KorvelCompactViewClass* klass)
{
    klass->parent.parent.zoom_level_property_name = "last-compact-view-zoom-level";
    // Rows of names beside small icons need no space between them.
    gtk_rc_parse_string("style \"korvel-compact-view-style\"\n"
                        "{\n"
                        "  KorvelCompactView::row-spacing = 0\n"
                        "}\n"
                        "class \"KorvelCompactView\" style \"korvel-compact-view-style\"\n");
}
