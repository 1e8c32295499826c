/*
 * Writes and checks the three text tags that tie a JPEG thumbnail to its source file. One function
 * builds a complete Exif segment, another splices it into JPEG data held in memory, and the two
 * saving functions share a helper that joins these steps and replaces the file in one go. The
 * check reads the tags back and relies on the exact layout that the builder writes, so the two
 * must be changed together.
 */
#include "vfs/thumbnails/jpeg_meta.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/replace_file.h"
#include "vfs/thumbnails/exif.h"

#include <array>
#include <cerrno>

#include <unistd.h>

// Little-endian unless told otherwise: the Exif data built here declares that order, while the
// JPEG segment length around it is big-endian.
static void append16(std::string& out, guint value, bool big_endian = false)
{
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
}

static void append32(std::string& out, guint32 value)
{
    append16(out, value & 0xFFFF);
    append16(out, value >> 16);
}

// Lays out the marker, the length, the Exif header, a directory of three entries and then the
// texts, each with a closing NUL. For texts of 13, 4 and 2 characters the length is 54 + 14 + 5 +
// 3 = 76 and the texts start at offsets 46, 60 and 65.
std::optional<std::string> jpeg_meta_segment(std::string_view uri, std::string_view size,
                                             std::string_view mtime)
{
    using namespace std::string_view_literals;
    const std::array<std::pair<guint16, std::string_view>, 3> texts = {
        {{EXIF_TAG_THUMB_URI, uri}, {EXIF_TAG_THUMB_SIZE, size}, {EXIF_TAG_THUMB_MTIME, mtime}}};
    // The length field itself (2), "Exif" with its two NULs (6), the TIFF header (8), the entry
    // count (2) and three entries of 12 bytes. The marker is not part of a JPEG segment's length.
    static constexpr gsize fixed_length = 54;
    // Offsets count from the "II" of the TIFF header, so this is 8 + 2 + 36, without the 8 bytes
    // of length field and Exif name.
    static constexpr guint32 first_text_offset = 46;

    gsize length = fixed_length;
    for (const auto& [tag, text] : texts)
        length += text.size() + 1;
    // The segment length is a 16-bit field, so a longer URI cannot be stored and must not be cut
    // short by the conversion.
    if (length > G_MAXUINT16)
        return std::nullopt;

    std::string segment = "\xFF\xE1";
    append16(segment, length, true);
    // The view literal keeps the embedded NULs, at which a plain C string would end.
    segment += "Exif\0\0II"sv;
    append16(segment, 42);
    // The directory follows directly after the 8 bytes of the TIFF header.
    append32(segment, 8);
    append16(segment, texts.size());
    // Every text is referred to by its offset, even one short enough to lie in its entry.
    guint32 offset = first_text_offset;
    for (const auto& [tag, text] : texts) {
        append16(segment, tag);
        append16(segment, EXIF_TYPE_ASCII);
        append32(segment, text.size() + 1);
        append32(segment, offset);
        offset += text.size() + 1;
    }
    // The texts must be written in the order of the entries above, since the offsets were added up
    // in that order.
    for (const auto& [tag, text] : texts) {
        segment += text;
        segment += '\0';
    }
    return segment;
}

// Walks from segment to segment by their lengths. After the two opening bytes, a first segment of
// length 16 leads from position 2 to 20, as the length leaves out the two marker bytes. The
// earlier segments stay in front of the new one. Data that ends before a table is found gives
// none.
std::optional<std::string> jpeg_insert_segment(std::string_view jpeg, std::string_view segment)
{
    if (!jpeg.starts_with("\xFF\xD8"))
        return std::nullopt;
    // Every segment is taken to have one FF before its marker.
    for (gsize at = 2; at + 4 <= jpeg.size();) {
        if (static_cast<guint8>(jpeg[at + 1]) == JPEG_MARKER_DQT)
            return std::string(jpeg.substr(0, at)).append(segment).append(jpeg.substr(at));
        at += 2 + (static_cast<guint8>(jpeg[at + 2]) << 8 | static_cast<guint8>(jpeg[at + 3]));
    }
    return std::nullopt;
}

static void set_insert_error(GError** error)
{
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_FAILED,
                        _("The thumbnail's metadata cannot be added to its image"));
}

// Everything is assembled in memory first, so when the metadata is too long or finds no place, the
// file at the path has not been touched.
static bool write_with_meta(const char* path, std::string_view jpeg, const char* uri, const char* size,
                            const char* mtime, GError** error)
{
    const std::optional<std::string> segment = jpeg_meta_segment(uri, size, mtime);
    const std::optional<std::string> content = segment ? jpeg_insert_segment(jpeg, *segment) : std::nullopt;
    if (!content) {
        set_insert_error(error);
        return false;
    }
    // A thumbnail shows what its file holds, so it is the user's alone; it can be made again, so it need
    // not wait for the disk.
    if (const auto failure = replace_file(path, *content, {.mode = 0600, .durable = false})) {
        set_errno_error(error, failure->errnum);
        return false;
    }
    return true;
}

bool _korvel_vfs_jpeg_insert_meta(const char* path, const char* uri, const char* size, const char* mtime)
{
    g_return_val_if_fail(path != NULL && uri != NULL && size != NULL && mtime != NULL, false);
    const std::optional<std::string> jpeg = read_regular_file(path);
    return jpeg && write_with_meta(path, *jpeg, uri, size, mtime, nullptr);
}

// Encodes into memory rather than to the path, so that the file is written once, with its metadata
// already in it.
bool _korvel_vfs_jpeg_save_with_meta(GdkPixbuf* pixbuf, const char* path, GError** error, const char* uri,
                                     const char* size, const char* mtime)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(pixbuf), false);
    g_return_val_if_fail(path != NULL && uri != NULL && size != NULL && mtime != NULL, false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);

    gchar* bytes = nullptr;
    gsize length = 0;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &bytes, &length, "jpeg", error, nullptr))
        return false;
    const Owned<gchar, g_free> jpeg(bytes);
    if (write_with_meta(path, {jpeg.get(), length}, uri, size, mtime, error))
        return true;
    // After a failed write an older thumbnail may still lie there, and it is removed as well.
    unlink(path);
    return false;
}

// Accepts only a value that ends in NUL and leaves that NUL out. The view points into the given
// bytes and is valid only as long as they are.
static std::optional<std::string_view> text_of(JpegBytes value)
{
    if (value.empty() || value.back() != '\0')
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(value.data()), value.size() - 1);
}

bool _korvel_vfs_jpeg_check_thumbnail(const char* thumbnail_path, const KorvelVfsJpegMetaInfo* jmi)
{
    g_return_val_if_fail(thumbnail_path != NULL, false);
    g_return_val_if_fail(jmi != NULL, false);

    // Only a difference that was found makes the answer false, so a file that cannot be read, or
    // that yields no entries, passes.
    bool differs = false;
    int matches = 0;
    const auto check = [&](const ExifState& state, const ExifEntry& entry) {
        const std::string* expected = entry.tag == EXIF_TAG_THUMB_URI     ? &jmi->uri
                                      : entry.tag == EXIF_TAG_THUMB_SIZE  ? &jmi->size
                                      : entry.tag == EXIF_TAG_THUMB_MTIME ? &jmi->mtime
                                                                          : nullptr;
        if (entry.type != EXIF_TYPE_ASCII)
            return true;
        // Our own tags always refer to their texts by offset, however short they are.
        const std::optional<JpegBytes> value =
            expected ? state.at_offset(entry.offset, entry.count) : entry.value;
        const std::optional<std::string_view> text = value ? text_of(*value) : std::nullopt;
        if (!text)
            return true;
        differs = expected && *text != *expected;
        // The first difference settles the answer and a third match leaves nothing to compare, so
        // both end the scan. Stopping there also keeps a later entry from overwriting the
        // difference.
        return expected && !differs && ++matches < 3;
    };
    _korvel_vfs_jpeg_scan_file(thumbnail_path, JPEG_MARKER_APP1, {}, check);
    return !differs;
}
