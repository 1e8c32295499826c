/*
 * Checks the throbber by the pixels it puts on the screen, not by its inner state. The fixture
 * shows the widget in a focused window, grabs its 16 by 16 square back from the display and
 * compares that with frames cut from the embedded sprite, so a test can ask for the number of the
 * frame in view. The frames follow one another in time, so the later ones are waited for instead
 * of read at once.
 */
#include "app/core/icons/throbber.h"

#include "base/embedded.h"
#include "base/property.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

namespace {

class Throbber : public testing::Test {
protected:
    Throbber()
    {
        start_toolkit();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* box = gtk_hbox_new(FALSE, 0);
        throbber = korvel_throbber_new();
        gtk_box_pack_start(GTK_BOX(box), throbber, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window), box);
        gtk_container_set_border_width(GTK_CONTAINER(window), 20);
        show_and_focus(window);
        sprite = load_sprite();
    }
    // Destroying the window takes the box and the throbber with it, so `throbber` is a borrowed
    // pointer that needs no release of its own.
    ~Throbber() override { gtk_widget_destroy(window); }

    static Ref<GdkPixbuf> load_sprite()
    {
        const std::string_view image = embedded_file("images/throbber.png");
        const Ref<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(image.data()), image.size(),
                                nullptr);
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        // The loader owns the pixbuf and goes away when this function returns, so the caller needs
        // a reference of its own.
        return retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
    }

    // What the screen shows of the throbber.
    Ref<GdkPixbuf> shown()
    {
        settle();
        const GtkAllocation allocation = compat_allocation();
        // The allocation's corner is where the throbber lies within the window it draws on, and so
        // the corner of the area to grab.
        return adopt(gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(throbber), nullptr,
                                                  allocation.x, allocation.y, 0, 0, 16, 16));
    }

    GtkAllocation compat_allocation()
    {
        GtkAllocation allocation;
        gtk_widget_get_allocation(throbber, &allocation);
        return allocation;
    }

    // The frame of the sprite that the screen shows, or -1: each frame is compared as the window's
    // background shows it through the frame's transparent parts.
    int shown_frame()
    {
        const Ref<GdkPixbuf> screen = shown();
        const GdkColor background = gtk_widget_get_style(window)->bg[GTK_STATE_NORMAL];
        for (int frame = 0; frame < 32; ++frame) {
            const Ref<GdkPixbuf> expected = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16));
            // Style colours have 16 bits a channel and the fill takes 8, packed as RGBA, so the
            // high byte of each is kept.
            gdk_pixbuf_fill(expected.get(), (guint32(background.red >> 8) << 24) |
                                                (guint32(background.green >> 8) << 16) |
                                                (guint32(background.blue >> 8) << 8) | 0xff);
            // The negative offset slides the wanted cell of the eight-column sprite onto the
            // corner of the small pixbuf: frame 11 is column 3 of row 1, so the sprite moves by
            // -48 and -16.
            gdk_pixbuf_composite(sprite.get(), expected.get(), 0, 0, 16, 16, -(frame % 8) * 16.0,
                                 -(frame / 8) * 16.0, 1, 1, GDK_INTERP_NEAREST, 255);
            if (same_pixels(screen.get(), expected.get()))
                return frame;
        }
        return -1;
    }

    static bool same_pixels(GdkPixbuf* a, GdkPixbuf* b)
    {
        for (int y = 0; y < 16; ++y) {
            const guchar* row_a = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a);
            const guchar* row_b = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b);
            for (int x = 0; x < 16 * 3; ++x) {
                // A channel may differ by 2, which leaves room for rounding when colours are
                // blended; a difference of 3 is another picture.
                if (std::abs(row_a[x] - row_b[x]) > 2)
                    return false;
            }
        }
        return true;
    }

    KorvelThrobber* self() { return KORVEL_THROBBER(throbber); }

    GtkWidget* window;
    GtkWidget* throbber;
    Ref<GdkPixbuf> sprite;
};

TEST_F(Throbber, RestsOnTheFirstFrameAndTurnsThroughTheOthersWhileAnimated)
{
    ASSERT_TRUE(sprite);
    EXPECT_EQ(gdk_pixbuf_get_width(sprite.get()), 128);
    EXPECT_EQ(gdk_pixbuf_get_height(sprite.get()), 64);
    GtkRequisition requisition;
    gtk_widget_size_request(throbber, &requisition);
    EXPECT_EQ(requisition.width, 16);
    EXPECT_EQ(requisition.height, 16);
    EXPECT_EQ(shown_frame(), 0);

    std::vector<std::string> notified;
    const Connection notify = connect_signal(throbber, "notify::animated",
                                             [&](GParamSpec* spec) { notified.emplace_back(spec->name); });
    korvel_throbber_set_animated(self(), true);
    // Setting the value it already has must not notify again, hence the single entry below.
    korvel_throbber_set_animated(self(), true);
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_EQ(shown_frame(), 1);
    save_screenshot("throbber-turning");
    ASSERT_TRUE(wait_until([&] { return shown_frame() == 3; }));
    ASSERT_TRUE(wait_until([&] { return shown_frame() == 1; })) << "frame 0 is skipped while turning";

    g_object_set(throbber, "animated", FALSE, nullptr);
    EXPECT_FALSE(get_property<bool>(throbber, "animated"));
    ASSERT_TRUE(wait_until([&] { return shown_frame() == 0; }));
}

} // namespace
