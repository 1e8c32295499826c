/*
 * Arranges the inherited icon grid with names either below the icons or beside them, as a
 * preference says. A pure function turns the zoom level and that choice into font size, spacings
 * and wrap width, and a second one puts the result on the grid and the text renderers. That second
 * step runs at creation and after each change of zoom, text position or style, so all of them end
 * in the same settings.
 */
#include "app/views/icon_view.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"

DEFINE_TYPE(KorvelIconView, korvel_icon_view, KORVEL_TYPE_ABSTRACT_ICON_VIEW)

KorvelIconViewZoomSettings korvel_icon_view_zoom_settings(KorvelZoomLevel level, bool text_beside_icons)
{
    // Both sizes grow steadily here: a level of 3 gives 16 points and a wrap width of 208. The
    // spacings are left out, and the caller then leaves the grid's own alone.
    if (text_beside_icons)
        return {.font_points = 2 * level + 10, .spacing = false, .wrap_width = 26 * level + 130};
    // The font is 8 points up to the small level, 10 from there through the largest, and twice the
    // level's number above that.
    const bool small = level <= KORVEL_ZOOM_LEVEL_SMALL;
    int font_points = 10;
    if (small)
        font_points = 8;
    else if (level > KORVEL_ZOOM_LEVEL_LARGEST)
        font_points = 2 * level;
    // Indexed by the level itself, so the levels up to small must be numbered 0 to 2; a further
    // small level needs a further entry.
    static constexpr int small_wraps[] = {48, 64, 72};
    // From the largest level on the text may be as wide as the icon. Below that the width is 112,
    // or comes from the table for small levels.
    int wrap_width = korvel_zoom_level_to_icon_size(level);
    if (small)
        wrap_width = small_wraps[level];
    else if (level < KORVEL_ZOOM_LEVEL_LARGEST)
        wrap_width = 112;
    return {.font_points = font_points,
            .spacing = true,
            .margin = small ? 1 : 2,
            .column_spacing = small ? 1 : 2,
            .row_spacing = small ? 0 : 1,
            .wrap_width = wrap_width};
}

static void apply_zoom(KorvelIconView* view)
{
    KorvelAbstractIconView* icon_view = &view->parent;
    KorvelStandardView* standard = &icon_view->parent;
    const auto settings = korvel_icon_view_zoom_settings(korvel_view_get_zoom_level(KORVEL_VIEW(view)),
                                                         view->state.text_beside_icons);
    korvel_abstract_icon_view_set_font_size(icon_view, settings.font_points);
    VekIconView* grid = korvel_abstract_icon_view_get_grid(icon_view);
    if (settings.spacing) {
        vek_icon_view_set_margin(grid, settings.margin);
        vek_icon_view_set_column_spacing(grid, settings.column_spacing);
        vek_icon_view_set_row_spacing(grid, settings.row_spacing);
    }
    g_object_set(standard->state.name_renderer.get(), "wrap-width", settings.wrap_width, nullptr);
    g_object_set(standard->state.meta_renderer.get(), "wrap-width", settings.wrap_width, nullptr);
}

static void set_text_beside_icons(KorvelIconView* view, bool beside)
{
    // Stored first, because apply_zoom at the end reads it to choose the settings.
    view->state.text_beside_icons = beside;
    KorvelStandardView* standard = &view->parent.parent;
    vek_icon_view_set_orientation(korvel_abstract_icon_view_get_grid(&view->parent),
                                  beside ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
    // Text beside an icon is centred on its height; text below an icon starts at the top of its
    // space.
    for (GtkCellRenderer* cell : {standard->state.name_renderer.get(), standard->state.meta_renderer.get()})
        g_object_set(cell, "yalign", beside ? 0.5 : 0.0, nullptr);
    apply_zoom(view);
}

static void korvel_icon_view_init(KorvelIconView* view)
{
    KorvelStandardView* standard = &view->parent.parent;
    g_object_set(standard->state.icon_renderer.get(), "ypad", 3, nullptr);
    for (GtkCellRenderer* cell : {standard->state.name_renderer.get(), standard->state.meta_renderer.get()})
        g_object_set(cell, "wrap-mode", PANGO_WRAP_WORD_CHAR, nullptr);
    vek_binding_new(standard->state.preferences.get(), "misc-text-beside-icons", view, "text-beside-icons");
    // Sets the starting level even if the binding has not called the setter.
    apply_zoom(view);
    view->state.handlers.push_back(connect_signal(view, "notify::zoom-level", apply_zoom, view));
    // The style's spacings replace those of the zoom level; these come back after each change of style.
    view->state.handlers.push_back(connect_signal(view, "style-set", apply_zoom, view, G_CONNECT_AFTER));

    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
    atk_object_set_name(accessible, _("Icon view"));
    atk_object_set_description(accessible, _("Icon based directory listing"));
    atk_object_set_role(accessible, ATK_ROLE_DIRECTORY_PANE);
}

static void korvel_icon_view_class_init(KorvelIconViewClass* klass)
{
    klass->parent.parent.zoom_level_property_name = "last-icon-view-zoom-level";
    // There is no getter, so the property can only be written.
    install_properties<KorvelIconView>(
        klass,
        {
            property<nullptr, set_text_beside_icons>(g_param_spec_boolean(
                "text-beside-icons", "text-beside-icons", "text-beside-icons", FALSE, G_PARAM_WRITABLE)),
        });
}
