/*
 * Tests a heading widget that shows an icon, a title and a subtitle, first through the size it
 * requests, then through its properties and finally through its pixels. Sizes can be asked for
 * without a visible window, so only the drawing test shows one. Each test starts with an empty
 * heading that the fixture holds by a reference of its own. That is why a test may put the heading
 * into a window and destroy the window while the heading stays valid until the fixture ends.
 */
#include "widgets/heading.h"

#include "base/owned.h"
#include "base/property.h"
#include "base/ref.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/logs.h"
#include "support/wait.h"
#include "widgets/icon_theme.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

// The colour is 0xRRGGBBAA, so 0xff0000ff is opaque red. The new pixbuf's reference passes to the
// Ref, so nobody has to release it by hand.
static Ref<GdkPixbuf> solid_image(int width, int height, guint32 rgba)
{
    Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
    gdk_pixbuf_fill(image.get(), rgba);
    return image;
}

// GTK keeps a computed requisition until the widget queues a resize. A setter that changed the
// contents without queueing one would therefore show up here as an old size.
static GtkRequisition requisition_of(GtkWidget* widget)
{
    GtkRequisition requisition;
    gtk_widget_size_request(widget, &requisition);
    return requisition;
}

class Heading : public testing::Test {
protected:
    void SetUp() override
    {
        start_toolkit();
        heading = sink(yolm_heading_new());
    }

    YolmHeading* self() { return YOLM_HEADING(heading.get()); }

    Ref<GtkWidget> heading;
};

TEST_F(Heading, MakesRoomForItsIconOnlyWhenItHasOne)
{
    use_test_icon_theme();
    // Without text, what remains is the icon, the gap after it and the margins; 48 pixels is the least
    // height.
    const struct {
        Ref<GdkPixbuf> icon;
        const char* icon_name;
        int width, height;
    } cases[] = {
        {nullptr, nullptr, 12, 60},
        {nullptr, "no-such-icon", 12, 60},
        {solid_image(100, 80, 0xff0000ff), nullptr, 100 + 12 + 12, 92},
        {solid_image(20, 10, 0xff0000ff), dialog_icon, 20 + 12 + 12, 60},
        {nullptr, dialog_icon, 48 + 12 + 12, 60},
    };
    // Both setters run in each round, so that a null clears what the round before has set.
    for (const auto& [icon, icon_name, width, height] : cases) {
        yolm_heading_set_icon(self(), icon.get());
        yolm_heading_set_icon_name(self(), icon_name);
        const GtkRequisition requisition = requisition_of(heading.get());
        EXPECT_EQ(requisition.width, width) << (icon_name ? icon_name : "no name");
        EXPECT_EQ(requisition.height, height) << (icon_name ? icon_name : "no name");
    }
}

TEST_F(Heading, PutsTheSubtitleOnASecondLineOnlyWhenThereIsOne)
{
    // In a large font a line is taller than the icon's room, so each line shows in the height.
    const Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_container_add(GTK_CONTAINER(window.get()), heading.get());
    const Owned<PangoFontDescription, pango_font_description_free> font(
        pango_font_description_from_string("Sans 40"));
    gtk_widget_modify_font(heading.get(), font.get());
    yolm_heading_set_title(self(), "Preferences");
    const GtkRequisition title_only = requisition_of(heading.get());
    // 60 is the least height, 48 and the margins. Only above it does the text decide the height,
    // and a second line could otherwise go unnoticed.
    EXPECT_GT(title_only.height, 60);

    yolm_heading_set_subtitle(self(), "");
    // An empty subtitle counts as none and takes up no line.
    EXPECT_EQ(requisition_of(heading.get()).height, title_only.height);

    yolm_heading_set_subtitle(self(), "x");
    const GtkRequisition two_lines = requisition_of(heading.get());
    EXPECT_GT(two_lines.height, title_only.height + 40);
    // The subtitle is in the normal font: one letter is narrower than the bold, larger title.
    EXPECT_EQ(two_lines.width, title_only.width);

    yolm_heading_set_title(self(), nullptr);
    // Without the title only the subtitle's line is left, so a missing title gives up its room
    // too.
    EXPECT_LT(requisition_of(heading.get()).height, two_lines.height);
    gtk_widget_destroy(window.get());
}

TEST_F(Heading, KeepsItsTextsWhenGivenInvalidOnes)
{
    yolm_heading_set_title(self(), "Title");
    yolm_heading_set_subtitle(self(), "Subtitle");
    {
        // Each expectation has a block of its own, so it covers just the one call. The byte 0xff
        // cannot occur in UTF-8 at all, while the 0xc3 below starts a sequence of two bytes and
        // lacks the second.
        const ExpectLog log("title == NULL || g_utf8_validate");
        yolm_heading_set_title(self(), "bad \xff");
    }
    {
        const ExpectLog log("subtitle == NULL || g_utf8_validate");
        yolm_heading_set_subtitle(self(), "\xc3");
    }
    // A refused text must leave the old one in place rather than clear it.
    EXPECT_STREQ(yolm_heading_get_title(self()), "Title");
    EXPECT_STREQ(yolm_heading_get_subtitle(self()), "Subtitle");

    // The checks are the application's own.
    const ExpectLog log("Korvel-CRITICAL");
    yolm_heading_set_title(nullptr, "Title");
}

TEST_F(Heading, AnnouncesEachChangeAndIgnoresTheSameIcon)
{
    std::vector<std::string> notified;
    // The signal is connected without a detail, so the handler hears of every property and any
    // extra notification would spoil the list.
    const Connection connection = connect_signal(
        heading.get(), "notify", [&](GParamSpec* property) { notified.emplace_back(property->name); });
    const Ref<GdkPixbuf> icon = solid_image(8, 8, 0);
    yolm_heading_set_icon(self(), icon.get());
    yolm_heading_set_icon(self(), icon.get());
    // g_object_set holds the notifications back until all three values are set. The test does not
    // rely on the order in which they are then sent.
    g_object_set(heading.get(), "icon-name", "folder", "subtitle", "Sub", "title", "Title", nullptr);
    EXPECT_THAT(notified, testing::UnorderedElementsAre("icon", "icon-name", "subtitle", "title"));

    // The property hands back the very same image, not a copy of it.
    EXPECT_EQ(get_property<Ref<GdkPixbuf>>(heading.get(), "icon"), icon);
    EXPECT_EQ(get_property<std::string>(heading.get(), "icon-name"), "folder");
    EXPECT_EQ(get_property<std::string>(heading.get(), "subtitle"), "Sub");
    EXPECT_EQ(get_property<std::string>(heading.get(), "title"), "Title");

    const ExpectLog log("icon == NULL || GDK_IS_PIXBUF");
    // The heading is a live object of the wrong type, so the type check has something valid to
    // look at. The cast only gets it past the compiler.
    yolm_heading_set_icon(self(), reinterpret_cast<GdkPixbuf*>(heading.get()));
}

TEST_F(Heading, IsAHeaderToAssistiveTechnologies)
{
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(heading.get())), ATK_ROLE_HEADER);
}

// Rows may be padded at their end, so the way down goes by the rowstride and only the way across
// by the channels. The result is 0xRRGGBB, without any alpha.
static guint32 pixel_at(GdkPixbuf* image, int x, int y)
{
    const guchar* pixel = gdk_pixbuf_get_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                          x * gdk_pixbuf_get_n_channels(image);
    return pixel[0] << 16 | pixel[1] << 8 | pixel[2];
}

// GdkColor has 16 bits a channel. The upper 8 are kept, so 0xffff becomes 0xff and the result can
// be compared with pixel_at.
static guint32 rgb_of(const GdkColor& color)
{
    return (color.red >> 8) << 16 | (color.green >> 8) << 8 | color.blue >> 8;
}

TEST_F(Heading, DrawsTheIconAtTheStartOfItsLineOnTheBaseColour)
{
    const Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), 400, -1);
    gtk_container_add(GTK_CONTAINER(window.get()), heading.get());
    // The temporary reference ends with this statement, so the heading has to hold its own for the
    // drawing that follows.
    yolm_heading_set_icon(self(), solid_image(20, 20, 0xff0000ff).get());
    yolm_heading_set_title(self(), "Preferences");
    yolm_heading_set_subtitle(self(), "Customize the way the file manager looks and behaves");
    show_and_focus(window.get());
    save_screenshot("heading");

    // The allocation holds real numbers only once the window has been shown and laid out.
    const int width = heading->allocation.width;
    const int middle = heading->allocation.height / 2;
    const guint32 base = rgb_of(heading->style->base[GTK_STATE_NORMAL]);
    for (const GtkTextDirection direction : {GTK_TEXT_DIR_LTR, GTK_TEXT_DIR_RTL}) {
        gtk_widget_set_direction(heading.get(), direction);
        // The pixels are read back from the window, so the redraw for the new direction must have
        // finished first.
        gtk_widget_queue_draw(heading.get());
        settle();
        const Ref<GdkPixbuf> drawn = adopt(gdk_pixbuf_get_from_drawable(
            nullptr, heading->window, nullptr, 0, 0, 0, 0, width, heading->allocation.height));
        // The icon starts after the margin of 6 pixels, or is mirrored to end 6 pixels before the
        // right edge. In a heading 400 wide that is x = 6 or 400 - 6 - 20 = 374. The variable end
        // is the place it would have in the other direction.
        const int start = direction == GTK_TEXT_DIR_LTR ? 6 : width - 6 - 20;
        const int end = direction == GTK_TEXT_DIR_LTR ? width - 6 - 20 : 6;
        EXPECT_EQ(pixel_at(drawn.get(), start + 10, middle), 0xff0000u) << direction;
        // Three pixels before the icon lies the margin, or from right to left the gap between text
        // and icon. Both must show the base colour.
        EXPECT_EQ(pixel_at(drawn.get(), start - 3, middle), base) << direction;
        EXPECT_EQ(pixel_at(drawn.get(), end + 10, middle), base) << direction;
    }
    gtk_widget_destroy(window.get());
}
