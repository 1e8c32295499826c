/*
 * Checks how extension objects are handed out, shared and kept alive: lists of files, a menu
 * provider's actions, and the factory that gets providers from modules. One small provider type
 * serves both the menu test, which creates it directly, and the module table, through which the
 * factory obtains it. Several checks count references or watch a weak pointer, so one more Ref
 * held in a test would change the expected results.
 */
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"
#include "fixtures.h"
#include "support/display.h"
#include "support/logs.h"

#include <gmock/gmock.h>

TEST(FileInfo, ListsCopyWithAReferenceEachAndSignalsReachTheirHandlers)
{
    // This vector owns the files; the list below only borrows their pointers, as g_list_append
    // takes no reference.
    std::vector<Ref<TestFile>> files;
    GList* list = nullptr;
    for (const char* uri : {"file:///a", "file:///b", "trash:///c"}) {
        files.push_back(make_test_file(uri));
        list = g_list_append(list, files.back().get());
    }
    // Copying by the boxed type runs the copy function registered for it, the way GObject copies
    // such a list in a property or signal.
    GList* copy = static_cast<GList*>(g_boxed_copy(KORVELX_TYPE_FILE_INFO_LIST, list));
    EXPECT_EQ(g_list_length(copy), 3);
    EXPECT_EQ(copy->data, files[0].get());
    // One reference is held by the vector and one by the copied list.
    EXPECT_EQ(G_OBJECT(files[2].get())->ref_count, 2);
    korvelx_file_info_list_free(copy);
    EXPECT_EQ(G_OBJECT(files[2].get())->ref_count, 1);
    // Frees the nodes alone, since the files still belong to the vector.
    g_list_free(list);
    EXPECT_EQ(korvelx_file_info_list_copy(nullptr), nullptr);

    auto* third = KORVELX_FILE_INFO(files[2].get());
    EXPECT_EQ(korvelx_file_info_get_uri_scheme(third), "trash");
    EXPECT_EQ(korvelx_file_info_get_name(third), "c");
    int changes = 0;
    // The handlers add different amounts so that one counter tells them apart: one call of each
    // gives 1 + 10 = 11.
    g_signal_connect_swapped(third, "changed", G_CALLBACK(+[](int* count) { ++*count; }), &changes);
    g_signal_connect_swapped(third, "renamed", G_CALLBACK(+[](int* count) { *count += 10; }), &changes);
    korvelx_file_info_changed(third);
    korvelx_file_info_renamed(third);
    EXPECT_EQ(changes, 11);
}

namespace {

// Offers one action for selected files, and nothing else.
struct TestMenuProvider {
    GObject parent;
};

struct TestMenuProviderClass {
    GObjectClass parent;
};

} // namespace

#define TEST_TYPE_MENU_PROVIDER (test_menu_provider_get_type())
GType test_menu_provider_get_type();

static void test_menu_provider_iface_init(KorvelxMenuProviderInterface* iface)
{
    // The only method set. Those for folders and for drag and drop stay null, and the menu test
    // expects empty lists from them.
    iface->get_file_actions = [](KorvelxMenuProvider*, GtkWindow*, FileInfoSpan files) {
        ActionList actions;
        actions.push_back(adopt(gtk_action_new("open-all", "Open all", nullptr, nullptr)));
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has to return a list.
        EXPECT_EQ(files.size(), 1);
        return actions;
    };
}

DEFINE_TYPE(TestMenuProvider, test_menu_provider, G_TYPE_OBJECT,
            implements(KORVELX_TYPE_MENU_PROVIDER, test_menu_provider_iface_init))
static void test_menu_provider_class_init(TestMenuProviderClass*) {}
static void test_menu_provider_init(TestMenuProvider*) {}

TEST(MenuProvider, MethodsLeftUnsetGiveNothingAndActionsKeepTheirProviderAlive)
{
    start_toolkit();
    const Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    Ref<GObject> provider = adopt(G_OBJECT(g_object_new(TEST_TYPE_MENU_PROVIDER, nullptr)));
    auto* menu = KORVELX_MENU_PROVIDER(provider.get());
    const Ref<TestFile> file = make_test_file("file:///home/a.txt");
    const Ref<TestFile> folder = make_test_file("file:///home", true);
    KorvelxFileInfo* const selection[] = {KORVELX_FILE_INFO(file.get())};

    ActionList actions = korvelx_menu_provider_get_file_actions(menu, GTK_WINDOW(window.get()), selection);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_TRUE(korvelx_menu_provider_get_folder_actions(menu, GTK_WINDOW(window.get()),
                                                         KORVELX_FILE_INFO(folder.get()))
                    .empty());
    EXPECT_TRUE(korvelx_menu_provider_get_dnd_actions(menu, GTK_WINDOW(window.get()),
                                                      KORVELX_FILE_INFO(folder.get()), selection)
                    .empty());
    {
        // A plain file in place of the folder breaks the precondition, so the call logs it and
        // returns an empty list.
        const ExpectLog refused("korvelx_file_info_is_directory(folder)");
        EXPECT_TRUE(korvelx_menu_provider_get_folder_actions(menu, GTK_WINDOW(window.get()),
                                                             KORVELX_FILE_INFO(file.get()))
                        .empty());
    }

    // GObject sets this variable to null when the provider goes away, which makes its end visible
    // without holding a reference.
    GObject* weak = provider.get();
    g_object_add_weak_pointer(weak, reinterpret_cast<gpointer*>(&weak));
    // Drops the test's own reference; from here on the provider lives only through the action.
    provider.reset();
    EXPECT_NE(weak, nullptr);
    actions.clear();
    EXPECT_EQ(weak, nullptr);
}

namespace {

// Two built-in modules: one with a menu provider type, one with nothing to provide.
const GType* provided_types = nullptr;
// Counts the initialize calls of both modules together. The factory test expects it to start at 0,
// so no earlier test in the same process may initialize them.
int initialized = 0;

void initialize_module(KorvelxProviderPlugin*)
{
    ++initialized;
    // Static, because the pointer is handed out after this function has returned. The provider
    // type is looked up on the first call and not at program start.
    static const GType types[] = {TEST_TYPE_MENU_PROVIDER};
    provided_types = types;
}

// Needs initialize_module to have run: before that the pointer is null while the count is already
// 1.
void list_module_types(const GType** types, gint* n_types)
{
    *types = provided_types;
    *n_types = 1;
}

void list_no_types(const GType** types, gint* n_types)
{
    *types = nullptr;
    *n_types = 0;
}

const KorvelxModuleEntryPoints test_modules[] = {
    {initialize_module, nullptr, list_module_types},
    {[](KorvelxProviderPlugin*) { ++initialized; }, nullptr, list_no_types},
};

} // namespace

TEST(ProviderFactory, LoadsTheModulesOnceAndSharesOneInstanceOfEachProvider)
{
    korvelx_provider_factory_set_builtin_modules(test_modules);
    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    // Getting the factory loads nothing yet; the first request for providers does, and then
    // initializes both modules.
    EXPECT_EQ(initialized, 0);

    const auto first =
        korvelx_provider_factory_list<KorvelxMenuProvider>(factory.get(), KORVELX_TYPE_MENU_PROVIDER);
    EXPECT_EQ(initialized, 2);
    ASSERT_EQ(first.size(), 1);
    // Every provider is a GObject, so this asks for all of them and must find the same single
    // instance again.
    const auto second = korvelx_provider_factory_list_providers(factory.get(), G_TYPE_OBJECT);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(G_OBJECT(first[0].get()), second[0].get());
    // The three holders are the factory, the first list and the second.
    EXPECT_EQ(G_OBJECT(first[0].get())->ref_count, 3);
    EXPECT_TRUE(
        korvelx_provider_factory_list_providers(factory.get(), KORVELX_TYPE_PREFERENCES_PROVIDER).empty());
    // Neither another type nor one without providers makes the factory load its modules again.
    EXPECT_EQ(initialized, 2);

    // The factory keeps itself until it is released.
    GObject* weak = G_OBJECT(factory.get());
    g_object_add_weak_pointer(weak, reinterpret_cast<gpointer*>(&weak));
    EXPECT_EQ(korvelx_provider_factory_get_default().get(), factory.get());
    korvelx_provider_factory_release_default();
    EXPECT_NE(weak, nullptr);
}

TEST(ProviderModule, ABuiltInModuleStaysResident)
{
    const Ref<KorvelxProviderModule> module = korvelx_provider_module_new_static(test_modules[0]);
    auto* plugin = KORVELX_PROVIDER_PLUGIN(module.get());
    EXPECT_TRUE(korvelx_provider_plugin_get_resident(plugin));
    // Has no effect on a built-in module, whether asked for by this function or through the
    // property below.
    korvelx_provider_plugin_set_resident(plugin, false);
    EXPECT_TRUE(korvelx_provider_plugin_get_resident(plugin));
    g_object_set(module.get(), "resident", FALSE, nullptr);
    // Starts as FALSE so that the TRUE expected below can only come from the property.
    gboolean resident = FALSE;
    g_object_get(module.get(), "resident", &resident, nullptr);
    EXPECT_TRUE(resident);

    const ExpectLog refused("type_name != NULL");
    EXPECT_EQ(korvelx_provider_plugin_register_type(plugin, G_TYPE_OBJECT, "", nullptr, GTypeFlags()),
              G_TYPE_INVALID);
}
