/*
 * Checks the thumbnail cache below ".thumbnails" in the home folder: where a thumbnail lies, what
 * it records about its source, when it stops being valid, and how failures are remembered. Most
 * tests store an image through a factory, look at the resulting file directly, then change the
 * source or the thumbnail and ask the factory again. Cache names derive from a file's URI and
 * validity from its recorded details, so tests set modification times by hand. The scaling of
 * images is tested apart from the cache.
 */
#include "base/property.h"
#include "base/text.h"
#include "support/files.h"
#include "vfs/files/info.h"
#include "vfs/jpeg_fixtures.h"
#include "vfs/thumbnails/factory.h"
#include "vfs/vfs_fixture.h"
#include "widgets/md5.h"

#include <gmock/gmock.h>

#include <map>
#include <utility>

#include <sys/stat.h>
#include <utime.h>

using testing::ElementsAre;
using testing::Pair;

namespace {

class ThumbnailCache : public VfsTest {
protected:
    // Reads the file's state at the moment of the call. Tests ask again after changing a file,
    // because a record taken earlier keeps the old time and size.
    Ref<KorvelVfsInfo> info_of(const std::string& name)
    {
        Error error;
        Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(path_of(home_path(name)).get(), error.out());
        EXPECT_TRUE(info) << error.message();
        return info;
    }

    // Computes the cache name independently of the tested code: the digest of the file's URI.
    // Nothing is escaped here, so it fits names without special characters, such as those used in
    // these tests.
    static std::string md5_of(const std::string& name)
    {
        return vek_str_get_md5_str(("file://" + home_path(name)).c_str());
    }
};

// A missing image gives "none", so a failed load shows up as a mismatch in the comparison.
std::string size_of(GdkPixbuf* image)
{
    return image ? std::to_string(gdk_pixbuf_get_width(image)) + "x" +
                       std::to_string(gdk_pixbuf_get_height(image))
                 : "none";
}

// The loader returns a reference that the caller owns, which adopt() takes over. An unreadable
// file gives null.
Ref<GdkPixbuf> load(const std::string& path)
{
    return adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
}

// A failed assertion leaves just this function; the calling test goes on.
void set_mtime(const std::string& path, time_t mtime)
{
    const struct utimbuf times = {mtime, mtime};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

} // namespace

TEST_F(ThumbnailCache, APathLiesInTheFolderOfItsSizeClassOrOfItsBox)
{
    write_file("photo.JPG");
    write_file("photo.png");
    // The cases sit on the edges of the classes: a width of 192 still belongs to "normal" and 193
    // to "large", while 1000 x 800 gets a folder named after the box. A failed thumbnail goes to
    // the "fail" folder whatever its box. The ending follows the type of the source, so
    // "photo.JPG" gives ".jpeg".
    const struct {
        int width;
        int height;
        bool failed;
        const char* name;
        std::string expected;
    } cases[] = {
        {100, 100, false, "photo.png", ".thumbnails/normal/" + md5_of("photo.png") + ".png"},
        {192, 150, false, "photo.png", ".thumbnails/normal/" + md5_of("photo.png") + ".png"},
        {193, 150, false, "photo.png", ".thumbnails/large/" + md5_of("photo.png") + ".png"},
        {768, 700, false, "photo.png", ".thumbnails/larger/" + md5_of("photo.png") + ".png"},
        {1000, 800, false, "photo.png", ".thumbnails/1000x800/" + md5_of("photo.png") + ".png"},
        {128, 128, false, "photo.JPG", ".thumbnails/normal/" + md5_of("photo.JPG") + ".jpeg"},
        {1000, 800, true, "photo.JPG", ".thumbnails/fail/korvel-vfs/" + md5_of("photo.JPG") + ".jpeg"},
    };
    for (const auto& [width, height, failed, name, expected] : cases) {
        SCOPED_TRACE(expected);
        Error error;
        const std::optional<std::string> path =
            korvel_vfs_get_thumb_path(width, height, failed, false, info_of(name).get(), error.out());
        EXPECT_EQ(path, home_path(expected)) << error.message();
        // Asking for a path also creates its folder, open to the owner alone.
        EXPECT_EQ(permissions_of(path_dirname(*path)), 0700u);
    }

    // A temporary path is the final one with a dot and a further ending, in the same folder, and
    // an empty file is already there.
    const auto temporary =
        korvel_vfs_get_thumb_path(128, 128, false, true, info_of("photo.png").get(), nullptr);
    ASSERT_TRUE(temporary);
    EXPECT_THAT(*temporary,
                testing::StartsWith(home_path(".thumbnails/normal/" + md5_of("photo.png") + ".png.")));
    EXPECT_EQ(read_file(*temporary), "");

    // The cache cannot be made where a file stands in its way.
    write_file(".thumbnails/2000x1000");
    Error error;
    EXPECT_FALSE(
        korvel_vfs_get_thumb_path(2000, 1000, false, false, info_of("photo.png").get(), error.out()));
    // Either error is accepted, since a file in the place of a folder can be reported both ways.
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST) ||
                error.matches(G_FILE_ERROR, G_FILE_ERROR_NOTDIR))
        << error.message();
}

TEST_F(ThumbnailCache, TheSizePropertyRaisesTheBoxAndReadsItsClass)
{
    // Reads the class back through the property, including for factories that were given a box and
    // no class.
    const auto size_of_factory = [](KorvelVfsThumbFactory* factory) {
        return get_property<KorvelVfsThumbSize>(factory, "size");
    };
    EXPECT_EQ(size_of_factory(korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_LARGE).get()),
              KORVEL_VFS_THUMB_SIZE_LARGE);
    EXPECT_EQ(size_of_factory(korvel_vfs_thumb_factory_new_for_dimensions(100, 100, 0).get()),
              KORVEL_VFS_THUMB_SIZE_NORMAL);
    // The longer side decides: 400 x 10 is in the "larger" class although its height is tiny.
    EXPECT_EQ(size_of_factory(korvel_vfs_thumb_factory_new_for_dimensions(400, 10, 0).get()),
              KORVEL_VFS_THUMB_SIZE_LARGER);

    // A large factory stores a 256 x 256 box, in "large".
    write_file("a.png");
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_LARGE);
    ASSERT_TRUE(korvel_vfs_thumb_factory_store_thumbnail(factory.get(), solid_image(600, 300, 0).get(),
                                                         info_of("a.png").get(), nullptr));
    // The image is saved at the size it was given, not shrunk to the factory's box.
    EXPECT_EQ(size_of(load(home_path(".thumbnails/large/" + md5_of("a.png") + ".png")).get()), "600x300");
    Ref<GdkPixbuf> found;
    EXPECT_TRUE(
        korvel_vfs_thumb_factory_lookup_thumbnail_with_pixbuf(factory.get(), info_of("a.png").get(), &found));
    // Scaling happens on lookup: 600 x 300 fitted into 256 x 256 gives 256 wide and 300 * 256 /
    // 600 = 128 high.
    EXPECT_EQ(size_of(found.get()), "256x128");
}

TEST_F(ThumbnailCache, APngThumbnailCarriesItsKeysAndHoldsUntilTheFileChanges)
{
    const std::string file = write_file("picture.png", "not really");
    // A fixed time gives the MTime key below a known value and lets a later step differ by exactly
    // one second.
    set_mtime(file, 1700000000);
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    const Ref<KorvelVfsInfo> info = info_of("picture.png");
    Error error;
    ASSERT_TRUE(korvel_vfs_thumb_factory_store_thumbnail(
        factory.get(), solid_image(128, 64, 0xff0000ff).get(), info.get(), error.out()))
        << error.message();

    const std::string path = home_path(".thumbnails/normal/" + md5_of("picture.png") + ".png");
    // Loaded directly from disk so that the keys are checked without the factory's help. The size
    // is the length in bytes of "not really", which is 10.
    const Ref<GdkPixbuf> stored = load(path);
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"tEXt::Thumb::URI", "file://" + file},
             {"tEXt::Thumb::Size", "10"},
             {"tEXt::Thumb::MTime", "1700000000"},
             {"tEXt::Thumb::Mimetype", "image/png"},
             {"tEXt::Software", "Korvel-VFS Thumbnail Factory"},
         })
        EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), key.c_str()), value.c_str()) << key;
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info.get()), path);
    EXPECT_EQ(permissions_of(path), 0600u);
    // Equal contents do not share a thumbnail, because the cache name comes from the URI.
    write_file("other.png", "not really");
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of("other.png").get()),
              std::nullopt);

    // Touched, the file no longer has this thumbnail; the unchecked path is still given.
    set_mtime(file, 1700000001);
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of("picture.png").get()),
              std::nullopt);
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail_path(factory.get(), info_of("picture.png").get()),
              path);

    // A thumbnail without a time key holds while its URI key names the file; one of another file does not.
    const auto save_with = [&](const char* uri) {
        // Overwrites the cached file without going through the factory, leaving the URI as its one
        // key of this kind. The null after "png" is the error argument; the last one ends the list
        // of keys.
        ASSERT_TRUE(gdk_pixbuf_save(solid_image(8, 8, 0).get(), path.c_str(), "png", nullptr,
                                    "tEXt::Thumb::URI", uri, nullptr));
    };
    save_with(("file://" + file).c_str());
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of("picture.png").get()), path);
    // The file still has the right cache name, so just the URI inside it can give the mismatch
    // away.
    save_with("file:///elsewhere.png");
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of("picture.png").get()),
              std::nullopt);
    // A thumbnail that cannot be read as an image counts as absent.
    write_file(path, "garbage");
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of("picture.png").get()),
              std::nullopt);
}

TEST_F(ThumbnailCache, AJpegThumbnailCarriesItsKeysAsExifTags)
{
    // Small files matter: their texts are short enough to have been read from the wrong place.
    const std::string file = write_file("photo.jpeg", "tiny");
    set_mtime(file, 1234);
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    ASSERT_TRUE(korvel_vfs_thumb_factory_store_thumbnail(factory.get(), solid_image(100, 80, 0).get(),
                                                         info_of("photo.jpeg").get(), nullptr));
    const std::string path = home_path(".thumbnails/normal/" + md5_of("photo.jpeg") + ".jpeg");
    // These two bytes open every JPEG file, so the ending and the actual format agree.
    EXPECT_EQ(read_file(path).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(permissions_of(path), 0600u);
    // In the Exif layout a value of up to four bytes sits in the tag entry itself, and a longer
    // one elsewhere in the block. The size "4" with its final NUL takes two bytes and the time
    // "1234" takes five, so both forms are covered.
    EXPECT_THAT(exif_texts(path),
                ElementsAre(Pair(0xA001, "file://" + file), Pair(0xA002, "4"), Pair(0xA003, "1234")));
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), info_of("photo.jpeg").get()), path);

    // The tags are compared with the file as it is now, whatever the record says.
    const Ref<KorvelVfsInfo> before = info_of("photo.jpeg");
    // The new text is one byte longer and the time is set back to 1234, so the size alone reveals
    // the change. The old record still says four bytes, which would match the tag.
    write_file(file, "grown");
    set_mtime(file, 1234);
    EXPECT_EQ(korvel_vfs_thumb_factory_lookup_thumbnail(factory.get(), before.get()), std::nullopt);
}

TEST_F(ThumbnailCache, AFailureMarkStopsAttemptsUntilTheFileChanges)
{
    const std::string file = write_file("broken.png", "broken");
    set_mtime(file, 5000);
    const std::string photo = write_file("broken.jpg", "broken");
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    EXPECT_TRUE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of("broken.png").get()));

    // Both formats are tried because their marks are stored as different kinds of file, ".png" and
    // ".jpeg".
    for (const char* name : {"broken.png", "broken.jpg"}) {
        SCOPED_TRACE(name);
        // Storing a null image is how a failure is recorded.
        ASSERT_TRUE(
            korvel_vfs_thumb_factory_store_thumbnail(factory.get(), nullptr, info_of(name).get(), nullptr));
        EXPECT_TRUE(korvel_vfs_thumb_factory_has_failed_thumbnail(factory.get(), info_of(name).get()));
        EXPECT_FALSE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(name).get()));
    }
    const Ref<GdkPixbuf> mark =
        load(home_path(".thumbnails/fail/korvel-vfs/" + md5_of("broken.png") + ".png"));
    EXPECT_EQ(size_of(mark.get()), "1x1");
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(mark.get()));
    // The fourth byte of the first pixel is its alpha value, so the mark is fully transparent.
    EXPECT_EQ(gdk_pixbuf_get_pixels(mark.get())[3], 0);
    EXPECT_EQ(list_folder(home_path(".thumbnails/fail/korvel-vfs")).size(), 2u);
    EXPECT_FALSE(exists(home_path(".thumbnails/normal/" + md5_of("broken.png") + ".png")));

    // Both files now have a time other than the one in their mark; for the first the difference is
    // a single second. A changed file gets a new attempt.
    set_mtime(file, 5001);
    set_mtime(photo, 5001);
    for (const char* name : {"broken.png", "broken.jpg"}) {
        EXPECT_FALSE(korvel_vfs_thumb_factory_has_failed_thumbnail(factory.get(), info_of(name).get()))
            << name;
        EXPECT_TRUE(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(name).get())) << name;
    }
}

TEST_F(ThumbnailCache, OnlyRegularFilesOutsideTheCachesOfKnownTypesAreThumbnailed)
{
    const auto factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    // Cache folders are excluded at any depth, while "deep/.thumbnails.png" is allowed because its
    // name merely begins like one. "folder.png/" has a suitable ending but is a folder.
    const struct {
        std::string name;
        bool thumbnailed;
    } cases[] = {
        {"image.png", true},
        {"photo.JPEG", true},
        {"notes.txt", false},
        {"folder.png/", false},
        {".thumbnails/normal/image.png", false},
        {"deep/.thumblocal/x/image.png", false},
        {"deep/.thumbnails.png", true},
    };
    for (const auto& [name, thumbnailed] : cases) {
        SCOPED_TRACE(name);
        // A trailing slash in the table asks for a folder, otherwise a file is made.
        name.ends_with("/") ? make_folder(name) : write_file(name, "x");
        EXPECT_EQ(korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info_of(name).get()), thumbnailed);
    }
}

TEST_F(ThumbnailCache, RemovingAFilesThumbnailsKeepsFailureMarksAndOtherBoxes)
{
    write_file("gone.png");
    write_file("kept.png");
    const Ref<KorvelVfsInfo> gone = info_of("gone.png");
    // The first three boxes fall into the classes "normal", "large" and "larger"; the last one has
    // a folder of its own.
    for (const auto& [width, height] : {std::pair{128, 128}, {256, 256}, {512, 512}, {1000, 800}}) {
        for (const auto& info : {gone, info_of("kept.png")})
            ASSERT_TRUE(korvel_vfs_thumb_factory_store_thumbnail_at(width, height, solid_image(4, 4, 0).get(),
                                                                    info.get(), nullptr, nullptr));
    }
    // Adds a failure mark for the file whose thumbnails are removed next, which must outlive them.
    ASSERT_TRUE(korvel_vfs_thumb_factory_store_thumbnail_at(128, 128, nullptr, gone.get(), nullptr, nullptr));

    korvel_vfs_thumbnails_remove_for_path(gone->path.get());
    const std::string name = md5_of("gone.png") + ".png";
    const std::string kept = md5_of("kept.png") + ".png";
    // Two files in four boxes make eight thumbnails, and the mark makes nine. Removal takes the
    // three in the class folders, which leaves six.
    EXPECT_EQ(std::ranges::count_if(read_tree(home_path(".thumbnails")),
                                    [](const auto& entry) { return entry.second != "<folder>"; }),
              6);
    for (const char* folder : {"normal", "large", "larger"}) {
        EXPECT_FALSE(exists(home_path(".thumbnails/") + folder + "/" + name)) << folder;
        EXPECT_TRUE(exists(home_path(".thumbnails/") + folder + "/" + kept)) << folder;
    }
    EXPECT_TRUE(exists(home_path(".thumbnails/1000x800/" + name)));
    EXPECT_TRUE(exists(home_path(".thumbnails/fail/korvel-vfs/" + name)));
}

TEST(ThumbnailScaling, AnImageIsScaledToFillTheBoxInOneDimension)
{
    // The sides keep their ratio and smaller images are enlarged: 50 x 40 becomes 128 x 102, from
    // 102.4. A side never drops to zero, so 10000 x 1 becomes 128 x 1 although its height works
    // out at about 0.01. In a 100 x 50 box the height is the limit for a square, giving 50 x 50.
    const struct {
        int width;
        int height;
        int box_width;
        int box_height;
        const char* expected;
    } cases[] = {
        {300, 200, 128, 128, "128x85"}, {200, 300, 128, 128, "85x128"}, {50, 40, 128, 128, "128x102"},
        {10000, 1, 128, 128, "128x1"},  {1, 10000, 64, 64, "1x64"},     {256, 256, 100, 50, "50x50"},
    };
    for (const auto& [width, height, box_width, box_height, expected] : cases) {
        const Ref<GdkPixbuf> image = solid_image(width, height, 0);
        EXPECT_EQ(size_of(korvel_vfs_gdk_pixbuf_scale_ratio(image.get(), box_width, box_height).get()),
                  expected);
    }
}
