// Copying, deleting and counting trees through the jobs, against the system's own tools on the same files.

#include "base/fd.h"
#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "vfs/jobs/launchers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets the time of the copy, delete and count jobs against cp, rm and du on the same kind of tree,
// and deleting also against itself at ten times the size. Jobs report through signals, so finish
// runs the main loop until the job says it is done. The helpers bring the disk to the same state
// before each run that changes it and flush pending writes, and this preparation is not timed.
// Copy targets are left in place after the last run so that the tests can check them.
class VfsJobs : public testing::Test {
protected:
    VfsJobs() { korvel_vfs_init(); }
    ~VfsJobs() override { korvel_vfs_shutdown(); }
};

Ref<KorvelVfsPath> path_of(const std::string& text)
{
    return korvel_vfs_path_new(text.c_str(), nullptr);
}

// Runs the job to its end; any question or error fails the benchmark.
void finish(const Ref<KorvelVfsJob>& job)
{
    bool finished = false;
    // The swapped form passes the flag's address as the handler's first argument, so the handler
    // needs no captures and can be a plain function.
    g_signal_connect_swapped(job.get(), "finished", G_CALLBACK(+[](bool* done) { *done = true; }), &finished);
    g_signal_connect(job.get(), "error",
                     G_CALLBACK(+[](KorvelVfsJob*, const GError* error) { ADD_FAILURE() << error->message; }),
                     nullptr);
    // A failed assertion returns from this function only; the caller goes on and the test is
    // marked as failed.
    ASSERT_TRUE(wait_until([&] { return finished; }, std::chrono::minutes(10)));
}

// `count` small files of a few hundred bytes, a thousand to a folder.
std::string make_tree(const std::string& name, int count)
{
    const std::string root = make_folder(name);
    const std::string content(300, 'x');
    // Integer division picks the folder: file 1234 goes to "folder 1", and 20,000 files fill
    // folders 0 to 19.
    for (int index = 0; index < count; ++index)
        write_file(strprintf("%s/folder %d/file %d.txt", root.c_str(), index / 1000, index), content);
    // Written out now, so that the first timed run does not share the disk with the making of the
    // tree.
    sync();
    return root;
}

// Starts each run, ours and the tool's alike, with nothing left to write back from the one before.
void remove(const std::string& path)
{
    // A path that does not exist is no error here, which the first run relies on, as it has no
    // earlier copy to remove.
    fs::remove_all(path);
    sync();
}

// A fresh copy of the model, on the disk before the run begins.
void restore_tree(const std::string& model, const std::string& tree)
{
    // The target must not exist, or cp -r would put the copy inside it. The paths stand in single
    // quotes for the shell, so they may not contain one themselves.
    EXPECT_EQ(system(("cp -r '" + model + "' '" + tree + "'").c_str()), 0);
    sync();
}

double copy_seconds(const std::string& source, const std::string& target)
{
    // The target is removed before each run and not after it, so every run copies to a free name
    // and the last copy remains.
    return best_seconds(
        [&] { finish(korvel_vfs_copy_file(path_of(source).get(), path_of(target).get(), nullptr)); },
        [&] { remove(target); });
}

double delete_seconds(const std::string& tree, const std::string& model)
{
    // A run uses up its tree, so a new one is copied from the model each time. Nothing is left
    // after the last run, and the next restore_tree to the same path depends on that.
    return best_seconds([&] { finish(korvel_vfs_unlink_file(path_of(tree).get(), nullptr)); },
                        [&] { restore_tree(model, tree); });
}

} // namespace

TEST_F(VfsJobs, CopyingTwentyThousandSmallFiles)
{
    const std::string tree = make_tree("small files", 20000);
    const double ours = copy_seconds(tree, home_path("our copy"));
    EXPECT_EQ(read_tree("our copy").size(), read_tree("small files").size());
    // The tool gets a target of its own, cleared before each run, as cp -r would otherwise nest a
    // second copy in the first.
    const double cp =
        command_seconds({"cp", "-r", tree, home_path("cp copy")}, [&] { remove(home_path("cp copy")); });
    report("copying 20,000 small files, against cp -r", ours / cp, 1.3);
}

TEST_F(VfsJobs, CopyingOneFileOfOneGibibyte)
{
    std::string block(1 << 20, '\0');
    // The first term repeats every 256 bytes and the second shifts it by one every 977, so the
    // block is neither zero nor a short repeating pattern. Only the low byte is kept: index 977
    // gives 30288, which becomes 80.
    for (size_t index = 0; index < block.size(); ++index)
        block[index] = char(index * 31 + index / 977);
    const std::string file = home_path("big.bin");
    {
        // Lives in its own block, so the descriptor is closed before the first copy reads the
        // file.
        const Fd out = Fd::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 1024 blocks of 1 MiB make the 1 GiB. A failed write ends the test here, before anything
        // is timed.
        for (int mebibyte = 0; mebibyte < 1024; ++mebibyte)
            ASSERT_TRUE(write_all(out.get(), block));
    }
    const double ours = copy_seconds(file, home_path("our copy.bin"));
    EXPECT_EQ(fs::file_size(home_path("our copy.bin")), fs::file_size(file));
    const double cp =
        command_seconds({"cp", file, home_path("cp copy.bin")}, [&] { remove(home_path("cp copy.bin")); });
    report("copying one file of 1 GiB, against cp", ours / cp, 1.3);
}

TEST_F(VfsJobs, DeletingTwentyThousandSmallFiles)
{
    const std::string model = make_tree("model", 20000);
    const std::string tree = home_path("doomed");
    const double ours = delete_seconds(tree, model);
    EXPECT_FALSE(fs::exists(tree));
    const double rm = command_seconds({"rm", "-r", tree}, [&] { restore_tree(model, tree); });
    report("deleting 20,000 small files, against rm -r", ours / rm, 2);
}

TEST_F(VfsJobs, CountingTwentyThousandSmallFiles)
{
    const std::string tree = make_tree("counted", 20000);
    guint files = 0;
    const double ours = best_seconds([&] {
        const Ref<KorvelVfsJob> job =
            korvel_vfs_deep_count(path_of(tree).get(), KORVEL_VFS_DEEP_COUNT_FLAGS_NONE, nullptr);
        // The handler takes the second of the signal's values and overwrites the total instead of
        // adding to it, so repeated reports and runs do not pile up. The expected 20,000 leaves
        // out the folders that hold the files.
        g_signal_connect_swapped(
            job.get(), "status-ready",
            G_CALLBACK(+[](guint* count, guint64, guint counted, guint, guint) { *count = counted; }),
            &files);
        finish(job);
    });
    EXPECT_EQ(files, 20000u);
    const double du = command_seconds({"du", "-s", tree});
    report("counting 20,000 small files, against du -s", ours / du, 1.5);
}

TEST_F(VfsJobs, DeletingCostsTheSameForEachOfAHundredThousandFiles)
{
    const auto per_item = [&](int count) {
        const std::string model = make_tree(strprintf("model %d", count), count);
        const double time = delete_seconds(home_path(strprintf("doomed %d", count)), model) / count;
        // The model goes once its size is measured, so the larger run does not share the disk with
        // the smaller one's files.
        remove(model);
        return time;
    };
    // Measured in a statement of its own, so that the smaller size is sure to run first.
    const double small = per_item(10000);
    report("deleting: cost per file at 100,000 files, against 10,000", per_item(100000) / small, 1.5);
}
