#include "widgets/cell_renderer_ellipsized_text.h"

#include "base/i18n.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/library.h"

#include <algorithm>
#include <numbers>

struct VekCellRendererEllipsizedText {
    GtkCellRendererText parent;

    struct State {
        gboolean follow_state = FALSE;
    } state;
};

struct VekCellRendererEllipsizedTextClass {
    GtkCellRendererTextClass parent;
};

DEFINE_TYPE(VekCellRendererEllipsizedText, vek_cell_renderer_ellipsized_text, GTK_TYPE_CELL_RENDERER_TEXT)

static constexpr double corner_radius = 5;

static GtkCellRendererClass* parent_renderer_class()
{
    return GTK_CELL_RENDERER_CLASS(parent_class<VekCellRendererEllipsizedText>);
}

// The room on each side of the text for the focus frame.
static int focus_width(GtkWidget* widget)
{
    int line_width = 0;
    int padding = 0;
    gtk_widget_style_get(widget, "focus-line-width", &line_width, "focus-padding", &padding, nullptr);
    return line_width + padding;
}

static void get_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset,
                     int* y_offset, int* width, int* height)
{
    int text_width = 0;
    int text_height = 0;
    parent_renderer_class()->get_size(cell, widget, nullptr, nullptr, nullptr, &text_width, &text_height);
    if (VEK_CELL_RENDERER_ELLIPSIZED_TEXT(cell)->state.follow_state) {
        text_width += 2 * focus_width(widget);
        text_height += 2 * focus_width(widget);
    }

    if (cell_area) {
        float xalign = compat_gtk_cell_renderer_get_xalign(cell);
        if (gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL)
            xalign = 1 - xalign;
        const float yalign = compat_gtk_cell_renderer_get_yalign(cell);
        if (x_offset)
            *x_offset = std::max(static_cast<int>(xalign * (cell_area->width - text_width)), 0);
        if (y_offset)
            *y_offset = std::max(static_cast<int>(yalign * (cell_area->height - text_height)), 0);
    }
    if (width)
        *width = text_width;
    if (height)
        *height = text_height;
}

static GtkStateType drawing_state(GtkWidget* widget, GtkCellRendererState flags)
{
    if (flags & GTK_CELL_RENDERER_SELECTED)
        return compat_gtk_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
    if ((flags & GTK_CELL_RENDERER_PRELIT) && compat_gtk_widget_get_state(widget) == GTK_STATE_PRELIGHT)
        return GTK_STATE_PRELIGHT;
    return compat_gtk_widget_get_state(widget) == GTK_STATE_INSENSITIVE ? GTK_STATE_INSENSITIVE
                                                                        : GTK_STATE_NORMAL;
}

static void fill_rounded_box(GdkDrawable* window, GdkRectangle* expose_area, const GdkRectangle& box,
                             const GdkColor& color)
{
    const Cairo cr(gdk_cairo_create(window));
    gdk_cairo_rectangle(cr.get(), expose_area);
    cairo_clip(cr.get());
    gdk_cairo_set_source_color(cr.get(), &color);

    const double radius = std::min({corner_radius, box.width / 2.0, box.height / 2.0});
    const double left = box.x;
    const double top = box.y;
    const double right = box.x + box.width;
    const double bottom = box.y + box.height;
    constexpr double pi = std::numbers::pi;
    cairo_new_path(cr.get());
    cairo_arc(cr.get(), right - radius, top + radius, radius, -pi / 2, 0);
    cairo_arc(cr.get(), right - radius, bottom - radius, radius, 0, pi / 2);
    cairo_arc(cr.get(), left + radius, bottom - radius, radius, pi / 2, pi);
    cairo_arc(cr.get(), left + radius, top + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr.get());
    cairo_fill(cr.get());
}

// The selection box and the focus frame go around the text alone, as under an icon.
static void render(GtkCellRenderer* cell, GdkDrawable* window, GtkWidget* widget,
                   GdkRectangle* background_area, GdkRectangle* cell_area, GdkRectangle* expose_area,
                   GtkCellRendererState flags)
{
    if (!VEK_CELL_RENDERER_ELLIPSIZED_TEXT(cell)->state.follow_state) {
        parent_renderer_class()->render(cell, window, widget, background_area, cell_area, expose_area, flags);
        return;
    }

    const GtkStateType state = drawing_state(widget, flags);
    const int focus = focus_width(widget);
    GdkRectangle text_area{cell_area->x + focus, cell_area->y + focus,
                           std::max(cell_area->width - 2 * focus, 0),
                           std::max(cell_area->height - 2 * focus, 0)};

    if (flags & (GTK_CELL_RENDERER_SELECTED | GTK_CELL_RENDERER_FOCUSED)) {
        GdkRectangle text;
        parent_renderer_class()->get_size(cell, widget, &text_area, &text.x, &text.y, &text.width,
                                          &text.height);
        text.x += text_area.x;
        text.y += text_area.y;

        GtkStyle* style = compat_gtk_widget_get_style(widget);
        if (flags & GTK_CELL_RENDERER_SELECTED)
            fill_rounded_box(window, expose_area, text, style->base[state]);
        if (flags & GTK_CELL_RENDERER_FOCUSED) {
            // The frame lies on the widget's background, not on the selection, and takes the widget's
            // colours.
            gtk_paint_focus(style, window, compat_gtk_widget_get_state(widget), expose_area, widget,
                            "icon_view", text.x - focus, text.y - focus, text.width + 2 * focus,
                            text.height + 2 * focus);
            flags = static_cast<GtkCellRendererState>(flags & ~GTK_CELL_RENDERER_FOCUSED);
        }
    }
    parent_renderer_class()->render(cell, window, widget, background_area, &text_area, expose_area, flags);
}

static void vek_cell_renderer_ellipsized_text_class_init(VekCellRendererEllipsizedTextClass* klass)
{
    vek_i18n_init();

    if (!parent_renderer_class()->get_size)
        g_error("Internal error: VekCellRendererEllipsizedText: Parent class GtkCellRenderClass doesn't have "
                "get_size or get_preferred_size function");

    GtkCellRendererClass* renderer_class = GTK_CELL_RENDERER_CLASS(klass);
    renderer_class->get_size = get_size;
    renderer_class->render = render;

    install_properties<VekCellRendererEllipsizedText>(
        klass, {
                   field<VekCellRendererEllipsizedText, &VekCellRendererEllipsizedText::State::follow_state>(
                       g_param_spec_boolean("follow-state", _("Follow state"),
                                            _("Render differently based on the selection state."), FALSE,
                                            G_PARAM_READWRITE)),
               });
}

static void vek_cell_renderer_ellipsized_text_init(VekCellRendererEllipsizedText*) {}

GtkCellRenderer* vek_cell_renderer_ellipsized_text_new()
{
    return GTK_CELL_RENDERER(g_object_new(VEK_TYPE_CELL_RENDERER_ELLIPSIZED_TEXT, nullptr));
}
