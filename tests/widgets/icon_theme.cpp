#include "widgets/icon_theme.h"

#include "base/ref.h"
#include "base/text.h"
#include "support/files.h"

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

static constexpr const char* theme_name = "bravolen-test";

static void write_square(const std::string& path, int size, guint32 rgb)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
    gdk_pixbuf_fill(image.get(), rgb << 8 | 0xff);
    make_folder(path_dirname(path));
    if (!gdk_pixbuf_save(image.get(), path.c_str(), "png", nullptr, nullptr))
        throw std::runtime_error("Cannot write " + path);
}

void use_test_icon_theme()
{
    const std::string folder = home_path(std::string(".icons/") + theme_name);
    write_file(folder + "/index.theme", R"([Icon Theme]
Name=Test
Directories=16x16/apps,32x32/apps,48x48/apps

[16x16/apps]
Size=16
Type=Threshold

[32x32/apps]
Size=32
Type=Threshold

[48x48/apps]
Size=48
Type=Threshold
)");
    write_square(folder + "/16x16/apps/" + two_sizes_icon + ".png", 16, two_sizes_small_rgb);
    write_square(folder + "/32x32/apps/" + two_sizes_icon + ".png", 32, two_sizes_large_rgb);
    write_square(folder + "/48x48/apps/" + dialog_icon + ".png", 48, dialog_icon_rgb);
    g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", theme_name, nullptr);
}
