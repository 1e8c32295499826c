// What copies and links are called, what they are made of, and when two names are one file.

#include "base/fd.h"
#include "jobs_fixture.h"
#include "support/mounts.h"
#include "vfs/jobs/launchers.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Runs one copy, move or link job for each call and leaves what the user would see in the lists of
// JobTest. Those lists grow over all jobs of a test, so the counts below include earlier jobs. The
// helpers assert that the job was launched and finished, not that it succeeded; a test must look
// at errors, questions and the files for that. A failed assertion leaves just the helper, and the
// test goes on. A test that expects questions must set its answer first, as the default one fails
// the test.
class Names : public JobTest {
protected:
    void copy(const std::string& source, const std::string& target)
    {
        ASSERT_TRUE(run(korvel_vfs_copy_file(path_of(source).get(), path_of(target).get(), nullptr)));
    }
    void move(const std::string& source, const std::string& target)
    {
        ASSERT_TRUE(run(korvel_vfs_move_file(path_of(source).get(), path_of(target).get(), nullptr)));
    }
    void link(const std::string& source, const std::string& target)
    {
        ASSERT_TRUE(run(korvel_vfs_link_file(path_of(source).get(), path_of(target).get(), nullptr)));
    }

    // Uses lstat, so a link is described itself and not what it leads to. A missing path fails the
    // test and gives an all-zero status.
    static struct stat status_of(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(lstat(home_path(path).c_str(), &status), 0) << path;
        return status;
    }
};

} // namespace

TEST_F(Names, CopiesOntoThemselvesTakeTheNextCopyName)
{
    const std::string file = write_file("docs/a.txt", "text");
    // The five rounds yield "copy of", "another copy of", "third copy of", "4th copy of" and "5th
    // copy of" in turn, each taking the first name not yet in use.
    for (int copies = 0; copies < 5; ++copies)
        copy(file, file);
    EXPECT_THAT(list_folder("docs"),
                ElementsAre("4th copy of a.txt", "5th copy of a.txt", "a.txt", "another copy of a.txt",
                            "copy of a.txt", "third copy of a.txt"));
    EXPECT_EQ(read_file("docs/5th copy of a.txt"), "text");
    // New files are told as URIs, so the blanks of the name come as %20.
    EXPECT_EQ(new_files.back(), "file://" + home_path("docs/5th%20copy%20of%20a.txt"));

    // A copy of a copy is named after the original, and a name with blanks stays whole.
    const std::string copied = write_file("more/copy of my file", "mine");
    copy(copied, copied);
    // The source is the third copy, but the 4th and 5th names are taken, so the count goes on to
    // the 6th.
    copy(home_path("docs/third copy of a.txt"), home_path("docs/third copy of a.txt"));
    EXPECT_THAT(list_folder("more"), ElementsAre("another copy of my file", "copy of my file"));
    EXPECT_TRUE(exists("docs/6th copy of a.txt"));
    EXPECT_THAT(questions, IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Names, LinksOntoThemselvesTakeTheNextLinkName)
{
    const std::string file = write_file("x", "target");
    link(file, file);
    link(file, file);
    // The home folder may hold other things than this test's, so the three names need only be
    // among those listed.
    EXPECT_THAT(list_folder(""), testing::IsSupersetOf({"another link to x", "link to x", "x"}));
    // The second link leads to the file by its absolute path, not to the first link.
    EXPECT_EQ(std::filesystem::read_symlink(home_path("another link to x")), file);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Names, FifosAndLinksAreCopiedAsSuchAndFilesKeepTheirTime)
{
    make_folder("from");
    ASSERT_EQ(mkfifo(home_path("from/pipe").c_str(), 0640), 0);
    make_link("from/dangling", "nowhere");
    make_link("from/up", "../elsewhere");
    const std::string old = write_file("from/old.txt", "old", 0640);
    // The first entry is the access time and the second the modification time, which is checked
    // below. It is set after the content is written, since writing would change it.
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
    copy(home_path("from"), home_path("to"));

    // A pipe has to be made anew: opening it to read its content would wait for a writer that does
    // not exist.
    EXPECT_TRUE(S_ISFIFO(status_of("to/pipe").st_mode));
    EXPECT_EQ(status_of("to/pipe").st_mode & 07777, 0640u);
    EXPECT_EQ(read_tree("to"), read_tree("from"));
    EXPECT_EQ(status_of("to/old.txt").st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(status_of("to/old.txt").st_mode & 07777, 0640u);

    // Set only now, so that a question during the copy of the folder above would still fail the
    // test. For the socket, yes means to skip it.
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    copy(make_socket("socket"), home_path("socket copy"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions[0].text, HasSubstr("Special files cannot be copied"));
    EXPECT_FALSE(exists("socket copy"));
}

TEST_F(Names, AnotherWayToTheSameFolderIsTheSameFolder)
{
    SKIP_WITHOUT_MOUNTS();
    const std::string file = write_file("real/a.txt", "only copy");
    write_file("real/b.txt", "b");
    // A bind mount shows the same files under a second path. Comparing the texts of the paths
    // cannot tell that they are one; device and inode can.
    const Mount alias = Mount::bind(home_path("alias"), home_path("real"));
    // Were the alias another folder, each of these would remove the file it is about to read.
    answer = [](const Question& question) {
        ADD_FAILURE() << question.text;
        return KORVEL_VFS_JOB_RESPONSE_YES;
    };
    copy(file, alias.path("a.txt"));
    // Moving a file onto itself leaves it as it is: no new name, no question and no error, unlike
    // the copy and the link, which each take a fresh name.
    move(home_path("real/b.txt"), alias.path("b.txt"));
    link(file, alias.path("a.txt"));
    EXPECT_THAT(list_folder("real"), ElementsAre("a.txt", "b.txt", "copy of a.txt", "link to a.txt"));
    EXPECT_EQ(read_file("real/a.txt"), "only copy");
    EXPECT_EQ(read_file("real/copy of a.txt"), "only copy");
    EXPECT_EQ(read_file("real/b.txt"), "b");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Names, AFolderIsNeverMovedIntoItself)
{
    SKIP_WITHOUT_MOUNTS();
    write_file("top/inner/file", "content");
    const Tree before = read_tree("top");
    const Mount other_device = Mount::small_disk(home_path("disk"));
    // This path starts on the disk yet ends in the home folder again, so top/inner/top below it is
    // still inside the source. The alias is declared after the disk it sits on and is therefore
    // destroyed before it.
    const Mount alias = Mount::bind(other_device.path("alias"), home_path());
    move(home_path("top"), home_path("top/inner/top"));
    move(home_path("top"), alias.path("top/inner/top"));
    EXPECT_EQ(read_tree("top"), before);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Failed to move \"" + home_path("top") + "\" to \"" + home_path("top/inner/top") +
                             "\": Invalid argument");

    // Nor the trash into itself.
    write_file(".local/share/Trash/files/kept", "kept");
    // The trash folder lies below .local, so this would put .local inside itself.
    move(home_path(".local"), "trash:///.local");
    EXPECT_EQ(read_file(".local/share/Trash/files/kept"), "kept");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[2], HasSubstr("Invalid argument"));
}

TEST_F(Names, ALinkOnTheWayToTheTargetNeitherHidesTheSourceNorStandsForIt)
{
    write_file("top/inner/file", "content");
    make_link("into", home_path("top/inner"));
    const Tree before = read_tree("top");
    // "into" leads to top/inner, so the real target is top/inner/top, inside the source, though
    // the text of the path does not begin with the source. The message keeps the path as it was
    // given.
    move(home_path("top"), home_path("into/top"));
    EXPECT_EQ(read_tree("top"), before);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to move \"" + home_path("top") + "\" to \"" + home_path("into/top") +
                             "\": Invalid argument");

    // A link inside the source that leads out of it is no part of it.
    write_file("elsewhere/kept", "kept");
    make_link("top/out", home_path("elsewhere"));
    // Here the text does begin with the source, but top/out leads to elsewhere, so the real target
    // is elsewhere/top and the move goes ahead. The one error counted below is that of the first
    // move.
    move(home_path("top"), home_path("top/out/top"));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(exists("top"));
    EXPECT_EQ(read_file("elsewhere/top/inner/file"), "content");
    EXPECT_EQ(read_file("elsewhere/kept"), "kept");
}

TEST_F(Names, ACopyKeepsItsSetIdBitsOnlyForTheSameOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make files of others";
    const std::string own = write_file("own", "x", 04755);
    const std::string foreign = write_file("foreign", "x", 06755);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 0), 0);
    // Changing the owner can clear the set-id bits, so the mode has to be set once more after
    // chown.
    ASSERT_EQ(chmod(foreign.c_str(), 06755), 0);
    copy(own, home_path("own copy"));
    copy(foreign, home_path("foreign copy"));
    EXPECT_EQ(status_of("own copy").st_mode & 07777, 04755u);
    // The copy is root's: the set-user-id goes, and the set-group-id stays with the same group.
    EXPECT_EQ(status_of("foreign copy").st_mode & 07777, 02755u);
}

TEST_F(Names, AMoveWithinAFileSystemRenamesAndOntoAFileAsksToReplace)
{
    const std::string file = write_file("a", "moved");
    const ino_t inode = status_of("a").st_ino;
    move(file, home_path("b"));
    // The same inode shows that the file was renamed and not copied and removed.
    EXPECT_EQ(status_of("b").st_ino, inode);
    EXPECT_FALSE(exists("a"));

    write_file("c", "old");
    // Set after the first move, which had a free target and so must ask nothing.
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    move(home_path("b"), home_path("c"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].kind, "replace");
    EXPECT_EQ(read_file("c"), "moved");
    EXPECT_FALSE(exists("b"));
}

TEST_F(Names, NoToReplacingWithAFolderSkipsAllOfIt)
{
    write_file("folder/inside", "inside");
    write_file("target/folder", "a file in the way");
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_NO; };
    copy(home_path("folder"), home_path("target/folder"));
    // One question for the whole folder: after a no, nothing is asked about the file inside it.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(read_file("target/folder"), "a file in the way");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Names, AFullDiskEndsTheCopyWithoutAskingToSkip)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(home_path("disk"), 64);
    // The file is 1 MiB, more than the disk can take, so the copy fails after it has begun.
    write_file("big", std::string(1 << 20, 'x'));
    copy(home_path("big"), disk.path("big"));
    // Skipping one file would not help when the disk is full, so this comes as an error and not as
    // a question. The half-written target must be gone as well.
    EXPECT_THAT(questions, IsEmpty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("No space left on device"));
    EXPECT_FALSE(exists(disk.path("big")));
}

TEST_F(Names, NothingReplacesWhatTheSourceLinkLeadsTo)
{
    const std::string file = write_file("folder/file", "the only copy");
    const std::string link = make_link("link", file);
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    // Links are copied as links, so replacing the file would leave a link leading to itself and
    // its content would be lost. The yes to the first question does not force it: the copy then
    // fails with "File exists" and offers to skip.
    copy(link, file);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].kind, "replace");
    EXPECT_EQ(questions[1].text,
              "Failed to copy \"" + link + "\" to \"" + file + "\": File exists.\n\nDo you want to skip it?");

    // The local string named link hides the helper of that name, so the job is launched directly.
    // A link made here would close a circle, from the file to the link and back.
    ASSERT_TRUE(run(korvel_vfs_link_file(path_of(link).get(), path_of(file).get(), nullptr)));
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_THAT(questions[2].text, HasSubstr("Do you want to skip it?"));
    EXPECT_EQ(read_file("folder/file"), "the only copy");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Names, AFileIsCopiedToItsEndWhateverItsSizeSays)
{
    // The kernel's files say they are empty and yet have content.
    const std::string version = read_regular_file("/proc/version").value_or("");
    // Without this, an unreadable file would make the test compare nothing with nothing and pass.
    ASSERT_FALSE(version.empty());
    // The size reported for this file is 0, so a copy that read only as many bytes as the size
    // says would come out empty.
    copy("/proc/version", home_path("version"));
    EXPECT_EQ(read_file("version"), version);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Names, AMoveSaysWhenItCannotRemoveASourceThatIsNoFullFolder)
{
    SKIP_WITHOUT_MOUNTS();
    write_file("from/file", "f");
    const Mount busy = Mount::small_disk(home_path("from/mounted"));
    // Written after the mount, so the file lies on the inner disk and the move has to read from
    // two file systems.
    write_file(busy.path("inside"), "i");
    const Mount disk = Mount::small_disk(home_path("disk"));
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    move(home_path("from"), disk.path("from"));
    EXPECT_EQ(read_tree(disk.path("from")),
              (Tree{{"file", "f"}, {"mounted", "<folder>"}, {"mounted/inside", "i"}}));
    // The mount point, emptied, cannot go; its folder then holds it and stays without a word.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text,
              "Failed to remove \"mounted\": Device or resource busy.\n\nDo you want to skip it?");
    EXPECT_EQ(read_tree("from"), (Tree{{"mounted", "<folder>"}}));
    EXPECT_THAT(errors, IsEmpty());
}
