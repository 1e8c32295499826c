/*
 * Checks single MIME records: which icon name they choose for a theme, where their comment comes
 * from, and how their names are split, hashed and compared. Records are mostly made directly from
 * a type name, without the database; the test of a theme change starts the library, because it
 * needs a record that the database owns. The icon tests build small themes on disk, so that the
 * icons on offer are known exactly.
 */
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "vfs/mime/database.h"
#include "widgets/icon_names.h"

#include <gmock/gmock.h>

namespace {

struct IconCase {
    std::vector<const char*> theme_icons;
    const char* mime_type;
    const char* icon_name;
};

} // namespace

// A theme named "test" that has exactly these icons, in a search path of its own.
static Ref<GtkIconTheme> make_theme(const std::string& folder, const std::vector<const char*>& icons)
{
    // The index has to list the folder 48, or the icons in it would not be found. The image files
    // get no content, since these themes are only asked for names.
    write_file(folder + "/test/index.theme", "[Icon Theme]\nName=test\nDirectories=48\n\n[48]\nSize=48\n");
    for (const char* icon : icons)
        write_file(folder + "/test/48/" + icon + ".png");
    Ref<GtkIconTheme> theme = adopt(gtk_icon_theme_new());
    const std::string path = home_path(folder);
    const char* paths[] = {path.c_str()};
    // This replaces the default folders, so an installed theme cannot supply an icon that the test
    // left out. GTK copies the strings, so path may end with this function.
    gtk_icon_theme_set_search_path(theme.get(), paths, 1);
    gtk_icon_theme_set_custom_theme(theme.get(), "test");
    return theme;
}

// The image rows walk down the candidates: each theme lacks the earlier ones, and where it has
// two, the earlier must win. For inode/ types the icon named after the type is not itself
// returned: a theme with inode-socket yields the older name gnome-fs-socket, and inode/x-door
// falls to the general icon although inode-x-door exists.
TEST(MimeInfo, TheIconNameIsTheFirstOfItsCandidatesThatTheThemeHas)
{
    const IconCase cases[] = {
        {{"image-x-foo", "image-x-generic"}, "image/x-foo", "image-x-foo"},
        {{"image-x-generic", "gnome-mime-image-x-foo"}, "image/x-foo", "image-x-generic"},
        {{"gnome-mime-image-x-foo", "gnome-mime-image"}, "image/x-foo", "gnome-mime-image-x-foo"},
        {{"gnome-mime-image", "gnome-fs-regular"}, "image/x-foo", "gnome-mime-image"},
        {{"gnome-fs-regular"}, "image/x-foo", "gnome-fs-regular"},
        // The toolkit's own icons include today's names of the regular file and the folder.
        {{}, "image/x-foo", "gnome-fs-regular"},
        {{}, "inode/directory", "gnome-fs-directory"},
        {{"gnome-fs-fifo"}, "inode/socket", "gnome-mime-application-octet-stream"},
        {{"inode-socket"}, "inode/socket", "gnome-fs-socket"},
        {{"gnome-fs-fifo"}, "inode/fifo", "gnome-fs-fifo"},
        {{"inode-x-door", "gnome-fs-fifo"}, "inode/x-door", "gnome-mime-application-octet-stream"},
    };
    int number = 0;
    for (const auto& [icons, mime_type, icon_name] : cases) {
        // A folder for each row keeps the icons of earlier rows out of the theme.
        const Ref<GtkIconTheme> theme = make_theme(strprintf("theme %d", ++number), icons);
        const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_info_new(mime_type, -1);
        EXPECT_STREQ(korvel_vfs_mime_info_lookup_icon_name(info.get(), theme.get()), icon_name) << number;
    }
}

// The icon is really loaded at size 48, so a name that the theme cannot resolve fails here. The
// default theme belongs to GTK and is not released.
TEST(MimeInfo, EveryKindOfSpecialFileGetsAnIconThatTheInstalledThemeCanShow)
{
    start_toolkit();
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    for (const char* mime_type : {"inode/directory", "inode/symlink", "inode/fifo", "inode/socket",
                                  "inode/chardevice", "inode/blockdevice", "inode/door", "inode/port"}) {
        const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_info_new(mime_type, -1);
        const char* icon_name = korvel_vfs_mime_info_lookup_icon_name(info.get(), theme);
        EXPECT_TRUE(vek_icon_theme_load_icon(theme, icon_name, 48)) << mime_type << ": " << icon_name;
    }
}

// The same theme object is used throughout and only its search path changes, so a name remembered
// from the first lookup would show as image-x-generic. The inner block drops the references before
// the shutdown.
TEST(MimeInfo, AnIconThemeChangeMakesTheDatabasesRecordsAskAgain)
{
    _korvel_vfs_mime_init();
    {
        const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
        const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_database_get_info(database.get(), "image/x-foo");
        const Ref<GtkIconTheme> theme = make_theme("first", {"image-x-generic"});
        EXPECT_STREQ(korvel_vfs_mime_info_lookup_icon_name(info.get(), theme.get()), "image-x-generic");

        // Only the files are wanted here, so the returned theme is dropped. Both folders call
        // their theme "test", which lets the first object find the second set.
        make_theme("second", {"image-x-foo"});
        const std::string second = home_path("second");
        const char* paths[] = {second.c_str()};
        gtk_icon_theme_set_search_path(theme.get(), paths, 1);
        EXPECT_STREQ(korvel_vfs_mime_info_lookup_icon_name(info.get(), theme.get()), "image-x-foo");
    }
    _korvel_vfs_mime_shutdown();
}

// The description is looked up under the lower-cased type name, hence vnd.mixed.case.xml. A
// missing or unparsable file gives the type name as comment, but a readable one with only a German
// comment gives an empty string. A made-up extension type is described by its extension.
TEST(MimeInfo, TheCommentComesFromTheTypesDescriptionInAnyCase)
{
    write_file(".local/share/mime/application/x-foo.xml",
               "<?xml version='1.0'?>\n<mime-type type='application/x-foo'>"
               "<comment>Foo file</comment><glob pattern='*.foo'/></mime-type>");
    write_file(".local/share/mime/application/vnd.mixed.case.xml",
               "<mime-type type='application/vnd.Mixed.Case'><comment>Mixed</comment></mime-type>");
    write_file(".local/share/mime/text/x-broken.xml", "<mime-type><comment>Broken</mime-type>");
    write_file(".local/share/mime/text/x-empty.xml",
               "<mime-type><comment xml:lang='de'>Leer</comment></mime-type>");
    const struct {
        const char* mime_type;
        const char* comment;
    } cases[] = {
        {"application/x-foo", "Foo file"},
        {"application/vnd.Mixed.Case", "Mixed"},
        {"application/x-extension-mp9", "mp9 document"},
        {"text/x-broken", "text/x-broken"},
        {"text/x-empty", ""},
        {"text/x-unknown", "text/x-unknown"},
        {"image/png", "PNG image"},
    };
    for (const auto& [mime_type, comment] : cases) {
        const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_info_new(mime_type, -1);
        const char* first = korvel_vfs_mime_info_get_comment(info.get());
        EXPECT_STREQ(first, comment) << mime_type;
        // Compares pointers, not text: the record keeps its comment, and a second call must return
        // the same string.
        EXPECT_EQ(korvel_vfs_mime_info_get_comment(info.get()), first);
    }
}

// The hash starts at 0 and takes hash * 31 + byte, so "ab" gives 97 * 31 + 98 = 3105. Bytes count
// as signed: \xc3\xa9 is -61 * 31 - 87 = -1978, where unsigned bytes would give 6214. A length of
// 2 cuts "ab/cd/ef" before its slash, which leaves the subtype empty.
TEST(MimeInfo, NamesSplitAtTheFirstSlashAndHashAsSignedBytes)
{
    const struct {
        std::string name;
        gssize length;
        const char* media;
        const char* subtype;
        guint hash;
    } cases[] = {
        {"text/plain", -1, "text", "plain", 0x30b78e68u},
        {"ab/cd/ef", 2, "ab", "", 3105},
        {"inode", -1, "inode", "", 100356587},
        {"\xc3\xa9", -1, "\xc3\xa9", "", static_cast<guint>(-1978)},
        {"", -1, "", "", 0},
    };
    for (const auto& [name, length, media, subtype, hash] : cases) {
        const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_info_new(name.c_str(), length);
        EXPECT_EQ(korvel_vfs_mime_info_get_media(info.get()), media) << name;
        EXPECT_EQ(korvel_vfs_mime_info_get_subtype(info.get()), subtype) << name;
        EXPECT_EQ(korvel_vfs_mime_info_hash(info.get()), hash) << name;
    }
}

TEST(MimeInfo, RecordsAreEqualByNameAndBoxedCopiesShareThem)
{
    const Ref<KorvelVfsMimeInfo> one = korvel_vfs_mime_info_new("text/plain", -1);
    // The length of 10 cuts the name to "text/plain".
    const Ref<KorvelVfsMimeInfo> other = korvel_vfs_mime_info_new("text/plainer", 10);
    EXPECT_TRUE(korvel_vfs_mime_info_equal(one.get(), other.get()));
    EXPECT_FALSE(korvel_vfs_mime_info_equal(one.get(), korvel_vfs_mime_info_new("text/html", -1).get()));

    // A boxed copy is one more reference to the same record. Freeing the list releases that
    // reference too, so copy must not be used afterwards, while one still holds its own. Releasing
    // null does nothing.
    auto* copy = static_cast<KorvelVfsMimeInfo*>(g_boxed_copy(KORVEL_VFS_TYPE_MIME_INFO, one.get()));
    EXPECT_EQ(copy, one.get());
    GList* list = g_list_prepend(nullptr, copy);
    korvel_vfs_mime_info_list_free(list);
    korvel_vfs_mime_info_unref(nullptr);
    EXPECT_STREQ(korvel_vfs_mime_info_get_name(one.get()), "text/plain");
}
