// Matching the custom actions against a selection looks at each file once, however large the selection.

#include "base/text.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"
#include "measure.h"
#include "plugins/custom_actions/model.h"
#include "plugins/custom_actions/module.h"
#include "vfs/files/init.h"
#include "vfs/mime/database.h"

#include <gtest/gtest.h>

#define BENCH_TYPE_FILE (bench_file_get_type())
DECLARE_TYPE(BenchFile, bench_file, BENCH, FILE)

struct BenchFile {
    GObject parent;

    struct State {
        Ref<KorvelVfsInfo> info;
    } state;
};

struct BenchFileClass {
    GObjectClass parent;
};

static void bench_file_info_init(KorvelxFileInfoInterface* iface)
{
    // This is the one interface method filled in, so a file offers its info and nothing else of
    // its own.
    iface->get_vfs_info = [](KorvelxFileInfo* file) { return BENCH_FILE(file)->state.info; };
}

DEFINE_TYPE(BenchFile, bench_file, G_TYPE_OBJECT, implements(KORVELX_TYPE_FILE_INFO, bench_file_info_init))
static void bench_file_class_init(BenchFileClass*) {}
static void bench_file_init(BenchFile*) {}

static const KorvelxModuleEntryPoints modules[] = {
    {korvel_uca_extension_initialize, korvel_uca_extension_shutdown, korvel_uca_extension_list_types},
};

// A selection of files of mixed names and types, as a folder view hands it over.
static std::vector<Ref<GObject>> selection_of(int count)
{
    // Taken in turn by index modulo eight: file 0 ends in .txt, file 3 in .pdf, file 7 has no
    // suffix, and file 8 is a .txt again.
    static constexpr const char* suffixes[] = {".txt", ".c", ".html", ".pdf", ".mp3", ".tar.gz", ".odt", ""};
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    std::vector<Ref<GObject>> files;
    for (int index = 0; index < count; ++index) {
        const std::string name = strprintf("file %d%s", index, suffixes[index % std::size(suffixes)]);
        auto info = adopt(new KorvelVfsInfo);
        info->path = korvel_vfs_path_new(("/selection/" + name).c_str(), nullptr);
        // The type is looked up by the name alone, so nothing has to exist on disk under
        // /selection.
        info->mime_info = korvel_vfs_mime_database_get_info_for_name(database.get(), name.c_str());
        auto* file = BENCH_FILE(g_object_new(BENCH_TYPE_FILE, nullptr));
        file->state.info = std::move(info);
        // g_object_new returns a reference that the caller owns; the list takes that one over
        // rather than adding another.
        files.push_back(adopt(G_OBJECT(file)));
    }
    return files;
}

static double seconds_per_file(KorvelUcaModel* model, int count)
{
    // The selection holds bare pointers, so this list of references has to live until the timing
    // is done. Both are built before the clock starts.
    const std::vector<Ref<GObject>> files = selection_of(count);
    std::vector<KorvelxFileInfo*> selection;
    for (const Ref<GObject>& file : files)
        selection.push_back(KORVELX_FILE_INFO(file.get()));
    // Two of the four rows must match: "*.txt;*.c" fails at file 2, an .html, and "*.pdf" already
    // at file 0, while "*" and "file*" hold to the end.
    const double total = best_seconds([&] { EXPECT_EQ(korvel_uca_model_match(model, selection).size(), 2); });
    return total / count;
}

TEST(CustomActionsBench, MatchingCostsTheSameEachAtAHundredThousandFilesAsAtTenThousand)
{
    korvel_vfs_init();
    korvelx_provider_factory_set_builtin_modules(modules);
    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    const auto providers = korvelx_provider_factory_list_providers(factory.get(), KORVELX_TYPE_MENU_PROVIDER);
    const Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    // Two rows fit every file and so look at all of them; the others drop out on the way.
    const struct {
        const char* patterns;
        guint types;
    } rows[] = {{"*", 63}, {"*.txt;*.c", KORVEL_UCA_TYPE_TEXT_FILES}, {"file*", 63}, {"*.pdf", 63}};
    for (const auto& row : rows) {
        GtkTreeIter iter;
        korvel_uca_model_append(model.get(), &iter);
        korvel_uca_model_update(model.get(), &iter, "Action", nullptr, nullptr, "run %F", row.patterns,
                                row.types);
    }
    const double small = seconds_per_file(model.get(), 10'000);
    const double large = seconds_per_file(model.get(), 100'000);
    // Dividing by the count makes a linear match come out near 1; one that went through the whole
    // selection again for each file would come near 10.
    report("Custom actions for a selection: time per file, 100,000 files over 10,000", large / small, 1.5);
}
