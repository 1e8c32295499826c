/*
 * Produces thumbnails from JPEG files, either from a preview embedded in them or by decoding the
 * whole image, and decides at which box sizes the result is stored. The file's head is read first
 * for the orientation and the preview's position; the decoded image is then turned upright and
 * handed to the storing functions, which compare it with the wanted box. An image of about the
 * right size is kept as it is, a larger one is scaled down, and a smaller one is refused for that
 * box but may still be stored for another. The metadata struct carries the result back: its output
 * path is cleared once the wanted thumbnail has been written.
 */
#include "vfs/thumbnails/jpeg_preview.h"

#include "base/fd.h"
#include "base/text.h"
#include "vfs/thumbnails/exif.h"
#include "widgets/pixbuf.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <unistd.h>

namespace {

struct Size {
    int width;
    int height;
};

// What the Exif and MPF data say of a file's preview. Offsets count from the start of the file.
struct Preview {
    // Stays 0, which is not taken for JPEG, until a tag or a Multi-Picture entry sets it.
    guint32 compression = 0;
    int orientation = 1;
    // The start and the length come from separate tags, so either can be missing; a preview is
    // used only when both are there.
    std::optional<guint64> start;
    std::optional<guint64> length;
};

// The rotation is applied first and the mirroring, left to right, second. For quarter turns the
// other order would give a different picture.
struct Orientation {
    GdkPixbufRotation rotation;
    bool mirror;
};

} // namespace

// Indexed by the Exif orientation less one. Orientation 5, for instance, is a clockwise turn and
// then a mirroring, which together swap rows and columns.
static constexpr std::array<Orientation, 8> orientations = {{
    {GDK_PIXBUF_ROTATE_NONE, false},
    {GDK_PIXBUF_ROTATE_NONE, true},
    {GDK_PIXBUF_ROTATE_UPSIDEDOWN, false},
    {GDK_PIXBUF_ROTATE_UPSIDEDOWN, true},
    {GDK_PIXBUF_ROTATE_CLOCKWISE, true},
    {GDK_PIXBUF_ROTATE_CLOCKWISE, false},
    {GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE, true},
    {GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE, false},
}};

// Orientation 1 and values outside 1 to 8 return the same pixbuf with a new reference. The result
// is null when there is no memory for the turned copy.
Ref<GdkPixbuf> _korvel_vfs_pixbuf_apply_orientation(GdkPixbuf* pixbuf, int orientation)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(pixbuf), nullptr);
    if (orientation <= 1 || orientation > int(orientations.size()))
        return retain(pixbuf);
    const Orientation turn = orientations[orientation - 1];
    Ref<GdkPixbuf> turned = adopt(gdk_pixbuf_rotate_simple(pixbuf, turn.rotation));
    return turn.mirror && turned ? adopt(gdk_pixbuf_flip(turned.get(), TRUE)) : turned;
}

static constexpr guint16 compression_tag = 259;
static constexpr guint16 orientation_tag = 274;
static constexpr guint16 preview_start_tag = 513;
static constexpr guint16 preview_length_tag = 514;
static constexpr guint16 mpf_entry_tag = 0xB002;

static constexpr guint32 jpeg_compression = 6;
// Multi-Picture image types of the first entry that serve as previews: unspecified, and the two sizes of
// large thumbnail.
static constexpr std::array<guint32, 3> mpf_preview_types = {0, 65537, 65538};

// Only the first entry of the MPF index is looked at.
static void take_mpf_entry(const ExifState& state, JpegBytes entry, guint64 file_length, Preview& preview)
{
    // Three fields are packed into one number: 0x20010001 splits into flags 4, format 0 and type
    // 65537, and is accepted.
    const guint32 attribute = state.read32(entry.first(4));
    const guint32 flags = attribute >> 27;
    const guint32 format = (attribute >> 24) & 0x7;
    const guint32 type = attribute & 0xFFFFFF;
    if ((flags != 0 && flags != 0x4) || format != 0 ||
        std::ranges::find(mpf_preview_types, type) == mpf_preview_types.end())
        return;
    const guint32 offset = state.read32(entry.subspan(8, 4));
    // This also keeps the subtraction below from wrapping round.
    if (offset >= file_length)
        return;
    preview.compression = jpeg_compression;
    preview.start = offset;
    // The preview is taken to reach to the end of the file; the decoder finds the end of the image
    // itself.
    preview.length = file_length - offset;
}

// Entries of an unexpected type are ignored and leave the earlier value. When a tag occurs more
// than once, the last usable one wins.
static void take_preview_tag(const JpegHead& head, const ExifState& state, const ExifEntry& entry,
                             Preview& preview)
{
    const std::optional<guint32> number = exif_entry_number(state, entry);
    const bool is_short = number && entry.type == EXIF_TYPE_SHORT;
    const bool is_long = number && entry.type == EXIF_TYPE_LONG;
    switch (entry.tag) {
    case orientation_tag:
        if (is_short)
            preview.orientation = *number >= 1 && *number <= orientations.size() ? int(*number) : 1;
        break;
    case compression_tag:
        if (is_short)
            preview.compression = *number;
        break;
    case preview_start_tag:
        // The tag counts from the start of the Exif data, so that data's own position in the file
        // is added: 500 in data that starts at byte 12 becomes 512. The sum is made in 64 bits and
        // cannot wrap.
        if (is_long)
            preview.start = guint64(state.data.data() - head.span().data()) + *number;
        break;
    case preview_length_tag:
        if (is_long)
            preview.length = *number;
        break;
    case mpf_entry_tag:
        // Reading the entry needs bytes 0 to 3 and 8 to 11, hence the least size of 12.
        if (state.mpf && entry.type == EXIF_TYPE_UNDEFINED && entry.value.size() > 11)
            take_mpf_entry(state, entry.value, head.file_length, preview);
        break;
    }
}

// Larger boxes are served from the Multi-Picture previews as well, which come after the Exif one.
static Preview read_preview(const JpegHead& head, Size wanted)
{
    Preview preview;
    const auto take = [&](const ExifState& state, const ExifEntry& entry) {
        take_preview_tag(head, state, entry, preview);
        return true;
    };
    _korvel_vfs_jpeg_walk_exif(head.span(), JPEG_MARKER_APP1, take);
    if (wanted.width > 200 || wanted.height > 150)
        _korvel_vfs_jpeg_walk_exif(head.span(), JPEG_MARKER_APP2, take);
    return preview;
}

// Goes on after short reads and returns fewer bytes than asked for at the end of the file or on an
// error. The string's length is thus the only sign of either.
static std::string read_at(int fd, guint64 offset, gsize size)
{
    std::string bytes(size, '\0');
    gsize done = 0;
    while (done < size) {
        const ssize_t count = TEMP_FAILURE_RETRY(pread(fd, bytes.data() + done, size - done, offset + done));
        if (count <= 0)
            break;
        done += count;
    }
    bytes.resize(done);
    return bytes;
}

static bool write_to(GdkPixbufLoader* loader, std::string_view bytes)
{
    return gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                   nullptr);
}

// The preview is read piece by piece and given to the decoder as it comes, however long the file says it is.
static Ref<GdkPixbuf> decode_preview(int fd, guint64 start, guint64 length)
{
    static constexpr gsize search_length = 1023;
    static constexpr gsize piece_length = 65536;

    // One byte more than the search length is read, so that the last position searched still has a
    // second byte to compare.
    const std::string first = read_at(fd, start, std::min<guint64>(length, search_length + 1));
    gsize image_start = 0;
    while (image_start < search_length && image_start + 1 < first.size() &&
           !(guint8(first[image_start]) == 0xFF && guint8(first[image_start + 1]) == 0xD8))
        ++image_start;
    if (image_start == search_length || image_start + 1 >= first.size())
        return nullptr;

    const Ref<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
    if (!loader)
        return nullptr;
    bool fed = write_to(loader.get(), std::string_view(first).substr(image_start));
    for (guint64 at = first.size(); fed && at < length; at += piece_length) {
        const std::string piece = read_at(fd, start + at, std::min<guint64>(piece_length, length - at));
        fed = !piece.empty() && write_to(loader.get(), piece);
    }
    // The loader is closed first and in every case, because it must not be released while open;
    // only then does a failed feed count.
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !fed)
        return nullptr;
    // The loader owns its pixbuf, so a reference of our own is needed to keep the image after the
    // loader is gone.
    return retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

// Turning comes before storing, because the comparison with the box depends on which side is the
// width. If turning fails, the null image passes through as a null answer with nothing stored.
static Ref<GdkPixbuf> store_decoded(GdkPixbuf* decoded, const Preview& preview, Size wanted,
                                    KorvelVfsJpegMetaInfo* jmi)
{
    const Ref<GdkPixbuf> upright = _korvel_vfs_pixbuf_apply_orientation(decoded, preview.orientation);
    bool stored = false;
    Ref<GdkPixbuf> answer = korvel_vfs_store_thumbnail_at_optimal_size(
        upright.get(), jmi, c_str_or_null(jmi->output_path), wanted.width, wanted.height, &stored);
    // The factory learns in this way that the thumbnail for the wanted box has been written.
    if (stored)
        jmi->output_path.reset();
    return answer;
}

// With a preview wanted, null means that there is no usable one or that it is too small for the
// box. Without, the whole file is decoded, and null means that it could not be read.
Ref<GdkPixbuf> _korvel_vfs_jpeg_load_thumbnail(const char* path, int width, int height, bool use_preview,
                                               KorvelVfsJpegMetaInfo* jmi)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(jmi != NULL, nullptr);

    // Opening without blocking keeps a named pipe at this path from holding up the thread until
    // someone writes to it.
    Fd fd = Fd::open(path, O_RDONLY | O_NONBLOCK);
    const std::optional<JpegHead> head = fd ? jpeg_read_head(fd.get()) : std::nullopt;
    if (!head)
        return nullptr;
    const Preview preview = read_preview(*head, {width, height});

    if (!use_preview) {
        // The loader below opens the path itself, so the descriptor is no longer needed.
        fd = Fd();
        const Ref<GdkPixbuf> whole = adopt(gdk_pixbuf_new_from_file(path, nullptr));
        if (!whole)
            return nullptr;
        Ref<GdkPixbuf> answer = store_decoded(whole.get(), preview, {width, height}, jmi);
        // A photograph smaller than the box gives no answer from the storing step; it is then
        // returned upright at its own size, with the output path still set.
        return answer ? answer : _korvel_vfs_pixbuf_apply_orientation(whole.get(), preview.orientation);
    }

    // Neither value exceeds what 64 bits can add, so the sum is a true end position, and a preview
    // said to reach past the end of the file is refused here.
    if (preview.compression != jpeg_compression || !preview.start || !preview.length ||
        *preview.start + *preview.length > head->file_length)
        return nullptr;
    const Ref<GdkPixbuf> decoded = decode_preview(fd.get(), *preview.start, *preview.length);
    return decoded ? store_decoded(decoded.get(), preview, {width, height}, jmi) : nullptr;
}

// How many times larger than the box the image is, along the side that fits worst: 256 by 192 in a
// box of 128 by 128 gives 2. The box must not have a zero side.
static double ratio_to(GdkPixbuf* pixbuf, Size box)
{
    return std::max(double(gdk_pixbuf_get_width(pixbuf)) / box.width,
                    double(gdk_pixbuf_get_height(pixbuf)) / box.height);
}

// The two limits are reciprocals, so an image may miss the box by the same factor either way. For
// a box of 128 by 128, a longer side of 92 to 179 pixels is accepted as it is.
static constexpr double too_small = 5.0 / 7.0;
static constexpr double too_large = 1.4;

// The largest box of the ladder that the image does not fall short of, stored there as well.
static void store_in_ladder(GdkPixbuf* pixbuf, const ThumbnailSource* info)
{
    // The first box that passes is used and the search ends there, so it is the largest only as
    // long as the ladder runs from large to small. An image of 400 pixels falls short of a box of
    // 1024 (0.39) but not of one of 512 (0.78).
    for (const auto& [width, height] : korvel_vfs_thumb_ladder) {
        if (ratio_to(pixbuf, {width, height}) < too_small)
            continue;
        if (info) {
            if (const std::optional<std::string> path = info->thumbnail_path(width, height))
                korvel_vfs_thumb_store_thumbnail_at_size(width, height, pixbuf, info, path->c_str());
        }
        return;
    }
}

// Returns an image for the wanted box, or null when the source is too small for it, and reports
// separately whether it was written. An image within the limits is returned unscaled, so it can be
// up to 1.4 times larger than the box.
Ref<GdkPixbuf> korvel_vfs_store_thumbnail_at_optimal_size(GdkPixbuf* pixbuf, KorvelVfsJpegMetaInfo* jmi,
                                                          const char* output_path, int width, int height,
                                                          bool* stored)
{
    const Size wanted_isize{width, height};
    g_return_val_if_fail(pixbuf == NULL || GDK_IS_PIXBUF(pixbuf), nullptr);
    g_return_val_if_fail(jmi != NULL, nullptr);
    // Both sides are used as divisors in the ratio, so zero must be kept out.
    g_return_val_if_fail(wanted_isize.width > 0 && wanted_isize.height > 0 && wanted_isize.width <= 8192 &&
                             wanted_isize.height <= 8192,
                         nullptr);

    *stored = false;
    if (!pixbuf)
        return nullptr;
    const double ratio = ratio_to(pixbuf, wanted_isize);
    if (ratio >= too_small && ratio <= too_large) {
        *stored = korvel_vfs_thumb_store_thumbnail_at_size(width, height, pixbuf, jmi->info, output_path);
        return retain(pixbuf);
    }

    // Reached only when the image does not suit the wanted box; the decoded pixels are kept for a
    // box that they do suit, even if null is returned below.
    store_in_ladder(pixbuf, jmi->info);
    if (ratio <= too_small)
        return nullptr;
    // Only images above the upper limit get here, so scaling always makes them smaller.
    Ref<GdkPixbuf> scaled = vek_gdk_pixbuf_scale_down(pixbuf, true, width, height);
    *stored = korvel_vfs_thumb_store_thumbnail_at_size(width, height, scaled.get(), jmi->info, output_path);
    return scaled;
}

// Scales only from the upper limit onwards; anything below it is written at its own size, so a
// stored thumbnail may be somewhat larger than its box. A null path means that there is nowhere to
// store it and gives false.
bool korvel_vfs_thumb_store_thumbnail_at_size(int width, int height, GdkPixbuf* pixbuf,
                                              const ThumbnailSource* info, const char* path)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(pixbuf), false);
    g_return_val_if_fail(info != NULL, false);
    if (!path)
        return false;
    const Ref<GdkPixbuf> image = ratio_to(pixbuf, {width, height}) >= too_large
                                     ? vek_gdk_pixbuf_scale_down(pixbuf, true, width, height)
                                     : retain(pixbuf);
    return image && info->store(width, height, image.get(), path);
}
