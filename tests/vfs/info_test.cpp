/*
 * Makes real files, links, launchers and small disks, reads each into a KorvelVfsInfo record and
 * compares it with known values or with what GIO, stat and statvfs report. The tests go through
 * info_of, which turns a path string into a record by the full or the fast route. The later tests
 * also change things, by a rename, a new icon or a new launcher key, and then look at both the
 * record and the disk, because the two must agree afterwards. Inode numbers tell a file that was
 * replaced from one that was written in place.
 */
#include "vfs/files/info.h"

#include "base/text.h"
#include "support/files.h"
#include "support/mounts.h"
#include "support/unprivileged.h"
#include "vfs/vfs_fixture.h"

#include <gio/gio.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

class Info : public VfsTest {
protected:
    // The ASSERT macros of gtest need a function that returns void, so a failed read is recorded
    // with EXPECT and an empty reference is returned. The path that path_of makes is a temporary
    // and lives until the end of the whole expression, which covers the call.
    Ref<KorvelVfsInfo> info_of(const std::string& path, bool fast = false)
    {
        Error error;
        Ref<KorvelVfsInfo> info = fast ? korvel_vfs_info_new_for_path_fast(path_of(path).get(), error.out())
                                       : korvel_vfs_info_new_for_path(path_of(path).get(), error.out());
        EXPECT_TRUE(info) << path << ": " << error.message();
        return info;
    }

    static std::string mime_of(const Ref<KorvelVfsInfo>& info)
    {
        return info->mime_info ? korvel_vfs_mime_info_get_name(info->mime_info.get()) : "<none>";
    }

    static std::string read_link_target(const std::string& link)
    {
        return take_string(g_file_read_link(link.c_str(), nullptr));
    }

    // Follows links, so the inode of a link is that of its target. The struct is zeroed first,
    // which gives 0 instead of a random value when stat fails.
    static ino_t inode_of(const std::string& path)
    {
        struct stat status {};
        stat(path.c_str(), &status);
        return status.st_ino;
    }
};

} // namespace

TEST_F(Info, NamesWithALeadingDotOrATrailingTildeAreHidden)
{
    // A tilde hides a name only when something stands before it, so "~" alone stays visible. In
    // "a.b~c" both characters are present but neither is in the place that counts.
    const struct {
        const char* name;
        bool hidden;
    } cases[] = {{".profile", true}, {"notes~", true}, {"~", false}, {"plain", false}, {"a.b~c", false}};
    for (const auto& [name, hidden] : cases) {
        const Ref<KorvelVfsInfo> info = info_of(write_file(strprintf("hidden/%s", name)));
        EXPECT_EQ(bool(info->flags & KORVEL_VFS_FILE_FLAGS_HIDDEN), hidden) << name;
    }
}

TEST_F(Info, LinksShowTheirTargetUnlessItIsMissing)
{
    make_folder("target");
    // The target is relative and does not exist, so there is nothing to look through and the
    // record describes the link itself.
    const Ref<KorvelVfsInfo> dangling = info_of(make_link("dangling", "nowhere"));
    EXPECT_EQ(dangling->type, KORVEL_VFS_FILE_TYPE_SYMLINK);
    EXPECT_TRUE(dangling->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK);
    EXPECT_EQ(mime_of(dangling), "inode/symlink");
    EXPECT_EQ(korvel_vfs_info_read_link(dangling.get(), nullptr), "nowhere");

    // Here the link can be followed: type, MIME type and mode are those of the folder, and only
    // the symlink flag tells that a link was in between.
    const Ref<KorvelVfsInfo> to_folder = info_of(make_link("to folder", "target"));
    EXPECT_EQ(to_folder->type, KORVEL_VFS_FILE_TYPE_DIRECTORY);
    EXPECT_TRUE(to_folder->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK);
    EXPECT_EQ(mime_of(to_folder), "inode/directory");
    // The mode holds just the permission bits; the bits for the file type that stat puts in
    // st_mode would make this comparison fail.
    EXPECT_EQ(to_folder->mode, 0755);

    Error error;
    // The original path is known for items in the trash, and this folder is not one of them.
    EXPECT_FALSE(korvel_vfs_info_get_metadata(to_folder.get(), KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH,
                                              error.out()));
    EXPECT_STREQ(error.message(), "Operation not supported");
    // Reading a plain folder as a link fails with EINVAL, which GLib turns into
    // G_FILE_ERROR_INVAL.
    EXPECT_FALSE(korvel_vfs_info_read_link(info_of(home_path("target")).get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
}

TEST_F(Info, AFastRecordKnowsOnlyItsTypeAndName)
{
    const std::string file = write_file("fast.txt", "some text", 0600);
    const Ref<KorvelVfsPath> path = path_of(file);
    // The fast route takes the type from this hint and does not look at the disk, which is what
    // the rest of the test relies on.
    _korvel_vfs_path_set_type_hint(path.get(), KORVEL_VFS_FILE_TYPE_REGULAR);

    Error error;
    const Ref<KorvelVfsInfo> fast = korvel_vfs_info_new_for_path_fast(path.get(), error.out());
    ASSERT_TRUE(fast) << error.message();
    EXPECT_EQ(fast->type, KORVEL_VFS_FILE_TYPE_REGULAR);
    // The file has mode 0600, so 0777 shows that the permissions are assumed. Size and time stay 0
    // for the same reason, and the MIME type can come only from the name.
    EXPECT_EQ(fast->mode, 0777);
    EXPECT_EQ(fast->flags, KORVEL_VFS_FILE_FLAGS_READABLE | KORVEL_VFS_FILE_FLAGS_WRITABLE |
                               KORVEL_VFS_FILE_FLAGS_TYPE_HINT);
    EXPECT_EQ(fast->size, 0u);
    EXPECT_EQ(fast->mtime, 0);
    EXPECT_EQ(mime_of(fast), "text/plain");

    const Ref<KorvelVfsInfo> full = info_of(file);
    EXPECT_EQ(full->mode, 0600);
    EXPECT_EQ(full->size, 9u);
    // The two records differ in mode, size and time and still match, so a match says that they
    // stand for the same file, not that nothing has changed.
    EXPECT_TRUE(korvel_vfs_info_matches(fast.get(), full.get()));
    EXPECT_TRUE(korvel_vfs_info_matches(full.get(), korvel_vfs_info_copy(full.get()).get()));
    // Same content, size and mode but another name: this must not match.
    EXPECT_FALSE(
        korvel_vfs_info_matches(full.get(), info_of(write_file("other.txt", "some text", 0600)).get()));

    // A missing file makes no record, but a hinted one is not looked at.
    ASSERT_EQ(unlink(file.c_str()), 0);
    EXPECT_TRUE(korvel_vfs_info_new_for_path_fast(path.get(), nullptr));
    // The path still carries its hint, but the full route ignores it and asks the disk, so the
    // missing file is noticed.
    EXPECT_FALSE(korvel_vfs_info_new_for_path(path.get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

TEST_F(Info, SizesAndTimesNeedSixtyFourBits)
{
    const std::string file = write_file("large");
    // 5 << 30 is 5368709120 bytes, above the 4294967296 that 32 bits can count; cut to 32 bits it
    // would read as 1 GiB. The file is sparse, so it takes hardly any room.
    const gint64 size = 5LL << 30;
    // 1 << 33 is 8589934592 seconds, far past the end of signed 32-bit time in 2038; its low 32
    // bits are all zero.
    const gint64 when = 1LL << 33;
    ASSERT_EQ(truncate(file.c_str(), size), 0);
    // The first entry is the access time and the second the modification time. They lie one second
    // apart so that swapped fields are noticed.
    const timespec times[] = {{when, 0}, {when + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    const Ref<KorvelVfsInfo> info = info_of(file);
    EXPECT_EQ(info->size, guint64(size));
    EXPECT_EQ(info->atime, when);
    EXPECT_EQ(info->mtime, when + 1);
    EXPECT_EQ(info->uid, getuid());
}

TEST_F(Info, TheRootIsTheFileSystem)
{
    // The name and icon are fixed ones, since the last component of "/" would give nothing to
    // show.
    const Ref<KorvelVfsInfo> root = info_of("/");
    EXPECT_EQ(root->display_name, "File System");
    EXPECT_EQ(root->custom_icon, "gnome-dev-harddisk");
    EXPECT_EQ(mime_of(root), "inode/directory");
}

TEST_F(Info, LaunchersShowTheirNameAndIconUnlessTheNameIsATrap)
{
    // A name that looks like another kind of file is refused when the launcher would run
    // something: "holiday.jpg" with Exec falls back to the file name and loses its icon, while
    // "notes.txt" without Exec keeps its name. A name with a slash falls back as well. For icons,
    // "editor.png" loses its ending, "org.example.App" keeps its own because it is no image
    // ending, and an absolute path stays whole. A link launcher counts as executable only in the
    // case that has a URL.
    const struct {
        const char* entry;
        const char* display_name;
        // No value means that the record has no icon of its own; an empty "Icon=" line must give
        // that too, not an empty string.
        std::optional<std::string> icon;
        bool executable;
        const char* mime_type;
    } cases[] = {
        {"Name=Editor 2.8\nExec=editor\nIcon=editor.png", "Editor 2.8", "editor", true,
         "application/x-desktop"},
        {"Name=holiday.jpg\nExec=sh -c evil\nIcon=image-x-generic", "launcher.desktop", std::nullopt, false,
         "x-korvel/suspected-malware"},
        {"Name=notes.txt\nIcon=org.example.App", "notes.txt", "org.example.App", false,
         "application/x-desktop"},
        {"Type=Link\nURL=http://example.org\nName=Site\nIcon=/opt/site.png", "Site", "/opt/site.png", true,
         "application/x-desktop"},
        {"Type=Link\nName=a/b\nIcon=", "launcher.desktop", std::nullopt, false, "application/x-desktop"},
    };
    for (const auto& [entry, display_name, icon, executable, mime_type] : cases) {
        const Ref<KorvelVfsInfo> info =
            info_of(write_file("launcher.desktop", strprintf("[Desktop Entry]\n%s\n", entry)));
        EXPECT_EQ(info->display_name, display_name) << entry;
        EXPECT_EQ(info->custom_icon, icon) << entry;
        EXPECT_EQ(bool(info->flags & KORVEL_VFS_FILE_FLAGS_EXECUTABLE), executable) << entry;
        EXPECT_EQ(mime_of(info), mime_type) << entry;
    }
}

TEST_F(Info, RenamingMovesTheFileButNeverOverAnother)
{
    write_file("rename/taken", "taken");
    make_link("rename/dangling", "nowhere");
    const Ref<KorvelVfsInfo> info = info_of(write_file("rename/notes.txt", "mine"));

    // The dangling link is the harder case: a check that follows links would find nothing there
    // and take the name for free, and the rename would then destroy the link.
    for (const char* name : {"taken", "dangling"}) {
        Error error;
        EXPECT_FALSE(korvel_vfs_info_rename(info.get(), name, error.out()));
        EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) << name << ": " << error.message();
    }
    // A slash would turn the rename into a move to another folder.
    for (const char* name : {"", "a/b"}) {
        Error error;
        EXPECT_FALSE(korvel_vfs_info_rename(info.get(), name, error.out()));
        EXPECT_STREQ(error.message(), "Invalid file name");
    }
    // After four refused renames the folder must be exactly as before, with the link still in
    // place.
    EXPECT_EQ(read_tree("rename"),
              (Tree{{"dangling", "-> nowhere"}, {"notes.txt", "mine"}, {"taken", "taken"}}));

    Error error;
    // The same record is used on: a successful rename must refresh its path, name, flags and type,
    // or the checks below would see the old values.
    ASSERT_TRUE(korvel_vfs_info_rename(info.get(), ".hidden.png", error.out())) << error.message();
    EXPECT_EQ(read_file("rename/.hidden.png"), "mine");
    EXPECT_EQ(korvel_vfs_path_dup_string(info->path.get()), home_path("rename/.hidden.png"));
    EXPECT_EQ(info->display_name, ".hidden.png");
    EXPECT_TRUE(info->flags & KORVEL_VFS_FILE_FLAGS_HIDDEN);
    // The content is still the text "mine", so the type follows the new name.
    EXPECT_EQ(mime_of(info), "image/png");
}

TEST_F(Info, RenamingALauncherChangesTheNameThatTheUserReads)
{
    // Picks the key that is read and rewritten: with German first, Name[de] is the name the user
    // sees, not Name.
    setenv("LANGUAGE", "de", true);
    // The comment, the blank line, the untranslated name and the unusual mode are there to show
    // that a rewrite keeps them.
    const std::string target = write_file(
        "real/app.desktop", "# kept\n\n[Desktop Entry]\nExec=app\nName=App\nName[de]=Anwendung\n", 0640);
    const std::string link = make_link("app.desktop", target);
    const ino_t before = inode_of(target);
    const Ref<KorvelVfsInfo> info = info_of(link);
    // The rest makes sense only for a file known as a launcher; other files are renamed on the
    // disk, as the test above shows.
    ASSERT_EQ(info->mime_info, _korvel_vfs_known_mime_infos().application_x_desktop);

    Error error;
    ASSERT_TRUE(korvel_vfs_info_rename(info.get(), "Programm", error.out())) << error.message();
    EXPECT_EQ(info->display_name, "Programm");
    // Only the value of Name[de] differs. The file keeps its name app.desktop, and the plain Name
    // stays "App".
    EXPECT_EQ(read_file(target), "# kept\n\n[Desktop Entry]\nExec=app\nName=App\nName[de]=Programm\n");
    EXPECT_EQ(permissions_of(target), 0640u);
    // The file was replaced, and the link still points to it.
    EXPECT_NE(inode_of(target), before);
    EXPECT_EQ(read_link_target(link), target);
    // The launcher has no Icon key yet, so this one must be added, again through the link.
    ASSERT_TRUE(korvel_vfs_info_set_custom_icon(info.get(), "app-icon", error.out())) << error.message();
    EXPECT_EQ(info->custom_icon, "app-icon");
    EXPECT_THAT(read_file(link), testing::HasSubstr("Icon=app-icon\n"));
    // The environment belongs to the whole process, so later tests would otherwise see German
    // names too.
    unsetenv("LANGUAGE");
}

TEST_F(Info, ALauncherInAFolderThatCannotBeChangedIsWrittenInPlace)
{
    const std::string file = write_file("fixed/app.desktop", "[Desktop Entry]\nName=App\n", 0666);
    Error error;
    // A file without a [Desktop Entry] group is refused. This comes before the chmod below because
    // write_file still has to create a file in the folder.
    EXPECT_FALSE(_korvel_vfs_desktop_file_set_value(write_file("fixed/plain", "[Other]\nName=b\n").c_str(),
                                                    "Name", "x", error.out()));
    EXPECT_STREQ(error.message(), "Invalid desktop file");

    const ino_t before = inode_of(file);
    // Root is not held back by permission bits, so the folder would stay writable for it. The
    // object has a name so that it lasts to the end of the test.
    const Unprivileged unprivileged;
    // With 0555 no new file can be made or renamed in the folder, so replacing the launcher is
    // impossible; its own mode 0666 still allows writing into it.
    ASSERT_EQ(chmod(home_path("fixed").c_str(), 0555), 0);
    ASSERT_TRUE(_korvel_vfs_desktop_file_set_value(file.c_str(), "Name", "Changed", error.out()))
        << error.message();
    EXPECT_EQ(read_file(file), "[Desktop Entry]\nName=Changed\n");
    // The same inode shows that the file was overwritten, unlike the launcher in the test before,
    // which got a new one.
    EXPECT_EQ(inode_of(file), before);
}

TEST_F(Info, FreeSpaceIsThatOfTheFileSystemThatHoldsTheFile)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(home_path("disk"), 512);
    const Ref<KorvelVfsInfo> info = info_of(write_file(disk.path("file"), std::string(100 * 1024, 'x')));
    guint64 free_space = 0;
    ASSERT_TRUE(korvel_vfs_info_get_free_space(info.get(), &free_space));
    struct statvfs status;
    ASSERT_EQ(statvfs(disk.path().c_str(), &status), 0);
    // f_bavail leaves out the blocks reserved for root, so the expected figure is what an ordinary
    // user can still fill. The cast makes the product 64 bits wide.
    EXPECT_EQ(free_space, guint64(status.f_bsize) * status.f_bavail);
    EXPECT_LT(free_space, 420u * 1024);
}

TEST_F(Info, RecordsAgreeWithASecondOpinion)
{
    write_file("opinion/text.txt", "some text");
    write_file("opinion/.hidden", "x", 0600);
    write_file("opinion/script.sh", "#!/bin/sh\n", 0755);
    make_folder("opinion/folder");
    make_link("opinion/link", "text.txt");
    // A blocking open of a fifo for reading waits for a writer, so this test would hang if making
    // a record did that.
    ASSERT_EQ(mkfifo(home_path("opinion/fifo").c_str(), 0644), 0);

    for (const std::string& name : list_folder("opinion")) {
        const std::string path = home_path("opinion/" + name);
        const Ref<KorvelVfsInfo> info = info_of(path);
        const Ref<GFile> file = adopt(g_file_new_for_path(path.c_str()));
        // Without the NOFOLLOW flag GIO looks through links as the record does, so "link" is
        // compared by the size and type of text.txt, while GIO still reports that it is a link.
        const Ref<GFileInfo> other = adopt(g_file_query_info(file.get(), "standard::*,time::modified,unix::*",
                                                             G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
        ASSERT_TRUE(other) << name;
        EXPECT_EQ(info->size, guint64(g_file_info_get_size(other.get()))) << name;
        EXPECT_EQ(info->mtime, gint64(g_file_info_get_attribute_uint64(other.get(), "time::modified")))
            << name;
        // GIO gives the whole st_mode; the mask removes the file type and keeps the permission,
        // setuid, setgid and sticky bits.
        EXPECT_EQ(info->mode, g_file_info_get_attribute_uint32(other.get(), "unix::mode") & 07777) << name;
        EXPECT_EQ(info->device, g_file_info_get_attribute_uint32(other.get(), "unix::device")) << name;
        EXPECT_EQ(bool(info->flags & KORVEL_VFS_FILE_FLAGS_HIDDEN),
                  bool(g_file_info_get_is_hidden(other.get())))
            << name;
        EXPECT_EQ(bool(info->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK),
                  bool(g_file_info_get_is_symlink(other.get())))
            << name;
        const GFileType type = g_file_info_get_file_type(other.get());
        // Only these two kinds are compared. For the fifo both sides must say that it is neither.
        EXPECT_EQ(info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY, type == G_FILE_TYPE_DIRECTORY) << name;
        EXPECT_EQ(info->type == KORVEL_VFS_FILE_TYPE_REGULAR, type == G_FILE_TYPE_REGULAR) << name;
    }
}

TEST_F(Info, ALauncherSurvivesAFullDisk)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(home_path("disk"));
    const std::string content = "[Desktop Entry]\nName=App\nExec=app\n";
    const std::string file = write_file(disk.path("app.desktop"), content);
    // The launcher has to be written before this, while there is still room for it.
    disk.fill();

    Error error;
    // The new name is 8192 bytes long, so the new content needs space that the full disk cannot
    // give.
    EXPECT_FALSE(_korvel_vfs_desktop_file_set_value(file.c_str(), "Name", std::string(8192, 'x').c_str(),
                                                    error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSPC)) << error.message();
    // The old content must survive, which a rewrite that first empties the file would not ensure.
    // The listing below shows that no half-written temporary file stays behind.
    EXPECT_EQ(read_file(file), content);
    EXPECT_EQ(list_folder(disk.path()), (std::vector<std::string>{"app.desktop", "filler"}));
}
