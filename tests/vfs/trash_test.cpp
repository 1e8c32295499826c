// The home trash: its items and records, moving into and out of it, and the other programs that share it.

#include "vfs/trash/trash.h"

#include "jobs_fixture.h"
#include "support/process.h"
#include "vfs/files/monitor.h"
#include "vfs/jobs/io_ops.h"
#include "vfs/jobs/launchers.h"

#include <gmock/gmock.h>

#include <ctime>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class Trash : public JobTest {
protected:
    // Relative to the home folder; wrap it in home_path() where a system call needs the full path.
    static std::string trash(const std::string& name = "") { return ".local/share/Trash/" + name; }

    // A failed assertion in here leaves only this helper, so the calling test carries on and has
    // to check the outcome itself.
    void move(const std::string& source, const std::string& target)
    {
        ASSERT_TRUE(run(korvel_vfs_move_file(path_of(source).get(), path_of(target).get(), nullptr)));
    }

    // The target only proposes a name; the URI that the item really got is read from the files the
    // job reported. Comparing the count with the one before keeps an earlier item's URI from being
    // returned when nothing new was reported.
    std::string throw_away(const std::string& file)
    {
        const size_t before = new_files.size();
        move(home_path(file), "trash:///" + path_basename(file));
        return new_files.size() > before ? new_files.back() : "<nothing>";
    }

    static std::string custom_icon_of_trash()
    {
        const Ref<KorvelVfsInfo> info =
            korvel_vfs_io_trash_new_info(korvel_vfs_path_get_for_trash().get(), nullptr, false);
        return info->custom_icon.value_or("");
    }
};

} // namespace

TEST_F(Trash, TrashingMovesTheFileAndWritesWhereItCameFrom)
{
    write_file("a b", "content");
    // The URI holds "0-" and the escaped name, while the object on disk keeps its plain name with
    // the space.
    EXPECT_EQ(throw_away("a b"), "trash:///0-a%20b");
    EXPECT_FALSE(exists("a b"));
    EXPECT_EQ(read_file(trash("files/a b")), "content");

    struct stat status {};
    ASSERT_EQ(stat(home_path(trash("info/a b.trashinfo")).c_str(), &status), 0);
    // The record tells where a file came from, so its owner alone may read it. The mask drops the
    // file type bits from the mode.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    char date[32];
    // The expected date comes from the record's own modification time, in local time and without a
    // zone, so the test needs no clock reading of its own.
    strftime(date, sizeof date, "%FT%T", localtime(&status.st_mtime));
    EXPECT_EQ(read_file(trash("info/a b.trashinfo")),
              "[Trash Info]\nPath=" + home_path("a%20b") + "\nDeletionDate=" + date + "\n");

    const Ref<KorvelVfsPath> item = path_of("trash:///0-a%20b");
    const Ref<KorvelVfsInfo> info = korvel_vfs_io_trash_new_info(item.get(), nullptr, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->display_name, "a b");
    // The record stores the path escaped, as "a%20b"; the metadata must give it back unescaped.
    EXPECT_EQ(
        _korvel_vfs_io_trash_get_metadata(item.get(), KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH, nullptr),
        home_path("a b"));
    EXPECT_EQ(
        _korvel_vfs_io_trash_get_metadata(item.get(), KORVEL_VFS_INFO_METADATA_TRASH_DELETION_DATE, nullptr),
        date);
}

TEST_F(Trash, ANameTakenInEitherFolderGetsTheNextNumber)
{
    // The source has to be written anew each time because trashing takes it away. The first item
    // keeps its name, and the later ones get "$1" and "$2".
    for (int time = 0; time < 3; ++time) {
        write_file("a b", "again");
        throw_away("a b");
    }
    EXPECT_THAT(list_folder(trash("files")), ElementsAre("a b", "a b$1", "a b$2"));

    // An object that has no record is somebody's all the same.
    write_file(trash("files/orphan"), "older");
    write_file("orphan", "newer");
    // The name is taken although "info" knows nothing of it. The new item moves on to "orphan$1",
    // and no record may appear under the plain name, or the older object would seem to come from
    // the newer one's place.
    EXPECT_EQ(throw_away("orphan"), "trash:///0-orphan$1");
    EXPECT_EQ(read_file(trash("files/orphan")), "older");
    EXPECT_FALSE(exists(trash("info/orphan.trashinfo")));
}

TEST_F(Trash, AFailedTrashingLeavesNoRecordAndTouchesNoOlderItem)
{
    write_file(trash("files/gone"), "older");
    Error error;
    // Called directly and not as a job, so that the error itself can be examined. The source does
    // not exist, and a record written ahead of the move must be gone again afterwards.
    EXPECT_FALSE(_korvel_vfs_io_trash_move(path_of(home_path("missing")).get(),
                                           path_of("trash:///missing").get(), nullptr, error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
    EXPECT_THAT(list_folder(trash("info")), IsEmpty());
    EXPECT_EQ(read_file(trash("files/gone")), "older");
}

TEST_F(Trash, RestoringNeverReplacesAndTheTrashStaysApart)
{
    write_file("note", "trashed");
    throw_away("note");
    write_file("note", "new one");
    const Ref<KorvelVfsPath> item = path_of("trash:///0-note");
    Error error;
    // The old place is occupied by a newer file. The move has to fail with both contents
    // unchanged, the one at home and the one in the trash.
    EXPECT_FALSE(
        _korvel_vfs_io_ops_move_file(item.get(), path_of(home_path("note")).get(), nullptr, error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST));
    EXPECT_EQ(read_file("note"), "new one");
    EXPECT_EQ(read_file(trash("files/note")), "trashed");

    // A rename inside the trash is refused as well: an item's URI is tied to its record, and a
    // bare move would part the two.
    EXPECT_FALSE(
        _korvel_vfs_io_ops_move_file(item.get(), path_of("trash:///0-other").get(), nullptr, error.out()));
    EXPECT_THAT(error.message(), HasSubstr("Cannot move or copy files within the trash"));

    // A copy out of the trash keeps the item; a move takes it and its record.
    ASSERT_TRUE(run(korvel_vfs_copy_file(item.get(), path_of(home_path("copied")).get(), nullptr)));
    EXPECT_EQ(read_file("copied"), "trashed");
    EXPECT_TRUE(exists(trash("info/note.trashinfo")));
    move("trash:///0-note", home_path("restored"));
    EXPECT_EQ(read_file("restored"), "trashed");
    EXPECT_THAT(list_folder(trash("files")), IsEmpty());
    EXPECT_THAT(list_folder(trash("info")), IsEmpty());
}

TEST_F(Trash, DeletingATrashedFolderTakesItsRecordLast)
{
    write_file("folder/inside/deep", "x");
    throw_away("folder");
    // Below an item, paths are simply appended to its URI: the child is "0-folder/inside", with no
    // number of its own.
    const std::vector<Ref<KorvelVfsInfo>> inside =
        korvel_vfs_io_trash_listdir(path_of("trash:///0-folder").get(), nullptr);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(korvel_vfs_path_dup_uri(inside[0]->path.get()), "trash:///0-folder/inside");
    ASSERT_TRUE(run(korvel_vfs_unlink_file(path_of("trash:///0-folder").get(), nullptr)));
    EXPECT_THAT(list_folder(trash("files")), IsEmpty());
    EXPECT_THAT(list_folder(trash("info")), IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Trash, DeletingATrashedFolderWhoseTreeCannotBeListedDeletesNothingAndSaysWhy)
{
    write_file("folder/first", "x");
    // From here on the folder's tree cannot be listed, with an error that speaks of something too
    // long.
    make_too_deep("folder");
    throw_away("folder");
    // Any question would be answered with yes, so an untouched tree cannot be put down to a
    // refusal by the user.
    answer = [](const Question&) { return KORVEL_VFS_JOB_RESPONSE_YES; };
    ASSERT_TRUE(run(korvel_vfs_unlink_file(path_of("trash:///0-folder").get(), nullptr)));
    EXPECT_THAT(questions, IsEmpty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("too long"));
    // The first file could have been deleted without trouble. That it is still there, along with
    // the record, shows that nothing is removed until the whole tree has been listed.
    EXPECT_EQ(read_file(trash("files/folder/first")), "x");
    EXPECT_TRUE(exists(trash("info/folder.trashinfo")));
}

TEST_F(Trash, DeletingTheTrashRootEmptiesTheTrash)
{
    write_file("folder/inside", "x");
    write_file("file", "y");
    throw_away("folder");
    throw_away("file");
    // The root is no item, yet deleting it must take the folder with its contents and the plain
    // file, and their records with them.
    ASSERT_TRUE(run(korvel_vfs_unlink_file(korvel_vfs_path_get_for_trash().get(), nullptr)));
    EXPECT_THAT(list_folder(trash("files")), IsEmpty());
    EXPECT_THAT(list_folder(trash("info")), IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Trash, NamesThatNoItemCanHaveAreInvalid)
{
    // An item is a number, a dash and a name. The names "." and ".." are refused because they
    // would lead to the "files" folder itself or to the one above it; the bare root names no item.
    for (const char* uri :
         {"trash:///abc", "trash:///0-", "trash:///-x", "trash:///0-.", "trash:///0-..", "trash:///"}) {
        Error error;
        EXPECT_FALSE(_korvel_vfs_io_trash_path_resolve(path_of(uri).get(), error.out())) << uri;
        EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL)) << uri;
        EXPECT_EQ(error.message(),
                  "The URI \"" + std::string(uri) + "\" does not refer to a valid resource in the trash");
    }
    // Both paths are well formed and differ in the number. With 12 nothing is found, while 0 leads
    // to the home trash, where "%24" is decoded to "$" and the rest of the path follows the item.
    EXPECT_EQ(_korvel_vfs_io_trash_path_resolve(path_of("trash:///12-x%24y/z").get(), nullptr), std::nullopt);
    EXPECT_EQ(_korvel_vfs_io_trash_path_resolve(path_of("trash:///0-x%24y/z").get(), nullptr),
              home_path(trash("files/x$y/z")));
}

TEST_F(Trash, TheTrashShowsWhetherItIsFullWhoeverFilledIt)
{
    const Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    int changes = 0;
    // The callback is a plain function pointer, so the lambda captures nothing and gets the
    // counter through the data pointer.
    KorvelVfsMonitorHandle* handle = korvel_vfs_monitor_add_directory(
        monitor.get(), korvel_vfs_path_get_for_trash().get(),
        [](KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent event, KorvelVfsPath*,
           KorvelVfsPath*, gpointer changes) {
            if (event == KORVEL_VFS_MONITOR_EVENT_CHANGED)
                ++*static_cast<int*>(changes);
        },
        &changes);
    // Pins the starting state, so that the icon seen later must come from the change.
    EXPECT_EQ(custom_icon_of_trash(), "gnome-fs-trash-empty");

    // Another program fills it, and the trash notices on its own within its polling time.
    write_file("peer's", "x");
    ASSERT_EQ(run_command({"gio", "trash", home_path("peer's")}).status, 0);
    EXPECT_TRUE(wait_until([&] { return changes > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(custom_icon_of_trash(), "gnome-fs-trash-full");
    // The handler writes to a local counter, so it has to be gone before the test returns.
    korvel_vfs_monitor_remove(monitor.get(), handle);
}

TEST_F(Trash, WhatOtherProgramsTrashWeRestore)
{
    write_file("by gio", "one");
    write_file("by trash-put", "two");
    ASSERT_EQ(run_command({"gio", "trash", home_path("by gio")}).status, 0);
    ASSERT_EQ(run_command({"trash-put", home_path("by trash-put")}).status, 0);

    std::vector<std::string> shown;
    for (const Ref<KorvelVfsInfo>& info :
         korvel_vfs_io_trash_listdir(korvel_vfs_path_get_for_trash().get(), nullptr))
        shown.push_back(info->display_name);
    // The listing promises no order, so the names are sorted before they are compared.
    std::ranges::sort(shown);
    EXPECT_THAT(shown, ElementsAre("by gio", "by trash-put"));

    move("trash:///0-by%20gio", home_path("by gio"));
    move("trash:///0-by%20trash-put", home_path("by trash-put"));
    EXPECT_EQ(read_file("by gio"), "one");
    EXPECT_EQ(read_file("by trash-put"), "two");
    // The other program must agree that the trash is empty; a record left behind by our restore
    // would still be listed there.
    EXPECT_THAT(run_command({"trash-list"}).output, testing::IsEmpty());
}

TEST_F(Trash, WhatWeTrashOtherProgramsList)
{
    write_file("ours", "ours");
    throw_away("ours");
    // The reverse direction: the other program finds our record and reads the original path from
    // it.
    EXPECT_THAT(run_command({"trash-list"}).output, HasSubstr(home_path("ours")));
}
