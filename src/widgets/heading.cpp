// The heading's checks are reported as the application's own.
#undef G_LOG_DOMAIN
// Set ahead of the includes, because GLib's header supplies a default domain if none is defined by
// then.
#define G_LOG_DOMAIN "Korvel"

#include "widgets/heading.h"

#include "base/property.h"
#include "base/text.h"
#include "widgets/compat.h"
#include "widgets/icon_names.h"

#include <algorithm>

// The parent must come first, so that the heading can be cast to a GtkWidget and back.
struct YolmHeading {
    GtkWidget parent;

    // Nothing derived is kept here: the layout and the themed icon are made anew for each
    // measurement and each paint.
    struct State {
        Ref<GdkPixbuf> icon;
        // Used only while no icon is set.
        std::optional<std::string> icon_name;
        std::optional<std::string> subtitle;
        std::optional<std::string> title;
    } state;
};

struct YolmHeadingClass {
    GtkWidgetClass parent;
};

DEFINE_TYPE(YolmHeading, yolm_heading, GTK_TYPE_WIDGET)

static constexpr int icon_size = 48;
static constexpr int margin = 6;
static constexpr int gap = 12;

// A pixbuf set directly wins over the name, so clearing it brings the named icon back. Null if
// there is neither, and the callers then leave out the icon and its gap.
static Ref<GdkPixbuf> current_icon(YolmHeading* heading)
{
    if (heading->state.icon)
        return heading->state.icon;
    if (!heading->state.icon_name)
        return nullptr;
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(heading)));
    return vek_icon_theme_load_icon(theme, heading->state.icon_name->c_str(), icon_size,
                                    GTK_ICON_LOOKUP_USE_BUILTIN);
}

// The title in large bold type, and below it the subtitle in the normal font.
static Ref<PangoLayout> make_layout(YolmHeading* heading)
{
    const std::string title = heading->state.title.value_or("");
    const std::string subtitle = heading->state.subtitle.value_or("");
    std::string text = title;
    // The line break is added only between two texts, so a subtitle on its own does not start with
    // an empty line.
    if (!subtitle.empty())
        text += (title.empty() ? "" : "\n") + subtitle;

    const Ref<PangoLayout> layout = adopt(gtk_widget_create_pango_layout(GTK_WIDGET(heading), text.c_str()));
    PangoAttrList* attributes = pango_attr_list_new();
    // Attribute ranges count bytes, as does the string's size, so titles with multi-byte
    // characters are covered in full. An empty title gives an empty range and leaves the subtitle
    // plain.
    for (PangoAttribute* attribute : {pango_attr_scale_new(1.2), pango_attr_weight_new(PANGO_WEIGHT_BOLD)}) {
        attribute->start_index = 0;
        attribute->end_index = title.size();
        // The list takes over the attribute, so it is not freed here.
        pango_attr_list_insert(attributes, attribute);
    }
    pango_layout_set_attributes(layout.get(), attributes);
    // The layout holds its own reference to the list, so ours can go.
    pango_attr_list_unref(attributes);
    return layout;
}

// Must agree with expose_event on the margins, the gap and the icon, or the text will not fit the
// space asked for.
static void size_request(GtkWidget* widget, GtkRequisition* requisition)
{
    YolmHeading* heading = YOLM_HEADING(widget);
    int text_width = 0;
    int text_height = 0;
    pango_layout_get_pixel_size(make_layout(heading).get(), &text_width, &text_height);

    int icon_width = 0;
    int icon_height = 0;
    if (const Ref<GdkPixbuf> icon = current_icon(heading)) {
        icon_width = gdk_pixbuf_get_width(icon.get());
        icon_height = gdk_pixbuf_get_height(icon.get());
    }
    const int icon_gap = icon_width > 0 ? gap : 0;
    // An icon of 48 and a text of 100 give 48 + 12 + 100 + 12 = 172; without an icon it is 112.
    requisition->width = icon_width + icon_gap + text_width + 2 * margin;
    // Room for an icon of the standard size is kept even without one, so the height is at least 60
    // and does not jump when an icon appears.
    requisition->height = std::max({text_height, icon_size, icon_height}) + 2 * margin;
}

// The widget has its own window, so positions count from 0 and the allocation's x and y are not
// added.
static gboolean expose_event(GtkWidget* widget, GdkEventExpose* event)
{
    YolmHeading* heading = YOLM_HEADING(widget);
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget);
    const bool rtl = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
    // Places a box of this width that starts at x in left-to-right order.
    const auto mirrored = [&](int x, int width) { return rtl ? allocation.width - x - width : x; };

    int text_x = margin;
    if (const Ref<GdkPixbuf> icon = current_icon(heading)) {
        const int width = gdk_pixbuf_get_width(icon.get());
        const int height = gdk_pixbuf_get_height(icon.get());
        // In a right-to-left heading 300 wide, an icon of 48 goes to 300 - 6 - 48 = 246.
        compat_gdk_draw_pixbuf(event->window, icon.get(), 0, 0, mirrored(margin, width),
                               (allocation.height - height) / 2, width, height);
        text_x = margin + width + gap;
    }

    const Ref<PangoLayout> layout = make_layout(heading);
    int text_width = 0;
    int text_height = 0;
    pango_layout_get_pixel_size(layout.get(), &text_width, &text_height);
    // Drawn in the style's text colour, which goes with the base colour of the background, and
    // clipped to the exposed area.
    gtk_paint_layout(compat_gtk_widget_get_style(widget), event->window, compat_gtk_widget_get_state(widget),
                     TRUE, &event->area, widget, "heading", mirrored(text_x, text_width),
                     (allocation.height - text_height) / 2, layout.get());
    // Lets other handlers of the event run too.
    return FALSE;
}

// Needs a window, so call it only on a realized widget.
static void set_background(GtkWidget* widget)
{
    gdk_window_set_background(compat_gtk_widget_get_window(widget),
                              &compat_gtk_widget_get_style(widget)->base[GTK_STATE_NORMAL]);
}

static void realize(GtkWidget* widget)
{
    compat_gtk_widget_set_realized(widget, TRUE);
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget);
    GdkWindowAttr attributes{};
    attributes.x = allocation.x;
    attributes.y = allocation.y;
    attributes.width = allocation.width;
    attributes.height = allocation.height;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.visual = gtk_widget_get_visual(widget);
    attributes.colormap = gtk_widget_get_colormap(widget);
    // Exposure is added to whatever events were asked for, since without it the heading would
    // never be painted.
    attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK;

    // The position in the attributes counts only because the mask names x and y.
    GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                       GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL | GDK_WA_COLORMAP);
    // Ties the window to the widget, which is how the toolkit finds the widget that an event is
    // for.
    gdk_window_set_user_data(window, widget);
    compat_gtk_widget_set_window(widget, window);
    // Has to come before the background is set: attaching allocates the style's colours for this
    // window's colormap.
    compat_gtk_widget_attach_style(widget, window);
    set_background(widget);
}

static void style_set(GtkWidget* widget, GtkStyle* previous)
{
    // The style can change before there is a window; realize sets the background then.
    if (compat_gtk_widget_get_realized(widget))
        set_background(widget);
    GTK_WIDGET_CLASS(parent_class<YolmHeading>)->style_set(widget, previous);
}

static AtkObject* get_accessible(GtkWidget* widget)
{
    // The parent class creates and owns the object; only its role is changed here, so that
    // assistive tools announce a header.
    AtkObject* accessible = GTK_WIDGET_CLASS(parent_class<YolmHeading>)->get_accessible(widget);
    atk_object_set_role(accessible, ATK_ROLE_HEADER);
    return accessible;
}

static void yolm_heading_class_init(YolmHeadingClass* klass)
{
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    compat_gtk_widget_class_set_size_request(widget_class, size_request);
    widget_class->expose_event = expose_event;
    widget_class->realize = realize;
    widget_class->style_set = style_set;
    widget_class->get_accessible = get_accessible;

    // The properties go through the public getters and setters, so both ways in share the same
    // checks and updates.
    install_properties<YolmHeading>(
        klass, {
                   property<yolm_heading_get_icon, yolm_heading_set_icon>(
                       g_param_spec_object("icon", "icon", "icon", GDK_TYPE_PIXBUF, G_PARAM_READWRITE)),
                   property<yolm_heading_get_icon_name, yolm_heading_set_icon_name>(g_param_spec_string(
                       "icon-name", "icon-name", "icon-name", nullptr, G_PARAM_READWRITE)),
                   property<yolm_heading_get_subtitle, yolm_heading_set_subtitle>(
                       g_param_spec_string("subtitle", "subtitle", "subtitle", nullptr, G_PARAM_READWRITE)),
                   property<yolm_heading_get_title, yolm_heading_set_title>(
                       g_param_spec_string("title", "title", "title", nullptr, G_PARAM_READWRITE)),
               });
}

static void yolm_heading_init(YolmHeading* heading)
{
    // Promises the toolkit the window that realize creates.
    compat_gtk_widget_set_has_window(GTK_WIDGET(heading), TRUE);
}

// Returns a floating reference, which the container it is added to takes over.
GtkWidget* yolm_heading_new()
{
    return GTK_WIDGET(g_object_new(YOLM_TYPE_HEADING, nullptr));
}

// Each setter ends here. It asks for a resize and not just a redraw, as a new text or icon may
// change the size; the name must be that of an installed property.
static void changed(YolmHeading* heading, const char* property)
{
    gtk_widget_queue_resize(GTK_WIDGET(heading));
    g_object_notify(G_OBJECT(heading), property);
}

// The pixbuf remains the heading's; take a reference to keep it.
GdkPixbuf* yolm_heading_get_icon(YolmHeading* heading)
{
    g_return_val_if_fail(YOLM_IS_HEADING(heading), nullptr);
    return heading->state.icon.get();
}

void yolm_heading_set_icon(YolmHeading* heading, GdkPixbuf* icon)
{
    g_return_if_fail(YOLM_IS_HEADING(heading));
    g_return_if_fail(icon == NULL || GDK_IS_PIXBUF(icon));
    // Compares pointers, so setting the same pixbuf again after editing its pixels does not
    // repaint.
    if (heading->state.icon == icon)
        return;
    heading->state.icon = retain(icon);
    changed(heading, "icon");
}

// The text belongs to the heading and is good only until the name is next set.
const char* yolm_heading_get_icon_name(YolmHeading* heading)
{
    g_return_val_if_fail(YOLM_IS_HEADING(heading), nullptr);
    return c_str_or_null(heading->state.icon_name);
}

void yolm_heading_set_icon_name(YolmHeading* heading, const char* icon_name)
{
    g_return_if_fail(YOLM_IS_HEADING(heading));
    // Unlike the pixbuf, strings are not compared, so setting an equal one still resizes and
    // notifies.
    heading->state.icon_name = optional_string(icon_name);
    changed(heading, "icon-name");
}

const char* yolm_heading_get_subtitle(YolmHeading* heading)
{
    g_return_val_if_fail(YOLM_IS_HEADING(heading), nullptr);
    return c_str_or_null(heading->state.subtitle);
}

void yolm_heading_set_subtitle(YolmHeading* heading, const char* subtitle)
{
    g_return_if_fail(YOLM_IS_HEADING(heading));
    // Pango needs valid UTF-8. Anything else is refused with a logged message, and the old
    // subtitle stays.
    g_return_if_fail(subtitle == NULL || g_utf8_validate(subtitle, -1, NULL));
    heading->state.subtitle = optional_string(subtitle);
    changed(heading, "subtitle");
}

const char* yolm_heading_get_title(YolmHeading* heading)
{
    g_return_val_if_fail(YOLM_IS_HEADING(heading), nullptr);
    return c_str_or_null(heading->state.title);
}

void yolm_heading_set_title(YolmHeading* heading, const char* title)
{
    g_return_if_fail(YOLM_IS_HEADING(heading));
    // Null is allowed and draws like an empty title, which leaves the subtitle on the first line.
    g_return_if_fail(title == NULL || g_utf8_validate(title, -1, NULL));
    heading->state.title = optional_string(title);
    changed(heading, "title");
}
