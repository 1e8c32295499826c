/*
 * Reads the start of a JPEG file into memory and finds the Exif and MPF tags in it. One segment
 * walk serves two sources: a file, where asking for bytes reads them, and memory, where they are
 * already held. The path functions read the head first, then walk it again in memory for segments
 * or tags. The TIFF data of a matching segment goes to a directory walk, which hands entries to
 * the tag function one by one. A false from a callback travels back up and ends the segment walk.
 */
#include "vfs/thumbnails/exif.h"

#include "base/fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

// What the segment walk reads: bytes in memory.
class MemorySource {
public:
    explicit MemorySource(JpegBytes bytes) : bytes_(bytes) {}

    bool has(guint64 end) const { return end <= bytes_.size(); }
    guint8 at(guint64 index) const { return bytes_[index]; }

private:
    JpegBytes bytes_;
};

// What the segment walk reads: a file, read only as far as the walk goes.
class FileSource {
public:
    FileSource(int fd, JpegHead& head) : fd_(fd), head_(head) {}

    // Reads on until `end` bytes are held, the file ends or a read fails. at() checks no bounds,
    // so a true answer here must come before it.
    bool has(guint64 end)
    {
        while (head_.bytes.size() < end && !ended_)
            read_more(end - head_.bytes.size());
        return end <= head_.bytes.size();
    }
    guint8 at(guint64 index) const { return head_.bytes[index]; }
    bool failed() const { return failed_; }

private:
    void read_more(guint64 wanted)
    {
        const gsize size = head_.bytes.size();
        // Capped by what the file still has, so that a small file whose segment claims 65535 bytes
        // does not make the buffer that large, then raised to 16384, so that short segments do not
        // cost a read each.
        const gsize chunk = std::max<guint64>(std::min<guint64>(wanted, head_.file_length - size), 16384);
        head_.bytes.resize(size + chunk);
        const ssize_t count = read_some(fd_, head_.bytes.data() + size, chunk);
        head_.bytes.resize(size + std::max<ssize_t>(count, 0));
        failed_ = count < 0;
        ended_ = count <= 0;
    }

    int fd_;
    JpegHead& head_;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace

// Follows the segments from the start of the file to the image data. `visit` is given each segment's
// marker and the position and size of its content, and returns false to end the walk.
template <typename Source, typename Visit>
static void walk(Source& source, Visit visit)
{
    if (!source.has(2) || source.at(0) != 0xFF || source.at(1) != 0xD8)
        return;
    guint64 at = 2;
    // A segment needs its marker and its length before the two bytes that end the file.
    while (source.has(at + 6)) {
        if (source.at(at) != 0xFF)
            return;
        while (source.has(at + 1) && source.at(at) == 0xFF)
            ++at;
        if (!source.has(at + 3))
            return;
        const guint8 marker = source.at(at);
        // The length counts its own two bytes but not the marker. With 0xFF at 2, the marker at 3
        // and a length of 16, the content starts at 6 with 14 bytes, and the next segment starts
        // at 20. A length under 2 would make the content size wrap around.
        const guint length = source.at(at + 1) << 8 | source.at(at + 2);
        if (marker == JPEG_MARKER_SOS || length < 2)
            return;
        const guint64 end = at + 1 + length;
        // For a file source this test also loads the content. A segment cut off by the end of the
        // file is not visited, and the loop's own test then ends the walk.
        if (source.has(end) && !visit(marker, at + 3, length - 2))
            return;
        at = end;
    }
}

void _korvel_vfs_jpeg_walk_segments(JpegBytes map, guint8 marker, const JpegSegmentFunc& func)
{
    MemorySource source(map);
    walk(source, [&](guint8 found, guint64 start, guint64 size) {
        return found != marker || func(map.subspan(start, size));
    });
}

std::optional<JpegHead> jpeg_read_head(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode) || status.st_size == 0) {
        errno = S_ISREG(status.st_mode) ? ENODATA : EINVAL;
        return std::nullopt;
    }

    JpegHead head{.file_length = static_cast<guint64>(status.st_size)};
    FileSource source(fd, head);
    // The visitor does nothing, as the walk's own questions pull the bytes in. A file that is no
    // JPEG still yields a head, in which later walks find no segments.
    walk(source, [](guint8, guint64, guint64) { return true; });
    if (source.failed() || head.bytes.empty())
        return std::nullopt;
    return head;
}

guint16 ExifState::read16(JpegBytes bytes) const
{
    return big_endian ? bytes[0] << 8 | bytes[1] : bytes[1] << 8 | bytes[0];
}

guint32 ExifState::read32(JpegBytes bytes) const
{
    const guint32 high = read16(bytes.first(2));
    const guint32 low = read16(bytes.subspan(2, 2));
    return big_endian ? high << 16 | low : low << 16 | high;
}

std::optional<JpegBytes> ExifState::at_offset(guint32 offset, guint64 size) const
{
    const guint32 shift = mpf ? 4 : 0;
    // Testing the offset against the shift first keeps the subtraction from wrapping, and the sum
    // is made in 64 bits. An MPF offset of 50 means position 46 in the data.
    if (offset < shift || offset - shift + size > data.size())
        return std::nullopt;
    return data.subspan(offset - shift, size);
}

static constexpr std::array<guint8, 13> type_sizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

static constexpr guint16 exif_directory_tag = 0x8769;
static constexpr guint16 interoperability_directory_tag = 0xA005;

static constexpr gsize entry_size = 12;

namespace {

// `count` is already cut to what fits into the data; `next_entry` lets the walk resume here after
// a nested directory.
struct Directory {
    guint32 offset;
    guint32 count;
    guint32 next_entry = 0;
};

// The directories of one segment, walked depth first with a stack of its own, so that no nesting of
// directories can exhaust the thread's stack.
class DirectoryWalk {
public:
    DirectoryWalk(const ExifState& state, const ExifTagFunc& func)
        : state_(state), func_(func), budget_(state.data.size() / entry_size)
    {}

    // False when the tag function ended the walk.
    bool run(guint32 first)
    {
        enter(first);
        while (!pending_.empty()) {
            Directory& directory = pending_.back();
            if (directory.next_entry == directory.count) {
                // The 4 bytes after the last entry hold the offset of the next directory, or 0 for
                // none: at 8 + 2 + 24 = 34 for a directory at 8 with 2 entries. This is worked out
                // before the pop, which ends the life of `directory`.
                const guint64 link = directory.offset + 2 + guint64(entry_size) * directory.count;
                pending_.pop_back();
                if (link + 4 <= state_.data.size()) {
                    if (const guint32 next = state_.read32(state_.data.subspan(link, 4)))
                        enter(next);
                }
                continue;
            }
            // Entries of sound data do not overlap, so there are no more than fit into it.
            if (budget_-- == 0)
                return true;
            // The index moves on before the visit, since entering a nested directory may move the
            // stack's memory and leave `directory` dangling.
            const guint32 at = directory.offset + 2 + entry_size * directory.next_entry++;
            if (!visit(state_.data.subspan(at, entry_size)))
                return false;
        }
        return true;
    }

private:
    void enter(guint32 offset)
    {
        // Ignoring an offset entered before is what stops directories that link to each other in a
        // ring. Directory offsets are used as they stand; the MPF shift applies to value offsets
        // alone.
        if (offset + guint64(2) > state_.data.size() || !seen_.insert(offset).second)
            return;
        // Cuts a count that claims more entries than the remaining bytes hold, so that run() can
        // take each entry without a bounds test.
        const guint32 room = (state_.data.size() - offset - 2) / entry_size;
        pending_.push_back({offset, std::min<guint32>(state_.read16(state_.data.subspan(offset, 2)), room)});
    }

    bool visit(JpegBytes raw)
    {
        ExifEntry entry{.tag = state_.read16(raw.first(2)),
                        .type = state_.read16(raw.subspan(2, 2)),
                        .count = state_.read32(raw.subspan(4, 4)),
                        .offset = state_.read32(raw.subspan(8, 4))};
        if (entry.tag == exif_directory_tag || entry.tag == interoperability_directory_tag) {
            enter(entry.offset);
            return true;
        }
        if (entry.type == 0 || entry.type >= type_sizes.size())
            return true;

        // In 64 bits, because 536870912 values of 8 bytes would wrap to 0 in 32.
        const guint64 size = guint64(entry.count) * type_sizes[entry.type];
        if (size <= 4) {
            // Short values stand at the front of the field in either byte order. A big-endian
            // SHORT 6 is stored as 00 06 00 00, so `offset` reads 393216 and `value` gives 6. A
            // count of 0 leaves the value empty.
            entry.value = raw.subspan(8, size);
        } else if (const auto value = state_.at_offset(entry.offset, size)) {
            entry.value = *value;
        } else {
            return true;
        }
        return func_(state_, entry);
    }

    const ExifState& state_;
    const ExifTagFunc& func_;
    gsize budget_;
    std::set<guint32> seen_;
    std::vector<Directory> pending_;
};

} // namespace

static bool starts_with(JpegBytes bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// False when the tag function or the kind of content ended the walk.
static bool walk_tiff(JpegBytes content, const ExifTagFunc& func)
{
    using namespace std::string_view_literals;
    // 6 bytes of Exif name and 8 of TIFF header make 14, so the header reads below stay inside the
    // data.
    if (content.size() < 14)
        return false;

    ExifState state;
    // The sv suffix keeps the zero bytes in the prefix; a plain literal would end at the first of
    // them.
    if (starts_with(content, "Exif\0\0"sv)) {
        state.data = content.subspan(6);
    } else if (starts_with(content, "MPF\0"sv)) {
        state.data = content.subspan(4);
        state.mpf = true;
    } else {
        return false;
    }

    if (starts_with(state.data, "MM"))
        state.big_endian = true;
    else if (!starts_with(state.data, "II"))
        return true;
    if (state.read16(state.data.subspan(2, 2)) != 42)
        return true;
    const guint32 first = state.read32(state.data.subspan(4, 4));
    return first >= state.data.size() || DirectoryWalk(state, func).run(first);
}

void _korvel_vfs_jpeg_walk_exif(JpegBytes map, guint8 marker, const ExifTagFunc& func)
{
    _korvel_vfs_jpeg_walk_segments(map, marker, [&](JpegBytes content) { return walk_tiff(content, func); });
}

std::optional<guint32> exif_entry_number(const ExifState& state, const ExifEntry& entry)
{
    // The size tests cover a count of 0. Of several numbers only the first is read: 8, 8, 8 gives
    // 8.
    if (entry.type == EXIF_TYPE_SHORT && entry.value.size() >= 2)
        return state.read16(entry.value);
    if (entry.type == EXIF_TYPE_LONG && entry.value.size() >= 4)
        return state.read32(entry.value);
    return std::nullopt;
}

static std::optional<JpegHead> read_head_of(const char* path)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang; with it the open returns,
    // and jpeg_read_head() refuses what is not a regular file.
    const Fd fd = Fd::open(path, O_RDONLY | O_NONBLOCK);
    return fd ? jpeg_read_head(fd.get()) : std::nullopt;
}

bool _korvel_vfs_jpeg_scan_file(const char* path, guint8 marker, const JpegSegmentFunc& segment_func,
                                const ExifTagFunc& tag_func)
{
    g_return_val_if_fail(path != NULL, false);
    const std::optional<JpegHead> head = read_head_of(path);
    if (!head)
        return false;
    // A false from the segment function ends only its own walk; the tags are still walked.
    if (segment_func)
        _korvel_vfs_jpeg_walk_segments(head->span(), marker, segment_func);
    if (tag_func)
        _korvel_vfs_jpeg_walk_exif(head->span(), marker, tag_func);
    return true;
}

static constexpr guint16 image_width_tag = 256;
static constexpr guint16 image_height_tag = 257;
static constexpr guint16 bits_per_sample_tag = 258;
static constexpr guint16 samples_per_pixel_tag = 277;

static void read_frame(JpegBytes content, JpegImageInfo& info)
{
    if (content.size() <= 9)
        return;
    // Frame numbers are big-endian whatever the byte order of the Exif data, and the height comes
    // before the width: 04 38 is 1080.
    info.bits_per_sample = content[0];
    info.height = content[1] << 8 | content[2];
    info.width = content[3] << 8 | content[4];
    info.components = content[5];
}

static bool read_image_tag(const ExifState& state, const ExifEntry& entry, JpegImageInfo& info)
{
    const std::optional<guint32> number = exif_entry_number(state, entry);
    if (!number)
        return true;
    if (entry.tag == image_width_tag || entry.tag == image_height_tag) {
        (entry.tag == image_width_tag ? info.width : info.height) = *number;
        g_printerr("[dimension %03X %d]\n", entry.tag, *number);
    } else if (entry.type == EXIF_TYPE_SHORT && entry.tag == samples_per_pixel_tag) {
        info.components = *number;
    } else if (entry.type == EXIF_TYPE_SHORT && entry.tag == bits_per_sample_tag) {
        info.bits_per_sample = *number;
    }
    return true;
}

bool _korvel_vfs_jpeg_read_image_info(const char* path, std::span<guint8> buffer)
{
    g_return_val_if_fail(path != NULL, false);
    const std::optional<JpegHead> head = read_head_of(path);
    if (!head)
        return false;

    JpegImageInfo info;
    // The first SOF0 segment is enough, so the visitor returns false. The tags are walked
    // afterwards, so a number found there replaces the frame's.
    _korvel_vfs_jpeg_walk_segments(head->span(), JPEG_MARKER_SOF0, [&](JpegBytes content) {
        read_frame(content, info);
        return false;
    });
    _korvel_vfs_jpeg_walk_exif(
        head->span(), JPEG_MARKER_APP1,
        [&](const ExifState& state, const ExifEntry& entry) { return read_image_tag(state, entry, info); });
    if (info.components == 0)
        info.components = 3;
    if (info.bits_per_sample == 0)
        info.bits_per_sample = 8;

    // The struct has 20 bytes, so an 8-byte buffer receives width and height alone. An empty span
    // may hold a null pointer, which memcpy must not be given.
    if (!buffer.empty())
        std::memcpy(buffer.data(), &info, std::min(buffer.size(), sizeof info));
    return info.width > 0 && info.height > 0;
}
