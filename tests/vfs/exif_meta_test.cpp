/*
 * Checks how a thumbnail's source URI, size and modification time are written into a JPEG as an
 * Exif segment and read back. A bare segment is compared byte by byte first; the later tests save
 * or patch files in the test's home and examine them with the checker and the scanner. A failed
 * insertion must leave the JPEG as it was, while a save whose metadata cannot be added must leave
 * no file.
 */
#include "support/files.h"
#include "vfs/jpeg_fixtures.h"
#include "vfs/thumbnails/exif.h"
#include "vfs/thumbnails/jpeg_meta.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::Pair;

static guint16 little16(const std::string& bytes, gsize at)
{
    // A plain char may be signed, so without the casts a low byte such as 0xE1 would turn negative
    // and set the bits above it too.
    return guint8(bytes[at]) | guint8(bytes[at + 1]) << 8;
}

static guint32 little32(const std::string& bytes, gsize at)
{
    return little16(bytes, at) | guint32(little16(bytes, at + 2)) << 16;
}

TEST(ExifMeta, TheSegmentRefersToEveryTextByOffset)
{
    const std::optional<std::string> segment = jpeg_meta_segment("file:///a.jpg", "12", "345");
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->substr(0, 2), "\xFF\xE1");
    // The big-endian length counts itself but not the marker: 2 + 6 for the Exif name + 8 of TIFF
    // header + 2 for the entry count + 3 * 12 for the entries make 54, and the texts with their
    // terminators add 14 + 3 + 4.
    EXPECT_EQ(guint8((*segment)[2]) << 8 | guint8((*segment)[3]), 54 + 14 + 3 + 4);
    EXPECT_EQ(segment->substr(4, 14), std::string("Exif\0\0II\x2A\0\x08\0\0\0", 14));
    EXPECT_EQ(little16(*segment, 18), 3);
    // Offsets count from the TIFF header at byte 10, so offset 46 is byte 56, right behind the
    // entries. The next texts follow at 46 + 14 = 60 and 60 + 3 = 63.
    const std::pair<guint16, guint32> entries[] = {{0xA001, 46}, {0xA002, 60}, {0xA003, 63}};
    for (gsize index = 0; index < 3; ++index) {
        const gsize entry = 20 + 12 * index;
        EXPECT_EQ(little16(*segment, entry), entries[index].first);
        EXPECT_EQ(little16(*segment, entry + 2), 2);
        EXPECT_EQ(little32(*segment, entry + 8), entries[index].second);
    }
    EXPECT_EQ(segment->substr(56), std::string("file:///a.jpg\0"
                                               "12\0"
                                               "345\0",
                                               21));

    // The length field has 16 bits, and 65500 characters plus the fixed 54 bytes exceed 65535.
    EXPECT_FALSE(jpeg_meta_segment(std::string(65500, 'u'), "1", "2"));
}

TEST(ExifMeta, ASavedThumbnailIsAJpegThatMatchesOnlyItsOwnFile)
{
    const Ref<GdkPixbuf> image = solid_image(20, 10, 0x336699ff);
    const std::string path = home_path("thumbnail.jpeg");
    // Texts of up to 3 bytes fit into their entries, but are referred to by offset all the same.
    for (const char* size : {"999", "123456"}) {
        SCOPED_TRACE(size);
        GError* error = nullptr;
        ASSERT_TRUE(_korvel_vfs_jpeg_save_with_meta(image.get(), path.c_str(), &error, "file:///p.jpg", size,
                                                    "1700000000"));
        const Ref<GdkPixbuf> loaded = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(gdk_pixbuf_get_width(loaded.get()), 20);

        // Each false row differs from the saved values in a single field, so all three must take
        // part in the comparison.
        const struct {
            const char* uri;
            const char* size;
            const char* mtime;
            bool valid;
        } cases[] = {
            {"file:///p.jpg", size, "1700000000", true},
            {"file:///p.jpg", size, "1700000001", false},
            {"file:///q.jpg", size, "1700000000", false},
            {"file:///p.jpg", "1", "1700000000", false},
        };
        for (const auto& [uri, expected_size, mtime, valid] : cases) {
            const KorvelVfsJpegMetaInfo jmi{.uri = uri, .size = expected_size, .mtime = mtime};
            EXPECT_EQ(_korvel_vfs_jpeg_check_thumbnail(path.c_str(), &jmi), valid) << uri << " " << mtime;
        }
    }

    // A failure mark of a JPEG file is a transparent pixel, stored in the same way.
    const Ref<GdkPixbuf> mark = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1));
    gdk_pixbuf_fill(mark.get(), 0);
    ASSERT_TRUE(
        _korvel_vfs_jpeg_save_with_meta(mark.get(), path.c_str(), nullptr, "file:///p.jpg", "0", "7"));
    const KorvelVfsJpegMetaInfo marked{.uri = "file:///p.jpg", .size = "0", .mtime = "7"};
    EXPECT_TRUE(_korvel_vfs_jpeg_check_thumbnail(path.c_str(), &marked));

    // A JPEG that carries no such tags is accepted rather than rejected.
    const KorvelVfsJpegMetaInfo other{.uri = "file:///p.jpg", .size = "1", .mtime = "2"};
    EXPECT_TRUE(
        _korvel_vfs_jpeg_check_thumbnail(write_file("plain.jpeg", encode(image.get())).c_str(), &other));
}

TEST(ExifMeta, InsertionGoesBeforeTheFirstQuantisationTableOrFailsAndChangesNothing)
{
    const std::string jpeg = encode(solid_image(8, 8, 0xffffffff).get());
    const std::string path = write_file("insert.jpeg", jpeg, 0600);
    ASSERT_TRUE(_korvel_vfs_jpeg_insert_meta(path.c_str(), "file:///x.jpg", "5", "6"));
    const std::string written = read_file(path);
    // The file grows by the length of the new segment, so everything from the first table on must
    // reappear shifted by that growth.
    const gsize table = jpeg.find("\xFF\xDB");
    EXPECT_EQ(written.substr(0, table), jpeg.substr(0, table));
    EXPECT_EQ(written.substr(table + written.size() - jpeg.size()), jpeg.substr(table));
    EXPECT_EQ(written.substr(table, 2), "\xFF\xE1");
    EXPECT_EQ(permissions_of(path), 0600u);

    std::vector<std::pair<int, std::string>> tags;
    _korvel_vfs_jpeg_scan_file(
        path.c_str(), JPEG_MARKER_APP1, {}, [&](const ExifState& state, const ExifEntry& entry) {
            // Exif normally keeps up to four bytes in the entry itself, but these texts are stored
            // by offset even when short, so they are fetched through it. The count includes the
            // terminator, which is dropped.
            const auto text = state.at_offset(entry.offset, entry.count);
            tags.emplace_back(entry.tag, text ? std::string(text->begin(), text->end() - 1) : "");
            return true;
        });
    EXPECT_THAT(tags, ElementsAre(Pair(0xA001, "file:///x.jpg"), Pair(0xA002, "5"), Pair(0xA003, "6")));

    const std::string without_tables = "\xFF\xD8" + jpeg_segment(0xE0, "JFIF") + "\xFF\xD9";
    write_file("bare.jpeg", without_tables);
    EXPECT_FALSE(_korvel_vfs_jpeg_insert_meta(home_path("bare.jpeg").c_str(), "file:///x.jpg", "5", "6"));
    EXPECT_EQ(read_file("bare.jpeg"), without_tables);
    EXPECT_FALSE(_korvel_vfs_jpeg_insert_meta(home_path("missing.jpeg").c_str(), "file:///x.jpg", "5", "6"));
}

TEST(ExifMeta, AThumbnailWhoseMetadataCannotBeAddedIsNotLeftBehind)
{
    // The path is occupied beforehand to show that a failed save also removes what stood there
    // earlier.
    const std::string path = write_file("failed.jpeg", "an older thumbnail");
    GError* error = nullptr;
    const Ref<GdkPixbuf> image = solid_image(8, 8, 0);
    EXPECT_FALSE(_korvel_vfs_jpeg_save_with_meta(image.get(), path.c_str(), &error,
                                                 ("file:///" + std::string(70000, 'n')).c_str(), "1", "2"));
    ASSERT_NE(error, nullptr);
    // GLib expects the error pointer to be null again before another call may set it.
    g_clear_error(&error);
    EXPECT_FALSE(exists(path));

    EXPECT_FALSE(_korvel_vfs_jpeg_save_with_meta(image.get(), home_path("no/such/folder.jpeg").c_str(),
                                                 &error, "file:///a.jpg", "1", "2"));
    EXPECT_TRUE(g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT));
    g_clear_error(&error);
}
