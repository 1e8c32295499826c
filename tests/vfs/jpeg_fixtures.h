// JPEG files for the tests of the Exif reader and the thumbnailers, made byte by byte in either byte order.
#pragma once

#include "base/ref.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>
#include <span>
#include <string>
#include <vector>

// TIFF data as Exif and MPF segments carry it: directories, each linked to the one before, then the values
// that do not fit into their entries, then the preview.
class TiffBuilder {
public:
    explicit TiffBuilder(bool big_endian, bool mpf = false);

    // Starts a further directory.
    TiffBuilder& directory();
    // Points at the directory that follows, as the Exif tag 0x8769 does.
    TiffBuilder& link(guint16 tag, int directory);
    TiffBuilder& number(guint16 tag, guint16 type, guint32 value);
    TiffBuilder& text(guint16 tag, const std::string& text);
    // `value` is given in the data's byte order.
    TiffBuilder& raw(guint16 tag, guint16 type, guint32 count, const std::string& value);
    // The tags 513 and 514 of a preview that the data carries after everything else.
    TiffBuilder& preview(const std::string& jpeg);

    std::string u16(guint value) const;
    std::string u32(guint32 value) const;
    std::string build() const;

private:
    enum class Kind { inline_value, pooled, link, preview_start, preview_length };
    struct Entry {
        guint16 tag;
        guint16 type;
        guint32 count;
        std::string value;
        Kind kind;
        int target = 0;
    };

    bool big_endian_;
    bool mpf_;
    std::vector<std::vector<Entry>> directories_{1};
    std::string preview_;
};

// A segment with its marker and length.
std::string jpeg_segment(guint8 marker, const std::string& content);
std::string exif_segment(const TiffBuilder& tiff);
std::string mpf_segment(const TiffBuilder& tiff);

// The JPEG data with the segments put right after its start-of-image marker.
std::string with_segments(const std::string& jpeg, std::span<const std::string> segments);

Ref<GdkPixbuf> solid_image(int width, int height, guint32 rgba);
// Red in the top left quarter and blue elsewhere, to show which way an image was turned.
Ref<GdkPixbuf> marked_image(int width, int height);
std::string encode(GdkPixbuf* image, const char* type = "jpeg");

// The ASCII texts of a JPEG file's Exif tags by tag, each read at its offset as thumbnails store them.
std::map<guint16, std::string> exif_texts(const std::string& path);

// Whether the pixel is mostly red, mostly green or mostly blue.
char colour_at(GdkPixbuf* image, int x, int y);

// Bytes with no readable memory right after them, or right before them, so that a stray read crashes.
class GuardedBytes {
public:
    GuardedBytes(const std::string& bytes, bool guard_after);
    GuardedBytes(const GuardedBytes&) = delete;
    ~GuardedBytes();

    std::span<const guint8> span() const { return {data_, size_}; }

private:
    guint8* mapping_;
    gsize mapping_size_;
    const guint8* data_;
    gsize size_;
};
