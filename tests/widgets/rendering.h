// Drawing a cell renderer onto a canvas of its own, in a focused window, and reading what it drew.
#pragma once

#include "base/ref.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>

#include <optional>
#include <ostream>
#include <string>

inline bool operator==(const GdkRectangle& a, const GdkRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline void PrintTo(const GdkRectangle& rectangle, std::ostream* stream)
{
    *stream << rectangle.width << "x" << rectangle.height << "+" << rectangle.x << "+" << rectangle.y;
}

inline constexpr int canvas_size = 80;
inline constexpr guint32 background_rgb = 0xffffff;

class RendererTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The tree view that the cells are drawn for, and whether it has the focus.
    GtkWidget* widget() { return tree_view; }
    void focus_widget();
    void unfocus_widget();

    // A white canvas with the cell drawn in `area`; by default all of the area is exposed.
    Ref<GdkPixbuf> render(GtkCellRenderer* cell, GdkRectangle area,
                          GtkCellRendererState flags = GtkCellRendererState(),
                          std::optional<GdkRectangle> expose = std::nullopt);

    Ref<GtkWidget> window;
    GtkWidget* tree_view = nullptr;
    GtkWidget* other = nullptr;
};

guint32 pixel_at(GdkPixbuf* image, int x, int y);
// The smallest rectangle that holds every pixel of this colour; empty when there is none.
GdkRectangle extent_of(GdkPixbuf* image, guint32 rgb);
int count_of(GdkPixbuf* image, guint32 rgb);
bool is_blank(GdkPixbuf* canvas);
guint32 rgb_of(const GdkColor& color);

// Shows a canvas, enlarged, in a window of its own and takes a screenshot of it.
void show_canvas(const std::string& name, GdkPixbuf* canvas);

// A picture of one colour in the test's home. Returns its absolute path.
std::string write_picture(const std::string& path, int width, int height, guint32 rgb);
