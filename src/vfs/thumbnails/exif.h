// Reading JPEG files: their segments, and the Exif and Multi-Picture (MPF) tags in them, in either byte
// order. The bytes come from files and are not trusted: nothing here reads outside the span it is given, a
// damaged part ends its walk quietly, and no directory is walked twice. Any thread.
#pragma once

#include <glib.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

using JpegBytes = std::span<const guint8>;

inline constexpr guint8 JPEG_MARKER_SOF0 = 0xC0;
inline constexpr guint8 JPEG_MARKER_SOS = 0xDA;
inline constexpr guint8 JPEG_MARKER_DQT = 0xDB;
inline constexpr guint8 JPEG_MARKER_APP1 = 0xE1;
inline constexpr guint8 JPEG_MARKER_APP2 = 0xE2;

// TIFF field types that the readers look at; any type from 1 to 12 is walked.
inline constexpr guint16 EXIF_TYPE_ASCII = 2;
inline constexpr guint16 EXIF_TYPE_SHORT = 3;
inline constexpr guint16 EXIF_TYPE_LONG = 4;
inline constexpr guint16 EXIF_TYPE_UNDEFINED = 7;

// The TIFF data of one segment while its tags are walked.
struct ExifState {
    JpegBytes data;
    bool big_endian = false;
    // MPF data counts its value offsets from 4 bytes before its TIFF header.
    bool mpf = false;

    guint16 read16(JpegBytes bytes) const;
    guint32 read32(JpegBytes bytes) const;
    // The bytes at a value offset as the segment writes it, or nothing when they do not lie in the data.
    std::optional<JpegBytes> at_offset(guint32 offset, guint64 size) const;
};

struct ExifEntry {
    guint16 tag;
    guint16 type;
    guint32 count;
    // Count times the type's size: inside the entry up to 4 bytes, else at the entry's offset.
    JpegBytes value;
    // The entry's last four bytes read as a number.
    guint32 offset;
};

// Each returns false to end its walk.
using JpegSegmentFunc = std::function<bool(JpegBytes content)>;
using ExifTagFunc = std::function<bool(const ExifState& state, const ExifEntry& entry)>;

// Hands on the content, after the length, of every segment with that marker before the image data.
void _korvel_vfs_jpeg_walk_segments(JpegBytes map, guint8 marker, const JpegSegmentFunc& func);

// Hands on every tag of every segment of that marker that holds Exif or MPF data.
void _korvel_vfs_jpeg_walk_exif(JpegBytes map, guint8 marker, const ExifTagFunc& func);

// The first number of a SHORT or LONG value.
std::optional<guint32> exif_entry_number(const ExifState& state, const ExifEntry& entry);

// The start of a JPEG file: every byte that the walks above look at, read segment by segment, so that the
// image data itself is never read.
struct JpegHead {
    std::string bytes;
    // Of the whole file, which may reach beyond `bytes`.
    guint64 file_length = 0;

    JpegBytes span() const { return {reinterpret_cast<const guint8*>(bytes.data()), bytes.size()}; }
};

// Reads from the current position of a regular file, which is the file's start. None, with errno set, when
// the file cannot be examined or read, or is empty.
std::optional<JpegHead> jpeg_read_head(int fd);

// Runs the walks over the start of a file: the segment function on the segments of that marker, and the
// tag function on their tags. Either may be empty. False when the file cannot be opened, examined or read,
// or is empty.
bool _korvel_vfs_jpeg_scan_file(const char* path, guint8 marker, const JpegSegmentFunc& segment_func,
                                const ExifTagFunc& tag_func);

// The numbers that the application shows of an image, in the order in which they are handed out.
struct JpegImageInfo {
    guint32 width = 0;
    guint32 height = 0;
    guint32 components = 0;
    guint32 bits_per_sample = 0;
    guint32 reserved = 0;
};

// Fills the buffer with as much of the image information as fits. True when width and height are known.
bool _korvel_vfs_jpeg_read_image_info(const char* path, std::span<guint8> buffer);
