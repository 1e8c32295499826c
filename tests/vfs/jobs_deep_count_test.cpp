// Counting what lies below a folder.

#include "jobs_fixture.h"
#include "support/unprivileged.h"
#include "vfs/jobs/deep_count_job.h"
#include "vfs/jobs/launchers.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace {

struct Totals {
    guint64 size = 0;
    guint files = 0;
    guint folders = 0;
    guint unreadable = 0;
    int reports = 0;

    // Leaves out the number of reports, since a job may report several times on the way to the
    // same totals.
    bool operator==(const Totals& other) const
    {
        return size == other.size && files == other.files && folders == other.folders &&
               unreadable == other.unreadable;
    }
};

void PrintTo(const Totals& totals, std::ostream* out)
{
    *out << totals.size << " bytes, " << totals.files << " files, " << totals.folders << " folders, "
         << totals.unreadable << " unreadable";
}

class DeepCount : public JobTest {
protected:
    Totals count(const Ref<KorvelVfsJob>& job)
    {
        Totals totals;
        // Each report carries the totals so far and overwrites the last one, so the final report
        // stays. The handler writes into a local, which is why the job is run to its end before
        // the return.
        g_signal_connect_swapped(
            job.get(), "status-ready",
            G_CALLBACK(+[](Totals* totals, guint64 size, guint files, guint folders, guint unreadable) {
                totals->size = size;
                totals->files = files;
                totals->folders = folders;
                totals->unreadable = unreadable;
                ++totals->reports;
            }),
            &totals);
        EXPECT_TRUE(run(job));
        return totals;
    }

    Totals count(const std::string& path, KorvelVfsDeepCountFlags flags = KORVEL_VFS_DEEP_COUNT_FLAGS_NONE)
    {
        return count(korvel_vfs_deep_count(path_of(path).get(), flags, nullptr));
    }

    static guint64 size_of(const std::string& path)
    {
        // lstat gives the size of a link itself, which for a link is the length of its target
        // text.
        struct stat status {};
        EXPECT_EQ(lstat(home_path(path).c_str(), &status), 0);
        return guint64(status.st_size);
    }
};

} // namespace

TEST_F(DeepCount, CountsEverythingBelowTheFolderButTheFolderItself)
{
    write_file("top/1", "a");
    write_file("top/2", "bb");
    write_file("top/3", "ccc");
    write_file("top/sub/4", "dddd");
    write_file("top/sub/5", "eeeee");
    const Totals totals = count(home_path("top"));
    // The files hold 1 + 2 + 3 + 4 + 5 = 15 bytes. The subfolder adds its own size, which depends
    // on the file system and is therefore measured.
    EXPECT_EQ(totals, (Totals{15 + size_of("top/sub"), 5, 1, 0}));
    EXPECT_GE(totals.reports, 1);
    EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(DeepCount, ALinkToAFolderIsAFileUnlessLinksAreFollowed)
{
    write_file("target/inner", "12345");
    write_file("top/file", "x");
    make_link("top/link", home_path("target"));
    make_link("top/dangling", "nowhere");
    // Followed, it leads back up; it must not lead in a circle.
    make_link("target/up", home_path("top"));
    // The link is examined through, the dangling one by itself.
    const guint64 link_sizes = size_of("target") + size_of("top/dangling");
    // The three files are "file" and the two links. The linked folder gives its size but is not
    // entered, so "inner" is not counted.
    EXPECT_EQ(count(home_path("top")), (Totals{1 + link_sizes, 3, 0, 0}));

    // Now "link" is the one folder, and the files are "file", "dangling", "inner" and "up". The
    // last leads back to a folder already visited, so it is counted but not entered.
    const Totals followed = count(home_path("top"), KORVEL_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS);
    EXPECT_EQ(followed.folders, 1u);
    EXPECT_EQ(followed.files, 4u);
}

TEST_F(DeepCount, AnUnreadableSubfolderIsCountedAsSuch)
{
    write_file("top/file", "abc");
    write_file("top/locked/secret", "x");
    ASSERT_EQ(chmod(home_path("top/locked").c_str(), 0), 0);
    Totals totals;
    {
        // Root could read the folder in spite of mode 0, so the count runs without privileges. The
        // block ends that state before the checks.
        const Unprivileged unprivileged;
        totals = count(home_path("top"));
    }
    // The locked folder is counted as unreadable and not as a folder, but its own size still goes
    // into the total.
    EXPECT_EQ(totals, (Totals{3 + size_of("top/locked"), 1, 0, 1}));

    // A missing top folder is an error and gives no report at all, not a report of zeros.
    EXPECT_EQ(count(home_path("missing")).reports, 0);
    EXPECT_THAT(errors, testing::ElementsAre("No such file or directory"));
}

TEST_F(DeepCount, TheTrashIsAFolderOfItsItems)
{
    write_file(".local/share/Trash/files/one", "1");
    write_file(".local/share/Trash/files/two/three", "333");
    // The items hold 1 + 3 = 4 bytes. Only "two" is a folder among them; the trash itself makes
    // the second and adds no bytes.
    EXPECT_EQ(count("trash:///"), (Totals{4 + size_of(".local/share/Trash/files/two"), 2, 2, 0}));
}

TEST_F(DeepCount, ACancelledCountStillReportsWhatItHas)
{
    write_file("top/file", "abc");
    const Ref<KorvelVfsJob> job =
        korvel_vfs_deep_count_job_new(path_of(home_path("top")).get(), KORVEL_VFS_DEEP_COUNT_FLAGS_NONE);
    // Cancelled before the launch, so nothing gets counted, yet one report of zeros must still
    // arrive for a listener that waits for it.
    korvel_vfs_job_cancel(job.get());
    korvel_vfs_job_launch(job.get());
    const Totals totals = count(job);
    EXPECT_EQ(totals.reports, 1);
    EXPECT_EQ(totals, Totals{});
}
