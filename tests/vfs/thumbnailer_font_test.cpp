/*
 * Runs the font thumbnailer as a process of its own, through the built program and its internal
 * command switch, and judges it by exit status, output and the picture it writes. One reader
 * measures where the dark pixels lie, for an outline font whose exact shapes aren't fixed here;
 * the other turns the picture into rows of characters, for a small bitmap font whose every pixel
 * is known. The remaining tests cover the smallest size and the messages of failures.
 */
#include "base/ref.h"
#include "base/text.h"
#include "support/files.h"
#include "support/process.h"
#include "vfs/thumbnails/font_thumbnailer.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::StartsWith;

static const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The program must have been built before. The arguments follow the command's name, and a relative
// output name such as "out.png" is read back by the tests from the working directory.
static Outcome run_thumbnailer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {build_path("bin/Bravolen"), "--internal-command",
                                     korvel_vfs_font_thumbnailer_name};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

namespace {

// Where the dark pixels of a picture lie.
struct Ink {
    int width, height;
    // All four are positions of dark pixels themselves, so right and bottom are the last dark
    // column and row, not the ones after them. In a picture without ink right and bottom stay -1.
    int left, right, top, bottom;
};

} // namespace

static Ink ink_of(const std::string& path)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    // An unreadable picture gives zeros throughout, so the checks of its width fail.
    if (!image)
        return {};
    // The bounds start at the opposite extremes, so the first dark pixel sets all four.
    Ink ink{
        gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()), G_MAXINT, -1, G_MAXINT, -1};
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            // Rows may be padded at their end, so the step from row to row is the rowstride and
            // not width times channels.
            const guint8* pixel = gdk_pixbuf_get_pixels(image.get()) +
                                  y * gdk_pixbuf_get_rowstride(image.get()) +
                                  x * gdk_pixbuf_get_n_channels(image.get());
            // The first channel is enough for black letters on white. Pale pixels at smoothed
            // edges don't count as ink.
            if (pixel[0] < 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

TEST(FontThumbnailer, DrawsTheLettersCroppedWithAMarginAndFittedIntoTheSize)
{
    // The first run gives no size and expects 64, the default; the second uses the long names of
    // the options.
    for (const auto& [arguments, size] :
         {std::pair<std::vector<std::string>, int>{{"-i", font, "-o", "out.png"}, 64},
          {{"--input", font, "--output", "out.png", "--size", "200"}, 200}}) {
        SCOPED_TRACE(size);
        const Outcome outcome = run_thumbnailer(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(outcome.output, "");

        // "Aa" is wider than high, so the width is the size.
        const Ink ink = ink_of("out.png");
        EXPECT_EQ(ink.width, size);
        EXPECT_GT(ink.height, size / 3);
        EXPECT_LT(ink.height, size);
        // Margins of 8 pixels on each side, shrunk with the picture. The crop ends before its last column and
        // row, so those margins are one pixel less.
        const int left = ink.left, right = ink.width - ink.right, top = ink.top,
                  bottom = ink.height - ink.bottom;
        // Right and bottom were measured from the last dark pixel, which counts that pixel in and
        // makes up for the shorter margin: in a picture 27 wide with ink up to column 19, 27 - 19
        // is 8 while 7 white columns follow. Scaling and smoothing can shift an edge, hence the
        // tolerance of 2.
        EXPECT_GE(left, 2);
        EXPECT_NEAR(right, left, 2);
        EXPECT_NEAR(top, left, 2);
        EXPECT_NEAR(bottom, left, 2);
    }
}

// A bitmap font of 64 pixels with two glyphs of one-bit pixels: "A" a ladder of 4 x 20, "B" a bar of 4 x 10.
static std::string bitmap_font()
{
    std::string font =
        "STARTFONT 2.1\nFONT -test-bars-medium-r-normal--64-640-72-72-c-80-iso10646-1\n"
        "SIZE 64 72 72\nFONTBOUNDINGBOX 8 64 0 0\n"
        "STARTPROPERTIES 3\nPIXEL_SIZE 64\nFONT_ASCENT 64\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 2\n";
    for (const auto& [letter, height] : {std::pair('A', 20), std::pair('B', 10)}) {
        // The letter is passed twice, as a character for the name and as a number for the
        // encoding, so 'A' gives 65. Each glyph is 4 pixels wide but advances the pen by 8, which
        // leaves 4 white columns between the two.
        font += strprintf("STARTCHAR %c\nENCODING %d\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 4 %d 0 0\nBITMAP\n",
                          letter, letter, height);
        for (int row = 0; row < height; ++row)
            font += letter == 'A' && row % 2 ? "90\n" : "F0\n";
        font += "ENDCHAR\n";
    }
    return font + "ENDFONT\n";
}

// The picture as rows of "#" for ink and "." for white.
static std::vector<std::string> drawing_of(const std::string& path)
{
    // Without a picture the loop doesn't start and the result is empty.
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    std::vector<std::string> rows;
    for (int y = 0; image && y < gdk_pixbuf_get_height(image.get()); ++y) {
        rows.emplace_back();
        for (int x = 0; x < gdk_pixbuf_get_width(image.get()); ++x) {
            const guint8* pixel = gdk_pixbuf_get_pixels(image.get()) +
                                  y * gdk_pixbuf_get_rowstride(image.get()) +
                                  x * gdk_pixbuf_get_n_channels(image.get());
            // A grey value becomes "?", which the expected drawing never holds, so any smoothing
            // or scaling makes the comparison fail.
            rows.back() += pixel[0] == 0 ? '#' : pixel[0] == 255 ? '.' : '?';
        }
    }
    return rows;
}

TEST(FontThumbnailer, AMissingLetterIsDrawnWithTheLastGlyph)
{
    // The font has no "a", so the second letter of "Aa" must come out as "B", the last glyph.
    const std::string font = write_file("bars.bdf", bitmap_font());
    const Outcome outcome = run_thumbnailer({"-i", font, "-o", "out.png"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;

    // The pen starts at 32 on the baseline 64, and each glyph advances it by 8. Cropped with 8 pixels of
    // white before the ink and 7 after it, the picture fits into the size and keeps its pixels.
    std::vector<std::string> expected(35, std::string(27, '.'));
    // Both glyphs stand on the baseline, so the bar of 10 rows starts at 18, ten rows below the
    // top of "A". Row 8 is the first and full row of "A", which puts the open rows at odd y.
    for (int y = 8; y < 28; ++y) {
        expected[y].replace(8, 4, y % 2 ? "#..#" : "####");
        if (y >= 18)
            expected[y].replace(16, 4, "####");
    }
    EXPECT_EQ(drawing_of("out.png"), expected);

    // The bitmap font exists in 64 pixels only, so another size can't be set and the run fails.
    const Outcome other_size = run_thumbnailer({"-i", font, "-o", "other.png", "-s", "20"});
    EXPECT_EQ(other_size.status, 1);
    EXPECT_EQ(other_size.output,
              "bravolen-vfs-font-thumbnailer-1: Could not set the pixel size: invalid pixel size\n");
}

// "Aa" is wider than high, so at a width of 1 the height would fall below one pixel; it must still
// be 1.
TEST(FontThumbnailer, TheSmallestSizeStillGivesAPicture)
{
    const Outcome outcome = run_thumbnailer({"-i", font, "-o", "out.png", "-s", "1"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    const Ink ink = ink_of("out.png");
    EXPECT_EQ(ink.width, 1);
    EXPECT_EQ(ink.height, 1);
}

TEST(FontThumbnailer, EachFailureIsOneLineOnTheOutput)
{
    const std::string name = "bravolen-vfs-font-thumbnailer-1: ";
    const std::string missing = home_path("missing.ttf");
    const std::string garbage = write_file("garbage.ttf", "not a font at all");
    // A plain string as the expected output must match in full. For the unparsable number only the
    // two ends are fixed, and the way the value is written between them is left open.
    const struct {
        std::vector<std::string> arguments;
        testing::Matcher<std::string> output;
    } cases[] = {
        {{"-i", font}, name + "No output file specified\n"},
        {{"-o", "out.png"}, name + "No input file specified\n"},
        {{"-i", font, "-o", "out.png", "-s", "0"}, name + "The specified size is invalid\n"},
        {{"-i", font, "-o", "out.png", "-s", "-3"}, name + "The specified size is invalid\n"},
        {{"-i", font, "-o", "out.png", "-s", "2000000000"}, name + "The specified size is invalid\n"},
        {{"-i", font, "-o", "out.png", "-s", "big"},
         testing::AllOf(StartsWith(name + "Cannot parse integer value "), testing::EndsWith(" for -s\n"))},
        {{"-i", font, "-o", "out.png", "--colour"}, name + "Unknown option --colour\n"},
        {{"-i", missing, "-o", "out.png"}, name + "Could not open the input file: cannot open resource\n"},
        {{"-i", garbage, "-o", "out.png"}, name + "Could not open the input file: unknown file format\n"},
    };
    for (const auto& [arguments, output] : cases) {
        const Outcome outcome = run_thumbnailer(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.output, output);
        // This holds only while no earlier case has written the file, so every case in the table
        // must be one that fails.
        EXPECT_FALSE(exists("out.png"));
    }

    // The font is good and the size valid, so the run gets as far as saving, which fails because
    // the folder doesn't exist.
    const Outcome unwritable = run_thumbnailer({"-i", font, "-o", home_path("no/such/folder/out.png")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.output, StartsWith(name + "Could not save thumbnail: "));
    EXPECT_THAT(unwritable.output, HasSubstr("No such file or directory"));
}
