/*
 * Loads the custom actions module in-process and gives the tests files to offer it. The fixture
 * starts the VFS, registers the module with the provider factory and keeps the one menu provider
 * it yields; the destructor undoes this in reverse. Selections are made of a small GObject type
 * that answers the file-info interface from a KorvelVfsInfo, either read from disk or filled in by
 * hand. Model rows are copied into plain structs so that tests can compare and print them.
 */
#include "custom_actions_fixture.h"

#include "base/text.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"
#include "plugins/custom_actions/module.h"
#include "support/files.h"
#include "vfs/files/init.h"
#include "vfs/mime/database.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <ostream>

// The factory is given the whole table, while load_custom_actions_module uses the first entry
// directly, so the custom actions entry must stay first.
static const KorvelxModuleEntryPoints modules[] = {
    {korvel_uca_extension_initialize, korvel_uca_extension_shutdown, korvel_uca_extension_list_types},
};

Ref<KorvelUcaProvider> load_custom_actions()
{
    korvelx_provider_factory_set_builtin_modules(modules);
    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    std::vector<Ref<GObject>> providers =
        korvelx_provider_factory_list_providers(factory.get(), KORVELX_TYPE_MENU_PROVIDER);
    EXPECT_EQ(providers.size(), 1);
    // The reference moves from the list entry to the result: release() gives it up and adopt()
    // takes it over under the provider's own type. The empty case is handled because the check
    // above only records a failure, and front() on an empty vector is undefined.
    return providers.empty() ? nullptr : adopt(KORVEL_UCA_PROVIDER(providers.front().release()));
}

void load_custom_actions_module()
{
    // A type module is never given up.
    KorvelxProviderModule* module = korvelx_provider_module_new_static(modules[0]).release();
    // Using a type module loads it. With no matching unuse it stays loaded for the rest of the
    // process, as GLib requires of modules whose types are registered.
    EXPECT_TRUE(g_type_module_use(G_TYPE_MODULE(module)));
}

std::string write_icon(const std::string& name, guint32 rgba)
{
    // The picture is 16 by 16 pixels with alpha and 8 bits per channel. The fill colour is read as
    // red, green, blue, alpha, so 0xff0000ff is opaque red.
    const auto pixbuf = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, 16, 16));
    gdk_pixbuf_fill(pixbuf.get(), rgba);
    // gdk_pixbuf_save makes no folders, so a file is first written at the path, which may lie in a
    // subfolder such as "icons/square.png"; the picture then replaces its content.
    const std::string path = write_file(home_path(name));
    EXPECT_TRUE(gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", nullptr, nullptr));
    return path;
}

#define TEST_TYPE_UCA_FILE (test_uca_file_get_type())
DECLARE_TYPE(TestUcaFile, test_uca_file, TEST, UCA_FILE)

struct TestUcaFile {
    // GObject needs the parent to come first in both the instance and the class struct, since
    // pointers to either are cast to the parent type.
    GObject parent;

    struct State {
        Ref<KorvelVfsInfo> info;
    } state;
};

struct TestUcaFileClass {
    GObjectClass parent;
};

static void test_uca_file_info_init(KorvelxFileInfoInterface* iface);

DEFINE_TYPE(TestUcaFile, test_uca_file, G_TYPE_OBJECT,
            implements(KORVELX_TYPE_FILE_INFO, test_uca_file_info_init))

static void test_uca_file_class_init(TestUcaFileClass*) {}
static void test_uca_file_init(TestUcaFile*) {}

// The pointer is borrowed from the file object and is valid only as long as that object holds its
// info.
static KorvelVfsInfo* info_of(KorvelxFileInfo* file)
{
    return TEST_UCA_FILE(file)->state.info.get();
}

static void test_uca_file_info_init(KorvelxFileInfoInterface* iface)
{
    iface->get_name = [](KorvelxFileInfo* file) {
        return std::string(korvel_vfs_path_get_name(info_of(file)->path.get()));
    };
    iface->get_uri = [](KorvelxFileInfo* file) { return korvel_vfs_path_dup_uri(info_of(file)->path.get()); };
    iface->get_parent_uri = [](KorvelxFileInfo* file) -> std::optional<std::string> {
        return korvel_vfs_path_dup_uri(korvel_vfs_path_get_parent(info_of(file)->path.get()));
    };
    iface->get_uri_scheme = [](KorvelxFileInfo* file) {
        const std::string uri = korvel_vfs_path_dup_uri(info_of(file)->path.get());
        return uri.substr(0, uri.find(':'));
    };
    iface->get_mime_type = [](KorvelxFileInfo* file) -> std::optional<std::string> {
        return korvel_vfs_mime_info_get_name(info_of(file)->mime_info.get());
    };
    iface->has_mime_type = [](KorvelxFileInfo* file, const char* type) {
        // Compares full names only, so a more specific type such as text/markdown does not count
        // as text/plain here.
        return g_str_equal(type, korvel_vfs_mime_info_get_name(info_of(file)->mime_info.get()));
    };
    iface->is_directory = [](KorvelxFileInfo* file) {
        return info_of(file)->type == KORVEL_VFS_FILE_TYPE_DIRECTORY;
    };
    // Hands out a reference of its own, unlike info_of, so the caller's copy can outlive the file
    // object.
    iface->get_vfs_info = [](KorvelxFileInfo* file) { return retain(info_of(file)); };
}

static Ref<KorvelxFileInfo> file_for(Ref<KorvelVfsInfo> info)
{
    auto* file = TEST_UCA_FILE(g_object_new(TEST_TYPE_UCA_FILE, nullptr));
    file->state.info = std::move(info);
    // Takes over the one reference that g_object_new returns, so the object goes away with the
    // last Ref.
    return adopt(KORVELX_FILE_INFO(file));
}

Ref<KorvelxFileInfo> local_file(const std::string& path)
{
    Ref<KorvelVfsPath> vfs_path = korvel_vfs_path_new(path.c_str(), nullptr);
    // The info is read from the file itself, so the file must be written before this is called.
    Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(vfs_path.get(), nullptr);
    EXPECT_TRUE(info) << path;
    return file_for(std::move(info));
}

Ref<KorvelxFileInfo> trashed_file(const std::string& name, const char* mime_type)
{
    auto info = adopt(new KorvelVfsInfo);
    info->type = KORVEL_VFS_FILE_TYPE_REGULAR;
    info->path = korvel_vfs_path_new(("trash:///" + name).c_str(), nullptr);
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    info->mime_info = korvel_vfs_mime_database_get_info(database.get(), mime_type);
    info->display_name = name;
    return file_for(std::move(info));
}

std::string user_actions_path()
{
    // Lies under the test's own home folder. The failed-save test relies on this folder too, by
    // putting a plain file in its place.
    return home_path(".config/Korvel/uca.xml");
}

CustomActionsTest::CustomActionsTest()
{
    // The VFS comes first, as the module and the files offered to it work on top of it.
    korvel_vfs_init();
    provider = load_custom_actions();
}

CustomActionsTest::~CustomActionsTest()
{
    // The fixture's own reference goes before the factory's, and the VFS is shut down last, once
    // the provider and factory have been let go.
    provider.reset();
    korvelx_provider_factory_release_default();
    korvel_vfs_shutdown();
}

std::vector<RowSummary> summarise(KorvelUcaModel* model)
{
    std::vector<RowSummary> rows;
    GtkTreeIter iter;
    // An empty model has no first row, so the loop does not run and the result is empty. Otherwise
    // gtk_tree_model_iter_next moves the iterator in place and returns false after the last row.
    for (bool valid = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model), &iter); valid;
         valid = gtk_tree_model_iter_next(GTK_TREE_MODEL(model), &iter)) {
        gchar* name = nullptr;
        gchar* command = nullptr;
        gchar* patterns = nullptr;
        guint types = 0;
        // The call is variadic, so the compiler checks neither the pointer types nor the closing
        // -1; each variable must match its column. The strings come back as new copies, which
        // take_string takes over below.
        gtk_tree_model_get(GTK_TREE_MODEL(model), &iter, KORVEL_UCA_MODEL_COLUMN_NAME, &name,
                           KORVEL_UCA_MODEL_COLUMN_COMMAND, &command, KORVEL_UCA_MODEL_COLUMN_PATTERNS,
                           &patterns, KORVEL_UCA_MODEL_COLUMN_TYPES, &types, -1);
        rows.push_back({take_string(name), take_string(command), take_string(patterns), types});
    }
    return rows;
}

// GoogleTest finds this by its name and argument type, and failed comparisons then print the
// fields of a row instead of its raw bytes.
void PrintTo(const RowSummary& row, std::ostream* out)
{
    *out << "{" << row.name << ", " << row.command << ", " << row.patterns << ", " << row.types << "}";
}
