#include "vfs/thumbnails/pixbuf_thumbnailer.h"

#include "base/error.h"
#include "base/i18n.h"
#include "widgets/pixbuf.h"

#include <cstdlib>

static constexpr long max_side = 8192;

// A side in decimal; anything else reads as 0, which is no valid side.
static long parse_side(const char* text)
{
    char* end = nullptr;
    const long side = std::strtol(text, &end, 10);
    return end == text || *end != '\0' ? 0 : side;
}

static bool is_valid_side(long side)
{
    return side >= 1 && side <= max_side;
}

int korvel_vfs_pixbuf_thumbnailer_main(int argc, char** argv)
{
    const char* name = argv[0];
    if (argc < 4 || argc > 5) {
        g_printerr(_("Usage: %s <width> <input-file> <output-file> [<height>]\n"), name);
        return EXIT_FAILURE;
    }
    const long width = parse_side(argv[1]);
    const long height = argc == 5 ? parse_side(argv[4]) : width;
    if (!is_valid_side(width) || !is_valid_side(height)) {
        g_printerr(_("%s: Invalid size %ldx%ld.\n"), name, width, height);
        return EXIT_FAILURE;
    }

    const char* input = argv[2];
    const char* output = argv[3];
    Error error;
    const Ref<GdkPixbuf> thumbnail =
        vek_gdk_pixbuf_new_from_file_at_max_size(input, width, height, true, error.out());
    if (!thumbnail) {
        g_printerr("%s: %s.\n", name, error.message());
        return EXIT_FAILURE;
    }
    if (!gdk_pixbuf_save(thumbnail.get(), output, "png", error.out(), nullptr)) {
        g_printerr(
            _("%s: Failed to write PNG thumb of size %dx%d (aim was %ldx%ld) in file %s generated from "
              "file %s: %s\n"),
            name, gdk_pixbuf_get_width(thumbnail.get()), gdk_pixbuf_get_height(thumbnail.get()), width,
            height, output, input, error.message());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
