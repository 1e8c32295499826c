/*
 * Checks how a thumbnail is taken from a JPEG's embedded previews or its whole image, turned
 * upright, and stored. RecordingCache stands in for the thumbnail source: the functions under test
 * reach it through the info pointer of the metadata, and it notes each store in order. Most tests
 * build a photo in memory, write it to the test's home, load it with a wanted box, then compare
 * the returned size and the recorded stores. Colours tell which embedded image the answer came
 * from and which way it was turned.
 */
#include "support/files.h"
#include "support/logs.h"
#include "vfs/jpeg_fixtures.h"
#include "vfs/thumbnails/exif.h"
#include "vfs/thumbnails/jpeg_preview.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

static std::string size_of(GdkPixbuf* image)
{
    return image ? std::to_string(gdk_pixbuf_get_width(image)) + "x" +
                       std::to_string(gdk_pixbuf_get_height(image))
                 : "none";
}

// A thumbnail cache in the test's home that writes PNG files and records what it is given to store.
class RecordingCache {
public:
    // The store callback captures this, and meta() hands out a pointer to source_, so the object
    // must stay where it is and outlive each metadata struct made from it.
    RecordingCache()
    {
        source_.thumbnail_path = [](int width, int height) -> std::optional<std::string> {
            return make_folder("cache") + "/" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        };
        source_.store = [this](int width, int height, GdkPixbuf* pixbuf, const std::string& path) {
            // The path tells a ladder copy from the requested output. A record holds the box, the
            // real size and the target: "512x512 512x256 cache" is a 512 x 256 image stored for a
            // 512 x 512 box.
            const bool cached = path.starts_with(home_path("cache/"));
            stores.push_back(std::to_string(width) + "x" + std::to_string(height) + " " + size_of(pixbuf) +
                             (cached ? " cache" : " output"));
            return gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
        };
    }

    // A successful load empties output_path, so a test asks for fresh metadata before it loads
    // again.
    KorvelVfsJpegMetaInfo meta()
    {
        return {.output_path = home_path("out.png"),
                .uri = "file:///photo.jpg",
                .size = "1",
                .mtime = "2",
                .info = &source_};
    }

    std::vector<std::string> stores;

private:
    ThumbnailSource source_;
};

TEST(ExifPreview, OrientationsTurnAndMirrorAsExifDefinesThem)
{
    // Each pixel of a 3 x 2 image holds its own number.
    const Ref<GdkPixbuf> image = solid_image(3, 2, 0);
    // Rows may be padded, so a pixel is found through the rowstride. Only the first of its three
    // channels carries the number.
    const auto value = [](GdkPixbuf* pixbuf, int x, int y) {
        return gdk_pixbuf_get_pixels(pixbuf)[y * gdk_pixbuf_get_rowstride(pixbuf) + x * 3];
    };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            gdk_pixbuf_get_pixels(image.get())[y * gdk_pixbuf_get_rowstride(image.get()) + x * 3] =
                1 + y * 3 + x;
    }
    // Where the stored pixel (x, y) of a w x h image is shown.
    using Place = std::pair<int, int> (*)(int w, int h, int x, int y);
    // Entry n - 1 belongs to orientation n. For orientation 6 the stored pixel (2, 0), which holds
    // 3, is shown at (2 - 1 - 0, 2) = (1, 2), the bottom right of the turned 2 x 3 image.
    const Place places[] = {
        [](int, int, int x, int y) { return std::pair(x, y); },
        [](int w, int, int x, int y) { return std::pair(w - 1 - x, y); },
        [](int w, int h, int x, int y) { return std::pair(w - 1 - x, h - 1 - y); },
        [](int, int h, int x, int y) { return std::pair(x, h - 1 - y); },
        [](int, int, int x, int y) { return std::pair(y, x); },
        [](int, int h, int x, int y) { return std::pair(h - 1 - y, x); },
        [](int w, int h, int x, int y) { return std::pair(h - 1 - y, w - 1 - x); },
        [](int w, int, int x, int y) { return std::pair(y, w - 1 - x); },
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Ref<GdkPixbuf> turned = _korvel_vfs_pixbuf_apply_orientation(image.get(), orientation);
        EXPECT_EQ(size_of(turned.get()), orientation >= 5 ? "2x3" : "3x2");
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const auto [shown_x, shown_y] = places[orientation - 1](3, 2, x, y);
                EXPECT_EQ(value(turned.get(), shown_x, shown_y), 1 + y * 3 + x);
            }
        }
    }
    // A value outside 1 to 8 yields the very same pixbuf, not a copy.
    EXPECT_EQ(_korvel_vfs_pixbuf_apply_orientation(image.get(), 9).get(), image.get());
}

TEST(ExifPreview, StoresAtTheWantedSizeOrAtTheLadderSizeThatSuitsTheImage)
{
    // Images are shrunk to fit a box but not enlarged. 4000 x 3000 fits 1920 x 1080 by its height,
    // at a scale of 0.36, which gives 1440 x 1080 for the cache; the 256 box then gives 256 x 192.
    // An image of 160 x 120 is too small for a 256 box, so it is only cached and the answer is
    // null.
    const struct {
        int width, height, wanted_width, wanted_height;
        const char* answer;
        std::vector<std::string> stores;
    } cases[] = {
        {160, 120, 128, 128, "160x120", {"128x128 160x120 output"}},
        {160, 120, 256, 256, "none", {"160x120 160x120 cache"}},
        {100, 100, 140, 140, "100x100", {"140x140 100x100 output"}},
        {180, 180, 128, 128, "128x128", {"160x120 120x120 cache", "128x128 128x128 output"}},
        {1000, 500, 128, 128, "128x64", {"512x512 512x256 cache", "128x128 128x64 output"}},
        {4000, 3000, 256, 256, "256x192", {"1920x1080 1440x1080 cache", "256x256 256x192 output"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
        RecordingCache cache;
        KorvelVfsJpegMetaInfo jmi = cache.meta();
        const Ref<GdkPixbuf> image = solid_image(test.width, test.height, 0x808080ff);
        bool stored = false;
        const Ref<GdkPixbuf> answer = korvel_vfs_store_thumbnail_at_optimal_size(
            image.get(), &jmi, jmi.output_path->c_str(), test.wanted_width, test.wanted_height, &stored);
        EXPECT_EQ(size_of(answer.get()), test.answer);
        EXPECT_EQ(cache.stores, test.stores);
        // The flag speaks of the output alone: in the second row the cache receives a copy, yet
        // stored stays false.
        EXPECT_EQ(stored, answer != nullptr);
    }
}

TEST(ExifPreview, AWantedBoxBeyondTheLimitsStoresNothing)
{
    RecordingCache cache;
    KorvelVfsJpegMetaInfo jmi = cache.meta();
    const Ref<GdkPixbuf> image = solid_image(160, 120, 0);
    // Starts as true so that the check below proves it is reset on failure.
    bool stored = true;
    {
        const ExpectLog critical("wanted_isize.width > 0");
        EXPECT_FALSE(
            korvel_vfs_store_thumbnail_at_optimal_size(image.get(), &jmi, "out.png", 8193, 100, &stored));
    }
    EXPECT_FALSE(korvel_vfs_store_thumbnail_at_optimal_size(nullptr, &jmi, "out.png", 128, 128, &stored));
    EXPECT_FALSE(stored);
    EXPECT_FALSE(korvel_vfs_thumb_store_thumbnail_at_size(128, 128, image.get(), jmi.info, nullptr));
    EXPECT_THAT(cache.stores, IsEmpty());
}

// A photograph whose Exif data carries a red 160 x 120 preview.
static std::string camera_photo(bool big_endian, int orientation = 1)
{
    // The preview is red and the photo itself blue, so one pixel shows which of them was used.
    const std::string preview = encode(solid_image(160, 120, 0xff0000ff).get());
    TiffBuilder tiff(big_endian);
    tiff.number(274, EXIF_TYPE_SHORT, orientation)
        .directory()
        .number(259, EXIF_TYPE_SHORT, 6)
        .preview(preview);
    const std::string segments[] = {exif_segment(tiff)};
    return with_segments(encode(solid_image(640, 480, 0x0000ffff).get()), segments);
}

TEST(ExifPreview, TheExifPreviewServesSmallBoxesInBothByteOrders)
{
    for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        const std::string path = write_file("photo.jpg", camera_photo(big_endian));
        RecordingCache cache;

        KorvelVfsJpegMetaInfo jmi = cache.meta();
        const Ref<GdkPixbuf> small = _korvel_vfs_jpeg_load_thumbnail(path.c_str(), 128, 128, true, &jmi);
        EXPECT_EQ(size_of(small.get()), "160x120");
        EXPECT_EQ(colour_at(small.get(), 80, 60), 'r');
        // An empty output_path tells the caller that the output has been written.
        EXPECT_FALSE(jmi.output_path);
        EXPECT_EQ(size_of(adopt(gdk_pixbuf_new_from_file("out.png", nullptr)).get()), "160x120");

        jmi = cache.meta();
        // The preview is too small for this box, so it goes to the cache only. The output path is
        // kept, as the output has yet to be made.
        EXPECT_FALSE(_korvel_vfs_jpeg_load_thumbnail(path.c_str(), 256, 256, true, &jmi));
        EXPECT_TRUE(jmi.output_path);
        EXPECT_THAT(cache.stores, ElementsAre("128x128 160x120 output", "160x120 160x120 cache"));
    }
}

TEST(ExifPreview, TheWholeImageIsTurnedUprightAndStoredAtTheLadderSizeToo)
{
    const std::string segments[] = {exif_segment(TiffBuilder(true).number(274, EXIF_TYPE_SHORT, 6))};
    const std::string path =
        write_file("tall.jpg", with_segments(encode(marked_image(1600, 1200).get()), segments));
    RecordingCache cache;
    KorvelVfsJpegMetaInfo jmi = cache.meta();

    // Orientation 6 makes the 1600 x 1200 image 1200 x 1600. Its height limits the ladder copy,
    // 1080 / 1600 = 0.675, hence 810 x 1080, and the 128 box gives 96 x 128. The ladder copy is
    // stored first.
    const Ref<GdkPixbuf> thumbnail = _korvel_vfs_jpeg_load_thumbnail(path.c_str(), 128, 128, false, &jmi);
    EXPECT_EQ(size_of(thumbnail.get()), "96x128");
    // A quarter turn clockwise brings the top left corner to the top right.
    EXPECT_EQ(colour_at(thumbnail.get(), 80, 16), 'r');
    EXPECT_EQ(colour_at(thumbnail.get(), 16, 16), 'b');
    EXPECT_THAT(cache.stores, ElementsAre("1920x1080 810x1080 cache", "128x128 96x128 output"));
    EXPECT_FALSE(jmi.output_path);

    // Without a preview to take, the factory falls back to decoding the whole image elsewhere.
    jmi = cache.meta();
    EXPECT_FALSE(_korvel_vfs_jpeg_load_thumbnail(path.c_str(), 128, 128, true, &jmi));
}

// A photograph with the red Exif preview and, after its image data, a larger Multi-Picture one: blue with a
// red top left quarter.
static std::string multi_picture_photo(int orientation)
{
    const std::string large = encode(marked_image(640, 480).get());
    const auto build = [&](guint32 offset) {
        TiffBuilder mpf(false, true);
        mpf.number(0xB000, EXIF_TYPE_UNDEFINED, 0x30303130)
            .raw(0xB002, EXIF_TYPE_UNDEFINED, 16,
                 mpf.u32(65537) + mpf.u32(large.size()) + mpf.u32(offset) + std::string(4, '\0'));
        const std::string photo = camera_photo(false, orientation);
        const std::string segments[] = {mpf_segment(mpf)};
        return with_segments(photo, segments);
    };
    // The offset of the large preview is the length of the photo before it, which is known only
    // once the photo is built. A first build with offset 0 measures it; the second has the same
    // length because the offset takes four bytes whatever its value.
    const gsize length = build(0).size();
    return build(length) + large;
}

TEST(ExifPreview, LargerBoxesAreServedFromTheMultiPicturePreview)
{
    const std::string path = write_file("multi.jpg", multi_picture_photo(3));
    RecordingCache cache;

    KorvelVfsJpegMetaInfo jmi = cache.meta();
    EXPECT_EQ(size_of(_korvel_vfs_jpeg_load_thumbnail(path.c_str(), 128, 128, true, &jmi).get()), "160x120");

    jmi = cache.meta();
    // The Exif preview is too small for 512, so the larger one is returned at its full 640 x 480,
    // not scaled down to the box. The orientation stored in the Exif data applies to it as well:
    // the pixel shown at (600, 400) was stored at (39, 79), in the red quarter.
    const Ref<GdkPixbuf> large = _korvel_vfs_jpeg_load_thumbnail(path.c_str(), 512, 512, true, &jmi);
    EXPECT_EQ(size_of(large.get()), "640x480");
    // Turned half round.
    EXPECT_EQ(colour_at(large.get(), 600, 400), 'r');
    EXPECT_EQ(colour_at(large.get(), 40, 40), 'b');
    EXPECT_THAT(cache.stores, ElementsAre("128x128 160x120 output", "512x512 640x480 output"));
}

TEST(ExifPreview, AFileWithoutAUsablePreviewGivesNone)
{
    const std::string plain = encode(solid_image(64, 48, 0x00ff00ff).get());
    const std::string preview = encode(solid_image(160, 120, 0xff0000ff).get());
    const auto with_preview = [&](const std::string& data, guint32 compression = 6) {
        TiffBuilder tiff(false);
        tiff.number(259, EXIF_TYPE_SHORT, compression).preview(data);
        const std::string segments[] = {exif_segment(tiff)};
        return with_segments(plain, segments);
    };
    std::string overlong = with_preview(preview);
    // Finds the little-endian entry of tag 514, the preview's length, by its tag, type and count.
    // The value follows at byte 8 of the entry and is overwritten with 0x100000, about a million
    // bytes, far more than the file holds. The strings need explicit lengths because they contain
    // zero bytes.
    const gsize length_entry = overlong.find(std::string("\x02\x02\x04\x00\x01\x00\x00\x00", 8));
    overlong.replace(length_entry + 8, 4, std::string("\x00\x00\x10\x00", 4));

    // The two bytes that start a JPEG must lie within the first 1024 of the preview data. After
    // 1022 bytes of filler they just fit; after 1023 the second one falls outside.
    const struct {
        const char* name;
        std::string content;
        bool found;
    } cases[] = {
        {"no Exif data", plain, false},
        {"start of image in reach", with_preview(std::string(1022, 'x') + preview), true},
        {"start of image too far in", with_preview(std::string(1023, 'x') + preview), false},
        {"not JPEG data", with_preview(std::string(3000, 'x')), false},
        {"uncompressed", with_preview(preview, 1), false},
        {"longer than the file", overlong, false},
        {"damaged preview", with_preview(preview.substr(0, 200)), false},
        {"empty file", "", false},
    };
    for (const auto& [name, content, found] : cases) {
        SCOPED_TRACE(name);
        const std::string path = write_file("case.jpg", content);
        RecordingCache cache;
        KorvelVfsJpegMetaInfo jmi = cache.meta();
        // Only previews are allowed here, so the intact green photo around a bad preview must not
        // be used in its place.
        EXPECT_EQ(_korvel_vfs_jpeg_load_thumbnail(path.c_str(), 128, 128, true, &jmi) != nullptr, found);
        EXPECT_EQ(cache.stores.size(), found ? 1u : 0u);
    }
    RecordingCache cache;
    KorvelVfsJpegMetaInfo jmi = cache.meta();
    // Decoding the whole image is allowed now, but a missing file and one cut off after 100 bytes
    // still give null.
    EXPECT_FALSE(_korvel_vfs_jpeg_load_thumbnail(home_path("missing.jpg").c_str(), 128, 128, false, &jmi));
    EXPECT_FALSE(_korvel_vfs_jpeg_load_thumbnail(write_file("broken.jpg", plain.substr(0, 100)).c_str(), 128,
                                                 128, false, &jmi));
}
