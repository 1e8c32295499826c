/*
 * Checks how thumbnails are made, stored and found again, and how thumbnailer command templates
 * are expanded. Most tests write a file, hand a fresh info of it to a factory and then compare
 * both the returned picture and the file under .thumbnails, whose name comes from the MD5 of the
 * source's URI. The fixture registers the image and font thumbnailers as internal commands while a
 * test runs, and description files written beforehand add or replace programs. The last tests
 * leave the factory out and call the template expansion and the table loader directly.
 */
#include "base/text.h"
#include "support/files.h"
#include "support/process.h"
#include "vfs/files/info.h"
#include "vfs/install/internal_command.h"
#include "vfs/jpeg_fixtures.h"
#include "vfs/thumbnails/exif.h"
#include "vfs/thumbnails/factory.h"
#include "vfs/thumbnails/font_thumbnailer.h"
#include "vfs/thumbnails/pixbuf_thumbnailer.h"
#include "vfs/thumbnails/thumbnailers.h"
#include "vfs/vfs_fixture.h"
#include "widgets/md5.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include <utime.h>

using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

namespace {

const InternalCommandEntry commands[] = {
    {korvel_vfs_pixbuf_thumbnailer_name, korvel_vfs_pixbuf_thumbnailer_main},
    {korvel_vfs_font_thumbnailer_name, korvel_vfs_font_thumbnailer_main},
};

// Each of these changes its meaning, or falls apart into several words, when some quoting step is
// missed. "%i and %%" shows whether a value already inserted is expanded a second time, and the
// last one closes a single-quoted string that was put around it unescaped. They also serve as file
// names, so none may hold a slash, and the argument records are split at NUL, so none may hold
// that either.
const std::string hostile_names[] = {
    "two words",     "it's",       "say \"hi\"",  "$(touch pwned)",      "`touch pwned`",
    "a;touch pwned", "line\nfeed", "back\\slash", "\xff\xfe not UTF-8",  "-n",
    "%i and %%",     "${HOME}",    "*",           "\\'; touch pwned; '",
};

class ThumbnailGeneration : public VfsTest {
protected:
    // The table is shared by the whole process, so the destructor puts an empty one back and later
    // tests don't inherit these commands.
    ThumbnailGeneration() { internal_command_set_table(commands); }
    ~ThumbnailGeneration() override { internal_command_set_table({}); }

    Ref<KorvelVfsInfo> info_of(const std::string& path)
    {
        // A new info is built on every call, so a test that has rewritten a file or moved its
        // mtime must call this again instead of keeping an older info. A failure is recorded with
        // its message and a null reference comes back.
        Error error;
        Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(path_of(path).get(), error.out());
        EXPECT_TRUE(info) << error.message();
        return info;
    }

    // Where the cache keeps the thumbnail or failure mark of a file. The extension follows the
    // source's name: "photo.jpg" leads to an MD5 name ending in ".jpeg", "picture.png" and
    // "Sans.ttf" to one ending in ".png". Only the exact ending ".jpg" counts here.
    static std::string cached(const std::string& folder, const std::string& file)
    {
        const std::string uri = korvel_vfs_path_dup_uri(path_of(file).get());
        const bool jpeg = file.ends_with(".jpg");
        return home_path(".thumbnails/" + folder + "/" + vek_str_get_md5_str(uri.c_str()) +
                         (jpeg ? ".jpeg" : ".png"));
    }

    // A thumbnailer description file in the user's data folder.
    static void describe(const std::string& name, const std::string& entries)
    {
        // The group header comes first, so callers pass just the key lines, each with its own line
        // end.
        write_file(".local/share/thumbnailers/" + name, "[Desktop Entry]\n" + entries);
    }
};

// A null picture becomes "none", so a thumbnail that wasn't made shows up as a failed comparison
// of text.
std::string size_of(GdkPixbuf* image)
{
    return image ? std::to_string(gdk_pixbuf_get_width(image)) + "x" +
                       std::to_string(gdk_pixbuf_get_height(image))
                 : "none";
}

Ref<GdkPixbuf> load(const std::string& path)
{
    // The error is dropped: a file that is absent or unreadable gives null, which size_of reports
    // as "none".
    return adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
}

void set_mtime(const std::string& path, time_t mtime)
{
    const struct utimbuf times = {mtime, mtime};
    // A failed assertion here leaves only this helper, and the calling test goes on with the old
    // time.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

} // namespace

TEST_F(ThumbnailGeneration, AnEditedImageGetsANewThumbnailWithItsKeys)
{
    const std::string file =
        write_file("picture.png", encode(solid_image(300, 200, 0xff0000ff).get(), "png"));
    // A fixed time makes the MTime key predictable, and the later step to 2000 is a sure change
    // without waiting for the clock.
    set_mtime(file, 1000);
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    ASSERT_TRUE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(file).get()));

    Ref<GdkPixbuf> made = korvel_vfs_thumb_factory_generate_thumbnail(factory.get(), info_of(file).get());
    // The longer side fills the box of 128 and the other follows: 200 * 128 / 300 is 85.3, cut to
    // 85.
    EXPECT_EQ(size_of(made.get()), "128x85");
    // The program writes no keys; the factory stores its picture with them.
    Ref<GdkPixbuf> stored = load(cached("normal", file));
    EXPECT_EQ(size_of(stored.get()), "128x85");
    EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), "tEXt::Thumb::URI"), ("file://" + file).c_str());
    EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), "tEXt::Thumb::MTime"), "1000");
    EXPECT_EQ(list_folder(home_path(".thumbnails/normal")).size(), 1u);
    EXPECT_TRUE(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of(file).get()));

    write_file(file, encode(solid_image(200, 300, 0x0000ffff).get(), "png"));
    set_mtime(file, 2000);
    // The stored thumbnail still carries the mtime 1000 while the file now has 2000, so it no
    // longer counts as this file's thumbnail.
    EXPECT_FALSE(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of(file).get()));
    made = korvel_vfs_thumb_factory_generate_thumbnail(factory.get(), info_of(file).get());
    EXPECT_EQ(size_of(made.get()), "85x128");
    Ref<GdkPixbuf> found;
    EXPECT_TRUE(
        korvel_vfs_thumb_factory_lookup_thumbnail_with_pixbuf(factory.get(), info_of(file).get(), &found));
    // Blue is the colour of the second picture, so the lookup hands out the new thumbnail and not
    // the red one.
    EXPECT_EQ(colour_at(found.get(), 40, 60), 'b');
    // The path, and with it the URI and its MD5, stayed the same, so the new thumbnail took the
    // old one's place.
    EXPECT_EQ(list_folder(home_path(".thumbnails/normal")).size(), 1u);
}

TEST_F(ThumbnailGeneration, AFontIsDrawnByTheFontThumbnailer)
{
    // The font must be installed at this path. The copy gives the test a source file of its own in
    // the fixture's folder.
    const std::string file =
        write_file("Sans.ttf", read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    ASSERT_TRUE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(file).get()));
    const Ref<GdkPixbuf> made =
        korvel_vfs_thumb_factory_generate_thumbnail(factory.get(), info_of(file).get());
    ASSERT_TRUE(made);
    // Only the upper bound is checked, as the exact proportions depend on the shapes of the
    // letters.
    EXPECT_LE(gdk_pixbuf_get_width(made.get()), 128);
    EXPECT_LE(gdk_pixbuf_get_height(made.get()), 128);
    EXPECT_TRUE(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of(file).get()));
}

TEST_F(ThumbnailGeneration, ACorruptOrEmptyImageGetsOneFailureMarkAndIsNotTriedAgain)
{
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    const std::string corrupt = write_file("corrupt.png", "this is no image");
    const std::string empty = write_file("empty.jpg", "");
    for (const std::string& file : {corrupt, empty}) {
        SCOPED_TRACE(file);
        // Before the first attempt both files are accepted in spite of their contents; only the
        // attempt finds out that they can't be decoded.
        EXPECT_TRUE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(file).get()));
        EXPECT_FALSE(korvel_vfs_thumb_factory_generate_thumbnail(factory.get(), info_of(file).get()));
        // The mark is named like a thumbnail, extension included, so the one for empty.jpg ends in
        // ".jpeg".
        EXPECT_TRUE(exists(cached("fail/korvel-vfs", file)));
        EXPECT_FALSE(exists(cached("normal", file)));
        // The file hasn't changed since the attempt, so the mark now turns the same question into
        // a no.
        EXPECT_FALSE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(file).get()));
    }
    EXPECT_EQ(list_folder(home_path(".thumbnails/fail/korvel-vfs")).size(), 2u);
    // Nothing of the attempts is left behind.
    EXPECT_EQ(list_folder(home_path(".thumbnails/normal")).size(), 0u);
}

TEST_F(ThumbnailGeneration, APhotographIsServedFromItsPreviewOrElseDecodedByTheProgram)
{
    TiffBuilder tiff(false);
    // The preview is red and the photograph around it blue, so the colour of a thumbnail tells
    // which of the two it was made from.
    tiff.number(259, EXIF_TYPE_SHORT, 6).preview(encode(solid_image(160, 120, 0xff0000ff).get()));
    const std::string segments[] = {exif_segment(tiff)};
    const std::string file =
        write_file("photo.jpg", with_segments(encode(solid_image(640, 480, 0x0000ffff).get()), segments));

    const auto normal = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    guint8 buffer[20];
    const Ref<GdkPixbuf> small = korvel_vfs_thumb_factory_generate_thumbnail_wmeta_at(
        normal.get(), info_of(file).get(), nullptr, buffer);
    // The preview is handed out in its own size, although 160 is more than the 128 of the normal
    // box.
    EXPECT_EQ(size_of(small.get()), "160x120");
    EXPECT_EQ(colour_at(small.get(), 80, 60), 'r');
    JpegImageInfo image_info;
    // The bytes are copied into a real JpegImageInfo because a plain byte array needn't be aligned
    // for its fields. The struct must not be smaller than the 20 bytes of the buffer, or the copy
    // would write past it. The numbers describe the photograph, 640x480, and not the preview.
    memcpy(&image_info, buffer, sizeof(buffer));
    EXPECT_EQ(image_info.width, 640u);
    EXPECT_EQ(image_info.height, 480u);
    EXPECT_EQ(image_info.components, 3u);
    EXPECT_EQ(image_info.bits_per_sample, 8u);
    // A JPEG thumbnail carries its URI among the EXIF texts, where a PNG one has it in a tEXt key.
    EXPECT_THAT(exif_texts(cached("normal", file)), Contains(Pair(0xA001, "file://" + file)));
    EXPECT_TRUE(korvel_vfs_thumb_factory_lookup_thumbnail(normal.get(), info_of(file).get()));

    // Too small for a large box: the program decodes the whole image.
    const auto large = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_LARGE);
    const Ref<GdkPixbuf> whole =
        korvel_vfs_thumb_factory_generate_thumbnail(large.get(), info_of(file).get());
    // The whole photograph scaled into a box of 256: 480 * 256 / 640 gives 192. The blue centre
    // confirms that the red preview wasn't used.
    EXPECT_EQ(size_of(whole.get()), "256x192");
    EXPECT_EQ(colour_at(whole.get(), 128, 96), 'b');
    EXPECT_EQ(exif_texts(cached("large", file)).size(), 3u);
    EXPECT_TRUE(korvel_vfs_thumb_factory_lookup_thumbnail(large.get(), info_of(file).get()));
    EXPECT_EQ(list_folder(home_path(".thumbnails/large")).size(), 1u);
}

TEST_F(ThumbnailGeneration, ADescribedProgramReplacesTheImageThumbnailerAndGetsNamesIntact)
{
    const std::string sample = write_file("sample.png", encode(solid_image(64, 32, 0x00ff00ff).get(), "png"));
    const std::string records = make_folder(scratch_path("records"));
    // The script writes each argument followed by a NUL, which keeps spaces and line feeds inside
    // a name apart from the ends of arguments. Its fourth argument is the value of %o, after
    // "--size", "128:128" and the input, and copying the sample there counts as drawing the
    // thumbnail.
    const std::string script = "printf '%s\\0' \"$@\" > " + shell_quote(records) + "/args\n" + "cp " +
                               shell_quote(sample) + " \"$4\"\n";
    const std::string program = write_script(scratch_path("bin/make-thumb"), script);
    // The template mixes the ways to write a code: inside a word, in single quotes, in double
    // quotes and bare. %x is no known code and stands last, so it must vanish without adding an
    // argument.
    describe("test.desktop", "Type=X-Thumbnailer\nMimeType=image/png;\nX-Thumbnailer-Exec=" + program +
                                 " --size %s:%h '%i' \"%o\" %u %% %x\n");
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);

    for (const std::string& name : hostile_names) {
        SCOPED_TRACE(name);
        // The contents are no image, so a thumbnail can only come from the script. Its sample of
        // 64x32 also shows that a small picture isn't enlarged to the box.
        const std::string file =
            write_file(make_folder("in") + "/" + name + ".png", "not read by the program");
        const Ref<GdkPixbuf> made =
            korvel_vfs_thumb_factory_generate_thumbnail(factory.get(), info_of(file).get());
        EXPECT_EQ(size_of(made.get()), "64x32");
        // The length is given because a separator built from the plain literal would end at its
        // NUL and be empty.
        const std::vector<std::string> arguments =
            split(read_file(records + "/args"), std::string_view("\0", 1));
        // Six arguments and the empty piece after the last NUL make seven.
        ASSERT_EQ(arguments.size(), 7u);
        EXPECT_EQ(arguments[0], "--size");
        EXPECT_EQ(arguments[1], "128:128");
        EXPECT_EQ(arguments[2], file);
        // The program gets a name beside the final one, with a dot and more behind it. The picture
        // is then found under the final name with its keys.
        EXPECT_THAT(arguments[3], testing::StartsWith(cached("normal", file) + "."));
        EXPECT_EQ(arguments[4], take_string(g_filename_to_uri(file.c_str(), nullptr, nullptr)));
        EXPECT_EQ(arguments[5], "%");
        EXPECT_STREQ(gdk_pixbuf_get_option(load(cached("normal", file)).get(), "tEXt::Thumb::URI"),
                     korvel_vfs_path_dup_uri(path_of(file).get()).c_str());
    }
    // Four of the names carry a "touch pwned", which would leave this file behind if a shell ever
    // ran it.
    EXPECT_FALSE(exists("pwned"));
    // One thumbnail for each name and no leftovers of the names given to the programs.
    EXPECT_EQ(list_folder(home_path(".thumbnails/normal")).size(), std::size(hostile_names));
}

TEST_F(ThumbnailGeneration, AProgramThatFailsLeavesAFailureMarkAndNothingElse)
{
    // "sh -c" takes the first word after the script as $0, here the value of %o. So the program
    // does write an output file and then exits with 1, which shows that the exit status decides
    // and that the file it wrote is removed.
    describe(
        "fail.desktop",
        "Type=X-Thumbnailer\nMimeType=image/png;\nX-Thumbnailer-Exec=/bin/sh -c 'echo x > \"$0\"; exit 1' %o\n");
    const std::string file = write_file("picture.png", encode(solid_image(300, 200, 0).get(), "png"));
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    EXPECT_FALSE(korvel_vfs_thumb_factory_generate_thumbnail(factory.get(), info_of(file).get()));
    EXPECT_TRUE(korvel_vfs_thumb_factory_has_failed_thumbnail(factory.get(), info_of(file).get()));
    EXPECT_EQ(list_folder(home_path(".thumbnails/normal")).size(), 0u);
}

TEST_F(ThumbnailGeneration, CodesInATemplateReachTheShellAsTheirValues)
{
    // In the order of the codes %s, %h, %i, %o and %u. The numbers go in bare, while file names
    // and the URI are quoted. An unknown code and a lone "%" at the end give nothing, so "a%qb"
    // becomes "ab".
    const ThumbnailerFields fields{96, 64, "/in", "/out", "file:///in"};
    const struct {
        const char* command;
        const char* expected;
    } codes[] = {
        {"%s %h", "96 64"},     {"100%%", "100%"}, {"%i%x%o", "'/in''/out'"},
        {"%u", "'file:///in'"}, {"end %", "end "}, {"a%qb", "ab"},
    };
    for (const auto& [command, expected] : codes)
        EXPECT_EQ(korvel_vfs_thumbnailer_expand(command, fields), expected) << command;

    // However the template quotes a code, the shell hands on exactly the value, and so does a shell that
    // is handed a script holding it.
    const char* const templates[] = {
        "printf '%%s|' %i",
        "printf '%%s|' '%i'",
        "printf '%%s|' \"%i\"",
        "printf '%%s|' \\%i",
        "sh -c \"printf '%%s|' %i\"",
        "sh -c \"printf '%%s|' '%i'\"",
        "sh -c \"printf '%%s|' \\\"%i\\\"\"",
        "sh -c \"printf '%%s|' \\\\%i\"",
        "sh -c 'printf \"%%s|\" %i'",
        "sh -c 'printf \"%%s|\" \"%i\"'",
        "sh -c 'printf \"%%s|\" \\%i'",
        // To a shell that reads "$'...'", a "$" right before the code is nothing.
        "bash -c \"printf '%%s|' $%i\"",
        "bash -c 'printf \"%%s|\" $%i'",
    };
    // The doubled "%%s" reaches printf as "%s". As printf repeats its format for every argument,
    // the "|" shows where each one ends: "two words" must come out as "two words|", and a value
    // that was split would print "two|words|".
    for (const std::string& value : hostile_names) {
        for (const char* command : templates) {
            SCOPED_TRACE(std::string(command) + " with " + value);
            // These templates use only %i, so the sizes are placeholders and the other two names
            // stay empty.
            const std::string line = korvel_vfs_thumbnailer_expand(command, {1, 1, value, "", ""});
            const Outcome outcome = run_command({"/bin/sh", "-c", line});
            EXPECT_EQ(outcome.status, 0) << outcome.errors;
            EXPECT_EQ(outcome.output, value + "|");
        }
    }
    EXPECT_FALSE(exists("pwned"));
}

TEST_F(ThumbnailGeneration, ATemplateQuotesItsFileNamesIntoTheseExactLines)
{
    // One special character or form in each name. The expected lines below stand in the same
    // order, so a new name needs a line in every case.
    const std::string names[] = {"a'b", "a\"b", "$(x)", "`x`", "a\\b", "-n", "a\nb"};
    const struct {
        const char* command;
        std::array<const char*, std::size(names)> lines;
    } cases[] = {
        {"prog %i",
         {R"(prog 'a'\''b')", R"(prog 'a"b')", "prog '$(x)'", "prog '`x`'", R"(prog 'a\b')", "prog '-n'",
          "prog 'a\nb'"}},
        {"prog '%i'",
         {R"(prog 'a'\''b')", R"(prog 'a"b')", "prog '$(x)'", "prog '`x`'", R"(prog 'a\b')", "prog '-n'",
          "prog 'a\nb'"}},
        {R"(prog "%i")",
         {R"(prog "a'b")", R"(prog "a\"b")", R"-(prog "\$(x)")-", R"(prog "\`x\`")", R"(prog "a\\b")",
          R"(prog "-n")", "prog \"a\nb\""}},
        {"sh -c 'cat %i'",
         {R"(sh -c 'cat '\''a'\''\'\'''\''b'\''')", R"(sh -c 'cat '\''a"b'\''')",
          R"(sh -c 'cat '\''$(x)'\''')", R"(sh -c 'cat '\''`x`'\''')", R"(sh -c 'cat '\''a\b'\''')",
          "sh -c 'cat -n'", "sh -c 'cat '\\''a\nb'\\'''"}},
        {R"(sh -c "cat %i")",
         {R"(sh -c "cat 'a'\\''b'")", R"(sh -c "cat 'a\"b'")", R"(sh -c "cat '\$(x)'")",
          R"(sh -c "cat '\`x\`'")", R"(sh -c "cat 'a\\b'")", R"(sh -c "cat -n")", "sh -c \"cat 'a\nb'\""}},
        {R"(sh -c 'cat "%i"')",
         {R"(sh -c 'cat "a'\''b"')", R"(sh -c 'cat "a\"b"')", R"-(sh -c 'cat "\$(x)"')-",
          R"(sh -c 'cat "\`x\`"')", R"(sh -c 'cat "a\\b"')", R"(sh -c 'cat "-n"')", "sh -c 'cat \"a\nb\"'"}},
        {R"(sh -c "cat '%i'")",
         {R"(sh -c "cat 'a'\\''b'")", R"(sh -c "cat 'a\"b'")", R"(sh -c "cat '\$(x)'")",
          R"(sh -c "cat '\`x\`'")", R"(sh -c "cat 'a\\b'")", R"(sh -c "cat '-n'")", "sh -c \"cat 'a\nb'\""}},
        {R"(sh -c "cat \"%i\"")",
         {R"(sh -c "cat \"a'b\"")", R"(sh -c "cat \"a\\\"b\"")", R"-(sh -c "cat \"\\\$(x)\"")-",
          R"(sh -c "cat \"\\\`x\\\`\"")", R"(sh -c "cat \"a\\\\b\"")", R"(sh -c "cat \"-n\"")",
          "sh -c \"cat \\\"a\nb\\\"\""}},
    };
    for (const auto& [command, lines] : cases) {
        for (size_t index = 0; index < std::size(names); ++index)
            EXPECT_EQ(korvel_vfs_thumbnailer_expand(command, {1, 1, names[index], "", ""}), lines[index])
                << command << " with " << names[index];
    }

    // A backslash before a code goes, as the script's own backslash before the value does; a "$" right
    // before the value keeps to itself.
    const struct {
        // After a "$" comes an empty pair of quotes. Without it bash would read the "$" and the
        // value's opening quote as the start of a $'...' string, in which backslashes are escapes.
        // Within double quotes the string is closed and opened again instead, since "$" followed
        // by a value such as HOME would name a variable.
        const char* command;
        // Whether a backslash goes depends on what the inner shell sees. In a double-quoted script
        // "\\" reaches it as one backslash, which would escape the value's opening quote, so it is
        // dropped. "\\\\" reaches it as two, a complete literal backslash, and stays, just as "\\"
        // does in a single-quoted script.
        const char* line;
    } escapes[] = {
        {R"(prog \%i 5\%)", R"(prog 'a'\''b' 5)"},
        {R"(sh -c 'cat \%i')", R"(sh -c 'cat '\''a'\''\'\'''\''b'\''')"},
        {R"(sh -c 'cat \\%i')", R"(sh -c 'cat \\'\''a'\''\'\'''\''b'\''')"},
        {R"(sh -c "cat \%i")", R"(sh -c "cat 'a'\\''b'")"},
        {R"(sh -c "cat \\%i")", R"(sh -c "cat 'a'\\''b'")"},
        {R"(sh -c "cat \\\\%i")", R"(sh -c "cat \\\\'a'\\''b'")"},
        {R"(sh -c "cat \x%i")", R"(sh -c "cat \x'a'\\''b'")"},
        {"prog $%i", R"(prog $'''a'\''b')"},
        {"bash -c 'cat $%i'", R"(bash -c 'cat $'\'''\'''\''a'\''\'\'''\''b'\''')"},
        {R"(bash -c "cat $%i")", R"(bash -c "cat $'''a'\\''b'")"},
        {R"(bash -c 'cat "$%i"')", R"(bash -c 'cat "$""a'\''b"')"},
        {R"(prog %i\)", R"(prog 'a'\''b'\)"},
        // A backslash that went or a code that gave nothing leaves the value alone in its quotes.
        {R"(prog "\%i")", R"(prog "a'b")"},
        {R"(prog "%x%i")", R"(prog "a'b")"},
        {"prog '%x%i'", R"(prog 'a'\''b')"},
    };
    // Each template gets the value a'b, whose quote makes the nesting of the expected line
    // visible.
    for (const auto& [command, line] : escapes)
        EXPECT_EQ(korvel_vfs_thumbnailer_expand(command, {1, 1, "a'b", "", ""}), line) << command;
}

TEST_F(ThumbnailGeneration, TheTableTakesTheImageTypesTheFontTypesAndTheDescriptionFiles)
{
    setenv("THUMB_TOOL", "tool", true);
    // The file holds "\$HOME" with one backslash, which keeps that name from being replaced, while
    // $THUMB_TOOL and ${THUMB_TOOL} take the value set above. The malformed entries "bogus" and
    // "image/" and the empty ones must not spoil the good type before them.
    describe("env.desktop", "Type=X-Thumbnailer\nMimeType=text/x-one;bogus;image/;;\n"
                            "X-Thumbnailer-Bravolen-Env-Exec=/opt/$THUMB_TOOL ${THUMB_TOOL}s \\$HOME %i\n"
                            "X-Thumbnailer-Exec=ignored\n");
    // With this key the command is taken as written, so $literal stays. Here and in env.desktop
    // the special key wins over X-Thumbnailer-Exec, although that one is present too.
    describe("command.desktop",
             "Type=X-Thumbnailer\nMimeType=text/x-two\n"
             "X-Thumbnailer-Bravolen-Command-Exec=/opt/$literal %i\nX-Thumbnailer-Exec=ignored\n");
    // The old name of the type is turned into font/otf, so this command replaces the font
    // thumbnailer for that type only.
    describe("alias.desktop",
             "Type=X-Thumbnailer\nMimeType=application/x-font-otf\nX-Thumbnailer-Exec=/opt/fonts %i\n");
    // From here on most descriptions lack a single condition each: the right Type, a TryExec
    // program that can be found, a command. "present.desktop" is the counterpart that passes its
    // TryExec.
    describe("other-type.desktop", "Type=Application\nMimeType=text/x-three\nX-Thumbnailer-Exec=/opt/no\n");
    describe("missing.desktop", "Type=X-Thumbnailer\nTryExec=no-such-program\nMimeType=text/x-four\n"
                                "X-Thumbnailer-Exec=/opt/no\n");
    describe("present.desktop",
             "Type=X-Thumbnailer\nTryExec=sh\nMimeType=text/x-five\nX-Thumbnailer-Exec=/opt/yes\n");
    describe("no-command.desktop", "Type=X-Thumbnailer\nMimeType=text/x-six\n");
    // The entries are complete, just like those of alias.desktop. It is the file name that keeps
    // this description out of the table.
    describe("korvel-vfs-font-thumbnailer-1.desktop",
             "Type=X-Thumbnailer\nMimeType=text/x-seven\nX-Thumbnailer-Exec=/opt/no\n");

    const ThumbnailerTable table = korvel_vfs_thumbnailers_load();
    // Looks a type up exactly as given, without resolving aliases, and turns a missing row into
    // "none".
    const auto command_of = [&](const char* type) {
        const auto found = table.find(type);
        return found == table.end() ? std::string("none") : found->second;
    };
    // The table holds templates with their codes still in them; they are filled in for each file
    // later.
    EXPECT_EQ(command_of("image/png"), "bravolen-vfs-pixbuf-thumbnailer-1 %s %i %o %h");
    EXPECT_EQ(command_of("image/jpeg"), "bravolen-vfs-pixbuf-thumbnailer-1 %s %i %o %h");
    // Under the types' present names.
    EXPECT_EQ(command_of("font/ttf"), "bravolen-vfs-font-thumbnailer-1 -i %i -o %o -s %s");
    EXPECT_EQ(command_of("application/x-font-ttf"), "none");
    EXPECT_EQ(command_of("font/otf"), "/opt/fonts %i");
    EXPECT_EQ(command_of("text/x-one"), "/opt/tool tools $HOME %i");
    EXPECT_EQ(command_of("text/x-two"), "/opt/$literal %i");
    EXPECT_EQ(command_of("text/x-five"), "/opt/yes");
    // "application/octet-stream" is in the list so that a malformed type can't slip in under that
    // general one.
    for (const char* skipped :
         {"bogus", "application/octet-stream", "text/x-three", "text/x-four", "text/x-six", "text/x-seven"})
        EXPECT_EQ(command_of(skipped), "none") << skipped;
}
