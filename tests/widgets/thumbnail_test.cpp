/*
 * Checks the thumbnail cache and the preview widget against real files in the test's home. A
 * thumbnail is stored in .thumbnails/normal under the MD5 of the image's URI and carries that URI
 * and the image's modification time as PNG text. The cache tests set file times by hand, because a
 * thumbnail counts as current only while the two times agree. The preview tests set a URI, let the
 * widget settle and read its labels back.
 */
#include "widgets/thumbnail.h"

#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/widgets.h"
#include "widgets/md5.h"
#include "widgets/thumbnail_preview.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <utime.h>

using testing::ElementsAre;

// Calling this again with the same name overwrites the file, which is how a test changes an image
// while its URI stays the same.
static std::string make_image(const std::string& name, int size, guint32 rgba)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
    gdk_pixbuf_fill(image.get(), rgba);
    const std::string path = home_path(name);
    EXPECT_TRUE(gdk_pixbuf_save(image.get(), path.c_str(), "png", nullptr, nullptr));
    return path;
}

static void set_mtime(const std::string& path, time_t when)
{
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

static std::string cache_file(const std::string& uri)
{
    return home_path(".thumbnails/normal/" + vek_str_get_md5_str(uri.c_str()) + ".png");
}

TEST(Thumbnail, IsMadeForAnImageAndRemadeWhenTheImageChanges)
{
    const std::string image = make_image("photo.png", 400, 0xff0000ff);
    // Saving the file sets its time to now, so the fixed time has to be applied after the image is
    // written.
    set_mtime(image, 1000);
    const std::string uri = "file://" + image;

    const Ref<GdkPixbuf> first = vek_thumbnail_get_for_file(image.c_str(), 128, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(gdk_pixbuf_get_width(first.get()), 128);
    // Loaded without the thumbnail functions, to see what was really written to disk.
    const Ref<GdkPixbuf> stored = adopt(gdk_pixbuf_new_from_file(cache_file(uri).c_str(), nullptr));
    ASSERT_TRUE(stored);
    EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), "tEXt::Thumb::URI"), uri.c_str());
    EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), "tEXt::Thumb::MTime"), "1000");
    EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), "tEXt::Software"), "Bravolen 1.0.2");
    EXPECT_EQ(permissions_of(home_path(".thumbnails/normal")), 0700);
    // A single entry also shows that no temporary file stays behind after saving.
    EXPECT_THAT(list_folder(".thumbnails/normal"), ElementsAre(vek_str_get_md5_str(uri.c_str()) + ".png"));

    make_image("photo.png", 400, 0x0000ffff);
    set_mtime(image, 2000);
    // The lookup by URI still returns the thumbnail of the red image although the file is newer.
    // The checked load is told to expect 2000, finds 1000 and reports the stale thumbnail as if
    // the file were missing.
    EXPECT_TRUE(vek_thumbnail_get_for_uri(uri.c_str(), 128, nullptr));
    GError* error = nullptr;
    EXPECT_FALSE(vek_thumbnail_load_checked(cache_file(uri).c_str(), uri.c_str(), 2000, &error));
    EXPECT_TRUE(g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT));
    g_clear_error(&error);

    // Asking by file compares the times and replaces the stored thumbnail, so the same checked
    // load now succeeds.
    ASSERT_TRUE(vek_thumbnail_get_for_file(image.c_str(), 128, nullptr));
    const Ref<GdkPixbuf> remade =
        vek_thumbnail_load_checked(cache_file(uri).c_str(), uri.c_str(), 2000, nullptr);
    ASSERT_TRUE(remade);
    // Byte 2 is the blue channel of the first pixel: 0xff in the new image, 0 in the old red one.
    EXPECT_EQ(gdk_pixbuf_get_pixels(remade.get())[2], 0xff);
}

TEST(Thumbnail, AThumbnailWithoutItsTimeIsNeverValid)
{
    const std::string uri = "file:///somewhere/else.png";
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8));
    make_folder(".thumbnails/normal");
    // The URI is right but the modification time is left out, so this thumbnail must be turned
    // down for that alone.
    ASSERT_TRUE(gdk_pixbuf_save(image.get(), cache_file(uri).c_str(), "png", nullptr, "tEXt::Thumb::URI",
                                uri.c_str(), nullptr));
    EXPECT_FALSE(vek_thumbnail_get_for_uri(uri.c_str(), 128, nullptr));
    EXPECT_FALSE(vek_thumbnail_get_for_uri("file:///other.png", 256, nullptr));
}

TEST(Thumbnail, ACacheThatCannotBeWrittenStillGivesTheImage)
{
    const std::string image = make_image("photo.png", 200, 0xff0000ff);
    // A plain file where the folder should be makes saving fail for root as well, which a
    // read-only folder would not.
    write_file(".thumbnails", "not a folder");
    const ExpectLog warning("Failed to save generated thumbnail for \"" + image + "\"");
    EXPECT_TRUE(vek_thumbnail_get_for_file(image.c_str(), 128, nullptr));
}

namespace {

class ThumbnailPreview : public testing::Test {
protected:
    void SetUp() override
    {
        start_toolkit();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        preview = vek_thumbnail_preview_new();
        gtk_container_add(GTK_CONTAINER(window), preview);
        show_and_focus(window);
    }

    void TearDown() override { gtk_widget_destroy(window); }

    std::vector<std::string> texts_for(const std::string& uri)
    {
        vek_thumbnail_preview_set_uri(VEK_THUMBNAIL_PREVIEW(preview), uri.c_str());
        settle();
        return label_texts(preview);
    }

    GtkWidget* window = nullptr;
    GtkWidget* preview = nullptr;
};

} // namespace

TEST_F(ThumbnailPreview, ShowsNameAndSizeInTheUnitThatFitsTheWholeSize)
{
    // Before a URI is set, the three labels hold the title, a placeholder for the name and an
    // empty size.
    EXPECT_THAT(label_texts(preview), ElementsAre("Preview", "No file selected", ""));
    EXPECT_FALSE(gtk_widget_get_sensitive(preview));

    // A unit is used only above its own size: 1024 stays in bytes, while 1025 / 1024 is 1.0009 and
    // prints as "1.0 kB". The cast to off_t is needed because 5 << 30 does not fit in an int.
    const struct {
        off_t size;
        const char* text;
    } cases[] = {{1024, "1024 B"}, {1025, "1.0 kB"}, {3 << 20, "3.0 MB"}, {off_t(5) << 30, "5.0 GB"}};
    for (const auto& [size, text] : cases) {
        const std::string file = write_file("sized.bin");
        // Growing the file with truncate leaves a hole, so on most file systems the 5 GB case
        // takes up hardly any disk space.
        ASSERT_EQ(truncate(file.c_str(), size), 0);
        EXPECT_THAT(texts_for("file://" + file), ElementsAre("Preview", "sized.bin", text));
        EXPECT_TRUE(gtk_widget_get_sensitive(preview));
    }
}

TEST_F(ThumbnailPreview, SpecialFilesShowTheirKindAndMakeNoThumbnail)
{
    EXPECT_THAT(texts_for("file://" + make_folder("Pictures")), ElementsAre("Preview", "Pictures", "Folder"));
    const std::string fifo = home_path("pipe");
    // Opening a FIFO for reading blocks until a writer comes. The preview has to look at the kind
    // of file first, or the test would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_THAT(texts_for("file://" + fifo), ElementsAre("Preview", "pipe", "FIFO"));
    EXPECT_FALSE(exists(".thumbnails"));

    // For a remote URI the name comes from its last part, and the size label stays empty.
    EXPECT_THAT(texts_for("sftp://host/folder/remote.png"), ElementsAre("Preview", "remote.png", ""));
    EXPECT_FALSE(exists(".thumbnails"));
}

TEST_F(ThumbnailPreview, FramesALargeOpaqueThumbnail)
{
    // The image is larger than 128 in both directions and its alpha is 0xff, so it is scaled down
    // and counts as opaque.
    const std::string image = make_image("photo.png", 300, 0x336699ff);
    texts_for("file://" + image);
    GtkImage* shown = GTK_IMAGE(find_widgets(preview, GTK_TYPE_IMAGE).front());
    ASSERT_EQ(gtk_image_get_storage_type(shown), GTK_IMAGE_PIXBUF);
    GdkPixbuf* pixbuf = gtk_image_get_pixbuf(shown);
    // The frame adds 3 + 6 pixels in each direction, which makes the 128 pixel thumbnail 137 wide
    // and high.
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 128 + 3 + 6);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 128 + 3 + 6);
    save_screenshot("thumbnail-preview");
}
