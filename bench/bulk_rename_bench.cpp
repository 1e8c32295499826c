// The bulk renamer with many files: computing every new name, and renaming them all on disk, cost each file
// the same however long the list; the window keeps answering meanwhile.

#include "app/core/model/value_transforms.h"
#include "app/dialogs/bulk_rename/model.h"
#include "app/dialogs/bulk_rename/progress.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "measure.h"
#include "plugins/renamers/extension.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

const KorvelxModuleEntryPoints modules[] = {
    {korvel_sbr_extension_initialize, korvel_sbr_extension_shutdown, korvel_sbr_extension_list_types},
};

Ref<KorvelxRenamer> number_renamer()
{
    const auto providers = korvelx_provider_factory_list<KorvelxRenamerProvider>(
        korvelx_provider_factory_get_default().get(), KORVELX_TYPE_RENAMER_PROVIDER);
    for (Ref<KorvelxRenamer>& renamer : korvelx_renamer_provider_get_renamers(providers.at(0).get())) {
        if (g_str_equal(G_OBJECT_TYPE_NAME(renamer.get()), "KorvelSbrNumberRenamer"))
            return renamer;
    }
    return nullptr;
}

std::vector<Ref<KorvelFile>> files_in(const std::string& folder, int count)
{
    std::vector<Ref<KorvelFile>> files;
    for (int index = 0; index < count; ++index) {
        const std::string path = strprintf("%s/photo %d.jpg", folder.c_str(), index);
        write_file(path);
        files.push_back(korvel_file_get_for_uri(path.c_str(), nullptr));
    }
    return files;
}

struct Figures {
    double preview;
    double rename;
    // The longest wait of a timer that wants to run every millisecond, as the window's input would.
    double longest_pause;
};

Figures measure_once(int count, KorvelxRenamer* renamer)
{
    static int runs = 0;
    const std::string folder = make_folder(strprintf("bulk %d", ++runs));
    const std::vector<Ref<KorvelFile>> files = files_in(folder, count);
    const Ref<KorvelRenamerModel> model = korvel_renamer_model_new();
    GtkTreeModel* tree_model = GTK_TREE_MODEL(model.get());

    auto last = std::chrono::steady_clock::now();
    double longest = 0;
    const guint ticker = g_timeout_add(
        1,
        [](gpointer data) -> gboolean {
            auto* pair = static_cast<std::pair<std::chrono::steady_clock::time_point*, double*>*>(data);
            const auto now = std::chrono::steady_clock::now();
            *pair->second =
                std::max(*pair->second, std::chrono::duration<double>(now - *pair->first).count());
            *pair->first = now;
            return TRUE;
        },
        new std::pair(&last, &longest));

    const double preview = seconds([&] {
        korvel_renamer_model_set_renamer(model.get(), renamer);
        for (const Ref<KorvelFile>& file : files)
            korvel_renamer_model_insert(model.get(), file.get(), -1);
        last = std::chrono::steady_clock::now();
        EXPECT_TRUE(wait_until([&] { return korvel_renamer_model_get_can_rename(model.get()); },
                               std::chrono::minutes(5)));
    });
    g_source_remove(ticker);

    RenamerPairList pairs;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(tree_model, &iter); valid;
         valid = gtk_tree_model_iter_next(tree_model, &iter)) {
        KorvelFile* file = nullptr;
        gchar* name = nullptr;
        gtk_tree_model_get(tree_model, &iter, KORVEL_RENAMER_MODEL_COLUMN_FILE, &file,
                           KORVEL_RENAMER_MODEL_COLUMN_NEWNAME, &name, -1);
        pairs.push_back({adopt(file), take_string(name)});
    }
    const Ref<GtkWidget> progress = sink(korvel_renamer_progress_new());
    const double rename = seconds([&] {
        korvel_renamer_model_set_frozen(model.get(), true);
        korvel_renamer_progress_run(KORVEL_RENAMER_PROGRESS(progress.get()), pairs);
        korvel_renamer_model_set_frozen(model.get(), false);
    });
    EXPECT_EQ(list_folder(folder).front(), "1. photo 0.jpg");
    return {preview, rename, longest};
}

// The least of each figure over several runs, each in a new folder.
Figures measure(int count, KorvelxRenamer* renamer, int runs)
{
    Figures best = measure_once(count, renamer);
    for (int run = 1; run < runs; ++run) {
        const Figures figures = measure_once(count, renamer);
        best = {std::min(best.preview, figures.preview), std::min(best.rename, figures.rename),
                std::min(best.longest_pause, figures.longest_pause)};
    }
    return best;
}

TEST(BulkRenameBench, PreviewAndRenameOfFiftyThousandFilesCostTenTimesFiveThousand)
{
    start_toolkit();
    korvel_g_value_register_transforms();
    korvelx_provider_factory_set_builtin_modules(modules);
    korvel_vfs_init();
    const Ref<KorvelxRenamer> renamer = number_renamer();
    // As many runs of each, so that neither has more chances of a quiet moment.
    const Figures small = measure(5000, renamer.get(), 5);
    const Figures large = measure(50000, renamer.get(), 5);
    report("bulk rename: preview, 50,000 / 5,000 files", large.preview / small.preview, 12);
    report("bulk rename: rename on disk, 50,000 / 5,000 files", large.rename / small.rename, 12);
    report("bulk rename: longest pause of the main loop while 50,000 names are previewed",
           large.longest_pause * 1000, 50, "ms");
    korvel_vfs_shutdown();
}

} // namespace
