/*
 * Draws a cell's icon in two steps that share the state filled in through the properties: get_size
 * reports the space the icon and its padding need, and render loads, fits, tints and paints it.
 * Loading goes by thumbnail for an absolute path or an SVG, and straight from the icon theme
 * otherwise. Each draw that finds an icon name loads the image again, as the cell keeps no pixbuf.
 * A failed or unknown icon leaves the cell blank.
 */
#include "widgets/cell_renderer_icon.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"
#include "widgets/compat.h"
#include "widgets/icon_names.h"
#include "widgets/library.h"
#include "widgets/pixbuf.h"
#include "widgets/thumbnail.h"

#include <algorithm>

// The parent must stay the first member, since GObject casts between the two by address.
struct VekCellRendererIcon {
    GtkCellRenderer parent;

    struct State {
        gboolean follow_state = TRUE;
        // Empty for none.
        std::string icon;
        // In pixels. This default and that of follow_state are repeated in the property specs
        // below, so change both together.
        int size = 48;
    } state;
};

struct VekCellRendererIconClass {
    GtkCellRendererClass parent;
};

DEFINE_TYPE(VekCellRendererIcon, vek_cell_renderer_icon, GTK_TYPE_CELL_RENDERER)

// The largest size of the normal thumbnails.
static constexpr int normal_thumbnail_size = 128;
static constexpr int large_thumbnail_size = 256;

int vek_cell_renderer_icon_lookup_size(std::span<const int> theme_sizes, int size)
{
    // One scalable entry is enough to ask for the exact size, whatever else is listed.
    if (theme_sizes.empty() || std::ranges::find(theme_sizes, -1) != theme_sizes.end())
        return size;
    // With 16, 32 and 64 listed, a size of 48 gives 32; with only 64 listed, best stays 0 and 48
    // itself is returned.
    int best = 0;
    for (int listed : theme_sizes) {
        if (listed <= size)
            best = std::max(best, listed);
    }
    return best > 0 ? best : size;
}

// Mirrors the alignment for right-to-left widgets: 0 becomes 1, while 0.5 stays in the middle.
static float horizontal_alignment(GtkCellRenderer* cell, GtkWidget* widget)
{
    const float xalign = compat_gtk_cell_renderer_get_xalign(cell);
    return gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL ? 1 - xalign : xalign;
}

// Any output pointer may be null. Without a cell area there is nothing to align within, so the
// offsets are 0.
static void get_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset,
                     int* y_offset, int* width, int* height)
{
    const int size = VEK_CELL_RENDERER_ICON(cell)->state.size;
    const int xpad = compat_gtk_cell_renderer_get_xpad(cell);
    const int ypad = compat_gtk_cell_renderer_get_ypad(cell);
    int x = 0;
    int y = 0;
    if (cell_area) {
        // The clamp keeps the offset from going negative when the cell is narrower than the icon.
        x = std::max(static_cast<int>(horizontal_alignment(cell, widget) * (cell_area->width - size)), 0) +
            xpad;
        y = std::max(static_cast<int>(compat_gtk_cell_renderer_get_yalign(cell) * (cell_area->height - size)),
                     0) +
            ypad;
    }
    if (x_offset)
        *x_offset = x;
    if (y_offset)
        *y_offset = y;
    // Padding counts on both sides: an icon of 48 with a padding of 2 asks for 52.
    if (width)
        *width = size + 2 * xpad;
    if (height)
        *height = size + 2 * ypad;
}

static bool is_svg(const char* filename)
{
    // The file name may be null, as it is for an icon built into the program.
    return filename && g_str_has_suffix(filename, ".svg");
}

// A scalable image is drawn by way of its thumbnail, which is cached, rather than rendered anew each time.
static Ref<GdkPixbuf> load_thumbnail(const char* path, int size, GError** error)
{
    // A size of 48 takes the 128 pixel thumbnail, and 129 or more the 256 pixel one; render then
    // fits the result to the cell.
    return vek_thumbnail_get_for_file(
        path, size <= normal_thumbnail_size ? normal_thumbnail_size : large_thumbnail_size, error);
}

// None without an error when the theme does not know the icon.
static Ref<GdkPixbuf> load_theme_icon(GtkWidget* widget, const char* icon, int size, GError** error)
{
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
    const char* name = vek_icon_theme_resolve(theme, icon);

    // The array ends with a 0 and belongs to the caller. The terminator is counted off below, so
    // the lookup sees real sizes only.
    const Owned<int, g_free> listed(gtk_icon_theme_get_icon_sizes(theme, name));
    std::size_t count = 0;
    while (listed.get()[count] != 0)
        ++count;
    const int lookup_size = vek_cell_renderer_icon_lookup_size({listed.get(), count}, size);

    const Owned<GtkIconInfo, gtk_icon_info_free> info(
        gtk_icon_theme_lookup_icon(theme, name, lookup_size, GtkIconLookupFlags()));
    if (!info)
        return nullptr;
    // The name belongs to info, so it may be used only while info lives.
    const char* filename = gtk_icon_info_get_filename(info.get());
    if (is_svg(filename))
        return load_thumbnail(filename, size, error);
    return adopt(gtk_icon_info_load_icon(info.get(), error));
}

// Returns null on failure. Only a real error is logged; a name that the theme lacks stays silent.
static Ref<GdkPixbuf> load_icon(VekCellRendererIcon* cell, GtkWidget* widget)
{
    const std::string& icon = cell->state.icon;
    Error error;
    Ref<GdkPixbuf> image = g_path_is_absolute(icon.c_str())
                               ? load_thumbnail(icon.c_str(), cell->state.size, error.out())
                               : load_theme_icon(widget, icon.c_str(), cell->state.size, error.out());
    if (error) {
        // A path need not be valid UTF-8, so it is converted before it goes into the message.
        g_warning("Failed to load \"%s\": %s", take_string(g_filename_display_name(icon.c_str())).c_str(),
                  error.message());
    }
    return image;
}

// Has the style engine grey out the image by way of a temporary icon source.
static Ref<GdkPixbuf> insensitive_look(GtkWidget* widget, GdkPixbuf* image)
{
    const Owned<GtkIconSource, gtk_icon_source_free> source(gtk_icon_source_new());
    gtk_icon_source_set_pixbuf(source.get(), image);
    gtk_icon_source_set_size(source.get(), GTK_ICON_SIZE_SMALL_TOOLBAR);
    // With the size not wildcarded, the style keeps the image's own dimensions instead of scaling
    // it to toolbar size. The state stays wildcarded, its default, which is what lets the style
    // apply the insensitive effect.
    gtk_icon_source_set_size_wildcarded(source.get(), FALSE);
    return adopt(gtk_style_render_icon(compat_gtk_widget_get_style(widget), source.get(),
                                       gtk_widget_get_direction(widget), GTK_STATE_INSENSITIVE,
                                       GTK_ICON_SIZE_SMALL_TOOLBAR, widget, "gtkcellrendererpixbuf"));
}

// The effects add up in this order, each working on the result of the one before. The insensitive
// look applies even when follow_state is off.
static Ref<GdkPixbuf> with_state_look(VekCellRendererIcon* cell, GtkWidget* widget, Ref<GdkPixbuf> image,
                                      GtkCellRendererState flags)
{
    if (cell->state.follow_state && (flags & GTK_CELL_RENDERER_SELECTED)) {
        // A selection in a widget without the focus takes the colour of the active state, so the
        // icon matches its row.
        const GtkStateType state =
            compat_gtk_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
        image = vek_gdk_pixbuf_colorize(image.get(), &compat_gtk_widget_get_style(widget)->base[state]);
    }
    if (cell->state.follow_state && (flags & GTK_CELL_RENDERER_PRELIT))
        image = vek_gdk_pixbuf_spotlight(image.get());
    if (!compat_gtk_widget_is_sensitive(widget) ||
        !compat_gtk_cell_renderer_get_sensitive(GTK_CELL_RENDERER(cell)))
        image = insensitive_look(widget, image.get());
    return image;
}

static void render(GtkCellRenderer* renderer, GdkDrawable* window, GtkWidget* widget, GdkRectangle*,
                   GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags)
{
    VekCellRendererIcon* cell = VEK_CELL_RENDERER_ICON(renderer);
    if (cell->state.icon.empty())
        return;
    Ref<GdkPixbuf> image = load_icon(cell, widget);
    if (!image)
        return;

    // Fitting comes before the placement below, which needs the final width and height.
    image = vek_gdk_pixbuf_scale_down(image.get(), true, cell_area->width, cell_area->height);
    const int width = gdk_pixbuf_get_width(image.get());
    const int height = gdk_pixbuf_get_height(image.get());
    const GdkRectangle area{cell_area->x + (cell_area->width - width) / 2,
                            cell_area->y + (cell_area->height - height) / 2, width, height};
    GdkRectangle drawn;
    // Nothing to paint if the exposed part misses the icon. This is tested before the state look,
    // which would be wasted work.
    if (!gdk_rectangle_intersect(&area, expose_area, &drawn))
        return;

    image = with_state_look(cell, widget, std::move(image), flags);
    // Only the exposed part is copied. With the icon at x 10 and the exposed area starting at 30,
    // copying starts at column 20 of the image.
    compat_gdk_draw_pixbuf(window, image.get(), drawn.x - area.x, drawn.y - area.y, drawn.x, drawn.y,
                           drawn.width, drawn.height);
}

static void vek_cell_renderer_icon_class_init(VekCellRendererIconClass* klass)
{
    // Must come before the property specs, whose names and descriptions are translated as they are
    // built.
    vek_i18n_init();

    GtkCellRendererClass* renderer_class = GTK_CELL_RENDERER_CLASS(klass);
    renderer_class->get_size = get_size;
    renderer_class->render = render;

    using State = VekCellRendererIcon::State;
    // The specs bound the values too: a size below 1 cannot come in through the property.
    install_properties<VekCellRendererIcon>(
        klass, {
                   field<VekCellRendererIcon, &State::follow_state>(g_param_spec_boolean(
                       "follow-state", _("Follow state"),
                       _("Render differently based on the selection state."), TRUE, param_construct)),
                   field<VekCellRendererIcon, &State::icon>(g_param_spec_string(
                       "icon", _("Icon"), _("The icon to render."), nullptr, G_PARAM_READWRITE)),
                   field<VekCellRendererIcon, &State::size>(
                       g_param_spec_int("size", _("Size"), _("The size of the icon to render in pixels."), 1,
                                        G_MAXINT, 48, param_construct)),
               });
}

static void vek_cell_renderer_icon_init(VekCellRendererIcon*) {}

// The reference is floating; the column or layout that the cell is packed into takes it over.
GtkCellRenderer* vek_cell_renderer_icon_new()
{
    return GTK_CELL_RENDERER(g_object_new(VEK_TYPE_CELL_RENDERER_ICON, nullptr));
}
