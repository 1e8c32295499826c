// JPEG files, whose Exif and Multi-Picture tags the thumbnailers read: no walk reads outside its file or
// loops, and a file's head read in pieces holds every byte that the walks look at.

#include "vfs/thumbnails/exif.h"

#include "base/fd.h"
#include "support.h"

#include <array>

#include <fcntl.h>

static std::string file;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    file = fuzz_home() + "/image.jpg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const JpegBytes bytes(data, size);
    size_t tags = 0;
    const auto count_tags = [&](const ExifState& state, const ExifEntry& entry) {
        exif_entry_number(state, entry);
        return ++tags < 100000;
    };
    for (const guint8 marker : {JPEG_MARKER_APP1, JPEG_MARKER_APP2}) {
        _korvel_vfs_jpeg_walk_segments(bytes, marker, [](JpegBytes) { return true; });
        _korvel_vfs_jpeg_walk_exif(bytes, marker, count_tags);
    }
    if (tags >= 100000)
        fail("a walk over tags does not end");

    write_bytes(file, as_text(data, size));
    {
        const Fd fd = Fd::open(file.c_str(), O_RDONLY);
        if (const std::optional<JpegHead> head = jpeg_read_head(fd.get())) {
            // The walks see the same tags in the head as in the whole file.
            size_t head_tags = 0;
            _korvel_vfs_jpeg_walk_exif(
                head->span(), JPEG_MARKER_APP1,
                [&](const ExifState&, const ExifEntry&) { return ++head_tags < 100000; });
            size_t file_tags = 0;
            _korvel_vfs_jpeg_walk_exif(bytes, JPEG_MARKER_APP1, [&](const ExifState&, const ExifEntry&) {
                return ++file_tags < 100000;
            });
            if (head_tags != file_tags)
                fail("the head of a file misses tags that the whole file has");
        }
    }
    std::array<guint8, sizeof(JpegImageInfo)> buffer{};
    _korvel_vfs_jpeg_read_image_info(file.c_str(), buffer);
    return 0;
}
