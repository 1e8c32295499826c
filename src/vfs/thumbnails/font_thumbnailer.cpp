/*
 * Renders a two-letter sample of a font with FreeType and saves it as a PNG picture no larger than
 * the requested square. The entry point parses the command line, opens the font at the requested
 * pixel size, draws on a canvas larger than the square, crops that to the ink and only then
 * shrinks it. Each step reports its own failure and gives back nothing, so the steps after it are
 * passed over and the exit status is a failure. Owning wrappers release the FreeType objects and
 * the strings on every path, and the library has to outlive the face opened from it.
 */
#include "vfs/thumbnails/font_thumbnailer.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/ref.h"

#include <ft2build.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

// Builds a table by including FreeType's error header with macros that turn each of its entries
// into a braced pair, then searches it from the start. A code that is not in the list gives
// "unknown", so the result is never null.
static const char* freetype_error_text(FT_Error code)
{
    // The members must stay in this order, since the macro below fills them by position: value
    // first, text second.
    struct Entry {
        int code;
        const char* text;
    };
    // The texts come from FreeType's own list of its errors.
#undef FTERRORS_H_
// The header's include guard is undefined above because the header may have been read already, in
// which case a second inclusion would expand to nothing and leave the table without its entries.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST }
    static constexpr Entry table[] =
#include FT_ERRORS_H
        ;
    const auto found = std::ranges::find(table, code, &Entry::code);
    return found == std::end(table) ? "unknown" : found->text;
}

namespace {

// Where the messages go, and under which name.
struct Reporter {
    // Borrowed from the argument vector, which outlives the reporter.
    const char* program;

    void usage(const char* message) const { g_print("%s: %s\n", program, message); }
    void font(const char* message, const char* reason) const
    {
        g_print("%s: %s: %s\n", program, message, reason);
    }
};

// The parser writes the size straight into this struct, so the initial value stands when the
// option is absent.
struct Options {
    Owned<gchar, g_free> input;
    Owned<gchar, g_free> output;
    int size = 64;
};

} // namespace

using Library = Owned<FT_LibraryRec_, FT_Done_FreeType>;
using Face = Owned<FT_FaceRec_, FT_Done_Face>;

// Fills the options and returns true only when both names are present and the size is usable;
// otherwise exactly one message has been printed. A parse error is tested first, as the missing
// names may merely follow from it.
static bool parse_options(int argc, char** argv, Options& options, const Reporter& report)
{
    // GOption stores newly allocated strings through plain pointers, so these start as null and
    // are handed to the owning members straight after parsing, before any return.
    gchar* input = nullptr;
    gchar* output = nullptr;
    const GOptionEntry entries[] = {
        {"input", 'i', 0, G_OPTION_ARG_FILENAME, &input, N_("Name of file for which to create a thumbnail"),
         N_("filename")},
        {"output", 'o', 0, G_OPTION_ARG_FILENAME, &output, N_("Name of the file to put the thumbnail"),
         N_("filename")},
        {"size", 's', 0, G_OPTION_ARG_INT, &options.size,
         N_("Size of thumbnail in pixels; the thumbnail will be at most N*N pixels large"), N_("N")},
        {},
    };
    const Owned<GOptionContext, g_option_context_free> context(
        g_option_context_new(N_("- Create font thumbnails")));
    g_option_context_set_translation_domain(context.get(), GETTEXT_PACKAGE);
    g_option_context_add_main_entries(context.get(), entries, GETTEXT_PACKAGE);

    Error error;
    const bool parsed = g_option_context_parse(context.get(), &argc, &argv, error.out());
    options.input.reset(input);
    options.output.reset(output);
    if (!parsed)
        report.usage(error.message());
    else if (!options.input)
        report.usage(_("No input file specified"));
    else if (!options.output)
        report.usage(_("No output file specified"));
    // The picture is three times as wide as the size, and must fit into its own sizes.
    else if (options.size <= 0 || options.size > G_MAXINT / 3)
        report.usage(_("The specified size is invalid"));
    else
        return true;
    return false;
}

// Opens the first face in the file, sets its height in pixels and selects a character map. Any
// error closes the face again and gives none.
static std::optional<Face> open_face(FT_Library library, const Options& options, const Reporter& report)
{
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, options.input.get(), 0, &face)) {
        report.font(_("Could not open the input file"), freetype_error_text(error));
        return std::nullopt;
    }
    // Ownership is taken before the next call that can fail, so that the early returns below close
    // the face.
    Face owned(face);
    // A width of 0 tells FreeType to use the height for both.
    if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, options.size)) {
        report.font(_("Could not set the pixel size"), freetype_error_text(error));
        return std::nullopt;
    }
    // The first map in one of these three encodings is selected, because the letters looked up
    // later have the same codes in all of them. When the font has none, as with some symbol fonts,
    // the face keeps the state in which FreeType opened it and the loop is no error.
    for (FT_CharMap charmap : std::span(face->charmaps, face->num_charmaps)) {
        if (charmap->encoding != FT_ENCODING_APPLE_ROMAN && charmap->encoding != FT_ENCODING_ADOBE_LATIN_1 &&
            charmap->encoding != FT_ENCODING_UNICODE)
            continue;
        if (const FT_Error error = FT_Set_Charmap(face, charmap)) {
            report.font(_("Could not set the character map"), freetype_error_text(error));
            return std::nullopt;
        }
        break;
    }
    return owned;
}

// A letter that the font lacks is drawn with its last glyph, or with the letter's code where it has more.
static FT_UInt glyph_for(FT_Face face, FT_ULong letter)
{
    // FreeType answers 0 for a character that the map lacks. For 'A', code 65, a font of 40 glyphs
    // then gives glyph 39 and one of 500 gives glyph 65.
    if (const FT_UInt index = FT_Get_Char_Index(face, letter))
        return index;
    return std::min<FT_Long>(face->num_glyphs - 1, letter);
}

// Turns FreeType's coverage, where a high value means ink, into a grey level, where 0 is black.
// Pixel modes other than the two handled come out white.
static guint8 shade_at(const FT_Bitmap& bitmap, const guint8* row, unsigned column)
{
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        // Eight pixels share a byte, the leftmost in the highest bit: column 10 is bit 0x20 of
        // byte 1.
        return row[column / 8] & (0x80 >> column % 8) ? 0 : 255;
    case FT_PIXEL_MODE_GRAY:
        return 255 - row[column];
    default:
        return 255;
    }
}

// Copies a glyph into the picture with its top left corner at the given position, which may be
// negative or reach past an edge. Each pixel is tested against the picture's bounds, so whatever
// sticks out is dropped. The picture must have three bytes per pixel, without alpha.
static void draw_bitmap(GdkPixbuf* picture, const FT_Bitmap& bitmap, int left, int top)
{
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    const int rowstride = gdk_pixbuf_get_rowstride(picture);
    guint8* pixels = gdk_pixbuf_get_pixels(picture);
    // The pitch is signed, so its size is taken here and its sign is used only to choose the row.
    const unsigned pitch = std::abs(bitmap.pitch);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // A negative pitch keeps the bottom row first.
        const guint8* source = bitmap.buffer + pitch * (bitmap.pitch < 0 ? bitmap.rows - 1 - row : row);
        const int y = top + int(row);
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + int(column);
            if (x >= 0 && x < width && y >= 0 && y < height)
                std::fill_n(pixels + gsize(y) * rowstride + gsize(x) * 3, 3,
                            shade_at(bitmap, source, column));
        }
    }
}

// Black letters on white, their pen starting half a size in, on a baseline one size down.
static Ref<GdkPixbuf> draw_letters(FT_Face face, int size, const Reporter& report)
{
    // For size 64 the canvas is 192 by 96, with the pen starting at x = 32 and the baseline at y =
    // 64. The option check has made sure that three times the size fits an int; the allocation may
    // still fail and give null.
    Ref<GdkPixbuf> picture = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3 * size, 3 * size / 2));
    if (!picture) {
        report.usage(_("The specified size is invalid"));
        return nullptr;
    }
    gdk_pixbuf_fill(picture.get(), 0xffffffff);

    int pen = size / 2;
    // The face has a single glyph slot, which the next load overwrites, so each letter is copied
    // into the picture before the following one is loaded.
    for (const FT_ULong letter : {'A', 'a'}) {
        if (const FT_Error error = FT_Load_Glyph(face, glyph_for(face, letter), FT_LOAD_DEFAULT)) {
            report.font(_("Could not load glyph"), freetype_error_text(error));
            return nullptr;
        }
        if (const FT_Error error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
            report.font(_("Could not render glyph"), freetype_error_text(error));
            return nullptr;
        }
        const FT_GlyphSlot slot = face->glyph;
        // The slot's top is the distance from the baseline up to the bitmap's first row, while y
        // grows downwards in the picture. At size 64 a top of 45 puts that row at y = 19.
        draw_bitmap(picture.get(), slot->bitmap, pen + slot->bitmap_left, size - slot->bitmap_top);
        // Advances are in 64ths of a pixel: 2560 moves the pen by 40.
        pen += slot->advance.x >> 6;
    }
    return picture;
}

namespace {

// One side of the crop: where the ink starts and ends along one axis.
struct Extent {
    int start;
    int end;
};

} // namespace

// The ink with a margin of 8 pixels, within the picture, but at least one pixel long.
template <typename HasInk>
static Extent crop_extent(int length, HasInk has_ink)
{
    static constexpr int margin = 8;
    int first = 0;
    while (first < length && !has_ink(first))
        ++first;
    const int start = std::max(first - margin, 0);
    int last = length - 1;
    // Stopping at the start keeps the index from running below zero, and a result below the start
    // means that no ink was found.
    while (last >= start && !has_ink(last))
        --last;
    const int end = std::min(last >= start ? last + margin : start + margin, length - 1);
    // Where the clamp to the last pixel would leave nothing, as in a picture one pixel high, one
    // pixel is kept, because a pixbuf cannot be empty.
    return {start, std::max(end, start + 1)};
}

// Any pixel that is not pure white counts as ink, so faint antialiased edges are kept. The result
// is a view that shares the picture's pixels and holds a reference to it, not a copy.
static Ref<GdkPixbuf> crop_to_ink(GdkPixbuf* picture)
{
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    const int rowstride = gdk_pixbuf_get_rowstride(picture);
    const guint8* pixels = gdk_pixbuf_get_pixels(picture);
    const auto is_ink = [&](int x, int y) {
        const guint8* pixel = pixels + gsize(y) * rowstride + gsize(x) * 3;
        return pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255;
    };
    const Extent columns = crop_extent(width, [&](int x) {
        for (int y = 0; y < height; ++y) {
            if (is_ink(x, y))
                return true;
        }
        return false;
    });
    const Extent rows = crop_extent(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            if (is_ink(x, y))
                return true;
        }
        return false;
    });
    return adopt(gdk_pixbuf_new_subpixbuf(picture, columns.start, rows.start, columns.end - columns.start,
                                          rows.end - rows.start));
}

// Shrinks so that the longer side equals the size, and never enlarges; an image that fits already
// is returned with a new reference. For 106 by 70 and size 64 the width ratio, 1.66, is the
// greater, which gives 64 by 42.
static Ref<GdkPixbuf> fit_into(GdkPixbuf* image, int size)
{
    const int width = gdk_pixbuf_get_width(image);
    const int height = gdk_pixbuf_get_height(image);
    if (width <= size && height <= size)
        return retain(image);
    const double by_height = double(height) / size;
    const double by_width = double(width) / size;
    // A very long and thin image could round to 0 on its short side, which the scaler does not
    // accept.
    const auto side = [](double length) { return std::max(int(std::lround(length)), 1); };
    const bool tall = by_height > by_width;
    return adopt(gdk_pixbuf_scale_simple(image, tall ? side(width / by_height) : size,
                                         tall ? size : side(height / by_width), GDK_INTERP_HYPER));
}

int korvel_vfs_font_thumbnailer_main(int argc, char** argv)
{
    const Reporter report{argv[0]};
    Options options;
    if (!parse_options(argc, argv, options, report))
        return EXIT_FAILURE;

    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library)) {
        report.font(_("Could not initialize freetype"), freetype_error_text(error));
        return EXIT_FAILURE;
    }
    // Declared before the face so that it is destroyed after it: closing the library also frees
    // its faces, and a face closed later would be freed twice.
    const Library owned_library(library);
    const std::optional<Face> face = open_face(library, options, report);
    const Ref<GdkPixbuf> picture = face ? draw_letters(face->get(), options.size, report) : nullptr;
    if (!picture)
        return EXIT_FAILURE;

    // Cropping comes before scaling, so that the letters rather than the blank canvas fill the
    // thumbnail.
    const Ref<GdkPixbuf> cropped = crop_to_ink(picture.get());
    const Ref<GdkPixbuf> thumbnail = fit_into(cropped.get(), options.size);
    if (Error error; !gdk_pixbuf_save(thumbnail.get(), options.output.get(), "png", error.out(), nullptr)) {
        report.font(_("Could not save thumbnail"), error.message());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
