/*
 * Pins down what replacing a file leaves on disk, after success and after failure, and what the
 * matching reader refuses. replace_file returns an optional failure, so EXPECT_FALSE on it means
 * success, and a returned failure names the step that went wrong. The tests then read content,
 * mode and folder entries back.
 */
#include "base/replace_file.h"

#include "base/fd.h"
#include "base/text.h"
#include "support/files.h"
#include "support/mounts.h"

#include <gmock/gmock.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

TEST(ReplaceFile, KeepsModeAndReplacesTheTargetOfALinkOnlyWhenAsked)
{
    const std::string file = write_file("settings", "old", 0640);
    EXPECT_FALSE(replace_file(file, "new"));
    EXPECT_EQ(read_file(file), "new");
    EXPECT_EQ(permissions_of(file), 0640);

    const std::string link = make_link("link", "settings");
    EXPECT_FALSE(replace_file(link, "through the link", {.follow_links = true}));
    EXPECT_EQ(read_file(file), "through the link");
    EXPECT_FALSE(replace_file(link, "instead of the link"));
    EXPECT_EQ(read_file(file), "through the link");
    struct stat status;
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    // lstat does not follow links, so a regular file here shows that the link itself was replaced,
    // not its target.
    EXPECT_TRUE(S_ISREG(status.st_mode));

    EXPECT_FALSE(replace_file(home_path("fresh"), "", {.mode = 0600}));
    EXPECT_EQ(permissions_of(home_path("fresh")), 0600);
    EXPECT_THAT(list_folder(home_path()), testing::IsSupersetOf({"fresh", "link", "settings"}));
}

TEST(ReplaceFile, ATemporaryLeftBehindIsNeverOpened)
{
    const std::string file = write_file("settings", "old");
    // This name is the target's path plus the process id. It becomes a link into /proc, where no
    // file can be created, so writing through it would fail.
    const std::string stale = strprintf("%s.%d.tmp", file.c_str(), getpid());
    make_link(stale, "/proc/self/nowhere");
    EXPECT_FALSE(replace_file(file, "new"));
    EXPECT_EQ(read_file(file), "new");
    EXPECT_TRUE(exists(stale));
}

TEST(ReplaceFile, AFullDiskLeavesTheOldContentAndNoTemporary)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(make_folder("disk"));
    const std::string file = disk.path("settings");
    write_file(file, "old content");
    disk.fill();

    const std::optional<ReplaceFailure> failure = replace_file(file, std::string(300000, 'x'));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, ReplaceFailure::Step::write);
    EXPECT_EQ(failure->errnum, ENOSPC);
    EXPECT_EQ(read_file(file), "old content");
    // ElementsAre wants exactly these entries, so a leftover temporary would fail it.
    EXPECT_THAT(list_folder(disk.path()), testing::ElementsAre("filler", "settings"));
}

TEST(ReplaceFile, AFolderInTheWayIsReportedAtTheRename)
{
    const std::string folder = make_folder("folder");
    write_file("folder/inside", "kept");
    const std::optional<ReplaceFailure> failure = replace_file(folder, "text");
    ASSERT_TRUE(failure);
    // A regular file cannot be renamed over a folder, so the failure comes once the temporary
    // exists, and it has to be removed afterwards.
    EXPECT_EQ(failure->step, ReplaceFailure::Step::rename);
    EXPECT_EQ(read_file("folder/inside"), "kept");
    EXPECT_FALSE(exists(failure->temporary));
}

TEST(ReadRegularFile, RefusesFifosWithoutWaitingAndFolders)
{
    const std::string fifo = home_path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // A plain open of a FIFO for reading blocks until a writer appears, and none comes here, so it
    // would hang the test.
    EXPECT_FALSE(read_regular_file(fifo.c_str()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(read_regular_file(make_folder("folder").c_str()));
    EXPECT_EQ(read_regular_file(write_file("file", std::string(40000, 'z')).c_str())->size(), 40000);
}
