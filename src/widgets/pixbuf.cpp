/*
 * Builds new images by recolouring, framing, scaling and decoding. The pixel operations pass a
 * fresh copy to one shared loop, which takes ownership of it. Scaling and decoding share one
 * calculation of the proportional size. During decoding the loader asks for the target size while
 * it is being fed, so the handler is connected before the first byte is written, and the loader is
 * closed before its image is fetched.
 */
#include "widgets/pixbuf.h"

#include "base/fd.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "base/text.h"
#include "widgets/library.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace {

struct Size {
    int width;
    int height;

    bool fits_into(Size box) const { return width <= box.width && height <= box.height; }
};

// A run of pixels along one axis.
struct Span {
    int start;
    int length;
};

} // namespace

// Index of the opacity byte in an RGBA pixel. Loops that stop before it touch just the three
// colours, and so work for images with and without opacity.
static constexpr int alpha = 3;

static Size size_of(const GdkPixbuf* pixbuf)
{
    return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

static guchar* pixel_at(const GdkPixbuf* pixbuf, int x, int y)
{
    // Rows may be padded, so the row stride and not the width leads to the next row. The cast
    // keeps the offset from overflowing an int in a large image.
    return gdk_pixbuf_get_pixels(pixbuf) + static_cast<gsize>(y) * gdk_pixbuf_get_rowstride(pixbuf) +
           x * gdk_pixbuf_get_n_channels(pixbuf);
}

// Applies `change` to each pixel of a new image.
template <typename Change>
static Ref<GdkPixbuf> with_pixels_changed(GdkPixbuf* fresh, Change change)
{
    // The copy is null when memory ran out, and the caller then gets null too.
    if (!fresh)
        return nullptr;
    const Size size = size_of(fresh);
    const int channels = gdk_pixbuf_get_n_channels(fresh);
    for (int y = 0; y < size.height; ++y) {
        guchar* row = pixel_at(fresh, 0, y);
        for (int x = 0; x < size.width; ++x)
            change(row + x * channels);
    }
    return adopt(fresh);
}

Ref<GdkPixbuf> vek_gdk_pixbuf_colorize(GdkPixbuf* src, const GdkColor* color)
{
    // Scales 16-bit colour values to 0..257, so that the shift by 8 below loses nothing at full
    // strength: 65535 gives 257, and 257 * 200 >> 8 is 200 again. A half-strength 32768 gives 128,
    // which turns 200 into 100.
    const int factors[] = {color->red / 255, color->green / 255, color->blue / 255};
    return with_pixels_changed(gdk_pixbuf_copy(src), [&](guchar* pixel) {
        for (int channel = 0; channel < alpha; ++channel)
            pixel[channel] = (factors[channel] * pixel[channel]) >> 8;
    });
}

Ref<GdkPixbuf> vek_gdk_pixbuf_spotlight(GdkPixbuf* src)
{
    // The constant 24 lifts black as well, which a mere factor would leave black. 200 becomes 200
    // + 25 + 24 = 249, while 240 would reach 294 and is capped at 255.
    return with_pixels_changed(gdk_pixbuf_copy(src), [](guchar* pixel) {
        for (int channel = 0; channel < alpha; ++channel)
            pixel[channel] = std::min(pixel[channel] + pixel[channel] / 8 + 24, 255);
    });
}

Ref<GdkPixbuf> vek_gdk_pixbuf_lucent(GdkPixbuf* src, int percent)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
    g_return_val_if_fail(percent >= 0 && percent <= 100, nullptr);
    // gdk_pixbuf_add_alpha() returns a new image even if the source has an alpha channel, and
    // keeps the opacity found there. The percentage therefore applies to the present value: at 50,
    // 255 becomes 127 and 128 becomes 64.
    return with_pixels_changed(gdk_pixbuf_add_alpha(src, FALSE, 0, 0, 0),
                               [&](guchar* pixel) { pixel[alpha] = pixel[alpha] * percent / 100; });
}

// Repeats an area of `frame` over an area of `result`, cutting the last pieces short.
static void tile(const GdkPixbuf* frame, Span from_x, Span from_y, GdkPixbuf* result, Span to_x, Span to_y)
{
    // A zero step would keep the loops below from ever ending. A length is negative when the frame
    // image is smaller than its two borders together.
    if (from_x.length <= 0 || from_y.length <= 0)
        return;
    // An area of 10 pixels filled from one of 4 gets pieces of 4, 4 and 2.
    for (int y = 0; y < to_y.length; y += from_y.length) {
        for (int x = 0; x < to_x.length; x += from_x.length) {
            gdk_pixbuf_copy_area(frame, from_x.start, from_y.start, std::min(from_x.length, to_x.length - x),
                                 std::min(from_y.length, to_y.length - y), result, to_x.start + x,
                                 to_y.start + y);
        }
    }
}

static std::array<Span, 3> thirds(int length, int before, int after)
{
    // A length of 100 with borders of 10 and 20 gives the spans 0+10, 10+70 and 80+20.
    return {{{0, before}, {before, length - before - after}, {length - after, after}}};
}

Ref<GdkPixbuf> vek_gdk_pixbuf_frame(GdkPixbuf* src, GdkPixbuf* frame, int left, int top, int right,
                                    int bottom)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(frame), nullptr);
    g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);

    const Size inner = size_of(src);
    const Size outer{left + inner.width + right, top + inner.height + bottom};
    // The result needs an alpha channel because gdk_pixbuf_copy_area() refuses to copy from an
    // image with one to an image without.
    Ref<GdkPixbuf> result = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, outer.width, outer.height));
    // Opaque white remains visible where the frame has no pixels to tile with. Elsewhere the
    // copies replace it, since they do not blend.
    gdk_pixbuf_fill(result.get(), 0xffffffff);

    // Source and target are cut with the same border widths, so the corners are copied once and
    // the edges repeat along one axis.
    const auto from_x = thirds(size_of(frame).width, left, right);
    const auto from_y = thirds(size_of(frame).height, top, bottom);
    const auto to_x = thirds(outer.width, left, right);
    const auto to_y = thirds(outer.height, top, bottom);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The middle piece is left out, as the source image goes there.
            if (row != 1 || column != 1)
                tile(frame, from_x[column], from_y[row], result.get(), to_x[column], to_y[row]);
        }
    }
    gdk_pixbuf_copy_area(src, 0, 0, inner.width, inner.height, result.get(), left, top);
    return result;
}

bool vek_gdk_pixbuf_has_opaque_edge(GdkPixbuf* src)
{
    // Without an alpha channel there is no fourth byte to look at.
    if (!gdk_pixbuf_get_has_alpha(src))
        return true;

    const Size size = size_of(src);
    const auto is_opaque = [&](int x, int y) { return pixel_at(src, x, y)[alpha] == 255; };
    for (int x = 0; x < size.width; ++x) {
        if (!is_opaque(x, 0) || !is_opaque(x, size.height - 1))
            return false;
    }
    for (int y = 0; y < size.height; ++y) {
        if (!is_opaque(0, y) || !is_opaque(size.width - 1, y))
            return false;
    }
    return true;
}

// The largest size of the same proportions that fits into the box.
static Size proportional_fit(Size size, Size box)
{
    // The side that exceeds the box the most decides: 400x200 in a box of 100x100 has the ratio 4
    // and becomes 100x50. A ratio below 1 enlarges. The minimum of 1 keeps a thin image valid:
    // 1000x2 would otherwise end with a height of 0.
    const double ratio = std::max(double(size.width) / box.width, double(size.height) / box.height);
    const auto scaled = [&](int side) { return std::max(static_cast<int>(std::rint(side / ratio)), 1); };
    return {scaled(size.width), scaled(size.height)};
}

static Ref<GdkPixbuf> scale_to(const GdkPixbuf* source, Size size)
{
    return adopt(gdk_pixbuf_scale_simple(source, size.width, size.height, GDK_INTERP_BILINEAR));
}

Ref<GdkPixbuf> vek_gdk_pixbuf_scale_down(GdkPixbuf* source, bool keep_proportions, int dest_width,
                                         int dest_height)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
    g_return_val_if_fail(dest_width > 0, nullptr);
    g_return_val_if_fail(dest_height > 0, nullptr);

    const Size box{dest_width, dest_height};
    // The caller gets another reference to the source here, not a copy, so changing the result in
    // place would change the source.
    if (size_of(source).fits_into(box))
        return retain(source);
    // Without keep_proportions the result has exactly the size of the box.
    return scale_to(source, keep_proportions ? proportional_fit(size_of(source), box) : box);
}

Ref<GdkPixbuf> vek_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int dest_size)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
    g_return_val_if_fail(dest_size > 0, nullptr);
    // With a square box the longer side decides the ratio. No check for fitting comes first, so
    // small images grow.
    return scale_to(source, proportional_fit(size_of(source), {dest_size, dest_size}));
}

static Size size_to_decode(Size image, bool scalable, Size box, bool keep_proportions)
{
    // A bitmap that fits keeps its own size; a scalable image goes on, as it can be enlarged
    // without loss.
    if (!scalable && image.fits_into(box))
        return image;
    if (keep_proportions)
        return proportional_fit(image, box);
    // Each side of a bitmap is limited by itself: 300x50 in a box of 100x100 becomes 100x50.
    return scalable ? box : Size{std::min(image.width, box.width), std::min(image.height, box.height)};
}

static std::string display_name(const char* filename)
{
    // File names need not be UTF-8, but error messages must be.
    return take_string(g_filename_display_name(filename));
}

static Fd open_image(const char* filename, GError** error)
{
    // Opening a FIFO must not wait for a writer.
    Fd fd = Fd::open(filename, O_RDONLY | O_NONBLOCK);
    struct stat status;
    // The open descriptor is examined rather than the path, so the answer holds for the very file
    // that will be read. Anything but a regular file, such as a folder or a FIFO, is reported as
    // EINVAL.
    const int errnum = !fd || fstat(fd.get(), &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
    if (errnum == 0)
        return fd;
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errnum), _("Failed to open file \"%s\": %s"),
                display_name(filename).c_str(), g_strerror(errnum));
    return {};
}

// The file is read and not mapped: a mapping would crash the program if the file shrank meanwhile.
static bool feed_loader(GdkPixbufLoader* loader, int fd, const char* filename, GError** error)
{
    guchar buffer[65536];
    // A count of zero ends the loop, a negative one is a failure.
    while (const ssize_t count = read_some(fd, buffer, sizeof buffer)) {
        if (count < 0) {
            // Saved first, because the calls that build the message may change errno.
            const int errnum = errno;
            g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errnum),
                        _("Failed to read file \"%s\": %s"), display_name(filename).c_str(),
                        g_strerror(errnum));
            return false;
        }
        if (!gdk_pixbuf_loader_write(loader, buffer, count, error))
            return false;
    }
    return true;
}

Ref<GdkPixbuf> vek_gdk_pixbuf_new_from_file_at_max_size(const char* filename, int max_width, int max_height,
                                                        bool keep_proportions, GError** error)
{
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    g_return_val_if_fail(filename != NULL, nullptr);
    g_return_val_if_fail(max_width > 0, nullptr);
    g_return_val_if_fail(max_height > 0, nullptr);

    vek_i18n_init();
    const Fd fd = open_image(filename, error);
    if (!fd)
        return nullptr;

    const Ref<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
    // Emitted from within gdk_pixbuf_loader_write(), once the image's own size is known. The size
    // has to be set in this handler to take effect on the decoding.
    const Connection on_size = connect_signal(loader.get(), "size-prepared", [&](int width, int height) {
        GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader.get());
        const bool scalable = format && gdk_pixbuf_format_is_scalable(format);
        const Size size =
            size_to_decode({width, height}, scalable, {max_width, max_height}, keep_proportions);
        gdk_pixbuf_loader_set_size(loader.get(), size.width, size.height);
    });

    const bool fed = feed_loader(loader.get(), fd.get(), filename, error);
    // A loader must be closed before it is released, also after a failure, hence the call comes
    // first in the condition. If feeding failed, the error is already set and must not be set
    // again, so closing gets null instead.
    if (!gdk_pixbuf_loader_close(loader.get(), fed ? error : nullptr) || !fed)
        return nullptr;

    // The image belongs to the loader, which is released on return, so the caller needs a
    // reference of its own.
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!image) {
        g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_FAILED,
                    _("Failed to load image \"%s\": Unknown reason, probably a corrupt image file"),
                    display_name(filename).c_str());
    }
    return retain(image);
}
