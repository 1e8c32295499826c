/*
 * Draws a single cell into an off-screen pixmap, copies the result into a pixbuf and measures the
 * colours in it. SetUp has to show the window before render runs, because the pixmap is modelled
 * on the tree view's GdkWindow, which exists only once the widget is realized. The measuring
 * functions read through pixel_at, which packs a pixel as 0xRRGGBB; rgb_of brings a GdkColor into
 * the same form, so the two can be compared directly.
 */
#include "widgets/rendering.h"

#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "widgets/compat.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

void RendererTest::SetUp()
{
    start_toolkit();
    window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    tree_view = gtk_tree_view_new();
    other = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), tree_view, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), other, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window.get()), box);
    show_and_focus(window.get());
}

void RendererTest::TearDown()
{
    // The tree view and the entry are children of this window and go with it, so their raw
    // pointers must not be used afterwards.
    gtk_widget_destroy(window.get());
}

void RendererTest::focus_widget()
{
    gtk_widget_grab_focus(tree_view);
    // GTK reports the focus only when the window itself has it too, and that news comes from the
    // display as an event, hence the wait.
    EXPECT_TRUE(wait_until([&] { return gtk_widget_has_focus(tree_view); }));
}

void RendererTest::unfocus_widget()
{
    // Focus is taken away by giving it to the entry, the reason that second widget is in the
    // window.
    gtk_widget_grab_focus(other);
    EXPECT_TRUE(wait_until([&] { return !gtk_widget_has_focus(tree_view); }));
}

Ref<GdkPixbuf> RendererTest::render(GtkCellRenderer* cell, GdkRectangle area, GtkCellRendererState flags,
                                    std::optional<GdkRectangle> expose)
{
    // Depth -1 means the depth of tree_view->window, which therefore must not be null here.
    GdkPixmap* canvas = gdk_pixmap_new(tree_view->window, canvas_size, canvas_size, -1);
    {
        // A new pixmap has undefined contents. Painting it white, the same colour as
        // background_rgb, is what lets is_blank and count_of tell drawn pixels from untouched
        // ones.
        const Cairo cr(gdk_cairo_create(canvas));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
    }
    GdkRectangle exposed = expose.value_or(area);
    // The same rectangle serves as background area and cell area, so only the exposed part can
    // differ between calls.
    gtk_cell_renderer_render(cell, canvas, tree_view, &area, &area, &exposed, flags);
    Ref<GdkPixbuf> image =
        adopt(gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 0, 0, 0, 0, canvas_size, canvas_size));
    g_object_unref(canvas);
    return image;
}

guint32 pixel_at(GdkPixbuf* image, int x, int y)
{
    // Rows may be padded, so the row offset comes from the rowstride and not from width times
    // channels. With 3 channels and a rowstride of 240, pixel (2, 1) starts at byte 246. The
    // coordinates are not checked against the image size.
    const guchar* pixel = gdk_pixbuf_get_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                          x * gdk_pixbuf_get_n_channels(image);
    return pixel[0] << 16 | pixel[1] << 8 | pixel[2];
}

template <typename Visit>
static void for_each_pixel(GdkPixbuf* image, Visit visit)
{
    for (int y = 0; y < gdk_pixbuf_get_height(image); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(image); ++x)
            visit(x, y, pixel_at(image, x, y));
    }
}

GdkRectangle extent_of(GdkPixbuf* image, guint32 rgb)
{
    // The start values lie outside any image, so the first match replaces all four. Matches at (3,
    // 5) and (6, 5) give left 3, right 6 and the rectangle {3, 5, 4, 1}; right stays at -1 when
    // nothing matches.
    int left = G_MAXINT;
    int top = G_MAXINT;
    int right = -1;
    int bottom = -1;
    for_each_pixel(image, [&](int x, int y, guint32 pixel) {
        if (pixel != rgb)
            return;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    });
    if (right < 0)
        return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

int count_of(GdkPixbuf* image, guint32 rgb)
{
    int count = 0;
    for_each_pixel(image, [&](int, int, guint32 pixel) { count += pixel == rgb; });
    return count;
}

bool is_blank(GdkPixbuf* canvas)
{
    return count_of(canvas, background_rgb) == gdk_pixbuf_get_width(canvas) * gdk_pixbuf_get_height(canvas);
}

guint32 rgb_of(const GdkColor& color)
{
    // GdkColor has 16 bits per channel; the high byte is kept, so 0xffff becomes 0xff.
    return (color.red >> 8) << 16 | (color.green >> 8) << 8 | color.blue >> 8;
}

std::string write_picture(const std::string& path, int width, int height, guint32 rgb)
{
    const std::string absolute = home_path(path);
    make_folder(path_dirname(absolute));
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    // The fill colour is 0xRRGGBBAA, so the colour moves up one byte and gets full alpha: 0x336699
    // becomes 0x336699ff.
    gdk_pixbuf_fill(image.get(), rgb << 8 | 0xff);
    if (!gdk_pixbuf_save(image.get(), absolute.c_str(), "png", nullptr, nullptr))
        throw std::runtime_error("Cannot write " + absolute);
    return absolute;
}

void show_canvas(const std::string& name, GdkPixbuf* canvas)
{
    if (!getenv("BRAVOLEN_SCREENSHOTS"))
        return;
    constexpr int scale = 4;
    // Nearest-neighbour scaling turns a pixel into a sharp 4 by 4 block without blending in new
    // colours.
    const Ref<GdkPixbuf> large =
        adopt(gdk_pixbuf_scale_simple(canvas, gdk_pixbuf_get_width(canvas) * scale,
                                      gdk_pixbuf_get_height(canvas) * scale, GDK_INTERP_NEAREST));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), gtk_image_new_from_pixbuf(large.get()));
    show_and_focus(window);
    save_screenshot(name);
    gtk_widget_destroy(window);
}
