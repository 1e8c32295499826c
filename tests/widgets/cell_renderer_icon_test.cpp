/*
 * Checks which image an icon renderer picks, how large it draws it and where in the cell it goes.
 * An icon is either a name from the theme or the path of a picture file, and the two take
 * different ways: names go through a lookup among the sizes that the theme lists, files through a
 * thumbnail. The test theme's icons have known plain colours, so the extent of a colour on the
 * canvas tells both which image was drawn and at what size. The last test changes the cell's state
 * and follows the colour of one pixel in the middle of the icon.
 */
#include "widgets/cell_renderer_icon.h"

#include "base/property.h"
#include "base/ref.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "widgets/icon_theme.h"
#include "widgets/rendering.h"

#include <gmock/gmock.h>

#include <vector>

TEST(CellRendererIconLookup, LooksIconsUpAtTheLargestListedSizeThatFits)
{
    // A size of 24 takes 16, the largest listed size not above it, and 40 takes 32 although the
    // list is not in order. The size asked for is used itself when the list is empty, when even
    // the smallest entry is too large, as with 12 against 16, or when the list holds -1, by which
    // GTK marks a scalable icon.
    const struct {
        std::vector<int> listed;
        int size, lookup;
    } cases[] = {
        {{}, 24, 24},           {{16, 32}, 24, 16},     {{16, 32}, 12, 12}, {{16, 32}, 32, 32},
        {{48, 16, 32}, 40, 32}, {{16, -1, 32}, 24, 24}, {{64}, 1, 1},
    };
    for (const auto& [listed, size, lookup] : cases)
        EXPECT_EQ(vek_cell_renderer_icon_lookup_size(listed, size), lookup) << size;
}

class CellRendererIcon : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        use_test_icon_theme();
        cell = sink(vek_cell_renderer_icon_new());
    }

    void set_icon(const std::string& icon, int size)
    {
        g_object_set(cell.get(), "icon", icon.c_str(), "size", size, nullptr);
    }

    Ref<GtkCellRenderer> cell;
};

TEST_F(CellRendererIcon, HasItsSizeAndPaddingAndAlignsWithinACell)
{
    EXPECT_EQ(get_property<int>(cell.get(), "size"), 48);
    EXPECT_TRUE(get_property<bool>(cell.get(), "follow-state"));
    gtk_cell_renderer_set_padding(cell.get(), 2, 3);

    // The free room is counted from the bare icon, 100 - 48 = 52 across and 60 - 48 = 12 down,
    // then multiplied by the alignment, and the padding is added last. So 0.5 gives 26 + 2 and 6 +
    // 3. From right to left an xalign of 0 takes all 52. In the area of 20 the room would be
    // negative and counts as 0, which leaves the padding alone.
    const struct {
        GtkTextDirection direction;
        float xalign, yalign;
        GdkRectangle area;
        int x, y;
    } cases[] = {
        {GTK_TEXT_DIR_LTR, 0.5, 0.5, {0, 0, 100, 60}, 26 + 2, 6 + 3},
        {GTK_TEXT_DIR_LTR, 0, 1, {0, 0, 100, 60}, 0 + 2, 12 + 3},
        {GTK_TEXT_DIR_RTL, 0, 1, {0, 0, 100, 60}, 52 + 2, 12 + 3},
        {GTK_TEXT_DIR_LTR, 1, 1, {0, 0, 20, 20}, 0 + 2, 0 + 3},
    };
    for (const auto& [direction, xalign, yalign, area, x, y] : cases) {
        gtk_widget_set_direction(widget(), direction);
        gtk_cell_renderer_set_alignment(cell.get(), xalign, yalign);
        int x_offset = -1;
        int y_offset = -1;
        int width = 0;
        int height = 0;
        gtk_cell_renderer_get_size(cell.get(), widget(), &area, &x_offset, &y_offset, &width, &height);
        EXPECT_EQ(x_offset, x) << xalign << " " << direction;
        EXPECT_EQ(y_offset, y) << yalign << " " << direction;
        // The size always includes the padding on both sides and does not shrink with the area,
        // not even in the one of 20 × 20.
        EXPECT_EQ(width, 48 + 2 * 2);
        EXPECT_EQ(height, 48 + 2 * 3);
    }

    // Without an area there is nothing to align in, so the offset is written as 0, without the
    // padding. The outputs that are not wanted may be null.
    int x_offset = -1;
    gtk_cell_renderer_get_size(cell.get(), widget(), nullptr, &x_offset, nullptr, nullptr, nullptr);
    EXPECT_EQ(x_offset, 0);
}

TEST_F(CellRendererIcon, DrawsTheThemesImageOfTheSizeThatItChose)
{
    // At 24 the small image is drawn at its own 16 pixels and not enlarged, while at 12 it is
    // shrunk to 12. At 40 the large one stays at 32.
    const struct {
        const char* icon;
        int size;
        guint32 rgb;
        int drawn;
    } cases[] = {
        {two_sizes_icon, 24, two_sizes_small_rgb, 16}, {two_sizes_icon, 12, two_sizes_small_rgb, 12},
        {two_sizes_icon, 32, two_sizes_large_rgb, 32}, {two_sizes_icon, 40, two_sizes_large_rgb, 32},
        {dialog_icon, 48, dialog_icon_rgb, 48},
    };
    const GdkRectangle area{4, 4, 60, 60};
    for (const auto& [icon, size, rgb, drawn] : cases) {
        set_icon(icon, size);
        const Ref<GdkPixbuf> image = render(cell.get(), area);
        // Centred in the cell.
        const int start = area.x + (area.width - drawn) / 2;
        // For an image of 16 pixels the start is 4 + (60 - 16) / 2 = 26. The area is square, so
        // one number serves both directions.
        EXPECT_EQ(extent_of(image.get(), rgb), (GdkRectangle{start, start, drawn, drawn}))
            << icon << " " << size;
    }

    set_icon("no-such-icon", 48);
    EXPECT_TRUE(is_blank(render(cell.get(), area).get()));
}

TEST_F(CellRendererIcon, DrawsAPictureFileAsItsThumbnailShrunkToTheCell)
{
    // The picture is twice as wide as high. Fitted to the cell's width of 64 it becomes 32 high,
    // and (64 - 32) / 2 = 16 pixels stay free above it. The cell sets the limit here, not the size
    // of 48.
    const std::string picture = write_picture("pictures/wide.png", 200, 100, 0x804020);
    set_icon(picture, 48);
    const Ref<GdkPixbuf> image = render(cell.get(), {0, 0, 64, 64});
    show_canvas("icon-picture", image.get());
    EXPECT_EQ(extent_of(image.get(), 0x804020), (GdkRectangle{0, 16, 64, 32}));
    // The single file shows that drawing went through the thumbnail folder and left its result
    // there.
    EXPECT_EQ(list_folder(home_path(".thumbnails/normal")).size(), 1u);

    // Only what lies in the exposed area is drawn.
    const Ref<GdkPixbuf> left =
        render(cell.get(), {0, 0, 64, 64}, GtkCellRendererState(), GdkRectangle{0, 0, 20, 64});
    // The exposed area cuts the picture off at 20 pixels but does not change its scale or place.
    EXPECT_EQ(extent_of(left.get(), 0x804020), (GdkRectangle{0, 16, 20, 32}));
}

TEST_F(CellRendererIcon, WarnsAtEachAttemptToDrawAMissingFile)
{
    set_icon(home_path("missing.png"), 48);
    // Each round has its own log expectation, so a failure that was remembered and passed over in
    // silence the second time would fail the test.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ExpectLog log("Failed to load \"" + home_path("missing.png") + "\"");
        EXPECT_TRUE(is_blank(render(cell.get(), {0, 0, 64, 64}).get()));
    }
}

TEST_F(CellRendererIcon, FollowsTheStateOfItsCellUnlessToldNotTo)
{
    set_icon(dialog_icon, 48);
    focus_widget();
    const GdkRectangle area{0, 0, 64, 64};
    const int middle = 32;
    GtkStyle* style = widget()->style;

    // A selected icon is multiplied with the selection's colour: only its green remains.
    const auto expect_tinted = [&](GtkStateType state) {
        // The colours in a style have 16 bits a channel, and dividing by 257 maps 65535 to 255.
        // The tolerance of 1 leaves room for rounding in the multiplication.
        const guint32 pixel =
            pixel_at(render(cell.get(), area, GTK_CELL_RENDERER_SELECTED).get(), middle, middle);
        EXPECT_EQ(pixel & 0xff00ff, 0u) << state;
        EXPECT_NEAR((pixel >> 8) & 0xff, style->base[state].green / 257.0, 1) << state;
    };
    // If both colours had the same green, the two checks below could not tell the focused state
    // from the unfocused one.
    ASSERT_NE(style->base[GTK_STATE_SELECTED].green >> 8, style->base[GTK_STATE_ACTIVE].green >> 8);
    expect_tinted(GTK_STATE_SELECTED);
    unfocus_widget();
    expect_tinted(GTK_STATE_ACTIVE);

    // Under the pointer the icon gets lighter, so the red or the blue, both 0 in the icon itself,
    // rises above 0.
    const guint32 prelit = pixel_at(render(cell.get(), area, GTK_CELL_RENDERER_PRELIT).get(), middle, middle);
    EXPECT_GT(prelit & 0xff00ff, 0u);

    g_object_set(cell.get(), "follow-state", FALSE, nullptr);
    for (const auto flags : {GTK_CELL_RENDERER_SELECTED, GTK_CELL_RENDERER_PRELIT})
        EXPECT_EQ(pixel_at(render(cell.get(), area, flags).get(), middle, middle), dialog_icon_rgb) << flags;

    // Whatever the state, an insensitive icon looks insensitive.
    g_object_set(cell.get(), "sensitive", FALSE, nullptr);
    EXPECT_NE(pixel_at(render(cell.get(), area).get(), middle, middle), dialog_icon_rgb);
}
