/*
 * Implements the file info interface on a plain GObject that answers from a URI and a directory
 * flag, without opening any file. make_test_file creates the object and then fills the state that
 * the interface functions read.
 */
#include "fixtures.h"

#include "base/text.h"

struct TestFile {
    GObject parent;

    struct State {
        std::string uri;
        bool is_directory = false;
    } state;
};

struct TestFileClass {
    GObjectClass parent;
};

static void test_file_info_init(KorvelxFileInfoInterface* iface);

DEFINE_TYPE(TestFile, test_file, G_TYPE_OBJECT, implements(KORVELX_TYPE_FILE_INFO, test_file_info_init))

static void test_file_class_init(TestFileClass*) {}
// Leaves the state to DEFINE_TYPE, as GObject by itself only provides zeroed memory and runs no
// constructors.
static void test_file_init(TestFile*) {}

static const std::string& uri_of(KorvelxFileInfo* file)
{
    return TEST_FILE(file)->state.uri;
}

static void test_file_info_init(KorvelxFileInfoInterface* iface)
{
    iface->get_name = [](KorvelxFileInfo* file) { return path_basename(uri_of(file)); };
    iface->get_uri = [](KorvelxFileInfo* file) { return uri_of(file); };
    iface->get_parent_uri = [](KorvelxFileInfo* file) -> std::optional<std::string> {
        return path_dirname(uri_of(file));
    };
    iface->get_uri_scheme = [](KorvelxFileInfo* file) {
        return uri_of(file).substr(0, uri_of(file).find(':'));
    };
    // Directories get this type too.
    iface->get_mime_type = [](KorvelxFileInfo*) -> std::optional<std::string> { return "text/plain"; };
    iface->has_mime_type = [](KorvelxFileInfo*, const char* type) { return g_str_equal(type, "text/plain"); };
    iface->is_directory = [](KorvelxFileInfo* file) { return TEST_FILE(file)->state.is_directory; };
    iface->get_vfs_info = [](KorvelxFileInfo*) { return Ref<KorvelVfsInfo>(); };
}

Ref<TestFile> make_test_file(const std::string& uri, bool is_directory)
{
    // Adopting takes over the reference from g_object_new, so a new file has a count of exactly 1.
    auto file = adopt(TEST_FILE(g_object_new(TEST_TYPE_FILE, nullptr)));
    file->state = {uri, is_directory};
    return file;
}
