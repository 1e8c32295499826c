// Deleting, creating, linking, changing and listing through the simple jobs and their launchers.

#include "jobs_fixture.h"
#include "support/logs.h"
#include "support/unprivileged.h"
#include "vfs/jobs/launchers.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Runs the jobs that work on paths without transferring content, and checks files, questions and
// errors afterwards. Its one helper reads a status with lstat, so a test can tell a change to a
// link from a change to what the link leads to. Each run adds to the questions, errors and new
// files of JobTest. Refused arguments are tested without a run, because the launcher then returns
// no job.
class SimpleJobs : public JobTest {
protected:
    static struct stat status_of(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(lstat(home_path(path).c_str(), &status), 0) << path;
        return status;
    }
};

} // namespace

TEST_F(SimpleJobs, DeletingEmptiesEachFolderFirstAndPassesOverWhatIsGone)
{
    write_file("tree/a", "a");
    write_file("tree/sub/deeper/b", "b");
    make_link("tree/sub/out", home_path("outside"));
    write_file("outside/kept", "kept");
    // The second path does not exist, which counts as already deleted: no question and no error.
    // The link in tree/sub is removed without being followed, so the file outside stays.
    ASSERT_TRUE(
        run(korvel_vfs_unlink_files(paths_of({home_path("tree"), home_path("never there")}), nullptr)));
    EXPECT_FALSE(exists("tree"));
    EXPECT_EQ(read_file("outside/kept"), "kept");
    EXPECT_THAT(questions, IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SimpleJobs, DeletingALinkThatLoopsRemovesTheLinkAlone)
{
    write_file("tree/file", "x");
    // This link leads to the folder that holds it, so a deletion that followed links would go
    // round in it.
    make_link("tree/loop", ".");
    make_link("tree/folder link", home_path("elsewhere"));
    write_file("elsewhere/kept", "kept");
    // First the link is the item named by the caller, and later, in the whole tree, links are met
    // on the way. Neither case may reach the files behind the link.
    ASSERT_TRUE(run(korvel_vfs_unlink_file(path_of(home_path("tree/folder link")).get(), nullptr)));
    EXPECT_EQ(read_file("elsewhere/kept"), "kept");
    ASSERT_TRUE(run(korvel_vfs_unlink_file(path_of(home_path("tree")).get(), nullptr)));
    EXPECT_FALSE(exists("tree"));
    EXPECT_EQ(read_file("elsewhere/kept"), "kept");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SimpleJobs, DeletingAsksToSkipWhatCannotBeRemoved)
{
    write_file("tree/gone", "x");
    write_file("tree/locked/inside", "kept");
    // Without any permission the folder can be neither listed nor emptied, so its file must
    // survive.
    ASSERT_EQ(chmod(home_path("tree/locked").c_str(), 0), 0);
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    {
        // Root is not held back by file modes, so the job runs without privileges. The block ends
        // before the mode is restored and the tree is read.
        const Unprivileged unprivileged;
        ASSERT_TRUE(run(korvel_vfs_unlink_file(path_of(home_path("tree")).get(), nullptr)));
    }
    ASSERT_EQ(chmod(home_path("tree/locked").c_str(), 0700), 0);
    EXPECT_EQ(read_tree("tree"), (Tree{{"locked", "<folder>"}, {"locked/inside", "kept"}}));
    // The locked folder stays, so its parent cannot go either, and the user is asked about each of
    // the two. The other file in the tree is deleted all the same.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text,
              "Failed to remove \"locked\": Directory not empty.\n\nDo you want to skip it?");
    EXPECT_THAT(questions[1].text, HasSubstr("Failed to remove \"tree\""));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SimpleJobs, ATreeThatCannotBeListedIsNeitherDeletedNorChangedAndTheUserIsToldWhy)
{
    write_file("tree/first", "x", 0600);
    // The folders nest 24 deep with names of 200 characters. With the slashes that is 24 * 201 =
    // 4824 characters, beyond the 4096 that Linux allows for a path.
    make_too_deep("tree");
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    const auto all = KorvelVfsFileMode(0777);
    ASSERT_TRUE(run(korvel_vfs_unlink_file(path_of(home_path("tree")).get(), nullptr)));
    ASSERT_TRUE(run(korvel_vfs_change_mode(path_of(home_path("tree")).get(), all, KorvelVfsFileMode(0755),
                                           all, KorvelVfsFileMode(0644), true, nullptr)));
    // The failed scan ends each job with an error instead of a question. It comes before any
    // change, so the file at the top, which could have been deleted or given 0644, keeps its
    // content and its 0600.
    EXPECT_THAT(questions, IsEmpty());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("too long"));
    EXPECT_THAT(errors[1], HasSubstr("too long"));
    EXPECT_EQ(read_file("tree/first"), "x");
    EXPECT_EQ(status_of("tree/first").st_mode & 07777, 0600u);
}

TEST_F(SimpleJobs, ARecursiveModeChangeGoesByKindAndLeavesLinksAlone)
{
    write_file("tree/file", "", 0600);
    write_file("tree/special", "", 02600);
    make_folder("tree/sub");
    chmod(home_path("tree/sub").c_str(), 0700);
    write_file("outside", "", 0600);
    make_link("tree/sub/link", home_path("outside"));
    const auto all = KorvelVfsFileMode(0777);
    // The first mask and mode are for folders and the second for other files. Bits outside the
    // mask are kept: with 0777 and 0644, a file of 02600 becomes 02644.
    ASSERT_TRUE(run(korvel_vfs_change_mode(path_of(home_path("tree")).get(), all, KorvelVfsFileMode(0755),
                                           all, KorvelVfsFileMode(0644), true, nullptr)));
    EXPECT_EQ(status_of("tree").st_mode & 07777, 0755u);
    EXPECT_EQ(status_of("tree/sub").st_mode & 07777, 0755u);
    EXPECT_EQ(status_of("tree/file").st_mode & 07777, 0644u);
    EXPECT_EQ(status_of("tree/special").st_mode & 07777, 02644u);
    // The link in the tree leads here, so a change that followed it would have made this 0644.
    EXPECT_EQ(status_of("outside").st_mode & 07777, 0600u);

    // Without recursion only the item itself changes, through a link.
    make_link("to file", home_path("tree/file"));
    // The link leads to a file, so the second pair applies and gives 0600, not the folder's 0700.
    ASSERT_TRUE(run(korvel_vfs_change_mode(path_of(home_path("to file")).get(), all, KorvelVfsFileMode(0700),
                                           all, KorvelVfsFileMode(0600), false, nullptr)));
    EXPECT_EQ(status_of("tree/file").st_mode & 07777, 0600u);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SimpleJobs, ARecursiveGroupChangeKeepsOwnersAndChangesLinksThemselves)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give files away";
    write_file("tree/file");
    write_file("outside");
    make_link("tree/link", home_path("outside"));
    ASSERT_TRUE(run(korvel_vfs_change_group(path_of(home_path("tree")).get(), 65534, true, nullptr)));
    // The status is read without following links, so for tree/link it shows the group of the link
    // itself.
    for (const char* name : {"tree", "tree/file", "tree/link"}) {
        EXPECT_EQ(status_of(name).st_gid, 65534u) << name;
        EXPECT_EQ(status_of(name).st_uid, 0u) << name;
    }
    EXPECT_EQ(status_of("outside").st_gid, 0u);

    ASSERT_TRUE(run(korvel_vfs_change_owner(path_of(home_path("tree/file")).get(), 65534, false, nullptr)));
    EXPECT_EQ(status_of("tree/file").st_uid, 65534u);
    // The group set by the first job stays when only the owner changes.
    EXPECT_EQ(status_of("tree/file").st_gid, 65534u);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SimpleJobs, CreatingOverAFileAsksToOverwriteAndRemembersYesToAll)
{
    write_file("new/one", "old");
    write_file("new/two", "old");
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES_ALL; };
    ASSERT_TRUE(run(korvel_vfs_create_files(
        paths_of({home_path("new/one"), home_path("new/two"), home_path("new/three")}), nullptr)));
    // The answer for "one" also covers "two", and "three" is new, so a single question is asked.
    // All three end up empty and are told as new files.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "The file \"one\" already exists.\n\nDo you want to overwrite it?");
    EXPECT_EQ(read_tree("new"), (Tree{{"one", ""}, {"three", ""}, {"two", ""}}));
    EXPECT_EQ(new_files.size(), 3u);
}

TEST_F(SimpleJobs, MakingAFolderThatExistsFails)
{
    make_folder("there");
    ASSERT_TRUE(run(korvel_vfs_make_directories(paths_of({home_path("new"), home_path("there")}), nullptr)));
    // An existing folder is an error and not a question. The folder made before it remains, but as
    // the job failed, no new files are told.
    EXPECT_THAT(errors, ElementsAre("Failed to create directory \"there\": File exists"));
    EXPECT_TRUE(exists("new"));
    EXPECT_THAT(new_files, IsEmpty());
}

TEST_F(SimpleJobs, LinkingOntoAFileAsksToOverwriteIt)
{
    const std::string source = write_file("source", "s");
    write_file("taken", "t");
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    ASSERT_TRUE(run(korvel_vfs_link_file(path_of(source).get(), path_of(home_path("taken")).get(), nullptr)));
    ASSERT_EQ(questions.size(), 1u);
    // A "replace" question would have just the target's path as its text, so this wording shows
    // that a plain question was asked.
    EXPECT_THAT(questions[0].text,
                HasSubstr("Failed to link \"" + source + "\" to \"" + home_path("taken") + "\""));
    EXPECT_EQ(std::filesystem::read_symlink(home_path("taken")), source);
    EXPECT_THAT(new_files, ElementsAre("file://" + home_path("taken")));
}

TEST_F(SimpleJobs, ListingHandsTheRecordsToTheFirstTaker)
{
    write_file("folder/a");
    write_file("folder/b");
    const Ref<KorvelVfsJob> job = korvel_vfs_listdir(path_of(home_path("folder")).get(), nullptr);
    std::vector<std::string> names;
    // Connected before run() starts the main loop, so the records are not missed. The lambda
    // captures nothing, as it must become a plain function pointer, and gets the list as its first
    // argument through the swapped connection.
    g_signal_connect_swapped(
        job.get(), "infos-ready",
        G_CALLBACK(+[](std::vector<std::string>* names, const std::vector<Ref<KorvelVfsInfo>>* infos) {
            for (const Ref<KorvelVfsInfo>& info : *infos)
                names->push_back(info->display_name);
            return gboolean(TRUE);
        }),
        &names);
    ASSERT_TRUE(run(job));
    // A folder is listed in no promised order, so the names are sorted before they are compared.
    std::ranges::sort(names);
    EXPECT_THAT(names, ElementsAre("a", "b"));
}

TEST_F(SimpleJobs, LaunchersRefuseTheTrashAndBadArguments)
{
    Error error;
    // The launcher itself refuses, returning no job and filling in the error, so there is no main
    // loop to run here.
    EXPECT_FALSE(korvel_vfs_make_directory(path_of("trash:///0-x").get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSYS));
    EXPECT_STREQ(error.message(), "Operation not supported");
    EXPECT_FALSE(korvel_vfs_create_file(path_of("trash:///0-x").get(), error.out()));
    EXPECT_FALSE(korvel_vfs_copy_file(path_of("/").get(), path_of(home_path("x")).get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSYS));

    // One source with no target at all is a caller's mistake: it is answered by a log message,
    // which must be expected before the call, and by no job.
    const ExpectLog critical("g_list_length");
    EXPECT_FALSE(korvel_vfs_link_files(paths_of({home_path("a")}), {}, nullptr));
}
