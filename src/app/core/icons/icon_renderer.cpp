/*
 * Paints one file's image into a cell, from the properties that the view sets for the row. A size
 * is turned into a box when it is set, and both the cell's requested size and the image load use
 * that box, so the row height does not depend on which image turns up. Drawing asks the factory
 * for the image, shrinks it to the cell, applies the looks for cut, hidden, selected, highlighted
 * and insensitive rows, and then lays emblems over its corners. Everything painted is clipped to
 * the exposed area.
 */
#include "app/core/icons/icon_renderer.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/model/enums.h"
#include "app/core/model/file.h"
#include "app/core/operations/clipboard.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/pixbuf.h"

#include <algorithm>
#include <string>
#include <vector>

struct KorvelIconRenderer {
    GtkCellRenderer parent;

    struct State {
        // May be the same for all rows of a view: a row counts as the drop target when this equals
        // its own `file`.
        Ref<KorvelFile> drop_file;
        Ref<KorvelFile> file;
        bool emblems = true;
        bool follow_state = false;
        KorvelIconSize size = KORVEL_ICON_SIZE_SMALL;
        // The box that `size` stands for.
        int width = KORVEL_ICON_SIZE_SMALL;
        int height = KORVEL_ICON_SIZE_SMALL;
    } state;
};

struct KorvelIconRendererClass {
    GtkCellRendererClass parent;
};

DEFINE_TYPE(KorvelIconRenderer, korvel_icon_renderer, GTK_TYPE_CELL_RENDERER)

// Where the window's size cannot be read, a common screen's.
static constexpr int default_window_width = 1920;
static constexpr int default_window_height = 1080;

// The equality test stands apart because the largest named size is the one whose box is wider than
// its number: 128 gives 160 by 120. Below it 64 gives 64 by 64, and above it the number is the
// width again, so 200 gives 200 by 150.
GdkRectangle korvel_icon_renderer_box(int size)
{
    if (size == KORVEL_ICON_SIZE_LARGEST)
        return {0, 0, 160, 120};
    if (size < KORVEL_ICON_SIZE_LARGEST)
        return {0, 0, size, size};
    return {0, 0, size, size * 3 / 4};
}

// Window area over cell area: 1920 by 1080 with cells of 100 by 100 gives 207. The divisor is at
// least 256, which rules out a division by zero and holds that window to 8100 requests. The floor
// of 8 also keeps the result positive, since 0 or less would tell the factory to queue without a
// limit.
int korvel_icon_renderer_queue_limit(int window_width, int window_height, int cell_width, int cell_height)
{
    const int cells = window_width * window_height / std::max(256, cell_width * cell_height);
    return std::max(cells, 8);
}

// Two thirds of the box until that reaches 36: a box 36 wide allows 24, and from 54 on the answer
// stays 36.
int korvel_icon_renderer_emblem_limit(int box_width)
{
    return std::min(36, box_width * 2 / 3);
}

// --- Properties

static KorvelIconSize get_size(KorvelIconRenderer* renderer)
{
    return renderer->state.size;
}

// The box is stored beside the size, so the two have to change together. That is why "size" goes
// through a setter while the other properties are plain fields.
static void set_size(KorvelIconRenderer* renderer, KorvelIconSize size)
{
    const GdkRectangle box = korvel_icon_renderer_box(size);
    renderer->state.size = size;
    renderer->state.width = box.width;
    renderer->state.height = box.height;
}

// --- Size

static void get_cell_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset,
                          int* y_offset, int* width, int* height)
{
    // The offsets place the whole box. `render` does not use them: it centres the loaded image,
    // which may be smaller than the box, in the cell.
    const auto& state = KORVEL_ICON_RENDERER(cell)->state;
    const int xpad = compat_gtk_cell_renderer_get_xpad(cell);
    const int ypad = compat_gtk_cell_renderer_get_ypad(cell);
    // GTK passes no area when it wants just the size, and callers may leave out pointers for
    // values that they do not need.
    if (cell_area) {
        float xalign = compat_gtk_cell_renderer_get_xalign(cell);
        // Alignment counts from the side where reading starts, so a right-to-left widget mirrors
        // it: 0.25 becomes 0.75.
        if (gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL)
            xalign = 1 - xalign;
        // A box wider than the cell would give a negative offset, which is held at 0 before the
        // padding is added.
        if (x_offset)
            *x_offset = std::max(static_cast<int>(xalign * (cell_area->width - state.width)), 0) + xpad;
        if (y_offset) {
            const int free_height = cell_area->height - state.height;
            *y_offset = (free_height < 0
                             ? 0
                             : static_cast<int>(compat_gtk_cell_renderer_get_yalign(cell) * free_height)) +
                        ypad;
        }
    }
    if (width)
        *width = 2 * xpad + state.width;
    if (height)
        *height = 2 * ypad + state.height;
}

// --- Drawing

static int queue_limit_for(GtkWidget* widget, const GdkRectangle* cell_area)
{
    // These stay in force when the widget has no parent window to measure.
    int window_width = default_window_width;
    int window_height = default_window_height;
    if (GdkWindow* window = gtk_widget_get_parent_window(widget))
        compat_gdk_drawable_get_size(window, &window_width, &window_height);
    return korvel_icon_renderer_queue_limit(window_width, window_height, cell_area->width, cell_area->height);
}

static GdkScreen* screen_of(GtkWidget* widget)
{
    if (GdkWindow* window = gtk_widget_get_parent_window(widget))
        return compat_gdk_window_get_screen(window);
    return gtk_widget_get_screen(widget);
}

static Ref<GdkPixbuf> insensitive_look(GtkWidget* widget, GdkPixbuf* image)
{
    const Owned<GtkIconSource, gtk_icon_source_free> source(gtk_icon_source_new());
    gtk_icon_source_set_pixbuf(source.get(), image);
    // The size set here is a mere placeholder: it is marked as a wildcard, and the size of -1
    // passed below makes GTK keep the image at its own size instead of scaling it to a toolbar
    // icon.
    gtk_icon_source_set_size(source.get(), GTK_ICON_SIZE_SMALL_TOOLBAR);
    gtk_icon_source_set_size_wildcarded(source.get(), TRUE);
    return adopt(gtk_style_render_icon(compat_gtk_widget_get_style(widget), source.get(),
                                       gtk_widget_get_direction(widget), GTK_STATE_INSENSITIVE,
                                       static_cast<GtkIconSize>(-1), widget, "gtkcellrendererpixbuf"));
}

// Each look is made from the result of the one before, so the order shows: transparency first,
// then the selection tint, then the highlight, then the insensitive look over all of them.
static Ref<GdkPixbuf> with_looks(KorvelIconRenderer* renderer, GtkWidget* widget, Ref<GdkPixbuf> image,
                                 GtkCellRendererState flags)
{
    const auto& state = renderer->state;
    const Ref<KorvelClipboardManager> clipboard =
        korvel_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
    // Being cut takes precedence: a hidden file that has been cut gets 50, not 75 and not both.
    if (korvel_clipboard_manager_has_cutted_file(clipboard.get(), state.file.get()))
        image = vek_gdk_pixbuf_lucent(image.get(), 50);
    else if (korvel_file_is_hidden(state.file.get()))
        image = vek_gdk_pixbuf_lucent(image.get(), 75);
    if (state.follow_state && (flags & GTK_CELL_RENDERER_SELECTED)) {
        // A selection in a widget without the keyboard focus takes the style's colour for the
        // active state, as in GTK's own views.
        const GtkStateType selected =
            compat_gtk_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
        image = vek_gdk_pixbuf_colorize(image.get(), &compat_gtk_widget_get_style(widget)->base[selected]);
    }
    if (state.follow_state && (flags & GTK_CELL_RENDERER_PRELIT))
        image = vek_gdk_pixbuf_spotlight(image.get());
    if (!compat_gtk_widget_is_sensitive(widget) ||
        !compat_gtk_cell_renderer_get_sensitive(GTK_CELL_RENDERER(renderer)))
        image = insensitive_look(widget, image.get());
    return image;
}

// The source offset is how far the visible part lies inside the area. With an area from x 10, 36
// wide, and an exposed area from x 20 to 100, 26 columns are drawn at x 20, starting from column
// 10 of the image.
static void draw_clipped(GdkDrawable* window, GdkPixbuf* image, const GdkRectangle& area,
                         const GdkRectangle* expose_area)
{
    GdkRectangle drawn;
    if (gdk_rectangle_intersect(&area, expose_area, &drawn))
        compat_gdk_draw_pixbuf(window, image, drawn.x - area.x, drawn.y - area.y, drawn.x, drawn.y,
                               drawn.width, drawn.height);
}

// The emblems that load, each no larger than the limit.
static std::vector<Ref<GdkPixbuf>> load_emblems(KorvelIconRenderer* renderer, KorvelIconFactory* factory)
{
    const auto& state = renderer->state;
    // A box 36 wide gets at most two emblems of up to 24 pixels; one 48 wide gets four of up to
    // 32.
    const std::size_t most = state.width < 48 ? 2 : 4;
    const int limit = korvel_icon_renderer_emblem_limit(state.width);
    std::vector<Ref<GdkPixbuf>> emblems;
    for (const std::string& name : korvel_file_get_emblem_names(state.file.get())) {
        if (emblems.size() == most)
            break;
        // No fallback is asked for, so an unknown emblem gives nothing and is skipped. It uses up
        // no corner: the next one that loads takes its place.
        Ref<GdkPixbuf> emblem = korvel_icon_factory_load_icon_at_size(
            factory, name.c_str(), state.width, state.height, KORVEL_FILE_ICON_STATE_DEFAULT, false);
        if (!emblem)
            continue;
        if (std::max(gdk_pixbuf_get_width(emblem.get()), gdk_pixbuf_get_height(emblem.get())) > limit)
            emblem = vek_gdk_pixbuf_scale_ratio(emblem.get(), limit);
        emblems.push_back(std::move(emblem));
    }
    return emblems;
}

// Bottom right, bottom left, top left, top right: each half over the icon's edge and inside the cell.
static GdkRectangle emblem_area(std::size_t corner, GdkPixbuf* emblem, const GdkRectangle& icon,
                                const GdkRectangle* cell)
{
    const int width = gdk_pixbuf_get_width(emblem);
    const int height = gdk_pixbuf_get_height(emblem);
    // The smaller of two positions wins: half over the icon's edge, or flush with the cell's. For
    // an icon at x 10, 36 wide, and an emblem 16 wide, the first is 38. A cell from 0 to 50 allows
    // no more than 34, so 34 is used.
    const int right = std::min(icon.x + icon.width - width / 2, cell->x + cell->width - width);
    const int left = std::max(icon.x - width / 2, cell->x);
    const int bottom = std::min(icon.y + icon.height - height / 2, cell->y + cell->height - height);
    const int top = std::max(icon.y - height / 2, cell->y);
    switch (corner) {
    case 0:
        return {right, bottom, width, height};
    case 1:
        return {left, bottom, width, height};
    case 2:
        return {left, top, width, height};
    default:
        return {right, top, width, height};
    }
}

// A drop target wins over an expanded row. The test for a null `drop_file` keeps two empty
// references from counting as a match.
static KorvelFileIconState icon_state_of(KorvelIconRenderer* renderer)
{
    const auto& state = renderer->state;
    if (state.drop_file && state.drop_file == state.file)
        return KORVEL_FILE_ICON_STATE_DROP;
    if (compat_gtk_cell_renderer_get_is_expanded(GTK_CELL_RENDERER(renderer)))
        return KORVEL_FILE_ICON_STATE_OPEN;
    return KORVEL_FILE_ICON_STATE_DEFAULT;
}

static void render(GtkCellRenderer* cell, GdkDrawable* window, GtkWidget* widget, GdkRectangle*,
                   GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags)
{
    KorvelIconRenderer* renderer = KORVEL_ICON_RENDERER(cell);
    const auto& state = renderer->state;
    // A cell that has no room shows nothing, and its icon could not be shrunk to fit it.
    if (!state.file || cell_area->width <= 0 || cell_area->height <= 0)
        return;

    const KorvelFileIconState icon_state = icon_state_of(renderer);
    // Looked up at every draw, because the widget may have moved to a screen with another icon
    // theme. The reference is held until the emblems have been loaded too.
    const Ref<KorvelIconFactory> factory =
        korvel_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(screen_of(widget)));
    Ref<GdkPixbuf> image =
        korvel_icon_factory_load_file_icon_at_size(factory.get(), state.file.get(), icon_state, state.width,
                                                   state.height, queue_limit_for(widget, cell_area));
    if (!image)
        return;

    // The highlight for a drop target goes through the same flag as the pointer's, so it too shows
    // only when `follow_state` is set.
    if (icon_state == KORVEL_FILE_ICON_STATE_DROP)
        flags = static_cast<GtkCellRendererState>(flags | GTK_CELL_RENDERER_PRELIT);
    if (gdk_pixbuf_get_width(image.get()) > cell_area->width ||
        gdk_pixbuf_get_height(image.get()) > cell_area->height)
        image = vek_gdk_pixbuf_scale_down(image.get(), true, cell_area->width, cell_area->height);
    // Measured after the shrinking. The emblems are placed by this rectangle even when the icon
    // itself needs no repainting.
    const int width = gdk_pixbuf_get_width(image.get());
    const int height = gdk_pixbuf_get_height(image.get());
    const GdkRectangle icon{cell_area->x + (cell_area->width - width) / 2,
                            cell_area->y + (cell_area->height - height) / 2, width, height};
    GdkRectangle exposed_icon;
    // The looks make new images, so they are skipped when no part of the icon is exposed.
    if (gdk_rectangle_intersect(&icon, expose_area, &exposed_icon)) {
        image = with_looks(renderer, widget, std::move(image), flags);
        draw_clipped(window, image.get(), icon, expose_area);
    }

    if (!state.emblems)
        return;
    // Emblems reach beyond the icon's edge, so one may be exposed when the icon is not. Each is
    // therefore clipped on its own.
    const std::vector<Ref<GdkPixbuf>> emblems = load_emblems(renderer, factory.get());
    for (std::size_t corner = 0; corner < emblems.size(); ++corner)
        draw_clipped(window, emblems[corner].get(),
                     emblem_area(corner, emblems[corner].get(), icon, cell_area), expose_area);
}

static void korvel_icon_renderer_class_init(KorvelIconRendererClass* klass)
{
    GtkCellRendererClass* renderer_class = GTK_CELL_RENDERER_CLASS(klass);
    renderer_class->get_size = get_cell_size;
    renderer_class->render = render;

    using State = KorvelIconRenderer::State;
    install_properties<KorvelIconRenderer>(
        klass,
        {
            field<KorvelIconRenderer, &State::drop_file>(g_param_spec_object(
                "drop-file", "drop-file", "drop-file", KORVEL_TYPE_FILE, G_PARAM_READWRITE)),
            field<KorvelIconRenderer, &State::file>(
                g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE)),
            field<KorvelIconRenderer, &State::emblems>(
                g_param_spec_boolean("emblems", "emblems", "emblems", TRUE, param_construct)),
            field<KorvelIconRenderer, &State::follow_state>(g_param_spec_boolean(
                "follow-state", "follow-state", "follow-state", FALSE, G_PARAM_READWRITE)),
            property<get_size, set_size>(g_param_spec_enum("size", "size", "size", KORVEL_TYPE_ICON_SIZE,
                                                           KORVEL_ICON_SIZE_SMALL, param_construct)),
        });
}

static void korvel_icon_renderer_init(KorvelIconRenderer* renderer)
{
    // One pixel on every side, which `get_cell_size` adds to the box: a size of 36 requests 38 by
    // 38.
    compat_gtk_cell_renderer_set_padding(GTK_CELL_RENDERER(renderer), 1, 1);
}

GtkCellRenderer* korvel_icon_renderer_new()
{
    return GTK_CELL_RENDERER(g_object_new(KORVEL_TYPE_ICON_RENDERER, nullptr));
}
