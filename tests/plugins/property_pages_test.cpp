/*
 * Runs the property page provider against files on disk and live GTK widgets. A small GObject
 * answers the file questions from a path and a URI, with its MIME type looked up in the VFS
 * database. The fixture starts the VFS and the toolkit, registers the extension's entry points and
 * takes its provider from the factory. A test then writes a file, wraps it, shows its page and
 * compares labels, entry texts or the bytes on disk. The window and the page list are fixture
 * state, so a test that shows several pages has to destroy each window before it asks for the
 * next.
 */
#include "base/list.h"
#include "base/source.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "plugins/property_pages/abstract_page.h"
#include "plugins/property_pages/desktop_page.h"
#include "plugins/property_pages/provider.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/mounts.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"
#include "vfs/mime/database.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

namespace {

// A local file as an extension sees it, typed by the MIME database.
struct AprTestFile {
    // Has to stay the first member: GObject treats a pointer to the instance as a pointer to this
    // header.
    GObject parent;

    struct State {
        // The name and the MIME type come from the path, the scheme from the URI. The two may
        // disagree, which is how a file in the home folder can pose as a trashed one.
        std::string path;
        std::string uri;
    } state;
};

struct AprTestFileClass {
    GObjectClass parent;
};

} // namespace

GType apr_test_file_get_type();
static void apr_test_file_info_init(KorvelxFileInfoInterface* iface);
DEFINE_TYPE(AprTestFile, apr_test_file, G_TYPE_OBJECT,
            implements(KORVELX_TYPE_FILE_INFO, apr_test_file_info_init))
static void apr_test_file_class_init(AprTestFileClass*) {}
static void apr_test_file_init(AprTestFile*) {}

// The cast checks no type, so the interface functions below may be given AprTestFile objects
// alone.
static AprTestFile* test_file(KorvelxFileInfo* file)
{
    return reinterpret_cast<AprTestFile*>(file);
}

// Looked up again on each call and by path, so the URI has no influence on the type.
static Ref<KorvelVfsMimeInfo> mime_info_of(KorvelxFileInfo* file)
{
    return korvel_vfs_mime_database_get_info_for_file(korvel_vfs_mime_database_get_default().get(),
                                                      test_file(file)->state.path.c_str(), nullptr);
}

static void apr_test_file_info_init(KorvelxFileInfoInterface* iface)
{
    iface->get_name = [](KorvelxFileInfo* file) { return path_basename(test_file(file)->state.path); };
    iface->get_uri = [](KorvelxFileInfo* file) { return test_file(file)->state.uri; };
    iface->get_parent_uri = [](KorvelxFileInfo*) { return std::optional<std::string>(); };
    iface->get_uri_scheme = [](KorvelxFileInfo* file) {
        const std::string& uri = test_file(file)->state.uri;
        return uri.substr(0, uri.find(':'));
    };
    iface->get_mime_type = [](KorvelxFileInfo* file) -> std::optional<std::string> {
        return korvel_vfs_mime_info_get_name(mime_info_of(file).get());
    };
    // Matches against each entry the database lists for the file's type, not just against the one
    // name that get_mime_type returns.
    iface->has_mime_type = [](KorvelxFileInfo* file, const char* type) {
        const auto database = korvel_vfs_mime_database_get_default();
        for (const auto& info :
             korvel_vfs_mime_database_get_infos_for_info(database.get(), mime_info_of(file).get())) {
            if (g_str_equal(korvel_vfs_mime_info_get_name(info.get()), type))
                return true;
        }
        return false;
    };
    iface->is_directory = [](KorvelxFileInfo*) { return false; };
    // An empty reference: whatever a page shows has to be found without a VFS record.
    iface->get_vfs_info = [](KorvelxFileInfo*) { return Ref<KorvelVfsInfo>(); };
}

static Ref<KorvelxFileInfo> local_file(const std::string& path, const std::string& uri = "")
{
    auto* file = static_cast<AprTestFile*>(g_object_new(apr_test_file_get_type(), nullptr));
    file->state = {path, uri.empty() ? "file://" + path : uri};
    // g_object_new returned a reference that belongs to the caller; adopt takes it over instead of
    // adding a second one.
    return adopt(KORVELX_FILE_INFO(file));
}

namespace {

class PropertyPages : public testing::Test {
protected:
    void SetUp() override
    {
        korvel_vfs_init();
        start_toolkit();
        static const KorvelxModuleEntryPoints modules[] = {{korvel_apr_extension_initialize,
                                                            korvel_apr_extension_shutdown,
                                                            korvel_apr_extension_list_types}};
        korvelx_provider_factory_set_builtin_modules(modules);
        const auto providers = korvelx_provider_factory_list<KorvelxPropertyPageProvider>(
            korvelx_provider_factory_get_default().get(), KORVELX_TYPE_PROPERTY_PAGE_PROVIDER);
        // A fatal failure here also keeps front() from being called on an empty list. GoogleTest
        // then skips the test body but still runs TearDown, which copes with a null window and no
        // pages.
        ASSERT_EQ(providers.size(), 1);
        provider = providers.front();
    }

    void TearDown() override
    {
        // The window goes first, while the list still holds its references to the pages inside it.
        // Both are gone before the VFS is shut down.
        if (window)
            gtk_widget_destroy(window);
        pages.clear();
        korvel_vfs_shutdown();
    }

    PropertyPageList pages_for(std::initializer_list<KorvelxFileInfo*> files)
    {
        const std::vector<KorvelxFileInfo*> list(files);
        return korvelx_property_page_provider_get_pages(provider.get(), list);
    }

    // Shows the one page for the file in a window, as the properties window would.
    GtkWidget* show_page(KorvelxFileInfo* file)
    {
        // Replaces the references to the pages of an earlier call, and the window pointer is
        // overwritten below. The returned widget is borrowed from this list and from the window.
        pages = pages_for({file});
        EXPECT_EQ(pages.size(), 1);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        // A height of -1 leaves the height to what the page asks for.
        gtk_window_set_default_size(GTK_WINDOW(window), 450, -1);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(pages.front().get()));
        show_and_focus(window);
        return GTK_WIDGET(pages.front().get());
    }

    Ref<KorvelxPropertyPageProvider> provider;
    PropertyPageList pages;
    GtkWidget* window = nullptr;
};

} // namespace

static std::string make_png(const std::string& name, int width, int height)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    // gdk_pixbuf_new does not clear its pixels; filling them makes the saved image the same on
    // each run.
    gdk_pixbuf_fill(image.get(), 0);
    const std::string path = home_path(name);
    // The first null declines the GError, the second ends the list of save options.
    EXPECT_TRUE(gdk_pixbuf_save(image.get(), path.c_str(), "png", nullptr, nullptr));
    return path;
}

TEST_F(PropertyPages, OnlyOneLocalImageOrLauncherGetsAPage)
{
    const auto image = local_file(make_png("photo.png", 640, 480));
    const auto text = local_file(write_file("notes.txt", "words\n"));
    // The path is that of the image written above, so the URI is all that differs from a file that
    // gets a page.
    const auto trashed = local_file(home_path("photo.png"), "trash:///photo.png");
    const auto launcher = local_file(write_file("app.desktop", "[Desktop Entry]\nName=App\nExec=app\n"));

    // One of the two files is an image that has a page when selected alone; a second file in the
    // selection is enough to lose it.
    EXPECT_TRUE(pages_for({image.get(), text.get()}).empty());
    EXPECT_TRUE(pages_for({text.get()}).empty());
    EXPECT_TRUE(pages_for({trashed.get()}).empty());
    const PropertyPageList for_launcher = pages_for({launcher.get()});
    ASSERT_EQ(for_launcher.size(), 1);
    EXPECT_TRUE(KORVEL_APR_IS_DESKTOP_PAGE(for_launcher.front().get()));
    EXPECT_STREQ(korvelx_property_page_get_label(for_launcher.front().get()), "Launcher");
}

TEST_F(PropertyPages, TheImagePageTellsFormatAndSizeOrThatItIsUnknown)
{
    const auto image = local_file(make_png("photo.png", 640, 480));
    GtkWidget* page = show_page(image.get());
    EXPECT_STREQ(korvelx_property_page_get_label(KORVELX_PROPERTY_PAGE(page)), "Image");
    // What follows the parenthesis is a description of the format and is left open; the size must
    // match to the letter.
    EXPECT_THAT(label_texts(page),
                UnorderedElementsAre("Image Type:", HasSubstr("png ("), "Image Size:", "640x480 pixels"));
    save_screenshot("image-page");

    gtk_widget_destroy(window);
    // show_page sets the pointer again, but until then TearDown must not find a window that is
    // already destroyed.
    window = nullptr;
    // The content starts with the PNG signature and has no valid chunk after it. The page is still
    // offered, and has to say that it knows neither format nor size.
    const auto broken = local_file(write_file("broken.png", "\x89PNG\r\n\x1a\nnot really"));
    EXPECT_THAT(label_texts(show_page(broken.get())),
                UnorderedElementsAre("Image Type:", "Unknown", "Image Size:", "Unknown"));
}

// Compares whole label texts, so the caption has to include its colon.
static bool is_visible(GtkWidget* root, const std::string& caption)
{
    const std::vector<std::string> shown = label_texts(root);
    return std::ranges::find(shown, caption) != shown.end();
}

TEST_F(PropertyPages, TheLauncherPageShowsWhatTheTypeOfEntryHas)
{
    const struct {
        const char* content;
        const char* label;
        bool command;
        bool url;
    } cases[] = {
        {"[Desktop Entry]\nName=A\nExec=a\n", "Launcher", true, false},
        {"[Desktop Entry]\nType=Link\nName=L\nURL=http://example.org/\n", "Link", false, true},
        {"[Desktop Entry]\nType=Directory\nName=D\n", "Directory", false, false},
    };
    // The first entry has no Type key and still counts as a launcher. Each round rewrites the same
    // path, so each needs a new file object and a new page.
    for (const auto& [content, label, command, url] : cases) {
        const auto file = local_file(write_file("entry.desktop", content));
        GtkWidget* page = show_page(file.get());
        EXPECT_STREQ(korvelx_property_page_get_label(KORVELX_PROPERTY_PAGE(page)), label);
        EXPECT_TRUE(is_visible(page, "Description:"));
        EXPECT_TRUE(is_visible(page, "Comment:"));
        EXPECT_EQ(is_visible(page, "Command:"), command) << label;
        EXPECT_EQ(is_visible(page, "Options:"), command) << label;
        EXPECT_EQ(is_visible(page, "URL:"), url) << label;
        save_screenshot(std::string("desktop-page-") + label);
        gtk_widget_destroy(window);
        window = nullptr;
    }

    // A folder cannot be read as a desktop entry, while its is_directory answers false like that
    // of any test file. The page therefore appears, but without the rows of an entry.
    const auto unreadable = local_file(make_folder("not-a-file.desktop"));
    GtkWidget* page = show_page(unreadable.get());
    EXPECT_STREQ(korvelx_property_page_get_label(KORVELX_PROPERTY_PAGE(page)), "Unknown");
    EXPECT_FALSE(is_visible(page, "Description:"));
}

// The entry of a row, found by the start of its tooltip.
static GtkEntry* entry_after(GtkWidget* page, const char* caption)
{
    // The caption must be one of these four, because the result of the search is dereferenced
    // directly.
    const std::pair<const char*, const char*> tooltips[] = {{"Description:", "The generic name"},
                                                            {"Command:", "The program"},
                                                            {"URL:", "The URL"},
                                                            {"Comment:", "Tooltip"}};
    // The string_view makes the search compare characters; two plain char pointers would be
    // compared by address.
    const char* tooltip =
        std::ranges::find(tooltips, std::string_view(caption), &std::pair<const char*, const char*>::first)
            ->second;
    for (GtkWidget* entry : find_widgets(page, GTK_TYPE_ENTRY)) {
        if (g_str_has_prefix(take_string(gtk_widget_get_tooltip_text(entry)).c_str(), tooltip))
            return GTK_ENTRY(entry);
    }
    return nullptr;
}

// Tells whether a file was saved, given that a save puts a new file in place of the old one. A
// failed stat gives 0, so two failures compare as equal.
static ino_t inode_of(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(PropertyPages, AnEditWritesThatKeyAloneAndOnlyOnce)
{
    // Has to be set before the page loads the entry, since it decides that GenericName[de] is
    // shown instead of GenericName.
    setenv("LANGUAGE", "de_DE:de", true);
    const std::string path = write_file("app.desktop",
                                        "[Desktop Entry]\n# A launcher\nName=App\nGenericName=Plain\n"
                                        "GenericName[de]=Deutsch\nExec=app %f\nComment=\xff\xfe\n",
                                        0750);
    const auto file = local_file(path);
    GtkWidget* page = show_page(file.get());
    EXPECT_STREQ(gtk_entry_get_text(entry_after(page, "Description:")), "Deutsch");

    // Leaving an entry as it was shown writes nothing, not even a value that is not UTF-8.
    const ino_t before = inode_of(path);
    // Moving the focus on to the next entry makes this one lose it, which is when an edit left in
    // it would be due for saving.
    gtk_widget_grab_focus(GTK_WIDGET(entry_after(page, "Comment:")));
    gtk_widget_grab_focus(GTK_WIDGET(entry_after(page, "Command:")));
    settle();
    EXPECT_EQ(inode_of(path), before);

    gtk_entry_set_text(entry_after(page, "Description:"), "Neu");
    // Emits what the Enter key would. The file is read on the next line without waiting, so the
    // save has to be finished when the emission returns.
    g_signal_emit_by_name(entry_after(page, "Description:"), "activate");
    // The shown translation is the one that changes. The comment line, the untranslated name and
    // the bytes that are not UTF-8 stay as they were.
    EXPECT_EQ(read_file(path),
              "[Desktop Entry]\n# A launcher\nName=App\nGenericName=Plain\nGenericName[de]=Neu\n"
              "Exec=app %f\nComment=\xff\xfe\n");
    EXPECT_EQ(permissions_of(path), 0750);
    const ino_t after_enter = inode_of(path);
    // The text was saved by Enter, so leaving the entry afterwards must not save it a second time.
    gtk_widget_grab_focus(GTK_WIDGET(entry_after(page, "Description:")));
    gtk_widget_grab_focus(GTK_WIDGET(entry_after(page, "Command:")));
    settle();
    EXPECT_EQ(inode_of(path), after_enter);

    GtkButton* terminal = find_button(page, "Run in terminal");
    click(center_of(GTK_WIDGET(terminal)));
    EXPECT_THAT(read_file(path), HasSubstr("Terminal=true\n"));
    // The environment is shared by the whole process; left set, it would change the language for
    // tests that run later.
    unsetenv("LANGUAGE");
}

TEST_F(PropertyPages, TheFilesOwnChangesReachTheEntriesButNotOverTheUsersEdit)
{
    const std::string path = write_file("app.desktop", "[Desktop Entry]\nName=App\nComment=one\nExec=old\n");
    const auto file = local_file(path);
    GtkWidget* page = show_page(file.get());
    // Sets the text without activating the entry, so the edit is pending and the file still says
    // "one".
    gtk_entry_set_text(entry_after(page, "Comment:"), "typing");

    write_file(path, "[Desktop Entry]\nName=App\nComment=one\nExec=new\n");
    // The entries are compared right after this call, so the page has to reload within it.
    korvelx_file_info_changed(file.get());
    // The file's Comment is "one" before and after the rewrite, so the reload has no news for this
    // entry and the pending text stays. Exec did change and is taken over.
    EXPECT_STREQ(gtk_entry_get_text(entry_after(page, "Comment:")), "typing");
    EXPECT_STREQ(gtk_entry_get_text(entry_after(page, "Command:")), "new");

    write_file(path, "[Desktop Entry]\nName=App\nComment=two\nExec=new\n");
    korvelx_file_info_changed(file.get());
    // Now the key itself went from "one" to "two", and the file's new value replaces the pending
    // edit.
    EXPECT_STREQ(gtk_entry_get_text(entry_after(page, "Comment:")), "two");
}

TEST_F(PropertyPages, AFailedSaveIsShownAndKeepsTheOldFile)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(make_folder("disk"));
    const std::string path = disk.path("app.desktop");
    const std::string content = "[Desktop Entry]\nName=App\nExec=app\n";
    write_file(path, content);
    const auto file = local_file(path);
    GtkWidget* page = show_page(file.get());
    // Filled after the entry was written and loaded, so that the save is the first thing to run
    // out of space.
    disk.fill();

    std::string message;
    // The message is checked as soon as the emission below returns, so the dialog has to be
    // answered while that call is still running. This source does it from the main loop: true
    // keeps it polling, false ends it once a dialog was closed.
    const Source answer = Source::timeout(20, [&] {
        for (GtkWidget* dialog : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
            if (GTK_IS_MESSAGE_DIALOG(dialog) && gtk_widget_get_visible(dialog)) {
                message = join(label_texts(dialog), "|");
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
                return false;
            }
        }
        return true;
    });
    // A long value, since a few bytes might still find room on a disk that counts as full.
    gtk_entry_set_text(entry_after(page, "Command:"), std::string(300000, 'x').c_str());
    g_signal_emit_by_name(entry_after(page, "Command:"), "activate");
    EXPECT_THAT(message, HasSubstr("Failed to save \"" + path + "\"."));
    EXPECT_THAT(message, HasSubstr("No space left on device."));
    // The failed save must leave the former content whole, neither cut short nor partly
    // overwritten.
    EXPECT_EQ(read_file(path), content);
}
