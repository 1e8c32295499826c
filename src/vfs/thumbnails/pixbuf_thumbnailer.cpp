#include "vfs/thumbnails/pixbuf_thumbnailer.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/init.h"
#include "vfs/thumbnails/factory.h"
#include "widgets/pixbuf.h"

#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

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

// The cache replaces a file as a whole, so a thumbnail that it wrote is a new file at the path.
static std::optional<ino_t> file_at(const char* path)
{
    struct stat status {};
    return stat(path, &status) == 0 ? std::optional(status.st_ino) : std::nullopt;
}

// A JPEG file is decoded whole and turned upright by its Exif orientation; its thumbnail goes to the output
// in the format that its name calls for, and to the user's cache at the ladder sizes as well.
static bool make_jpeg_thumbnail(const char* input, const char* output, int width, int height)
{
    const std::string absolute =
        g_path_is_absolute(input) ? input : join_path(take_string(g_get_current_dir()), input);
    const Ref<KorvelVfsPath> path = korvel_vfs_path_new(absolute.c_str(), nullptr);
    const Ref<KorvelVfsInfo> info = path ? korvel_vfs_info_new_for_path(path.get(), nullptr) : nullptr;
    if (!info || !info->mime_info ||
        !g_str_equal(korvel_vfs_mime_info_get_name(info->mime_info.get()), "image/jpeg"))
        return false;
    const Ref<KorvelVfsThumbFactory> factory =
        korvel_vfs_thumb_factory_new_for_dimensions(width, height, KORVEL_VFS_THUMB_FACTORY_INTERNAL_ONLY);
    const std::optional<ino_t> before = file_at(output);
    if (!korvel_vfs_thumb_factory_generate_thumbnail_wmeta(factory.get(), info.get(), output)) {
        // What the factory left in the output marks a failure in its cache, which is not ours to leave.
        unlink(output);
        return false;
    }
    // The factory answers its picture even where it could not write it.
    const std::optional<ino_t> after = file_at(output);
    return after && after != before;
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
    korvel_vfs_init();
    const bool made = make_jpeg_thumbnail(input, output, width, height);
    korvel_vfs_shutdown();
    if (made)
        return EXIT_SUCCESS;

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
