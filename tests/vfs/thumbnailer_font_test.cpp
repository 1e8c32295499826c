#include "base/ref.h"
#include "support/files.h"
#include "support/process.h"
#include "vfs/thumbnails/font_thumbnailer.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::StartsWith;

static const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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
    int left, right, top, bottom;
};

} // namespace

static Ink ink_of(const std::string& path)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    if (!image)
        return {};
    Ink ink{
        gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()), G_MAXINT, -1, G_MAXINT, -1};
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            const guint8* pixel = gdk_pixbuf_get_pixels(image.get()) +
                                  y * gdk_pixbuf_get_rowstride(image.get()) +
                                  x * gdk_pixbuf_get_n_channels(image.get());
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
        EXPECT_GE(left, 2);
        EXPECT_NEAR(right, left, 2);
        EXPECT_NEAR(top, left, 2);
        EXPECT_NEAR(bottom, left, 2);
    }
}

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
        EXPECT_FALSE(exists("out.png"));
    }

    const Outcome unwritable = run_thumbnailer({"-i", font, "-o", home_path("no/such/folder/out.png")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.output, StartsWith(name + "Could not save thumbnail: "));
    EXPECT_THAT(unwritable.output, HasSubstr("No such file or directory"));
}
