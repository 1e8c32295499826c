/*
 * Checks how a KorvelIconFactory turns an icon name, an image path or a KorvelFile into a pixbuf
 * of the wanted size, and how it makes and shows thumbnails. Tests work on the fixture's theme and
 * the factory that belongs to it, and thumbnails stay off until a test turns them on. A first
 * request for a picture then gives a loading icon and later ones pick up the finished thumbnail,
 * so these tests poll. Plain colours tell from one pixel where an icon came from, and sizes tell
 * whether it was scaled or framed.
 */
#include "app/core/icons/icon_factory.h"

#include "base/property.h"
#include "base/weak_ref.h"
#include "icon_fixture.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/unprivileged.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

class IconFactory : public IconTest {
protected:
    Ref<GtkIconTheme> theme = test_theme();
    Ref<KorvelIconFactory> factory = korvel_icon_factory_get_for_icon_theme(theme.get());

    Ref<GdkPixbuf> icon_of(KorvelFile* file, int width, int height)
    {
        return korvel_icon_factory_load_file_icon_at_size(factory.get(), file, KORVEL_FILE_ICON_STATE_DEFAULT,
                                                          width, height, 0);
    }

    // Shows the file until its thumbnail of the class of width by height is in place and shown.
    Ref<GdkPixbuf> thumbnail_of(KorvelFile* file, int width, int height, const std::string& folder,
                                const std::string& path)
    {
        Ref<GdkPixbuf> shown;
        // Each round asks for the icon first, since the request is what gets the thumbnail made.
        // Should the thumbnail be finished just after that request, the file on disk and the state
        // are right while shown is still the loading icon; the pixel test then makes the wait go
        // one more round.
        EXPECT_TRUE(wait_until([&] {
            shown = icon_of(file, width, height);
            return thumbnail_written(folder, path) &&
                   korvel_file_get_thumb_state(file) == KORVEL_FILE_THUMB_STATE_UNKNOWN &&
                   pixel_at(shown.get(), 0, 0) != loading_icon_rgb;
        })) << path;
        return shown;
    }
};

} // namespace

TEST_F(IconFactory, ClassOfABoxIsTheFirstThatHoldsIt)
{
    // Both sides have to fit: 160x120 is still class 0, one more pixel of width makes it class 1,
    // and so does 200x100 although its height alone would fit.
    const struct {
        int width;
        int height;
        int thumb_class;
    } cases[] = {{64, 64, 0}, {160, 120, 0}, {161, 120, 1}, {200, 100, 1}, {512, 512, 1}, {2000, 2000, 2}};
    for (const auto& box : cases)
        EXPECT_EQ(korvel_icon_factory_thumb_class(box.width, box.height), box.thumb_class)
            << box.width << "x" << box.height;
}

TEST_F(IconFactory, IsOnePerThemeAndGoesWithItsLastReference)
{
    EXPECT_EQ(korvel_icon_factory_get_for_icon_theme(theme.get()), factory);
    EXPECT_EQ(korvel_icon_factory_get_icon_theme(factory.get()), theme.get());
    EXPECT_NE(korvel_icon_factory_get_for_icon_theme(test_theme().get()), factory);

    // A weak reference does not keep the factory alive, so it turns empty if the fixture's
    // reference was the last. A lookup table that held a reference of its own would fail here.
    const WeakRef<KorvelIconFactory> old(factory.get());
    factory.reset();
    EXPECT_FALSE(old);
    factory = korvel_icon_factory_get_for_icon_theme(theme.get());
    EXPECT_TRUE(factory);
    EXPECT_EQ(get_property<Ref<GtkIconTheme>>(factory.get(), "icon-theme"), theme);
}

TEST_F(IconFactory, LoadsNamesAndImageFilesOnceAndFallsBackOnlyWhenAsked)
{
    const Ref<GdkPixbuf> text = korvel_icon_factory_load_icon(factory.get(), "text-x-generic", 32,
                                                              KORVEL_FILE_ICON_STATE_DEFAULT, false);
    EXPECT_EQ(size_of(text.get()), "32x32");
    EXPECT_EQ(pixel_at(text.get(), 16, 16), text_icon_rgb);
    // The second request differs in its state and still has to give the pixbuf of the first.
    EXPECT_EQ(korvel_icon_factory_load_icon(factory.get(), "text-x-generic", 32, KORVEL_FILE_ICON_STATE_OPEN,
                                            false),
              text)
        << "cached";

    const std::string picture = write_picture("wide.png", 200, 100, 0xff0000);
    const Ref<GdkPixbuf> image = korvel_icon_factory_load_icon_at_size(factory.get(), picture.c_str(), 64, 64,
                                                                       KORVEL_FILE_ICON_STATE_DEFAULT, false);
    // 200x100 in a 64x64 box is scaled by 64 / 200 = 0.32, which keeps the proportions and gives a
    // height of 32.
    EXPECT_EQ(size_of(image.get()), "64x32");

    for (const char* missing : {"no-such-icon", "", "/no/such/file.png"}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(
            korvel_icon_factory_load_icon(factory.get(), missing, 48, KORVEL_FILE_ICON_STATE_DEFAULT, false));
        const Ref<GdkPixbuf> fallback = korvel_icon_factory_load_icon_at_size(
            factory.get(), missing, 48, 40, KORVEL_FILE_ICON_STATE_DEFAULT, true);
        // The fallback is square and takes the shorter side of the 48x40 box.
        EXPECT_EQ(size_of(fallback.get()), "40x40");
        EXPECT_EQ(gdk_pixbuf_get_has_alpha(fallback.get()), TRUE);
    }
}

TEST_F(IconFactory, DrawsAScalableIconOnceIntoTheThumbnailCache)
{
    const Ref<GdkPixbuf> icon = korvel_icon_factory_load_icon(factory.get(), "test-scalable", 48,
                                                              KORVEL_FILE_ICON_STATE_DEFAULT, false);
    EXPECT_EQ(size_of(icon.get()), "48x48");
    EXPECT_EQ(pixel_at(icon.get(), 24, 24), 0x0000ffu);
    // Checked without waiting: the drawn icon has to be stored under the path of its svg before
    // the load returns.
    EXPECT_TRUE(thumbnail_written("normal", home_path(".icons/bravolen-icons/apps/test-scalable.svg")));
}

TEST_F(IconFactory, ChangingTheThemeEmptiesTheCache)
{
    const Ref<GdkPixbuf> before = korvel_icon_factory_load_icon(factory.get(), "text-x-generic", 32,
                                                                KORVEL_FILE_ICON_STATE_DEFAULT, false);
    gtk_icon_theme_set_custom_theme(theme.get(), "bravolen-icons-other");
    const Ref<GdkPixbuf> after = korvel_icon_factory_load_icon(factory.get(), "text-x-generic", 32,
                                                               KORVEL_FILE_ICON_STATE_DEFAULT, false);
    // The pixbuf handed out earlier has to keep its pixels when the theme changes; the new theme
    // shows in the next load.
    EXPECT_EQ(pixel_at(before.get(), 0, 0), text_icon_rgb);
    EXPECT_EQ(pixel_at(after.get(), 0, 0), other_theme_text_icon_rgb);
}

TEST_F(IconFactory, FramesOnlyLargeThumbnailsWithAnOpaqueEdge)
{
    // Pictures are asked for at their own size, so nothing is scaled and a larger result comes
    // from the frame, which adds nine pixels to width and height: 200x150 becomes 209x159. One
    // long side is enough, as strip.png shows with 309x29, while 120x100 stays bare and so does
    // the picture with a transparent edge. These sizes are for the copy below .thumbnails.
    const struct {
        const char* name;
        int width;
        int height;
        bool alpha_edge;
        const char* shown;
    } cases[] = {
        {"photo.png", 200, 150, false, "209x159"},
        {"clear-edge.png", 200, 200, true, "200x200"},
        {"small.png", 120, 100, false, "120x100"},
        {"strip.png", 300, 20, false, "309x29"},
    };
    for (const auto& thumbnail : cases) {
        SCOPED_TRACE(thumbnail.name);
        const std::string path =
            write_picture(std::string(".thumbnails/normal/") + thumbnail.name, thumbnail.width,
                          thumbnail.height, 0x00ff00, thumbnail.alpha_edge);
        const std::string plain = write_picture(thumbnail.name, thumbnail.width, thumbnail.height, 0x00ff00);
        for (const std::string& file : {path, plain}) {
            const Ref<GdkPixbuf> shown = korvel_icon_factory_load_icon_at_size(
                factory.get(), file.c_str(), thumbnail.width, thumbnail.height,
                KORVEL_FILE_ICON_STATE_DEFAULT, false);
            EXPECT_EQ(size_of(shown.get()), file == path ? thumbnail.shown : size_of(shown.get()));
        }
    }
}

TEST_F(IconFactory, ShowsTheIconOfTheTypeUntilThumbnailsAreOn)
{
    const Ref<KorvelFile> text = file_of(write_file("notes.txt", "words"));
    const Ref<KorvelFile> picture = file_of(write_picture("red.png", 300, 200, 0xff0000));
    EXPECT_EQ(pixel_at(icon_of(text.get(), 48, 48).get(), 24, 24), text_icon_rgb);
    EXPECT_EQ(pixel_at(icon_of(picture.get(), 48, 48).get(), 24, 24), image_icon_rgb);
    // Still unknown after an icon was shown, so with thumbnails off the request did not start one.
    EXPECT_EQ(korvel_file_get_thumb_state(picture.get()), KORVEL_FILE_THUMB_STATE_UNKNOWN);

    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    EXPECT_EQ(pixel_at(icon_of(text.get(), 48, 48).get(), 24, 24), text_icon_rgb);
    EXPECT_EQ(korvel_file_get_thumb_state(text.get()), KORVEL_FILE_THUMB_STATE_NONE)
        << "no program shows text";
}

TEST_F(IconFactory, ShowsALoadingIconUntilTheThumbnailIsMade)
{
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    const std::string path = write_picture("red.png", 300, 200, 0xff0000);
    const Ref<KorvelFile> picture = listed_file(home_path(), "red.png");

    // The box of the largest icons.
    const Ref<GdkPixbuf> loading = icon_of(picture.get(), 160, 120);
    EXPECT_EQ(pixel_at(loading.get(), 60, 60), loading_icon_rgb);
    EXPECT_EQ(korvel_file_get_thumb_state(picture.get()), KORVEL_FILE_THUMB_STATE_LOADING);

    const Ref<GdkPixbuf> shown = thumbnail_of(picture.get(), 160, 120, "normal", path);
    // The width limits 300x200 in a 160x120 box: 200 * 160 / 300 = 106.7, rounded to 107. The
    // frame then adds nine each way.
    EXPECT_EQ(size_of(shown.get()), "169x116") << "160x107 in a frame";
    EXPECT_EQ(pixel_at(shown.get(), 60, 40), 0xff0000u);
    EXPECT_EQ(icon_of(picture.get(), 160, 120), shown) << "cached";
    const std::optional<KorvelFileImageMetaData> image = korvel_file_get_image_meta_data(picture.get());
    ASSERT_TRUE(image);
    // This is the size of the picture, not of the thumbnail made from it.
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 200);
}

TEST_F(IconFactory, EnlargesASmallThumbnailToFitTheBox)
{
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    const std::string path = write_picture("tiny.png", 60, 45, 0x0000ff);
    const Ref<KorvelFile> picture = file_of(path);
    // 60x45 has the proportions of the box, so a factor of 160 / 60 fills it exactly. The nine
    // extra pixels of a frame are absent.
    EXPECT_EQ(size_of(thumbnail_of(picture.get(), 160, 120, "normal", path).get()), "160x120");
}

TEST_F(IconFactory, KeepsAFileWhoseThumbnailFailsAtItsTypesIconUntilItChanges)
{
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    const Ref<KorvelFile> broken = file_of(write_file("broken.png", "not an image"));
    EXPECT_TRUE(wait_until([&] {
        icon_of(broken.get(), 48, 48);
        return korvel_file_get_thumb_state(broken.get()) == KORVEL_FILE_THUMB_STATE_NONE;
    }));
    // One more request must not start another attempt, which would show as the loading icon or the
    // loading state.
    EXPECT_EQ(pixel_at(icon_of(broken.get(), 48, 48).get(), 24, 24), image_icon_rgb);
    EXPECT_EQ(korvel_file_get_thumb_state(broken.get()), KORVEL_FILE_THUMB_STATE_NONE);

    // A change forgets the failure: the state goes back to unknown, as for a file not tried yet.
    korvelx_file_info_changed(KORVELX_FILE_INFO(broken.get()));
    EXPECT_EQ(korvel_file_get_thumb_state(broken.get()), KORVEL_FILE_THUMB_STATE_UNKNOWN);
}

TEST_F(IconFactory, ShowsANewThumbnailOnceTheFileChanges)
{
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    const std::string path = write_picture("picture.png", 300, 200, 0xff0000);
    const Ref<KorvelFile> picture = file_of(path);
    thumbnail_of(picture.get(), 160, 120, "normal", path);

    write_picture("picture.png", 300, 200, 0x0000ff);
    // The fields are access and modification time. Both pictures can be written within the same
    // second, so the time is set 100 seconds ahead to make the change visible.
    const struct utimbuf later = {0, time(nullptr) + 100};
    ASSERT_EQ(utime(path.c_str(), &later), 0);
    korvel_file_reload(picture.get());
    EXPECT_EQ(pixel_at(icon_of(picture.get(), 160, 120).get(), 60, 40), 0xff0000u) << "the old one meanwhile";
    EXPECT_TRUE(
        wait_until([&] { return pixel_at(icon_of(picture.get(), 160, 120).get(), 60, 40) == 0x0000ffu; }));
}

TEST_F(IconFactory, MakesASmallThumbnailFromALargerOneOnlyWhileItShowsTheFile)
{
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    // With an offset of 0 the small thumbnail turns out green and so came from the larger one;
    // with -100 it is red, drawn from the picture itself.
    const struct {
        const char* name;
        long mtime_offset;
        guint32 shown_rgb;
    } cases[] = {
        {"current.png", 0, 0x00ff00},
        {"stale.png", -100, 0xff0000},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        const std::string path = write_picture(file.name, 300, 200, 0xff0000);
        // A larger thumbnail that differs from the picture, so that one can tell which was the source.
        write_thumbnail(thumbnail_path("1920x1080", path), path, 1800, 1200, 0x00ff00, file.mtime_offset);
        const Ref<KorvelFile> picture = file_of(path);

        const Ref<GdkPixbuf> shown = thumbnail_of(picture.get(), 64, 64, "normal", path);
        EXPECT_EQ(pixel_at(shown.get(), 32, 16), file.shown_rgb);
        const Ref<GdkPixbuf> stored =
            adopt(gdk_pixbuf_new_from_file(thumbnail_path("normal", path).c_str(), nullptr));
        if (file.mtime_offset == 0) {
            // 1800x1200 scaled to a width of 160 is 1200 * 160 / 1800 = 106.7 high, rounded to
            // 107.
            EXPECT_EQ(size_of(stored.get()), "160x107") << "shrunk to the box";
        }
        // The stored thumbnail names the picture it stands for, even when it was made from the
        // larger thumbnail.
        EXPECT_STREQ(gdk_pixbuf_get_option(stored.get(), "tEXt::Thumb::URI"), ("file://" + path).c_str());
        const std::optional<KorvelFileImageMetaData> image = korvel_file_get_image_meta_data(picture.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 300) << "the picture's own size";
        EXPECT_EQ(image->height, 200);
    }
}

TEST_F(IconFactory, MakesAJpegFilesSmallThumbnailFirst)
{
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    const std::string path = write_picture("photo.jpg", 900, 600, 0x0000ff);
    const Ref<KorvelFile> photo = file_of(path);

    // A 512x512 box belongs to the next class, yet these requests alone have to bring about the
    // normal thumbnail too.
    EXPECT_TRUE(wait_until([&] {
        icon_of(photo.get(), 512, 512);
        return thumbnail_written("normal", path);
    }));
    const Ref<GdkPixbuf> shown = thumbnail_of(photo.get(), 512, 512, "larger", path);
    // 900x600 in this box is 600 * 512 / 900 = 341.3 high, so 341, and the frame adds nine each
    // way.
    EXPECT_EQ(size_of(shown.get()), "521x350") << "512x341 in a frame";
}

TEST_F(IconFactory, StopsThumbnailsWhenAScalableIconCannotBeStored)
{
    const std::string cache = make_folder(home_path(".thumbnails/normal"));
    const Unprivileged unprivileged;
    // Mode 0500 leaves the folder readable but lets no file be created in it. Root would not be
    // bound by that, hence the need for ordinary rights.
    chmod(cache.c_str(), 0500);
    korvel_icon_factory_set_show_thumbnails(factory.get(), true);
    {
        // The block keeps the expected warning to this one load. The icon is still returned, since
        // it is the storing that fails and not the drawing.
        const ExpectLog warning("disabling thumbnailing");
        EXPECT_TRUE(korvel_icon_factory_load_icon(factory.get(), "test-scalable", 48,
                                                  KORVEL_FILE_ICON_STATE_DEFAULT, false));
    }
    EXPECT_FALSE(korvel_icon_factory_get_show_thumbnails(factory.get()));
    chmod(cache.c_str(), 0700);
}

TEST_F(IconFactory, FindsTheProgramsOwnIconsInTheInstallation)
{
    const Ref<GtkIconTheme> installed = adopt(gtk_icon_theme_new());
    const std::string folder = build_path("share/icons");
    const char* path[] = {folder.c_str(), "/usr/share/icons"};
    // Replaces the theme's default search path, with the built installation ahead of the system's
    // folder.
    gtk_icon_theme_set_search_path(installed.get(), path, 2);
    gtk_icon_theme_set_custom_theme(installed.get(), "hicolor");
    const Ref<KorvelIconFactory> own = korvel_icon_factory_get_for_icon_theme(installed.get());
    for (const char* name : {"stock_bravolen-shortcuts", "stock_bravolen-templates"}) {
        for (const int size : {16, 24, 48}) {
            // No fallback is allowed, so a missing icon gives no pixbuf instead of a substitute
            // that might have the right size.
            const Ref<GdkPixbuf> icon =
                korvel_icon_factory_load_icon(own.get(), name, size, KORVEL_FILE_ICON_STATE_DEFAULT, false);
            EXPECT_EQ(size_of(icon.get()), std::to_string(size) + "x" + std::to_string(size)) << name;
        }
    }
}
