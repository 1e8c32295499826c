/*
 * Builds small images of one colour, runs the pixbuf helpers on them and compares single pixels or
 * sizes with values worked out by hand. The loading tests write their own files first and cover
 * scalable and raster images as well as paths that must fail with an error.
 */
#include "widgets/pixbuf.h"

#include "support/files.h"

#include <gmock/gmock.h>

#include <cerrno>

#include <sys/stat.h>

// The colour is packed as 0xRRGGBBAA, and its last byte has no effect without an alpha channel. A
// new pixbuf has undefined contents, hence the fill.
static Ref<GdkPixbuf> filled(int width, int height, guint32 rgba, bool alpha = true)
{
    Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height));
    gdk_pixbuf_fill(image.get(), rgba);
    return image;
}

// Rows may be padded, so the offset uses the rowstride and not width times channels. An image
// without alpha reports -1, which no real alpha value can equal.
static std::array<int, 4> pixel(GdkPixbuf* image, int x = 0, int y = 0)
{
    const guchar* p = gdk_pixbuf_get_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                      x * gdk_pixbuf_get_n_channels(image);
    return {p[0], p[1], p[2], gdk_pixbuf_get_has_alpha(image) ? p[3] : -1};
}

TEST(Pixbuf, ColourOperationsFollowTheirFormulas)
{
    const Ref<GdkPixbuf> source = filled(2, 2, 0x00f08080);
    // The results fit v + 24 + v / 8, capped at 255: 128 gives 128 + 24 + 16 = 168, while 240
    // would give 294.
    EXPECT_EQ(pixel(vek_gdk_pixbuf_spotlight(source.get()).get()), (std::array{24, 255, 168, 0x80}));
    // The first field is the pixel value, followed by red, green and blue. Green fits 240 * 257 /
    // 256, which rounds down to 240.
    const GdkColor half{0, 0x8000, 0xffff, 0};
    // 0x8000 / 255 is 128, 0xffff / 255 is 257.
    EXPECT_EQ(pixel(vek_gdk_pixbuf_colorize(source.get(), &half).get()), (std::array{0, 240, 0, 0x80}));
    // The operations return new images and leave the source as it was.
    EXPECT_EQ(pixel(source.get()), (std::array{0, 0xf0, 0x80, 0x80}));

    const Ref<GdkPixbuf> opaque = filled(2, 2, 0x10203000, false);
    // An image without alpha gains a channel, with 100 percent as 255 and 0 as 0.
    EXPECT_EQ(pixel(vek_gdk_pixbuf_lucent(opaque.get(), 100).get()), (std::array{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(pixel(vek_gdk_pixbuf_lucent(opaque.get(), 0).get()), (std::array{0x10, 0x20, 0x30, 0}));
    // Existing alpha is scaled, not replaced: half of 0x80 is 0x40.
    EXPECT_EQ(pixel(vek_gdk_pixbuf_lucent(source.get(), 50).get())[3], 0x40);
}

TEST(Pixbuf, ScalingKeepsProportionsAndFittingImagesAsTheyAre)
{
    const Ref<GdkPixbuf> wide = filled(300, 100, 0xff0000ff);
    const Ref<GdkPixbuf> kept = vek_gdk_pixbuf_scale_down(wide.get(), true, 100, 100);
    EXPECT_EQ(gdk_pixbuf_get_width(kept.get()), 100);
    // The width limits the factor to one third, and 100 / 3 is cut to 33.
    EXPECT_EQ(gdk_pixbuf_get_height(kept.get()), 33);
    const Ref<GdkPixbuf> stretched = vek_gdk_pixbuf_scale_down(wide.get(), false, 100, 100);
    EXPECT_EQ(gdk_pixbuf_get_height(stretched.get()), 100);

    const Ref<GdkPixbuf> small = filled(50, 50, 0);
    // An image that already fits comes back as the same object, not as a copy.
    EXPECT_EQ(vek_gdk_pixbuf_scale_down(small.get(), true, 100, 100).get(), small.get());

    const Ref<GdkPixbuf> thin = filled(1000, 2, 0);
    const Ref<GdkPixbuf> ratio = vek_gdk_pixbuf_scale_ratio(thin.get(), 64);
    EXPECT_EQ(gdk_pixbuf_get_width(ratio.get()), 64);
    // The factor 0.064 would make the height 0.128, but an image needs at least one row.
    EXPECT_EQ(gdk_pixbuf_get_height(ratio.get()), 1);
}

TEST(Pixbuf, AFrameTilesTheBorderAroundTheImage)
{
    // The frame's corners are red, its edges green, its middle blue.
    const Ref<GdkPixbuf> frame = filled(10, 10, 0x0000ffff);
    gdk_pixbuf_fill(frame.get(), 0x00ff00ff);
    const Ref<GdkPixbuf> corner = filled(3, 3, 0xff0000ff);
    // The far corners start at 7 because the frame is 10 wide and a corner takes 3.
    for (const auto& [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}})
        gdk_pixbuf_copy_area(corner.get(), 0, 0, 3, 3, frame.get(), x, y);

    const Ref<GdkPixbuf> image = filled(20, 5, 0x00000080);
    const Ref<GdkPixbuf> framed = vek_gdk_pixbuf_frame(image.get(), frame.get(), 3, 3, 3, 3);
    // Borders of 3 on both sides make 20 + 6 = 26 wide and 5 + 6 = 11 high.
    EXPECT_EQ(gdk_pixbuf_get_width(framed.get()), 26);
    EXPECT_EQ(gdk_pixbuf_get_height(framed.get()), 11);
    EXPECT_EQ(pixel(framed.get(), 0, 0), (std::array{255, 0, 0, 255}));
    EXPECT_EQ(pixel(framed.get(), 25, 10), (std::array{255, 0, 0, 255}));
    // Between the corners the top edge covers x from 3 to 22, and the left edge covers y from 3 to
    // 7.
    EXPECT_EQ(pixel(framed.get(), 20, 1), (std::array{0, 255, 0, 255}));
    EXPECT_EQ(pixel(framed.get(), 1, 7), (std::array{0, 255, 0, 255}));
    // The half-transparent pixel arrives unchanged, so the image is not blended with the frame.
    EXPECT_EQ(pixel(framed.get(), 10, 5), (std::array{0, 0, 0, 0x80}));

    EXPECT_TRUE(vek_gdk_pixbuf_has_opaque_edge(frame.get()));
    EXPECT_FALSE(vek_gdk_pixbuf_has_opaque_edge(image.get()));
}

TEST(Pixbuf, LoadsScalableImagesAtTheBoxAndOthersNoLargerThanTheyAre)
{
    const std::string svg =
        write_file("image.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20">
<rect width="10" height="20" fill="red"/></svg>)");
    const Ref<GdkPixbuf> drawing =
        vek_gdk_pixbuf_new_from_file_at_max_size(svg.c_str(), 64, 64, true, nullptr);
    ASSERT_TRUE(drawing);
    // The box allows factors of 6.4 and 3.2; the smaller one turns 10 by 20 into 32 by 64.
    EXPECT_EQ(gdk_pixbuf_get_width(drawing.get()), 32);
    EXPECT_EQ(gdk_pixbuf_get_height(drawing.get()), 64);

    const std::string png = home_path("small.png");
    ASSERT_TRUE(gdk_pixbuf_save(filled(32, 32, 0).get(), png.c_str(), "png", nullptr, nullptr));
    const Ref<GdkPixbuf> small = vek_gdk_pixbuf_new_from_file_at_max_size(png.c_str(), 64, 64, true, nullptr);
    // A raster image is not enlarged to fill the box.
    EXPECT_EQ(gdk_pixbuf_get_width(small.get()), 32);
    const Ref<GdkPixbuf> shrunk =
        vek_gdk_pixbuf_new_from_file_at_max_size(png.c_str(), 16, 8, false, nullptr);
    // Without keeping proportions, both sides shrink to the box.
    EXPECT_EQ(gdk_pixbuf_get_width(shrunk.get()), 16);
    EXPECT_EQ(gdk_pixbuf_get_height(shrunk.get()), 8);
}

TEST(Pixbuf, LoadingSomethingElseThanAnImageFailsClearly)
{
    // Opening a fifo for reading normally blocks until a writer comes, so the loader has to refuse
    // it instead of waiting.
    const std::string fifo = home_path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const auto cannot_open = [](const std::string& path, const char* reason) {
        return "Failed to open file \"" + path + "\": " + reason;
    };
    const std::string folder = make_folder("folder");
    // An empty message means that an error is required but its text is not compared. The broken
    // file has a valid PNG signature, so it fails in its contents.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {folder, cannot_open(folder, "Invalid argument")},
        {fifo, cannot_open(fifo, "Invalid argument")},
        {home_path("missing"), cannot_open(home_path("missing"), "No such file or directory")},
        {write_file("broken.png", "\x89PNG\r\n\x1a\n broken"), ""},
    };
    for (const auto& [path, message] : cases) {
        // GLib expects the error pointer to be null before the call, so each case starts with a
        // new one.
        GError* error = nullptr;
        EXPECT_FALSE(vek_gdk_pixbuf_new_from_file_at_max_size(path.c_str(), 64, 64, true, &error));
        ASSERT_NE(error, nullptr) << path;
        if (!message.empty()) {
            EXPECT_EQ(error->message, message);
        }
        g_error_free(error);
    }
}
