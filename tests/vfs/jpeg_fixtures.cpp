/*
 * Builds TIFF data, JPEG segments and small test images in memory, and reads results back for
 * checking. TiffBuilder only collects entries; build() works out the offsets at the end, when the
 * size of each directory is known. exif_segment() and mpf_segment() wrap its bytes through
 * jpeg_segment(), and with_segments() puts the finished segments into a JPEG such as encode()
 * makes. GuardedBytes holds a copy of such bytes next to unreadable memory.
 */
#include "vfs/jpeg_fixtures.h"

#include "base/owned.h"
#include "vfs/thumbnails/exif.h"

#include <cstring>
#include <stdexcept>

#include <sys/mman.h>
#include <unistd.h>

TiffBuilder::TiffBuilder(bool big_endian, bool mpf) : big_endian_(big_endian), mpf_(mpf) {}

TiffBuilder& TiffBuilder::directory()
{
    directories_.emplace_back();
    return *this;
}

// `directory` is an index counted from 0 that build() resolves, so it may name a directory added
// later. An index that no directory has makes build() throw std::out_of_range.
TiffBuilder& TiffBuilder::link(guint16 tag, int directory)
{
    directories_.back().push_back({tag, 4, 1, {}, Kind::link, directory});
    return *this;
}

TiffBuilder& TiffBuilder::number(guint16 tag, guint16 type, guint32 value)
{
    // A 16-bit value sits at the front of the 4-byte field: in big-endian data 6 becomes 00 06 00
    // 00 as type 3, but 00 00 00 06 otherwise.
    const std::string bytes = type == 3 ? u16(value) + std::string(2, '\0') : u32(value);
    directories_.back().push_back({tag, type, 1, bytes, Kind::inline_value});
    return *this;
}

TiffBuilder& TiffBuilder::text(guint16 tag, const std::string& text)
{
    // The count includes the terminating NUL, so "abc" makes 4 bytes and stays in its entry, while
    // "abcd" makes 5 and goes to the pool.
    return raw(tag, 2, text.size() + 1, text + '\0');
}

TiffBuilder& TiffBuilder::raw(guint16 tag, guint16 type, guint32 count, const std::string& value)
{
    const Kind kind = value.size() <= 4 ? Kind::inline_value : Kind::pooled;
    directories_.back().push_back({tag, type, count, value, kind});
    return *this;
}

TiffBuilder& TiffBuilder::preview(const std::string& jpeg)
{
    preview_ = jpeg;
    directories_.back().push_back({513, 4, 1, {}, Kind::preview_start});
    directories_.back().push_back({514, 4, 1, {}, Kind::preview_length});
    return *this;
}

std::string TiffBuilder::u16(guint value) const
{
    const char high = char(value >> 8), low = char(value);
    return big_endian_ ? std::string{high, low} : std::string{low, high};
}

std::string TiffBuilder::u32(guint32 value) const
{
    return big_endian_ ? u16(value >> 16) + u16(value & 0xFFFF) : u16(value & 0xFFFF) + u16(value >> 16);
}

std::string TiffBuilder::build() const
{
    // Links and directory chains can point forward, so the offsets are computed before a byte is
    // written. A directory takes 2 bytes for its count, 12 per entry and 4 for the next offset:
    // with two entries the first ends at 8 + 2 + 24 + 4 = 38.
    std::vector<guint32> offsets;
    guint32 end = 8;
    for (const auto& entries : directories_) {
        offsets.push_back(end);
        end += 2 + 12 * entries.size() + 4;
    }
    std::string pool;
    for (const auto& entries : directories_) {
        for (const Entry& entry : entries)
            pool += entry.kind == Kind::pooled ? entry.value : "";
    }
    const guint32 preview_start = end + pool.size();
    // MPF data counts value offsets from 4 bytes before its header.
    const guint32 shift = mpf_ ? 4 : 0;

    std::string data = big_endian_ ? "MM" : "II";
    data += u16(42) + u32(8);
    // This advances through the entries in the order in which the pool was filled; another order
    // would point entries at each other's values.
    guint32 pooled = end;
    for (gsize index = 0; index < directories_.size(); ++index) {
        data += u16(directories_[index].size());
        for (const Entry& entry : directories_[index]) {
            data += u16(entry.tag) + u16(entry.type) + u32(entry.count);
            switch (entry.kind) {
            case Kind::inline_value:
                data += entry.value + std::string(4 - entry.value.size(), '\0');
                break;
            case Kind::pooled:
                data += u32(pooled + shift);
                pooled += entry.value.size();
                break;
            case Kind::link:
                data += u32(offsets.at(entry.target));
                break;
            case Kind::preview_start:
                data += u32(preview_start);
                break;
            case Kind::preview_length:
                data += u32(preview_.size());
                break;
            }
        }
        data += u32(index + 1 < directories_.size() ? offsets[index + 1] : 0);
    }
    return data + pool + preview_;
}

std::string jpeg_segment(guint8 marker, const std::string& content)
{
    // The length field counts its own 2 bytes but not the marker, so content may have at most
    // 65533 bytes. 300 bytes give 302, written as 01 2E.
    const gsize length = content.size() + 2;
    if (length > 0xFFFF)
        throw std::length_error("segment too long");
    return std::string{'\xFF', char(marker), char(length >> 8), char(length)} + content;
}

std::string exif_segment(const TiffBuilder& tiff)
{
    // The explicit length keeps both NULs, at which a plain C string would end.
    return jpeg_segment(0xE1, std::string("Exif\0\0", 6) + tiff.build());
}

std::string mpf_segment(const TiffBuilder& tiff)
{
    return jpeg_segment(0xE2, std::string("MPF\0", 4) + tiff.build());
}

std::string with_segments(const std::string& jpeg, std::span<const std::string> segments)
{
    std::string result = jpeg.substr(0, 2);
    for (const std::string& segment : segments)
        result += segment;
    return result + jpeg.substr(2);
}

Ref<GdkPixbuf> solid_image(int width, int height, guint32 rgba)
{
    Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    gdk_pixbuf_fill(image.get(), rgba);
    return image;
}

Ref<GdkPixbuf> marked_image(int width, int height)
{
    Ref<GdkPixbuf> image = solid_image(width, height, 0x0000ffff);
    // The sub-pixbuf shares the pixels of `image`, so filling it colours the image itself.
    const Ref<GdkPixbuf> corner = adopt(gdk_pixbuf_new_subpixbuf(image.get(), 0, 0, width / 2, height / 2));
    gdk_pixbuf_fill(corner.get(), 0xff0000ff);
    return image;
}

std::string encode(GdkPixbuf* image, const char* type)
{
    gchar* bytes = nullptr;
    gsize size = 0;
    if (!gdk_pixbuf_save_to_buffer(image, &bytes, &size, type, nullptr, nullptr))
        throw std::runtime_error("cannot encode the image");
    const Owned<gchar, g_free> owned(bytes);
    return std::string(bytes, size);
}

char colour_at(GdkPixbuf* image, int x, int y)
{
    const guint8* pixel = gdk_pixbuf_get_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                          x * gdk_pixbuf_get_n_channels(image);
    // The limits leave room for the colour shifts of JPEG compression: 200, 90, 10 is red, but
    // 200, 100, 10 is none of the three.
    if (pixel[0] > 160 && pixel[1] < 96 && pixel[2] < 96)
        return 'r';
    if (pixel[1] > 160 && pixel[0] < 96 && pixel[2] < 96)
        return 'g';
    if (pixel[2] > 160 && pixel[0] < 96 && pixel[1] < 96)
        return 'b';
    return '?';
}

GuardedBytes::GuardedBytes(const std::string& bytes, bool guard_after) : size_(bytes.size())
{
    const gsize page = sysconf(_SC_PAGESIZE);
    // The size is rounded up to whole pages, with one unreadable page on either side. With
    // 4096-byte pages, 5000 bytes need 2 pages and a mapping of 4; with `guard_after` they start
    // at 4096 + 8192 - 5000 = 7288 and end at 12288, where the last page begins. Empty input gets
    // just the two unreadable pages.
    const gsize pages = (bytes.size() + page - 1) / page;
    mapping_size_ = (pages + 2) * page;
    void* mapping = mmap(nullptr, mapping_size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::runtime_error("cannot map guarded memory");
    mapping_ = static_cast<guint8*>(mapping);
    mprotect(mapping_ + page, pages * page, PROT_READ | PROT_WRITE);
    guint8* start = guard_after ? mapping_ + page + pages * page - bytes.size() : mapping_ + page;
    std::memcpy(start, bytes.data(), bytes.size());
    mprotect(mapping_ + page, pages * page, PROT_READ);
    data_ = start;
}

GuardedBytes::~GuardedBytes()
{
    munmap(mapping_, mapping_size_);
}

std::map<guint16, std::string> exif_texts(const std::string& path)
{
    std::map<guint16, std::string> texts;
    const auto take = [&](const ExifState& state, const ExifEntry& entry) {
        const std::optional<JpegBytes> value = state.at_offset(entry.offset, entry.count);
        // The last byte is dropped as the terminator, which is why an empty value must be skipped
        // first. A tag that occurs twice keeps its later text.
        if (entry.type == EXIF_TYPE_ASCII && value && !value->empty())
            texts[entry.tag] = std::string(value->begin(), value->end() - 1);
        return true;
    };
    _korvel_vfs_jpeg_scan_file(path.c_str(), JPEG_MARKER_APP1, {}, take);
    return texts;
}
