/*
 * Measures and draws a text renderer next to the toolkit's own and compares the two. Both get the
 * same text, so the size of the plain renderer tells how large the bare text is, and whatever the
 * other one adds must be the focus frame. The size tests need only the renderer and a widget,
 * while the drawing tests render to a canvas and search its pixels for the style's colours or for
 * differences. Frame widths and colours are read from the widget's style, so the expectations
 * follow the theme in use.
 */
#include "widgets/cell_renderer_ellipsized_text.h"

#include "base/property.h"
#include "base/ref.h"
#include "support/display.h"
#include "widgets/rendering.h"

#include <gmock/gmock.h>

class CellRendererEllipsizedText : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The frame takes up the line and the padding inside it, on each side of the text. Both
        // are style properties of the widget, so they can only be read once the base fixture has
        // made it.
        gtk_widget_style_get(widget(), "focus-line-width", &focus_line_width, "focus-padding", &focus_padding,
                             nullptr);
        focus = focus_line_width + focus_padding;
        cell = sink(vek_cell_renderer_ellipsized_text_new());
        plain = sink(gtk_cell_renderer_text_new());
        for (GtkCellRenderer* renderer : {cell.get(), plain.get()})
            g_object_set(renderer, "text", "Pictures", nullptr);
    }

    static GdkRectangle size_of(GtkCellRenderer* renderer, GtkWidget* widget,
                                const GdkRectangle* area = nullptr)
    {
        // The offsets start at -1, a value that no case expects, so an offset that was not written
        // cannot pass for a right one.
        GdkRectangle size{-1, -1, 0, 0};
        gtk_cell_renderer_get_size(renderer, widget, area, &size.x, &size.y, &size.width, &size.height);
        return size;
    }

    int focus_line_width = 0;
    int focus_padding = 0;
    int focus = 0;
    Ref<GtkCellRenderer> cell;
    Ref<GtkCellRenderer> plain;
};

TEST_F(CellRendererEllipsizedText, MakesRoomForTheFocusFrameOnlyWhenFollowingTheState)
{
    // With a frame of no width, the framed and the plain sizes would be equal and the comparisons
    // below would prove nothing.
    ASSERT_GT(focus, 0);
    EXPECT_FALSE(get_property<bool>(cell.get(), "follow-state"));
    const GdkRectangle text = size_of(plain.get(), widget());
    EXPECT_EQ(size_of(cell.get(), widget()).width, text.width);

    g_object_set(cell.get(), "follow-state", TRUE, nullptr);
    const GdkRectangle framed = size_of(cell.get(), widget());
    EXPECT_EQ(framed.width, text.width + 2 * focus);
    EXPECT_EQ(framed.height, text.height + 2 * focus);

    // The free room of a cell is shared out by the alignment, mirrored from right to left.
    const GdkRectangle area{0, 0, framed.width + 40, framed.height + 10};
    // The area leaves 40 pixels free across and 10 down. An xalign of 0.5 gives 0.5 * 40 = 20, and
    // a yalign of 1 gives 10. From right to left the xalign is turned round, so 0 gives (1 - 0) *
    // 40 = 40 and 1 gives 0, while the yalign stays as it is.
    const struct {
        GtkTextDirection direction;
        float xalign, yalign;
        int x, y;
    } cases[] = {
        {GTK_TEXT_DIR_LTR, 0, 0, 0, 0},
        {GTK_TEXT_DIR_LTR, 0.5, 1, 20, 10},
        {GTK_TEXT_DIR_RTL, 0, 0.5, 40, 5},
        {GTK_TEXT_DIR_RTL, 1, 0.5, 0, 5},
    };
    for (const auto& [direction, xalign, yalign, x, y] : cases) {
        gtk_widget_set_direction(widget(), direction);
        gtk_cell_renderer_set_alignment(cell.get(), xalign, yalign);
        const GdkRectangle placed = size_of(cell.get(), widget(), &area);
        EXPECT_EQ(placed.x, x) << xalign << " " << direction;
        EXPECT_EQ(placed.y, y) << yalign << " " << direction;
    }
}

TEST_F(CellRendererEllipsizedText, DrawsTheSelectionAsARoundedBoxAroundTheText)
{
    // The style's SELECTED colour stands for a selection in a focused widget; without the focus it
    // is the ACTIVE colour, as checked at the end.
    focus_widget();
    const guint32 selection = rgb_of(widget()->style->base[GTK_STATE_SELECTED]);
    const GdkRectangle area{5, 5, 70, 40};
    // The toolkit's renderer leaves the row's background to the tree view.
    EXPECT_EQ(count_of(render(cell.get(), area, GTK_CELL_RENDERER_SELECTED).get(), selection), 0);

    // With both alignments at 0 the cell's contents start at the area's corner, so the place of
    // the box can be worked out.
    g_object_set(cell.get(), "follow-state", TRUE, "xalign", 0.0, "yalign", 0.0, nullptr);
    const Ref<GdkPixbuf> selected = render(cell.get(), area, GTK_CELL_RENDERER_SELECTED);
    show_canvas(
        "ellipsized-text-selected",
        render(cell.get(), area, GtkCellRendererState(GTK_CELL_RENDERER_SELECTED | GTK_CELL_RENDERER_FOCUSED))
            .get());
    const GdkRectangle text = size_of(plain.get(), widget());
    const GdkRectangle box = extent_of(selected.get(), selection);
    // The box covers the text and leaves the frame's room around it empty. With a focus of 2, for
    // example, it would start at (7, 7) in this area.
    EXPECT_EQ(box, (GdkRectangle{area.x + focus, area.y + focus, text.width, text.height}));
    // Rounded: the box's corners are not filled, but most of it is.
    EXPECT_NE(pixel_at(selected.get(), box.x, box.y), selection);
    // The extent still reaches the corners, since the straight edges between them touch all four
    // sides.
    EXPECT_NE(pixel_at(selected.get(), box.x + box.width - 1, box.y + box.height - 1), selection);
    // An outline in the selection's colour would have the same extent, so the number of pixels is
    // checked as well.
    EXPECT_GT(count_of(selected.get(), selection), box.width * box.height / 2);

    unfocus_widget();
    const guint32 inactive = rgb_of(widget()->style->base[GTK_STATE_ACTIVE]);
    // Losing the focus changes the colour of the box but not its place or size.
    EXPECT_EQ(extent_of(render(cell.get(), area, GTK_CELL_RENDERER_SELECTED).get(), inactive), box);
}

// The smallest rectangle that holds every pixel in which two canvases differ.
static GdkRectangle difference(GdkPixbuf* a, GdkPixbuf* b)
{
    // A width of 0 means that no difference has been found yet, so equal canvases give an empty
    // rectangle.
    GdkRectangle changed{0, 0, 0, 0};
    for (int y = 0; y < canvas_size; ++y) {
        for (int x = 0; x < canvas_size; ++x) {
            const GdkRectangle pixel{x, y, 1, 1};
            if (pixel_at(a, x, y) == pixel_at(b, x, y))
                continue;
            // The first pixel replaces the empty rectangle instead of being joined to it, as a
            // union with (0, 0, 0, 0) would stretch the result to the canvas's origin.
            if (changed.width == 0)
                changed = pixel;
            else
                gdk_rectangle_union(&changed, &pixel, &changed);
        }
    }
    return changed;
}

TEST_F(CellRendererEllipsizedText, FramesTheFocusedTextAloneVisiblyEvenWhenSelected)
{
    g_object_set(cell.get(), "follow-state", TRUE, "xalign", 0.0, "yalign", 0.0, nullptr);
    focus_widget();
    const GdkRectangle area{5, 5, 70, 40};
    const GdkRectangle text = size_of(plain.get(), widget());
    const GdkRectangle frame{area.x, area.y, text.width + 2 * focus, text.height + 2 * focus};
    // The empty state stands for a cell that is not selected. The frame has to show up in both
    // cases, so it must also stand out next to the selection's box.
    for (const auto flags : {GtkCellRendererState(), GTK_CELL_RENDERER_SELECTED}) {
        const Ref<GdkPixbuf> unfocused = render(cell.get(), area, flags);
        const Ref<GdkPixbuf> focused =
            render(cell.get(), area, GtkCellRendererState(flags | GTK_CELL_RENDERER_FOCUSED));
        // The two images differ only in the FOCUSED flag. The changed pixels must span exactly the
        // text with its frame, from the area's corner on, and not the full width of 70.
        EXPECT_EQ(difference(focused.get(), unfocused.get()), frame) << flags;
    }
}
