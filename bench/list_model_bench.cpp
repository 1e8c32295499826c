// A folder's list model: how fast and how small it is made from a path, and how its work grows with the
// folder when the folder is reloaded, shows its hidden files, or gains and loses files one by one.

#include "app/core/model/folder.h"
#include "app/views/list_model.h"
#include "base/fd.h"
#include "base/signal.h"
#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "support/process.h"
#include "vfs/files/init.h"

#include <gtest/gtest.h>

namespace {

class ListModelBench : public testing::Test {
protected:
    ListModelBench() { korvel_vfs_init(); }
    ~ListModelBench() override { korvel_vfs_shutdown(); }
};

struct Shown {
    Ref<KorvelFile> directory;
    Ref<KorvelFolder> folder;
    Ref<KorvelListModel> model;
};

Shown show(const std::string& path, KorvelColumn column = KORVEL_COLUMN_NAME)
{
    Shown shown;
    shown.directory = korvel_file_get_for_path(korvel_vfs_path_new(path.c_str(), nullptr).get(), nullptr);
    shown.folder = korvel_folder_get_for_file(shown.directory.get());
    shown.model = korvel_list_model_new();
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(shown.model.get()), column, GTK_SORT_ASCENDING);
    korvel_list_model_set_folder(shown.model.get(), shown.folder.get());
    return shown;
}

// What the process holds in memory, in bytes.
double resident_bytes()
{
    return double(process_status_kib(getpid(), "VmRSS")) * 1024;
}

// A view's stand-in, so that the model announces every row.
struct Listener {
    explicit Listener(KorvelListModel* model)
        : inserted(connect_signal(model, "row-inserted", [this](GtkTreePath*, GtkTreeIter*) { ++signals; })),
          deleted(connect_signal(model, "row-deleted", [this](GtkTreePath*) { ++signals; })),
          changed(connect_signal(model, "row-changed", [this](GtkTreePath*, GtkTreeIter*) { ++signals; }))
    {}

    long signals = 0;
    Connection inserted;
    Connection deleted;
    Connection changed;
};

// Files of the folder that a listing has not seen, as the folder's watch would make them.
std::vector<Ref<KorvelFile>> newcomers(const std::string& folder, int count)
{
    std::vector<Ref<KorvelFile>> files;
    const Ref<KorvelVfsPath> parent = korvel_vfs_path_new(folder.c_str(), nullptr);
    for (int index = 0; index < count; ++index) {
        const Ref<KorvelVfsInfo> info = adopt(new KorvelVfsInfo);
        info->path = korvel_vfs_path_relative(parent.get(), strprintf("arrival %d.txt", index).c_str());
        info->display_name = korvel_vfs_path_get_name(info->path.get());
        info->type = KORVEL_VFS_FILE_TYPE_REGULAR;
        info->flags = KORVEL_VFS_FILE_FLAGS_TYPE_HINT;
        files.push_back(korvel_file_get_for_info(info.get()));
    }
    return files;
}

void announce(KorvelFolder* folder, const char* signal, KorvelFile* file)
{
    GList link{file, nullptr, nullptr};
    g_signal_emit_by_name(folder, signal, &link);
}

// Small folders take little time, so a busy machine's noise weighs on them: each size gets this many rounds.
constexpr int rounds = 7;

// How much more the work costs at `large` files than at a tenth of them.
double growth(const std::function<double(int)>& seconds_for, int large)
{
    return seconds_for(large) / seconds_for(large / 10);
}

} // namespace

TEST_F(ListModelBench, FromAPathToASortedModelOfAHundredThousandFiles)
{
    const std::string folder = make_large_folder(100000);
    const double before = resident_bytes();
    {
        const Shown shown = show(folder);
        EXPECT_EQ(korvel_list_model_get_num_files(shown.model.get()), 100000u);
        report("memory of a sorted model of 100,000 files, from its path",
               (resident_bytes() - before) / 1048576, 60, "MiB");
    }
    const double model = best_seconds([&] { show(folder); });
    const double ls = command_seconds({"ls", "-v", folder});
    report("sorted model of 100,000 files from its path, against ls -v", model / ls, 2);
}

TEST_F(ListModelBench, ReloadingGrowsAsNLogN)
{
    const auto seconds_for = [](int count) {
        const Shown shown = show(make_large_folder(count), KORVEL_COLUMN_SIZE);
        const Listener listener(shown.model.get());
        return best_seconds([&] { korvel_folder_reload(shown.folder.get()); }, {}, rounds);
    };
    report("reload sorted by size: 100,000 files over 10,000", growth(seconds_for, 100000), n_log_n_bound);
}

TEST_F(ListModelBench, ShowingHiddenFilesGrowsAsNLogN)
{
    const auto seconds_for = [](int count) {
        const std::string folder = make_folder(home_path(strprintf("hidden %d", count)));
        for (int index = 0; index < count; ++index)
            EXPECT_TRUE(
                Fd::open(strprintf("%s/%sfile %d", folder.c_str(), index % 2 ? "." : "", index).c_str(),
                         O_WRONLY | O_CREAT, 0644));
        const Shown shown = show(folder);
        const Listener listener(shown.model.get());
        return best_seconds(
            [&] {
                korvel_list_model_set_show_hidden(shown.model.get(), true);
                korvel_list_model_set_show_hidden(shown.model.get(), false);
            },
            {}, rounds);
    };
    report("showing and hiding hidden files: 100,000 files over 10,000", growth(seconds_for, 100000),
           n_log_n_bound);
}

TEST_F(ListModelBench, FilesArrivingAndGoingOneByOneGrowAsNLogN)
{
    const auto seconds_for = [](int count) {
        const std::string folder = make_large_folder(count);
        const Shown shown = show(folder);
        const Listener listener(shown.model.get());
        const std::vector<Ref<KorvelFile>> arrivals = newcomers(folder, count / 10);
        return best_seconds(
            [&] {
                for (const Ref<KorvelFile>& file : arrivals)
                    announce(shown.folder.get(), "files-added", file.get());
                for (const Ref<KorvelFile>& file : arrivals)
                    announce(shown.folder.get(), "files-removed", file.get());
            },
            {}, rounds);
    };
    report("a tenth of the files arriving, then going, one by one: 100,000 files over 10,000",
           growth(seconds_for, 100000), n_log_n_bound);
}
