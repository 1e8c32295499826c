/*
 * Prepares the disk contents and toolkit state that icon tests rely on, and reads colours and
 * sizes back out of pixbufs. The constructor starts the toolkit, writes two icon themes of plain
 * squares under the home folder and then selects the first by name. Theme icons, pictures and
 * thumbnails are painted by solid() and reach the disk through save(), which throws when the write
 * fails. The measuring functions recognise what was drawn by its exact colour, which works because
 * each icon is one uniform colour.
 */
#include "icon_fixture.h"

#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "vfs/install/internal_command.h"
#include "vfs/thumbnails/pixbuf_thumbnailer.h"
#include "widgets/md5.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include <sys/stat.h>

namespace {

const InternalCommandEntry commands[] = {
    {korvel_vfs_pixbuf_thumbnailer_name, korvel_vfs_pixbuf_thumbnailer_main},
};

constexpr const char* theme_name = "bravolen-icons";
constexpr const char* other_theme_name = "bravolen-icons-other";

// gdk_pixbuf_savev takes the option keys and values as two parallel arrays, each ended by a null
// pointer. The arrays borrow the characters of `options`, so those strings must outlive the call.
void save(GdkPixbuf* image, const std::string& path,
          std::span<const std::pair<std::string, std::string>> options = {})
{
    make_folder(path_dirname(path));
    std::vector<char*> keys;
    std::vector<char*> values;
    for (const auto& [key, value] : options) {
        keys.push_back(const_cast<char*>(key.c_str()));
        values.push_back(const_cast<char*>(value.c_str()));
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The ending of the path alone picks the format; whatever is not .jpg or .jpeg is written as
    // PNG.
    const char* type = path.ends_with(".jpg") || path.ends_with(".jpeg") ? "jpeg" : "png";
    if (!gdk_pixbuf_savev(image, path.c_str(), type, keys.data(), values.data(), nullptr))
        throw std::runtime_error("Cannot write " + path);
}

Ref<GdkPixbuf> solid(int width, int height, guint32 rgb, bool alpha_edge = false)
{
    Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
    // The fill value is RGBA with alpha in the lowest byte: 0x808080 becomes 0x808080ff, fully
    // opaque.
    gdk_pixbuf_fill(image.get(), rgb << 8 | 0xff);
    if (alpha_edge) {
        guchar* pixels = gdk_pixbuf_get_pixels(image.get());
        // Rows can carry padding, so a row starts at y * stride and not at y * width * 4.
        const int stride = gdk_pixbuf_get_rowstride(image.get());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    pixels[y * stride + x * 4 + 3] = 0;
            }
        }
    }
    return image;
}

void write_theme(const std::string& name, guint32 text_rgb)
{
    const std::string folder = home_path(".icons/" + name);
    // One 64-pixel file per icon is enough: the folder is declared scalable from 1 to 1024, so the
    // same square answers for each size in that range.
    write_file(folder + "/index.theme", "[Icon Theme]\nName=" + name +
                                            "\nDirectories=apps\n\n[apps]\nSize=64\nType=Scalable\n"
                                            "MinSize=1\nMaxSize=1024\n");
    save(solid(64, 64, text_rgb).get(), folder + "/apps/text-x-generic.png");
    save(solid(64, 64, image_icon_rgb).get(), folder + "/apps/image-x-generic.png");
    save(solid(64, 64, loading_icon_rgb).get(), folder + "/apps/gnome-fs-loading-icon.png");
    // The array counts from 0 and the icon names from 1, so emblem_rgb[0] is the colour of
    // emblem-test-1.
    for (std::size_t emblem = 0; emblem < std::size(emblem_rgb); ++emblem)
        save(solid(64, 64, emblem_rgb[emblem]).get(),
             folder + "/apps/emblem-test-" + std::to_string(emblem + 1) + ".png");
    write_file(folder + "/apps/test-scalable.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
               R"(<rect width="64" height="64" fill="#0000ff"/></svg>)");
}

} // namespace

IconTest::IconTest()
{
    start_toolkit();
    internal_command_set_table(commands);
    write_theme(theme_name, text_icon_rgb);
    write_theme(other_theme_name, other_theme_text_icon_rgb);
    g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", theme_name, nullptr);
}

IconTest::~IconTest()
{
    // This body runs before the destructor of ModelTest, so the table is emptied while the
    // file-system layer is still up.
    internal_command_set_table({});
}

Ref<GtkIconTheme> IconTest::test_theme(bool other)
{
    Ref<GtkIconTheme> theme = adopt(gtk_icon_theme_new());
    // The toolkit looks for the fallback theme, hicolor, among the system's.
    const std::string folder = home_path(".icons");
    const char* path[] = {folder.c_str(), "/usr/share/icons"};
    gtk_icon_theme_set_search_path(theme.get(), path, 2);
    // A custom theme name detaches this object from the gtk-icon-theme-name setting, so both test
    // themes can be used side by side.
    gtk_icon_theme_set_custom_theme(theme.get(), other ? other_theme_name : theme_name);
    return theme;
}

// The name is the MD5 sum of the file's URI, not of its path or contents. For a source ending in
// .jpg the result ends in .jpeg, which save() in turn writes as JPEG.
std::string IconTest::thumbnail_path(const std::string& folder, const std::string& file)
{
    const std::string uri = korvel_vfs_path_dup_uri(path_of(file).get());
    const bool jpeg = file.ends_with(".jpg");
    return home_path(".thumbnails/" + folder + "/" + vek_str_get_md5_str(uri.c_str()) +
                     (jpeg ? ".jpeg" : ".png"));
}

bool IconTest::thumbnail_written(const std::string& folder, const std::string& file)
{
    return exists(thumbnail_path(folder, file));
}

std::string write_picture(const std::string& path, int width, int height, guint32 rgb, bool alpha_edge)
{
    const std::string absolute = path.starts_with("/") ? path : home_path(path);
    save(solid(width, height, rgb, alpha_edge).get(), absolute);
    return absolute;
}

void write_thumbnail(const std::string& path, const std::string& file, int width, int height, guint32 rgb,
                     long mtime_offset)
{
    // The modification time is read now, so `file` must already exist and should not be changed
    // afterwards if the thumbnail is to match it. With an offset of -1, a file modified at 1000
    // gets the key "999".
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        throw std::runtime_error("Cannot examine " + file);
    const std::pair<std::string, std::string> keys[] = {
        {"tEXt::Thumb::URI", take_string(g_filename_to_uri(file.c_str(), nullptr, nullptr))},
        {"tEXt::Thumb::MTime", std::to_string(status.st_mtime + mtime_offset)},
    };
    save(solid(width, height, rgb).get(), path, keys);
}

guint32 pixel_at(GdkPixbuf* image, int x, int y)
{
    // Works for three and four channels alike and leaves alpha out: bytes 80 00 80 give 0x800080.
    // The coordinates must lie inside the image.
    const guchar* pixel = gdk_pixbuf_get_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                          x * gdk_pixbuf_get_n_channels(image);
    return pixel[0] << 16 | pixel[1] << 8 | pixel[2];
}

std::string size_of(GdkPixbuf* image)
{
    if (!image)
        return "none";
    return std::to_string(gdk_pixbuf_get_width(image)) + "x" + std::to_string(gdk_pixbuf_get_height(image));
}

std::string extent_of(GdkPixbuf* image, guint32 rgb)
{
    // Starting from an inverted, empty rectangle lets the first match set all four sides. `right`
    // stays -1 exactly when no pixel matched.
    int left = G_MAXINT;
    int top = G_MAXINT;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < gdk_pixbuf_get_height(image); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(image); ++x) {
            if (pixel_at(image, x, y) != rgb)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return "none";
    // Both edges are inclusive, hence the + 1: columns 16 to 63 make a width of 48 and an offset
    // of 16.
    return std::to_string(right - left + 1) + "x" + std::to_string(bottom - top + 1) + "+" +
           std::to_string(left) + "+" + std::to_string(top);
}
