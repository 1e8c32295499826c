/*
 * Checks the reader that finds segments in JPEG bytes, walks the TIFF directories inside them and
 * hands each tag to a callback. The test files are assembled from a small JPEG and hand-built
 * directories, mostly in both byte orders. One group of tests compares the tags and their order,
 * another feeds in truncated and garbled data next to a guard page, and the last ones read real
 * files through the head reader, the scanner and the image information call.
 */
#include "base/fd.h"
#include "support/files.h"
#include "vfs/jpeg_fixtures.h"
#include "vfs/thumbnails/exif.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <random>

using testing::ElementsAre;
using testing::Pair;

// Serves both as the body of the test files and as the preview embedded in them.
static const std::string plain_jpeg = encode(solid_image(16, 8, 0x808080ff).get());

// The tags of a camera file: orientation and a maker in the first directory, an Exif directory below it,
// and the preview in the second.
static std::string camera_file(bool big_endian)
{
    TiffBuilder tiff(big_endian);
    // Links name a directory by its index from 0, so 2 is the third one, which is filled in last.
    tiff.number(274, EXIF_TYPE_SHORT, 6).text(0x010F, "Camera").link(0x8769, 2);
    tiff.directory().number(259, EXIF_TYPE_SHORT, 6).preview(plain_jpeg);
    tiff.directory().raw(0x9000, EXIF_TYPE_UNDEFINED, 4, "0230").text(0x9003, "2026:12:29 10:00:00");
    const std::string segments[] = {exif_segment(tiff)};
    return with_segments(plain_jpeg, segments);
}

// The result only refers to the text, so a temporary string may be passed only where the bytes are
// used up within the same expression.
static JpegBytes bytes_of(const std::string& text)
{
    return {reinterpret_cast<const guint8*>(text.data()), text.size()};
}

// Each tag with its number, or its text without the terminator.
static std::vector<std::pair<int, std::string>> tags_of(JpegBytes bytes, guint8 marker = JPEG_MARKER_APP1)
{
    std::vector<std::pair<int, std::string>> tags;
    _korvel_vfs_jpeg_walk_exif(bytes, marker, [&](const ExifState& state, const ExifEntry& entry) {
        const auto number = exif_entry_number(state, entry);
        const std::string text(entry.value.begin(), entry.value.end());
        // A value without a terminator, such as "0230", is kept whole, since find then returns
        // npos.
        tags.emplace_back(entry.tag, number ? std::to_string(*number) : text.substr(0, text.find('\0')));
        return true;
    });
    return tags;
}

TEST(ExifReader, ReadsTheTagsOfEveryDirectoryInBothByteOrders)
{
    for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        const std::string file = camera_file(big_endian);
        const auto tags = tags_of(bytes_of(file));
        // The linked Exif directory is walked before the successor of the first one, so its tags
        // come ahead of the preview's. The link itself is not handed on.
        EXPECT_THAT(tags, ElementsAre(Pair(274, "6"), Pair(0x010F, "Camera"), Pair(0x9000, "0230"),
                                      Pair(0x9003, "2026:12:29 10:00:00"), Pair(259, "6"),
                                      Pair(513, testing::_), Pair(514, std::to_string(plain_jpeg.size()))));
        // The preview's offset counts from the TIFF header.
        const gsize tiff = file.find(std::string("Exif\0\0", 6)) + 6;
        // A failed EXPECT_THAT does not end the test, so this has to stop it before tags[5] is
        // read from a list that is too short.
        ASSERT_EQ(tags.size(), 7u);
        EXPECT_EQ(file.substr(tiff + std::stoul(tags[5].second), plain_jpeg.size()), plain_jpeg);
    }
}

TEST(ExifReader, SegmentsEndAtTheImageDataAndPaddingBeforeAMarkerIsSkipped)
{
    const std::string first = jpeg_segment(JPEG_MARKER_APP1, "first");
    // The segment's own 0xFF is cut off and three are put in its place, which leaves two bytes of
    // padding before the marker.
    const std::string padded = "\xFF\xFF\xFF" + jpeg_segment(JPEG_MARKER_APP1, "second").substr(1);
    const std::string other = jpeg_segment(JPEG_MARKER_APP2, "other");
    const std::string segments[] = {first, padded, other};
    // The plain file's own image data holds nothing that looks like a segment; this one does.
    const std::string file = with_segments(plain_jpeg, segments) + jpeg_segment(JPEG_MARKER_APP1, "after");

    std::vector<std::string> seen;
    _korvel_vfs_jpeg_walk_segments(bytes_of(file), JPEG_MARKER_APP1, [&](JpegBytes content) {
        seen.emplace_back(content.begin(), content.end());
        return true;
    });
    EXPECT_THAT(seen, ElementsAre("first", "second"));

    // Returning false from the callback ends the walk after the first segment.
    seen.clear();
    _korvel_vfs_jpeg_walk_segments(bytes_of(file), JPEG_MARKER_APP1, [&](JpegBytes content) {
        seen.emplace_back(content.begin(), content.end());
        return false;
    });
    EXPECT_THAT(seen, ElementsAre("first"));

    // Only the two start bytes are replaced, so the segments are still there but must not be
    // looked for.
    const std::string not_jpeg = "\x89PNG" + file.substr(2);
    _korvel_vfs_jpeg_walk_segments(bytes_of(not_jpeg), JPEG_MARKER_APP1, [&](JpegBytes) {
        ADD_FAILURE() << "a file that is not JPEG data has no segments";
        return true;
    });
}

TEST(ExifReader, WalksEachDirectoryOnceWhateverLinksTo)
{
    for (const bool big_endian : {false, true}) {
        // The first directory is its own Exif directory and its own successor's successor.
        TiffBuilder tiff(big_endian);
        tiff.number(274, EXIF_TYPE_SHORT, 3).link(0x8769, 0).link(0xA005, 1);
        tiff.directory().number(259, EXIF_TYPE_SHORT, 6).link(0x8769, 0);
        std::string data = tiff.build();
        // The second directory's successor is the first.
        const gsize second_end = 8 + 2 + 3 * 12 + 4 + 2 + 2 * 12;
        data.replace(second_end, 4, tiff.u32(8));
        const std::string segments[] = {jpeg_segment(JPEG_MARKER_APP1, std::string("Exif\0\0", 6) + data)};
        EXPECT_THAT(tags_of(bytes_of(with_segments(plain_jpeg, segments))),
                    ElementsAre(Pair(274, "3"), Pair(259, "6")));
    }
}

TEST(ExifReader, MultiPictureDataCountsValueOffsetsFromBeforeItsHeader)
{
    TiffBuilder tiff(true, true);
    // Sixteen bytes do not fit into an entry, so the value is stored by offset and the text comes
    // out right only if the offset is counted from the right place.
    tiff.raw(0xB002, EXIF_TYPE_UNDEFINED, 16, std::string("entry of sixteen", 16));
    const std::string segments[] = {mpf_segment(tiff)};
    EXPECT_THAT(tags_of(bytes_of(with_segments(plain_jpeg, segments)), JPEG_MARKER_APP2),
                ElementsAre(Pair(0xB002, "entry of sixteen")));
}

// Every value handed on must lie in the bytes, which must all be readable: a stray read hits a guard page.
static void walk_guarded(const std::string& file)
{
    // The bytes can usually touch a guard page at one end only, so one pass catches reads past the
    // end and the other reads before the start.
    for (const bool guard_after : {true, false}) {
        const GuardedBytes guarded(file, guard_after);
        const JpegBytes bytes = guarded.span();
        for (const guint8 marker : {JPEG_MARKER_APP1, JPEG_MARKER_APP2}) {
            _korvel_vfs_jpeg_walk_exif(bytes, marker, [&](const ExifState& state, const ExifEntry& entry) {
                EXPECT_GE(entry.value.data(), bytes.data());
                EXPECT_LE(entry.value.data() + entry.value.size(), bytes.data() + bytes.size());
                (void)exif_entry_number(state, entry);
                (void)state.at_offset(entry.offset, entry.count);
                return true;
            });
        }
    }
}

TEST(ExifReader, TruncatedAndGarbledDataIsNeverReadOutOfBounds)
{
    TiffBuilder mpf(false, true);
    mpf.raw(0xB002, EXIF_TYPE_UNDEFINED, 32, std::string(32, '\x01')).link(0x8769, 1);
    mpf.directory().text(0x010F, "nested");
    for (const bool big_endian : {false, true}) {
        const std::string segments[] = {exif_segment(TiffBuilder(big_endian)
                                                         .number(274, EXIF_TYPE_SHORT, 6)
                                                         .text(0x010F, "Camera")
                                                         .link(0x8769, 1)
                                                         .directory()
                                                         .raw(0x9000, EXIF_TYPE_UNDEFINED, 4, "0230")
                                                         .preview(plain_jpeg)),
                                        mpf_segment(mpf)};
        const std::string file = with_segments(plain_jpeg, segments);
        // The length of the start marker and the inserted segments, which is the part worth
        // damaging.
        const gsize header = file.size() - plain_jpeg.size() + 2;

        for (gsize length = 0; length <= header; ++length)
            walk_guarded(file.substr(0, length));

        // Fixed seeds and plain remainders give the same damage on every run, so a failure can be
        // repeated.
        std::mt19937 random(big_endian ? 7 : 11);
        for (int round = 0; round < 3000; ++round) {
            std::string garbled = file.substr(0, header);
            // Makes one to four changes. Odd rounds pick bytes from the list below, which turn
            // counts and offsets into zero, very large or slightly wrong values; even rounds take
            // random bytes.
            for (int change = 0; change < 1 + round % 4; ++change) {
                // The first two bytes are spared, as without the start marker the walk would end
                // before it reached the damage.
                const gsize at = 2 + random() % (header - 2);
                static constexpr std::array<char, 5> values = {'\0', '\xFF', '\x7F', '\x08', '\x01'};
                garbled[at] = round % 2 ? values[random() % values.size()] : char(random());
            }
            walk_guarded(garbled);
        }
    }
}

TEST(ExifReader, ReadsOnlyTheSegmentsBeforeTheImageData)
{
    const std::string segments[] = {exif_segment(TiffBuilder(false).text(0x010F, "Camera"))};
    const std::string file = with_segments(plain_jpeg, segments) + std::string(1 << 20, '\x55');
    const std::string path = write_file("large.jpg", file);

    const Fd fd = Fd::open(path.c_str(), O_RDONLY);
    const std::optional<JpegHead> head = jpeg_read_head(fd.get());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->file_length, file.size());
    // The head must stop well short of the megabyte of filler, while file_length still gives the
    // size of the whole file.
    EXPECT_LT(head->bytes.size(), 100000u);
    EXPECT_EQ(head->bytes, file.substr(0, head->bytes.size()));
    EXPECT_THAT(tags_of(head->span()), ElementsAre(Pair(0x010F, "Camera")));

    int calls = 0;
    // One segment and one tag make two calls. Both callbacks return the new count, which is never
    // zero and so lets the scan go on.
    EXPECT_TRUE(_korvel_vfs_jpeg_scan_file(
        path.c_str(), JPEG_MARKER_APP1, [&](JpegBytes) { return ++calls; },
        [&](const ExifState&, const ExifEntry&) { return ++calls; }));
    EXPECT_EQ(calls, 2);
    // An empty file, a missing one and a folder are all reported as false.
    EXPECT_FALSE(_korvel_vfs_jpeg_scan_file(write_file("empty.jpg").c_str(), JPEG_MARKER_APP1, {}, {}));
    EXPECT_FALSE(_korvel_vfs_jpeg_scan_file(home_path("missing.jpg").c_str(), JPEG_MARKER_APP1, {}, {}));
    EXPECT_FALSE(_korvel_vfs_jpeg_scan_file(home_path().c_str(), JPEG_MARKER_APP1, {}, {}));
}

static std::array<guint32, 5> image_info(const std::string& path, bool* known = nullptr)
{
    std::array<guint32, 5> info{};
    const bool found =
        _korvel_vfs_jpeg_read_image_info(path.c_str(), {reinterpret_cast<guint8*>(info.data()), sizeof info});
    if (known)
        *known = found;
    return info;
}

TEST(ExifReader, ImageInformationComesFromTheFrameUnlessExifTagsSayOtherwise)
{
    const std::string photo = encode(solid_image(40, 30, 0x808080ff).get());
    bool known = false;
    EXPECT_THAT(image_info(write_file("photo.jpg", photo), &known), ElementsAre(40, 30, 3, 8, 0));
    EXPECT_TRUE(known);

    for (const bool big_endian : {false, true}) {
        // Width and height are accepted as either a long or a short number. The 16 given for tag
        // 258 has no effect: the fourth value stays 8.
        const std::string segments[] = {exif_segment(TiffBuilder(big_endian)
                                                         .number(256, EXIF_TYPE_LONG, 4000)
                                                         .number(257, EXIF_TYPE_SHORT, 3000)
                                                         .number(277, EXIF_TYPE_SHORT, 1)
                                                         .number(258, EXIF_TYPE_LONG, 16))};
        EXPECT_THAT(image_info(write_file("tagged.jpg", with_segments(photo, segments))),
                    ElementsAre(4000, 3000, 1, 8, 0));
    }

    // Only five of the six bytes are offered. The width fills the first four, and the sixth must
    // keep its 0xEE to show that nothing is written beyond the span.
    std::array<guint8, 6> partial{};
    partial.fill(0xEE);
    EXPECT_TRUE(
        _korvel_vfs_jpeg_read_image_info(home_path("photo.jpg").c_str(), std::span(partial).first(5)));
    guint32 width = 0;
    std::memcpy(&width, partial.data(), sizeof width);
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(partial[5], 0xEE);

    // Without a frame or tags the call returns false, yet the buffer still receives the defaults 3
    // and 8.
    EXPECT_THAT(image_info(write_file("no-frame.jpg", "\xFF\xD8\xFF\xD9"), &known),
                ElementsAre(0, 0, 3, 8, 0));
    EXPECT_FALSE(known);
}
