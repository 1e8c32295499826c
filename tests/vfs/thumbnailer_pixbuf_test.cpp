/*
 * Runs the thumbnailer as a child process and judges it by what it leaves behind: exit status,
 * error text, output file and, for photographs, the cached thumbnail. Each test puts an input in
 * place, passes width, input, output and sometimes height, then decodes the result or checks that
 * none was written. Successful cases remove the output before the next one, so a leftover cannot
 * pass for a new result. Failures must give status 1 and a message that begins with the usage text
 * or the command's name.
 */
#include "support/files.h"
#include "support/process.h"
#include "vfs/jpeg_fixtures.h"
#include "vfs/thumbnails/exif.h"
#include "vfs/thumbnails/pixbuf_thumbnailer.h"
#include "widgets/md5.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Pair;
using testing::StartsWith;

// The thumbnailer is reached through the main program with an internal command name, so the tests
// see its real exit status and error output.
static Outcome run_thumbnailer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {build_path("bin/Bravolen"), "--internal-command",
                                     korvel_vfs_pixbuf_thumbnailer_name};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

// Decodes the file instead of trusting its header. A file that cannot be decoded gives
// "unreadable", which fails the comparison with a readable message instead of passing null to the
// size getters.
static std::string size_of(const std::string& path)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    return image ? std::to_string(gdk_pixbuf_get_width(image.get())) + "x" +
                       std::to_string(gdk_pixbuf_get_height(image.get()))
                 : "unreadable";
}

TEST(PixbufThumbnailer, WritesAPngThatFitsTheBoxAndCarriesNoTextKeys)
{
    const std::string input = write_file("in.png", encode(solid_image(300, 200, 0x208040ff).get(), "png"));
    // The 300x200 input keeps its shape inside the box. Width 128 gives 200 * 128 / 300 = 85.3, so
    // 85; a height of 64 is the tighter limit and gives 96x64; a height of 1 gives a width of 1.5,
    // rounded to 2.
    const struct {
        std::vector<std::string> arguments;
        const char* size;
    } cases[] = {
        {{"128", input, "out"}, "128x85"},
        {{"128", input, "out", "64"}, "96x64"},
        {{"8192", input, "out", "1"}, "2x1"},
    };
    for (const auto& [arguments, size] : cases) {
        SCOPED_TRACE(size);
        const Outcome outcome = run_thumbnailer(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(size_of("out"), size);
        // The first byte of a PNG signature is not a letter, so the name starts at offset 1.
        EXPECT_EQ(read_file("out").substr(1, 3), "PNG");

        const Ref<GdkPixbuf> written = adopt(gdk_pixbuf_new_from_file("out", nullptr));
        // GdkPixbuf offers PNG text chunks as options under a "tEXt::" prefix; null means that the
        // chunk is absent.
        for (const char* key : {"tEXt::Thumb::URI", "tEXt::Thumb::MTime", "tEXt::Software"})
            EXPECT_EQ(gdk_pixbuf_get_option(written.get(), key), nullptr) << key;
        unlink("out");
    }
}

TEST(PixbufThumbnailer, APhotographIsTurnedUprightAndWrittenAsJpegWithItsKeys)
{
    // The Exif orientation asks for a quarter turn, so expected sizes have the sides swapped:
    // 1600x1200 becomes 1200x1600 and fits a 128 box as 96x128. The 50x40 image becomes 40x50 and
    // is not enlarged.
    const std::string segments[] = {exif_segment(TiffBuilder(true).number(274, EXIF_TYPE_SHORT, 6))};
    const struct {
        std::string name;
        Ref<GdkPixbuf> image;
        const char* size;
        // The cache folder in which a thumbnail must turn up, or null when the photograph is so
        // small that none is expected.
        const char* ladder;
    } cases[] = {
        {"photo.jpg", marked_image(1600, 1200), "96x128", "1920x1080"},
        {"small.JPEG", solid_image(50, 40, 0x208040ff), "40x50", nullptr},
    };
    for (const auto& [name, image, size, ladder] : cases) {
        SCOPED_TRACE(name);
        const std::string input = write_file(name, with_segments(encode(image.get()), segments));
        const Outcome outcome = run_thumbnailer({"128", input, "out"});
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(size_of("out"), size);
        EXPECT_EQ(read_file("out").substr(0, 2), "\xFF\xD8");
        struct stat status {};
        ASSERT_EQ(stat(input.c_str(), &status), 0);
        EXPECT_THAT(exif_texts("out"),
                    ElementsAre(Pair(0xA001, "file://" + input), Pair(0xA002, std::to_string(status.st_size)),
                                Pair(0xA003, std::to_string(status.st_mtime))));

        // A cached thumbnail is named by the MD5 of the file's URI. For the small image the
        // "normal" folder is looked at, and nothing may be there.
        const std::string cached = home_path(".thumbnails/") + (ladder ? ladder : "normal") + "/" +
                                   vek_str_get_md5_str(("file://" + input).c_str()) + ".jpeg";
        EXPECT_EQ(exists(cached), ladder != nullptr);
        unlink("out");
    }
    const Ref<GdkPixbuf> upright = adopt(gdk_pixbuf_new_from_file(
        home_path(".thumbnails/1920x1080/" +
                  vek_str_get_md5_str(("file://" + home_path("photo.jpg")).c_str()) + ".jpeg")
            .c_str(),
        nullptr));
    ASSERT_TRUE(upright);
    // The cached copy is upright too: 1200x1600 limited to a height of 1080 is 1200 * 1080 / 1600
    // = 810 wide.
    EXPECT_EQ(gdk_pixbuf_get_width(upright.get()), 810);
    // A quarter turn clockwise brings the red top left corner to the top right.
    EXPECT_EQ(colour_at(upright.get(), 700, 100), 'r');
    EXPECT_EQ(colour_at(upright.get(), 100, 100), 'b');
}

TEST(PixbufThumbnailer, WrongArgumentsAreRefusedBeforeAnythingIsRead)
{
    const std::string usage =
        "Usage: bravolen-vfs-pixbuf-thumbnailer-1 <width> <input-file> <output-file> [<height>]\n";
    // The argument count is checked first, then the size. Without a height the width serves for
    // both, hence "8193x8193", and text that is not wholly a number counts as 0. The first test
    // covers 1 and 8192 as accepted limits.
    const struct {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{}, usage},
        {{"128", "in.png"}, usage},
        {{"128", "in.png", "out", "64", "extra"}, usage},
        {{"0", "in.png", "out"}, "bravolen-vfs-pixbuf-thumbnailer-1: Invalid size 0x0.\n"},
        {{"8193", "in.png", "out"}, "bravolen-vfs-pixbuf-thumbnailer-1: Invalid size 8193x8193.\n"},
        {{"-5", "in.png", "out"}, "bravolen-vfs-pixbuf-thumbnailer-1: Invalid size -5x-5.\n"},
        {{"128", "in.png", "out", "0"}, "bravolen-vfs-pixbuf-thumbnailer-1: Invalid size 128x0.\n"},
        {{"12px", "in.png", "out"}, "bravolen-vfs-pixbuf-thumbnailer-1: Invalid size 0x0.\n"},
    };
    // With a readable input in place, a refusal can only come from the arguments.
    write_file("in.png", encode(solid_image(10, 10, 0).get(), "png"));
    for (const auto& [arguments, errors] : cases) {
        const Outcome outcome = run_thumbnailer(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors, errors);
        EXPECT_FALSE(exists("out"));
    }
}

TEST(PixbufThumbnailer, AnImageThatCannotBeReadOrWrittenFailsWithOneLine)
{
    const std::string prefix = "bravolen-vfs-pixbuf-thumbnailer-1: ";
    const std::string missing = home_path("missing.png");
    Outcome outcome = run_thumbnailer({"128", missing, "out"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors,
              prefix + "Failed to open file \"" + missing + "\": No such file or directory.\n");

    // Damaged Exif data in a JPEG file that holds no image after it.
    const std::string segments[] = {
        jpeg_segment(0xE1, std::string("Exif\0\0MM\0\x2A\x7F\xFF\xFF\xF0", 14) + std::string(40, '\xFF'))};
    // Plain garbage, an empty file, a JPEG without image data and one cut off after 300 bytes take
    // different ways through the decoder but must end alike.
    for (const std::string& content :
         {std::string("garbage"), std::string(), with_segments("\xFF\xD8\xFF\xD9", segments),
          encode(solid_image(300, 200, 0).get()).substr(0, 300)}) {
        const std::string input = write_file("broken.jpg", content);
        outcome = run_thumbnailer({"128", input, "out"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.errors, StartsWith(prefix));
        EXPECT_THAT(outcome.errors, EndsWith(".\n"));
        // Together with the ending above, one newline means that the whole message is a single
        // line.
        EXPECT_EQ(std::ranges::count(outcome.errors, '\n'), 1);
        EXPECT_FALSE(exists("out"));
    }

    // A photograph goes the same way when its thumbnail cannot be written.
    for (const char* format : {"png", "jpeg"}) {
        const std::string input =
            write_file(std::string("in.") + format, encode(solid_image(300, 200, 0).get(), format));
        // The parent folder does not exist, so scaling succeeds and the failure comes at writing.
        // That is why the message can name the size reached, 128x85, beside the 128x128 asked for.
        const std::string output = home_path("no/such/folder/out.png");
        outcome = run_thumbnailer({"128", input, output});
        EXPECT_EQ(outcome.status, 1) << format;
        EXPECT_THAT(outcome.errors,
                    StartsWith(prefix +
                               "Failed to write PNG thumb of size 128x85 (aim was 128x128) in file " +
                               output + " generated from file " + input + ": "));
        EXPECT_THAT(outcome.errors, HasSubstr("No such file or directory"));
    }
}
