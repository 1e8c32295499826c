// Icons and thumbnails on the file model, with the toolkit up and a small icon theme of plain squares.
#pragma once

#include "base/ref.h"
#include "model_fixture.h"

#include <gtk/gtk.h>

#include <string>

// The colours of the test theme's icons, which it has at every size.
inline constexpr guint32 text_icon_rgb = 0x808080;
inline constexpr guint32 image_icon_rgb = 0x008000;
inline constexpr guint32 loading_icon_rgb = 0xffff00;
inline constexpr guint32 other_theme_text_icon_rgb = 0x800080;
// "emblem-test-N" for N from 1 to 5.
inline constexpr guint32 emblem_rgb[] = {0xff0000, 0x0000ff, 0x00ffff, 0xff00ff, 0x804000};

class IconTest : public ModelTest {
protected:
    IconTest();
    ~IconTest() override;

    // The test theme, or the other one, in which text files look different.
    static Ref<GtkIconTheme> test_theme(bool other = false);

    // What the thumbnail generators have queued is done, and its results applied, once this holds.
    static bool thumbnail_written(const std::string& folder, const std::string& file);
    static std::string thumbnail_path(const std::string& folder, const std::string& file);
};

// A PNG or JPEG image of one colour; `alpha` makes its edge transparent. Returns the absolute path.
std::string write_picture(const std::string& path, int width, int height, guint32 rgb,
                          bool alpha_edge = false);
// The same into a thumbnail file, with the keys of `file` as it is now, or with another modification time.
void write_thumbnail(const std::string& path, const std::string& file, int width, int height, guint32 rgb,
                     long mtime_offset = 0);

guint32 pixel_at(GdkPixbuf* image, int x, int y);
std::string size_of(GdkPixbuf* image);
// The smallest rectangle that holds every pixel of this colour, as "WxH+X+Y"; "none" when there is none.
std::string extent_of(GdkPixbuf* image, guint32 rgb);
