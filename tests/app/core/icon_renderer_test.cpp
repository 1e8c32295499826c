/*
 * Checks the icon cell renderer by its size arithmetic and by drawing cells for real into an
 * off-screen pixmap. Each drawing test makes a file, wraps it in a renderer with renderer_for(),
 * paints it on a white canvas with render(), and then measures the colours in the resulting
 * pixbuf. The themes of IconTest supply icons and emblems of known colours, so a colour's extent
 * tells where a piece was drawn. The fixture keeps a shown window with a tree view, since drawing
 * needs a widget with a realised GDK window.
 */
#include "app/core/icons/icon_renderer.h"

#include "app/core/model/file.h"
#include "icon_fixture.h"
#include "support/display.h"
#include "support/files.h"
#include "widgets/compat.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

// Leaves a margin of 8 pixels on each side of a 64-pixel cell placed at (8, 8).
constexpr int canvas_size = 80;

class IconRenderer : public IconTest {
protected:
    IconRenderer()
    {
        // The container takes over the floating reference of the tree view, which is therefore
        // held as a plain pointer and dies with the window.
        gtk_container_add(GTK_CONTAINER(window.get()), tree_view);
        show_and_focus(window.get());
    }
    // GTK keeps its own reference to a toplevel window, so dropping ours would not be enough to
    // take it down.
    ~IconRenderer() override { gtk_widget_destroy(window.get()); }

    static Ref<GtkCellRenderer> renderer_for(KorvelFile* file, int size)
    {
        Ref<GtkCellRenderer> renderer = sink(korvel_icon_renderer_new());
        g_object_set(renderer.get(), "file", file, "size", size, nullptr);
        return renderer;
    }

    // A white canvas with the cell drawn in `area`.
    Ref<GdkPixbuf> render(GtkCellRenderer* cell, GdkRectangle area,
                          GtkCellRendererState flags = GtkCellRendererState())
    {
        GdkPixmap* canvas = gdk_pixmap_new(tree_view->window, canvas_size, canvas_size, -1);
        {
            // The inner scope ends the Cairo context before the cell is drawn, so the white
            // background is finished first.
            const Cairo cr(gdk_cairo_create(canvas));
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_paint(cr.get());
        }
        // The same rectangle serves as background, cell and exposed area, so nothing is clipped
        // more tightly than the cell itself.
        gtk_cell_renderer_render(cell, canvas, tree_view, &area, &area, &area, flags);
        // The pixels are copied out of the pixmap, which can then be released.
        Ref<GdkPixbuf> image = adopt(
            gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 0, 0, 0, 0, canvas_size, canvas_size));
        g_object_unref(canvas);
        return image;
    }

    // Initialised after the IconTest constructor has started the toolkit and before this class's
    // constructor body uses it.
    Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWidget* tree_view = gtk_tree_view_new();
};

int red_of(guint32 rgb)
{
    return rgb >> 16;
}

} // namespace

TEST_F(IconRenderer, SizesItsBoxesQueuesAndEmblems)
{
    const struct {
        int size;
        // Boxes are square up to 96; from 128 on they have a ratio of 4 to 3, as in 160x120.
        const char* box;
    } boxes[] = {{16, "16x16"},    {48, "48x48"},    {96, "96x96"},
                 {128, "160x120"}, {256, "256x192"}, {1024, "1024x768"}};
    for (const auto& [size, box] : boxes) {
        const GdkRectangle area = korvel_icon_renderer_box(size);
        EXPECT_EQ(std::to_string(area.width) + "x" + std::to_string(area.height), box) << size;
    }
    // The limit follows the number of cells that fit the view by area: 800 * 600 / (100 * 100) =
    // 48. A 10x10 cell is counted as 256 pixels, giving 480000 / 256 = 1875, and a view with room
    // for one cell still gets 8.
    EXPECT_EQ(korvel_icon_renderer_queue_limit(800, 600, 100, 100), 48);
    EXPECT_EQ(korvel_icon_renderer_queue_limit(800, 600, 10, 10), 1875)
        << "no cell counts as below 256 pixels";
    EXPECT_EQ(korvel_icon_renderer_queue_limit(100, 100, 100, 100), 8);
    // The expected values fit two thirds of the icon size with a ceiling of 36: 24 gives 16, 48
    // gives 32, and 160 stops at 36.
    EXPECT_EQ(korvel_icon_renderer_emblem_limit(24), 16);
    EXPECT_EQ(korvel_icon_renderer_emblem_limit(48), 32);
    EXPECT_EQ(korvel_icon_renderer_emblem_limit(160), 36);
}

TEST_F(IconRenderer, ReservesItsBoxWithPaddingAndAlignsInTheCell)
{
    const Ref<KorvelFile> file = file_of(write_file("notes.txt"));
    const struct {
        int size;
        // The box plus one pixel of padding on each side: 160x120 becomes 162x122.
        int width;
        int height;
    } cases[] = {{128, 162, 122}, {48, 50, 50}, {256, 258, 194}};
    for (const auto& expected : cases) {
        const Ref<GtkCellRenderer> renderer = renderer_for(file.get(), expected.size);
        int width = 0;
        int height = 0;
        gtk_cell_renderer_get_size(renderer.get(), tree_view, nullptr, nullptr, nullptr, &width, &height);
        EXPECT_EQ(width, expected.width) << expected.size;
        EXPECT_EQ(height, expected.height) << expected.size;
    }

    const Ref<GtkCellRenderer> renderer = renderer_for(file.get(), 48);
    GdkRectangle cell{0, 0, 100, 30};
    int x = 0;
    int y = 0;
    gtk_cell_renderer_get_size(renderer.get(), tree_view, &cell, &x, &y, nullptr, nullptr);
    // The free width is 100 - 48 = 52; half of it plus one pixel of padding is 27. Vertically 30 -
    // 48 is negative and counts as 0, which leaves just the padding.
    EXPECT_EQ(x, 27);
    EXPECT_EQ(y, 1) << "a cell too low for the box";
    gtk_widget_set_direction(tree_view, GTK_TEXT_DIR_RTL);
    g_object_set(renderer.get(), "xalign", 0.0, nullptr);
    gtk_cell_renderer_get_size(renderer.get(), tree_view, &cell, &x, &y, nullptr, nullptr);
    // Right-to-left text mirrors the alignment, so 0.0 means the right edge: 52 + 1 = 53.
    EXPECT_EQ(x, 53);
}

TEST_F(IconRenderer, DrawsTheIconCentredAndAHiddenFileLighter)
{
    const Ref<KorvelFile> plain = file_of(write_file("notes.txt"));
    const Ref<KorvelFile> hidden = file_of(write_file(".secret.txt"));

    const Ref<GdkPixbuf> canvas = render(renderer_for(plain.get(), 48).get(), {8, 8, 64, 64});
    // Centring 48 pixels in 64 leaves 8 on each side, added to the cell's own offset of 8.
    EXPECT_EQ(extent_of(canvas.get(), text_icon_rgb), "48x48+16+16");

    const guint32 lighter =
        pixel_at(render(renderer_for(hidden.get(), 48).get(), {8, 8, 64, 64}).get(), 40, 40);
    // Blending over the white canvas gives 96 + 63 = 159; the tolerance of 2 absorbs rounding.
    EXPECT_NEAR(red_of(lighter), 0x80 * 3 / 4 + 0xff / 4, 2) << "three quarters opaque";

    const Ref<GtkCellRenderer> nothing = sink(korvel_icon_renderer_new());
    EXPECT_EQ(extent_of(render(nothing.get(), {8, 8, 64, 64}).get(), 0xffffff), "80x80+0+0");
    // A cell without room draws nothing, and says nothing either.
    EXPECT_EQ(extent_of(render(renderer_for(plain.get(), 48).get(), {8, 8, 0, 0}).get(), 0xffffff),
              "80x80+0+0");
}

TEST_F(IconRenderer, PutsEmblemsAtTheCornersUpToTheLimits)
{
    const Ref<KorvelFile> file = file_of(write_file("notes.txt"));
    korvel_file_set_emblem_names(file.get(), {"emblem-missing", "emblem-test-1", "emblem-test-2",
                                              "emblem-test-3", "emblem-test-4", "emblem-test-5"});

    // Emblems go bottom right, bottom left, top left, top right. The name without an icon uses up
    // no corner, and the fifth emblem finds none free. They sit at the corners of the cell rather
    // than of the icon.
    const Ref<GdkPixbuf> large = render(renderer_for(file.get(), 48).get(), {0, 0, 64, 64});
    EXPECT_EQ(extent_of(large.get(), emblem_rgb[0]), "32x32+32+32");
    EXPECT_EQ(extent_of(large.get(), emblem_rgb[1]), "32x32+0+32");
    EXPECT_EQ(extent_of(large.get(), emblem_rgb[2]), "32x32+0+0");
    EXPECT_EQ(extent_of(large.get(), emblem_rgb[3]), "32x32+32+0");
    EXPECT_EQ(extent_of(large.get(), emblem_rgb[4]), "none");

    // At size 24 the emblems shrink to 16 pixels and two of them are drawn.
    const Ref<GdkPixbuf> small = render(renderer_for(file.get(), 24).get(), {0, 0, 32, 32});
    EXPECT_EQ(extent_of(small.get(), emblem_rgb[0]), "16x16+16+16");
    EXPECT_EQ(extent_of(small.get(), emblem_rgb[1]), "16x16+0+16");
    EXPECT_EQ(extent_of(small.get(), emblem_rgb[2]), "none");

    const Ref<GtkCellRenderer> plain = renderer_for(file.get(), 48);
    // Four 32-pixel emblems tile the whole 64-pixel cell, so the icon beneath can be measured only
    // with emblems switched off.
    g_object_set(plain.get(), "emblems", FALSE, nullptr);
    EXPECT_EQ(extent_of(render(plain.get(), {0, 0, 64, 64}).get(), text_icon_rgb), "48x48+8+8");
}

TEST_F(IconRenderer, TintsTheIconOnlyWhenItFollowsTheRowState)
{
    const Ref<KorvelFile> file = file_of(write_file("notes.txt"));
    // Point (40, 40) is the middle of the cell, well inside the icon.
    const auto centre = [&](GtkCellRenderer* renderer, GtkCellRendererState flags = GtkCellRendererState()) {
        return pixel_at(render(renderer, {8, 8, 64, 64}, flags).get(), 40, 40);
    };
    // One renderer is reused to the end and keeps its properties, so each step builds on those set
    // before it.
    const Ref<GtkCellRenderer> renderer = renderer_for(file.get(), 48);
    EXPECT_EQ(centre(renderer.get(), GTK_CELL_RENDERER_SELECTED), text_icon_rgb);
    EXPECT_EQ(centre(renderer.get(), GTK_CELL_RENDERER_PRELIT), text_icon_rgb);

    g_object_set(renderer.get(), "follow-state", TRUE, nullptr);
    EXPECT_NE(centre(renderer.get(), GTK_CELL_RENDERER_SELECTED), text_icon_rgb);
    EXPECT_GT(red_of(centre(renderer.get(), GTK_CELL_RENDERER_PRELIT)), red_of(text_icon_rgb))
        << "brightened";
    EXPECT_EQ(centre(renderer.get()), text_icon_rgb);

    g_object_set(renderer.get(), "follow-state", FALSE, "drop-file", file.get(), nullptr);
    EXPECT_EQ(centre(renderer.get()), text_icon_rgb) << "a drop target is highlighted only when following";
    g_object_set(renderer.get(), "follow-state", TRUE, nullptr);
    EXPECT_GT(red_of(centre(renderer.get())), red_of(text_icon_rgb));

    // The drop target is cleared first so that its highlight cannot account for the changed
    // colour; follow-state is still on from the step before.
    g_object_set(renderer.get(), "drop-file", nullptr, "sensitive", FALSE, nullptr);
    EXPECT_NE(centre(renderer.get()), text_icon_rgb) << "insensitive";
}
