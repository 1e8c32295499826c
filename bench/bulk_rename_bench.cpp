// The bulk renamer with many files: computing every new name, and renaming them all on disk, cost each file
// the same however long the list; the window keeps answering meanwhile. A loop of bare system calls makes
// the same renames in the same order, to tell the file system's own growth from the program's.
//
// Every pass starts alike: its files are new, in a folder of their own, and on the disk; the folder goes
// afterwards. The small size runs ten passes to the large one's single pass, so that both take about as
// long and meet as many of the machine's disturbances, and the sizes take turns at going first.

#include "app/core/model/value_transforms.h"
#include "app/core/toolkit.h"
#include "app/dialogs/bulk_rename/model.h"
#include "app/dialogs/bulk_rename/progress.h"
#include "base/source.h"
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
#include <filesystem>
#include <span>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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

// A new folder of empty files by those names, on the disk before any time is taken, so that no write-back of
// their making lands in a measured phase.
std::string make_files(const std::string& folder, const std::vector<std::string>& names)
{
    make_folder(folder);
    for (const std::string& name : names)
        write_file(folder + "/" + name);
    sync();
    return folder;
}

// Takes a folder away with its entries, so that the next pass meets neither its files nor its write-back.
void remove_folder(const std::string& folder)
{
    fs::remove_all(folder);
    sync();
}

std::vector<std::string> photo_names(int count)
{
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index)
        names.push_back(strprintf("photo %d.jpg", index));
    return names;
}

struct Figures {
    double preview = 0;
    double rename = 0;
    // The same renames in the same order by a loop of bare system calls: what the file system's own work
    // costs.
    double plain_rename = 0;
    // Taking every other row out of the list at once, as removing a selection does.
    double remove = 0;
    // Half the files dropped between the first two rows of a list of the other half, until all are computed.
    double drop = 0;
    // The longest wait of a timer that wants to run every millisecond, as the window's input would.
    double longest_pause = 0;

    Figures& operator+=(const Figures& other)
    {
        preview += other.preview;
        rename += other.rename;
        plain_rename += other.plain_rename;
        remove += other.remove;
        drop += other.drop;
        longest_pause = std::max(longest_pause, other.longest_pause);
        return *this;
    }
};

// Computes every new name, as the dialog's list shows them, and the longest pause of the main loop meanwhile.
double preview(KorvelRenamerModel* model, KorvelxRenamer* renamer, std::span<const Ref<KorvelFile>> files,
               double& longest_pause)
{
    auto last = std::chrono::steady_clock::now();
    const Source ticker = Source::timeout(1, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest_pause = std::max(longest_pause, std::chrono::duration<double>(now - last).count());
        last = now;
        return true;
    });
    return seconds([&] {
        korvel_renamer_model_set_renamer(model, renamer);
        for (const Ref<KorvelFile>& file : files)
            korvel_renamer_model_insert(model, file.get(), -1);
        last = std::chrono::steady_clock::now();
        EXPECT_TRUE(
            wait_until([&] { return korvel_renamer_model_get_can_rename(model); }, std::chrono::minutes(5)));
    });
}

double drop(KorvelxRenamer* renamer, std::span<const Ref<KorvelFile>> files)
{
    const Ref<KorvelRenamerModel> model = korvel_renamer_model_new();
    korvel_renamer_model_set_renamer(model.get(), renamer);
    const std::size_t half = files.size() / 2;
    for (const Ref<KorvelFile>& file : files.first(half))
        korvel_renamer_model_insert(model.get(), file.get(), -1);
    EXPECT_TRUE(wait_until([&] { return korvel_renamer_model_get_can_rename(model.get()); }));
    return seconds([&] {
        int position = 1;
        for (const Ref<KorvelFile>& file : files.subspan(half))
            korvel_renamer_model_insert(model.get(), file.get(), position++);
        EXPECT_TRUE(wait_until([&] { return korvel_renamer_model_get_can_rename(model.get()); },
                               std::chrono::minutes(5)));
    });
}

RenamerPairList pairs_of(KorvelRenamerModel* model)
{
    GtkTreeModel* tree_model = GTK_TREE_MODEL(model);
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
    return pairs;
}

// Renames files from the old names to the new, each pair in turn, by absolute paths as the program does.
double plain_rename(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& names)
{
    std::vector<std::pair<std::string, std::string>> paths;
    for (const auto& [from, to] : names)
        paths.emplace_back(folder + "/" + from, folder + "/" + to);
    int failures = 0;
    const double time = seconds([&] {
        for (const auto& [from, to] : paths)
            failures += renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    });
    EXPECT_EQ(failures, 0);
    return time;
}

// One pass over `count` new files: the dialog's work in one folder, the same renames by the plain loop in
// another, and a drop between rows with files of a third. Each folder goes afterwards.
Figures measure_once(int count, KorvelxRenamer* renamer)
{
    static int passes = 0;
    ++passes;
    const std::vector<std::string> names = photo_names(count);
    Figures figures;
    std::vector<std::pair<std::string, std::string>> renames;
    const std::string folder = make_files(home_path(strprintf("bulk %d", passes)), names);
    {
        std::vector<Ref<KorvelFile>> files;
        for (const std::string& name : names)
            files.push_back(korvel_file_get_for_uri((folder + "/" + name).c_str(), nullptr));
        const Ref<KorvelRenamerModel> model = korvel_renamer_model_new();
        figures.preview = preview(model.get(), renamer, files, figures.longest_pause);

        const RenamerPairList pairs = pairs_of(model.get());
        for (const KorvelRenamerPair& pair : pairs)
            renames.emplace_back(korvel_file_get_display_name(pair.file.get()), pair.name);
        const Ref<GtkWidget> progress = sink(korvel_renamer_progress_new());
        figures.rename = seconds([&] {
            korvel_renamer_model_set_frozen(model.get(), true);
            korvel_renamer_progress_run(KORVEL_RENAMER_PROGRESS(progress.get()), pairs);
            korvel_renamer_model_set_frozen(model.get(), false);
        });
        EXPECT_EQ(list_folder(folder).front(), "1. photo 0.jpg");

        std::vector<TreePath> every_other;
        for (int index = 0; index < count; index += 2)
            every_other.emplace_back(gtk_tree_path_new_from_indices(index, -1));
        std::vector<GtkTreePath*> paths;
        for (const TreePath& path : every_other)
            paths.push_back(path.get());
        figures.remove = seconds([&] { korvel_renamer_model_remove_paths(model.get(), paths); });
        EXPECT_EQ(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model.get()), nullptr), count / 2);
    }
    remove_folder(folder);

    const std::string plain = make_files(home_path(strprintf("plain %d", passes)), names);
    figures.plain_rename = plain_rename(plain, renames);
    remove_folder(plain);

    const std::string dropped = make_files(home_path(strprintf("drop %d", passes)), names);
    {
        std::vector<Ref<KorvelFile>> files;
        for (const std::string& name : names)
            files.push_back(korvel_file_get_for_uri((dropped + "/" + name).c_str(), nullptr));
        figures.drop = drop(renamer, files);
    }
    remove_folder(dropped);
    return figures;
}

// What one pass over `count` files costs, from ten times as many files in passes of `count` each, so that
// every size takes about as long and meets as many of the machine's disturbances.
Figures measure_round(int count, int files, KorvelxRenamer* renamer)
{
    Figures total;
    for (int done = 0; done < files; done += count)
        total += measure_once(count, renamer);
    const double passes = double(files / count);
    return {total.preview / passes, total.rename / passes, total.plain_rename / passes,
            total.remove / passes,  total.drop / passes,   total.longest_pause};
}

Figures least(const Figures& a, const Figures& b)
{
    return {std::min(a.preview, b.preview),
            std::min(a.rename, b.rename),
            std::min(a.plain_rename, b.plain_rename),
            std::min(a.remove, b.remove),
            std::min(a.drop, b.drop),
            std::min(a.longest_pause, b.longest_pause)};
}

TEST(BulkRenameBench, PreviewAndRenameOfFiftyThousandFilesCostTenTimesFiveThousand)
{
    start_toolkit();
    korvel_g_value_register_transforms();
    korvelx_provider_factory_set_builtin_modules(modules);
    korvel_vfs_init();
    const Ref<KorvelxRenamer> renamer = number_renamer();
    constexpr int small_count = 5000;
    constexpr int large_count = 50000;
    // Both sizes once outside the figures: the first pass of a process loads what it needs, and what a
    // process keeps of its longest list, such as tables that do not shrink, then stands alike for every
    // measured pass.
    measure_once(large_count, renamer.get());
    measure_once(small_count, renamer.get());

    // The least of each figure over several rounds; the sizes take turns at going first.
    Figures small, large;
    constexpr int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const auto measure_small = [&] {
            const Figures figures = measure_round(small_count, large_count, renamer.get());
            small = round == 0 ? figures : least(small, figures);
        };
        const auto measure_large = [&] {
            const Figures figures = measure_round(large_count, large_count, renamer.get());
            large = round == 0 ? figures : least(large, figures);
        };
        if (round % 2 == 0) {
            measure_small();
            measure_large();
        } else {
            measure_large();
            measure_small();
        }
    }
    report("bulk rename: preview, 50,000 / 5,000 files", large.preview / small.preview, 12);
    report("bulk rename: rename on disk, 50,000 / 5,000 files", large.rename / small.rename, 12);
    report("bulk rename: the same renames by a plain loop, 50,000 / 5,000 files",
           large.plain_rename / small.plain_rename, n_log_n_bound);
    report("bulk rename: dropping 25,000 / 2,500 files between two rows", large.drop / small.drop, 12);
    report("bulk rename: removing every other row, 50,000 / 5,000 files", large.remove / small.remove,
           n_log_n_bound);
    report("bulk rename: longest pause of the main loop while 50,000 names are previewed",
           large.longest_pause * 1000, 50, "ms");
    korvel_vfs_shutdown();
}

} // namespace
