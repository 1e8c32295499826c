#include "widgets/compat.h"

#include "base/owned.h"

#include <gmock/gmock.h>

namespace {

// A white canvas to draw on, read back pixel by pixel.
class Canvas {
public:
    Canvas()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20)), cr_(cairo_create(surface_.get()))
    {
        cairo_set_source_rgb(cr_.get(), 1, 1, 1);
        cairo_paint(cr_.get());
    }

    cairo_t* get() const { return cr_.get(); }

    // 0xRRGGBB
    guint32 at(int x, int y) const
    {
        cairo_surface_flush(surface_.get());
        const unsigned char* row =
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        return reinterpret_cast<const guint32*>(row)[x] & 0xffffff;
    }

private:
    Owned<cairo_surface_t, cairo_surface_destroy> surface_;
    Owned<cairo_t, cairo_destroy> cr_;
};

} // namespace

TEST(CompatDrawing, APixbufIsDrawnOnlyWhereItHasPixels)
{
    const Canvas canvas;
    GdkPixbuf* red = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 6, 6);
    gdk_pixbuf_fill(red, 0xff000000);
    // Of the 6 × 6 image from (2, 2) on, only 4 × 4 pixels exist, whatever size is asked for.
    compat_cairo_draw_pixbuf(canvas.get(), red, 2, 2, 10, 10, 8, 8);
    g_object_unref(red);
    EXPECT_EQ(canvas.at(10, 10), 0xff0000u);
    EXPECT_EQ(canvas.at(13, 13), 0xff0000u);
    EXPECT_EQ(canvas.at(14, 14), 0xffffffu);
    EXPECT_EQ(canvas.at(9, 9), 0xffffffu);
}

TEST(CompatDrawing, RectanglesAreFilledOrOutlinedAndEmptyOnesDrawNothing)
{
    const Canvas canvas;
    cairo_set_source_rgb(canvas.get(), 0, 0, 1);
    compat_cairo_draw_rectangle(nullptr, canvas.get(), true, 0, 0, 0, 5);
    EXPECT_EQ(canvas.at(0, 0), 0xffffffu);
    compat_cairo_draw_rectangle(nullptr, canvas.get(), true, 1, 1, 3, 3);
    EXPECT_EQ(canvas.at(1, 1), 0x0000ffu);
    EXPECT_EQ(canvas.at(3, 3), 0x0000ffu);
    EXPECT_EQ(canvas.at(4, 4), 0xffffffu);

    // The outline runs through the pixels one below and right of the corner.
    compat_cairo_draw_rectangle(nullptr, canvas.get(), false, 8, 8, 5, 5);
    EXPECT_NE(canvas.at(8, 10), 0xffffffu);
    EXPECT_EQ(canvas.at(10, 10), 0xffffffu);
}
