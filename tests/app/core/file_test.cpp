/*
 * Checks the file object against real files that the tests make, from its identity in the table of
 * paths to its icon name. The table finds a living object by its path but does not keep it alive,
 * so the tests hold a reference for as long as an object must be found. Changes made through the
 * object are announced before the call returns and are checked at once. Changes made on disk
 * arrive through a watch or a later read, and are waited for or asked for. Applications have a
 * fixture of their own, because their MIME data must be on disk before the file system layer
 * starts.
 */
#include "app/core/model/file.h"

#include "app/core/model/file_monitor.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "model_fixture.h"
#include "support/display.h"
#include "support/unprivileged.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class File : public ModelTest {};

// Counts a file's "changed" and "renamed" for as long as it lives.
struct Signals {
    // The handlers keep the address of this object, so it must stay where it was built. The
    // counters are declared first and are therefore set before a handler can run.
    explicit Signals(KorvelFile* file)
        : changed(connect_signal(file, "changed", [this] { ++changes; })),
          renamed(connect_signal(file, "renamed", [this] { ++renames; }))
    {}

    int changes = 0;
    int renames = 0;
    Connection changed;
    Connection renamed;
};

} // namespace

TEST_F(File, IsOneObjectPerPathWhicheverWayItIsAskedFor)
{
    const std::string name = write_file("notes.txt", "hello");
    const Ref<KorvelFile> by_path = file_of(name);
    const Ref<KorvelFile> by_uri = korvel_file_get_for_uri(("file://" + name).c_str(), nullptr);
    // A listing must find the object that is already in the table, or signals connected to one
    // object would miss changes made through the other.
    const Ref<KorvelFile> listed = listed_file(home_path(), "notes.txt");

    EXPECT_EQ(by_path, by_uri);
    EXPECT_EQ(by_path, listed);
    EXPECT_EQ(korvel_file_cache_lookup(path_of(name).get()), by_path.get());
    EXPECT_EQ(korvel_file_dup_uri(by_path.get()), "file://" + name);
    EXPECT_EQ(get_property<std::string>(by_path.get(), "string-representation"), "file://" + name);
}

TEST_F(File, IsForgottenByTheTableWhenTheLastReferenceGoes)
{
    const std::string name = write_file("gone.txt");
    // The temporary holds the only reference, so resetting it finalizes the file, which must take
    // its own entry out of the table.
    file_of(name).reset();
    EXPECT_EQ(korvel_file_cache_lookup(path_of(name).get()), nullptr);
}

TEST_F(File, ThatCannotBeReadIsAnError)
{
    Error error;
    EXPECT_FALSE(korvel_file_get_for_path(path_of(home_path("missing")).get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT)) << error.message();
    // A string that is neither a URI nor a path must fail too, but which error it gives is left
    // open.
    EXPECT_FALSE(korvel_file_get_for_uri("no scheme or path", error.out()));
    EXPECT_TRUE(error);
}

TEST_F(File, OfTheRootHasNoParent)
{
    const Ref<KorvelFile> root = file_of("/");
    Error error;
    // The root's parent is reported as a missing file, so callers that climb the tree need to
    // expect null here.
    EXPECT_FALSE(korvel_file_get_parent(root.get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
    EXPECT_STREQ(error.message(), "The root folder has no parent");

    const Ref<KorvelFile> home = file_of(home_path());
    EXPECT_EQ(korvel_file_get_parent(home.get(), nullptr), file_of(path_dirname(home_path())));
}

// A listing reads no more than the names and types; every query that shows more reads the file first.
TEST_F(File, FromAListingAnswersQueriesFromTheDisk)
{
    write_file("script.sh", "#!/bin/sh\necho twelve\n", 0640);
    const std::string stamp_path = home_path("script.sh");
    struct stat status;
    // The expected time is taken straight from the disk, independently of the file object.
    ASSERT_EQ(stat(stamp_path.c_str(), &status), 0);

    const Ref<KorvelFile> file = listed_file(home_path(), "script.sh");
    // The flag marks a record whose type came from the listing rather than from reading the file.
    const auto from_hint = [&] {
        return (korvel_file_get_info(file.get())->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT) != 0;
    };
    EXPECT_TRUE(from_hint());
    // This has to come before the other queries: the description uses the record as it stands,
    // while is_executable() below makes the file read itself. The same call gives "22 B"
    // afterwards.
    EXPECT_EQ(korvel_file_get_meta_info_string(file.get()), "") << "the listing knows no size";
    EXPECT_FALSE(korvel_file_is_executable(file.get())) << "its mode has no execute bit";
    EXPECT_EQ(korvel_file_get_mode_string(file.get()), "-rw-r-----");
    // The first line of the script is 10 bytes and the second 12, each with its newline.
    EXPECT_EQ(korvel_file_get_size_string(file.get()), "22 B");
    EXPECT_EQ(korvel_file_get_date(file.get(), KORVEL_FILE_DATE_MODIFIED), status.st_mtim.tv_sec);
    // A date type outside the enumeration gives -1 rather than some other date.
    EXPECT_EQ(korvel_file_get_date(file.get(), KorvelFileDateType(7)), -1);
    EXPECT_EQ(korvel_vfs_user_get_id(korvel_file_get_user(file.get()).get()), getuid());
    EXPECT_EQ(korvel_file_get_meta_info_string(file.get()), "22 B");
    EXPECT_FALSE(from_hint());
}

TEST_F(File, InvalidatedIsReadAgainByTheNextQuery)
{
    const std::string name = write_file("grows.txt", "1");
    const Ref<KorvelFile> file = file_of(name);
    EXPECT_EQ(korvel_file_get_size_string(file.get()), "1 B");
    // No watch is set, so nothing tells the object about this write and it goes on showing the old
    // size until it is invalidated.
    write_file("grows.txt", "123");
    EXPECT_EQ(korvel_file_get_size_string(file.get()), "1 B") << "a fresh record is trusted";
    korvel_file_invalidate(file.get());
    EXPECT_EQ(korvel_file_get_size_string(file.get()), "3 B");
}

TEST_F(File, ModeStringShowsTypeAndSpecialBits)
{
    // A special bit takes the place of the execute letter: 02710 shows "s" where the group's x
    // would be. The sticky "t" is lower case even when others have no x, as 01770 shows.
    const struct {
        const char* name;
        mode_t mode;
        bool folder;
        const char* expected;
    } cases[] = {
        {"plain", 0644, false, "-rw-r--r--"},
        {"setuid", 04755, false, "-rwsr-xr-x"},
        {"setgid", 02710, false, "-rwx--s---"},
        {"sticky", 01777, true, "drwxrwxrwt"},
        {"sticky-without-x", 01770, true, "drwxrwx--t"},
    };
    for (const auto& each : cases) {
        const std::string name = each.folder ? make_folder(each.name) : write_file(each.name);
        // Set with chmod() because the process's umask would cut bits from a mode given at
        // creation, and before file_of() so that the first record already has it.
        ASSERT_EQ(chmod(name.c_str(), each.mode), 0);
        EXPECT_EQ(korvel_file_get_mode_string(file_of(name).get()), each.expected) << each.name;
    }
}

TEST_F(File, LinkIsReadAgainOnlyOnceItsRecordIsASecondOld)
{
    write_file("short", "1");
    write_file("long", "12345");
    // The size shown is that of the target, so pointing the link elsewhere changes it from 1 to 5
    // bytes.
    const std::string link = make_link("link", "short");
    const Ref<KorvelFile> file = file_of(link);
    EXPECT_EQ(korvel_file_get_size_string(file.get()), "1 B");

    ASSERT_EQ(unlink(link.c_str()), 0);
    make_link("link", "long");
    // Holds only while the record is less than a second old, so nothing slow may come between the
    // first query and this one. The wait below repeats the query until the record has aged enough
    // to be read again.
    EXPECT_EQ(korvel_file_get_size_string(file.get()), "1 B");
    EXPECT_TRUE(wait_until([&] { return korvel_file_get_size_string(file.get()) == "5 B"; }));
}

TEST_F(File, RenamedMovesInTheTableAndKeepsItsWatch)
{
    const std::string old_name = write_file("draft.txt", "1");
    const Ref<KorvelFile> file = file_of(old_name);
    // Watched before the rename, so that the write further down shows whether the watch moved
    // along with the file.
    korvel_file_watch(file.get());
    const Signals signals(file.get());

    ASSERT_TRUE(korvel_file_rename(file.get(), "final.txt", nullptr));
    // A rename announces itself once as "renamed" and once as "changed", both before the call
    // returns.
    EXPECT_EQ(signals.renames, 1);
    EXPECT_EQ(signals.changes, 1);
    // The same object must leave its old key and appear under the new one; a stale entry would
    // hand it out for a path that it no longer has.
    EXPECT_EQ(korvel_file_cache_lookup(path_of(old_name).get()), nullptr);
    EXPECT_EQ(korvel_file_cache_lookup(path_of(home_path("final.txt")).get()), file.get());
    EXPECT_TRUE(exists("final.txt"));

    // Written directly to disk, so only the watch can report it.
    write_file("final.txt", "123");
    EXPECT_TRUE(wait_until([&] { return signals.changes > 1; })) << "the watch follows the new name";
    korvel_file_unwatch(file.get());
}

TEST_F(File, ThatFailsToRenameStaysAsItWas)
{
    const std::string name = write_file("keep.txt");
    write_file("taken.txt");
    const Ref<KorvelFile> file = file_of(name);
    const Signals signals(file.get());
    Error error;
    // The target exists, and a rename must not replace it: the entry in the table, the signals and
    // the other file's content all stay untouched.
    EXPECT_FALSE(korvel_file_rename(file.get(), "taken.txt", error.out()));
    EXPECT_TRUE(error);
    EXPECT_EQ(korvel_file_cache_lookup(path_of(name).get()), file.get());
    EXPECT_EQ(signals.changes + signals.renames, 0);
    EXPECT_EQ(read_file("taken.txt"), "");
}

TEST_F(File, FinalizedLeavesTheEntryOfANewerFileOfItsPath)
{
    const std::string target = write_file("target.txt");
    Ref<KorvelFile> older = file_of(target);
    // The name must be free, since renaming onto an existing file fails. The older object lives on
    // with this path although its file is gone.
    ASSERT_EQ(unlink(target.c_str()), 0);
    const Ref<KorvelFile> newer = file_of(write_file("other.txt"));
    ASSERT_TRUE(korvel_file_rename(newer.get(), "target.txt", nullptr));

    // Both objects now have the same path and the entry belongs to the newer. Finalizing the older
    // must compare the object and not just the path, or it would remove the other's entry.
    older.reset();
    EXPECT_EQ(korvel_file_cache_lookup(path_of(target).get()), newer.get());
}

TEST_F(File, WatchedFollowsChangesAndDeletion)
{
    const std::string name = write_file("watched.txt", "1");
    const Ref<KorvelFile> file = file_of(name);
    // Watches are counted: two calls and one unwatch leave the file watched.
    korvel_file_watch(file.get());
    korvel_file_watch(file.get());
    korvel_file_unwatch(file.get());
    const Signals signals(file.get());
    bool destroyed = false;
    const Connection destroy = connect_signal(file.get(), "destroy", [&] { destroyed = true; });

    write_file("watched.txt", "12");
    EXPECT_TRUE(wait_until([&] { return signals.changes > 0; })) << "one watch is left";
    // Deleting the file on disk makes the watch destroy the object, which stays valid as long as
    // the test holds its reference.
    ASSERT_EQ(unlink(name.c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return destroyed; }));
    // Balances the remaining watch, which has to work on a destroyed file too.
    korvel_file_unwatch(file.get());
}

TEST_F(File, DestroyIsAnnouncedByTheMonitorFirst)
{
    const Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    const Ref<KorvelFile> file = file_of(write_file("doomed.txt"));
    std::vector<std::string> heard;
    const Connection by_monitor = connect_signal(monitor.get(), "file-destroyed", [&](KorvelFile* destroyed) {
        heard.push_back(destroyed == file.get() ? "monitor" : "other");
    });
    // Both handlers write to one list, so its order shows that listeners on the monitor hear of
    // the end before those on the file.
    const Connection by_file = connect_signal(file.get(), "destroy", [&] { heard.push_back("file"); });

    korvel_file_destroy(file.get());
    EXPECT_THAT(heard, ElementsAre("monitor", "file"));
}

TEST_F(File, EmblemsKeepOnlyTheUsersOwn)
{
    const Ref<KorvelFile> file = file_of(write_file("tagged.txt"));
    const Signals signals(file.get());
    // The noread and nowrite emblems follow from permissions and are dropped on saving. The rest
    // keep their order and are stored as one string joined by semicolons, with a single "changed"
    // for the whole set.
    korvel_file_set_emblem_names(file.get(),
                                 {"emblem-noread", "emblem-important", "emblem-nowrite", "emblem-cool"});
    EXPECT_EQ(signals.changes, 1);
    EXPECT_EQ(korvel_file_get_metadata(file.get(), KORVEL_METAFILE_KEY_EMBLEMS, nullptr),
              "emblem-important;emblem-cool");
    EXPECT_THAT(korvel_file_get_emblem_names(file.get()), ElementsAre("emblem-important", "emblem-cool"));
}

TEST_F(File, EmblemsTellWhatTheUserMayNotDo)
{
    // Permission bits do not hold root back, so these cases need an ordinary user.
    const Unprivileged unprivileged;
    const std::string link_target = write_file("target");
    make_link("link", "target");
    write_file("readonly", "", 0444);
    make_folder("closed");
    // The owner's bits decide for the owner, even though others have all three here. They give
    // read and write but not execute, and a folder that cannot be entered counts as unreadable.
    ASSERT_EQ(chmod(home_path("closed").c_str(), 0607), 0);
    make_folder("open");

    const struct {
        const char* name;
        std::vector<std::string> emblems;
    } cases[] = {
        {"link", {"emblem-symbolic-link"}},
        {"readonly", {"emblem-nowrite"}},
        {"closed", {"emblem-noread"}},
        {"open", {}},
    };
    for (const auto& each : cases) {
        const Ref<KorvelFile> file = listed_file(home_path(), each.name);
        EXPECT_EQ(korvel_file_get_emblem_names(file.get()), each.emblems) << each.name;
    }
}

TEST_F(File, EmblemsOfAClosedFolderDoNotConcernRoot)
{
    // Only root can give a folder to another user, and only root is let into it afterwards in
    // spite of mode 0700.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    const std::string folder = make_folder("theirs");
    ASSERT_EQ(chown(folder.c_str(), 12345, 12345), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_THAT(korvel_file_get_emblem_names(file_of(folder).get()), IsEmpty());
}

TEST_F(File, DropsAreJudgedByFolderAndSource)
{
    const Ref<KorvelFile> folder = file_of(make_folder("target"));
    const Ref<KorvelFile> child = file_of(write_file("target/inside"));
    // Kept alive for the whole test: the source of a drop is looked up among the living files, and
    // without this reference it would be treated like the unknown path further down.
    const Ref<KorvelFile> outside = file_of(write_file("outside"));
    const Ref<KorvelFile> plain = file_of(write_file("plain.txt"));

    GdkDragContext* context = gdk_drag_context_new();
    // Filled in by hand in place of a real drag: the source offers copy, move and link and prefers
    // to copy.
    context->actions = GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
    context->suggested_action = GDK_ACTION_COPY;

    GdkDragAction suggested = GdkDragAction(0);
    // A refused drop is reported as no actions at all. The child already lies in this folder, so
    // there is nothing to do.
    EXPECT_EQ(korvel_file_accepts_drop(folder.get(), {retain(korvel_file_get_path(child.get()))}, context,
                                       &suggested),
              0)
        << "a folder's own child";
    EXPECT_EQ(korvel_file_accepts_drop(folder.get(), {retain(korvel_file_get_path(folder.get()))}, context,
                                       nullptr),
              0)
        << "the folder itself";
    // An empty list of sources is refused, and the place for the suggestion may be null.
    EXPECT_EQ(korvel_file_accepts_drop(folder.get(), {}, context, nullptr), 0);
    EXPECT_EQ(korvel_file_accepts_drop(plain.get(), {retain(korvel_file_get_path(outside.get()))}, context,
                                       nullptr),
              0)
        << "a plain file";

    EXPECT_EQ(korvel_file_accepts_drop(folder.get(), {retain(korvel_file_get_path(outside.get()))}, context,
                                       &suggested),
              GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
    // The preferred copy is turned into a move because the source is known to be the user's and
    // lies on the same disk as the folder.
    EXPECT_EQ(suggested, GDK_ACTION_MOVE) << "the user's own file on the same disk";

    // A file that no view shows may be anyone's: copying is safer.
    EXPECT_EQ(korvel_file_accepts_drop(folder.get(), {path_of(home_path("unknown"))}, context, &suggested),
              GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
    EXPECT_EQ(suggested, GDK_ACTION_COPY);

    // This action is not among those offered, so the suggestion falls back to a fixed order. Ask
    // comes first but is not offered either, which leaves copy, and it is not turned into a move
    // this time.
    context->suggested_action = GDK_ACTION_PRIVATE;
    korvel_file_accepts_drop(folder.get(), {retain(korvel_file_get_path(outside.get()))}, context,
                             &suggested);
    EXPECT_EQ(suggested, GDK_ACTION_COPY) << "the first allowed of ask, copy, link and move";
    g_object_unref(context);
}

TEST_F(File, ExposesItselfToExtensions)
{
    const Ref<KorvelFile> file = file_of(write_file("page.html", "<html></html>"));
    KorvelxFileInfo* info = KORVELX_FILE_INFO(file.get());
    EXPECT_EQ(korvelx_file_info_get_name(info), "page.html");
    EXPECT_EQ(korvelx_file_info_get_uri_scheme(info), "file");
    EXPECT_EQ(korvelx_file_info_get_parent_uri(info), "file://" + home_path());
    EXPECT_EQ(korvelx_file_info_get_mime_type(info), "text/html");
    // Asking for a type also accepts its parents in the MIME database, and HTML is a kind of plain
    // text.
    EXPECT_TRUE(korvelx_file_info_has_mime_type(info, "text/plain")) << "a parent type";
    EXPECT_FALSE(korvelx_file_info_has_mime_type(info, "image/png"));
    EXPECT_FALSE(korvelx_file_info_is_directory(info));
    // The extension interface hands out the very record the file holds, not a copy.
    EXPECT_EQ(korvelx_file_info_get_vfs_info(info).get(), korvel_file_get_info(file.get()));
    // With no parent there is no URI at all, rather than an empty one.
    EXPECT_EQ(korvelx_file_info_get_parent_uri(KORVELX_FILE_INFO(file_of("/").get())), std::nullopt);
}

TEST_F(File, ChangedResetsTheThumbnailStateAndReachesTheMonitor)
{
    const Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    const Ref<KorvelFile> file = file_of(write_file("picture.png"));
    int heard = 0;
    const Connection changed = connect_signal(monitor.get(), "file-changed", [&](KorvelFile* changed_file) {
        // Adds 1 for this file and 0 for another, so a change reported for the wrong file does not
        // count.
        heard += changed_file == file.get();
    });
    korvel_file_set_thumb_state(file.get(), KORVEL_FILE_THUMB_STATE_LOADING);
    // Returning to the unknown state lets a changed picture have its thumbnail looked for again
    // instead of staying at the old answer.
    korvelx_file_info_changed(KORVELX_FILE_INFO(file.get()));
    EXPECT_EQ(korvel_file_get_thumb_state(file.get()), KORVEL_FILE_THUMB_STATE_UNKNOWN);
    EXPECT_EQ(heard, 1);
}

TEST_F(File, MetaInfoShowsTheImageSizeOnceKnown)
{
    const Ref<KorvelFile> file = file_of(write_file("photo.png", std::string(2048, 'x')));
    // The description does not read the file by itself, so the record is brought up to date first.
    korvel_file_refresh(file.get());
    EXPECT_EQ(korvel_file_get_meta_info_string(file.get()), "2.0 kB");
    korvel_file_set_image_meta_data(file.get(), {.width = 640, .height = 480, .valid = true});
    EXPECT_EQ(korvel_file_get_meta_info_string(file.get()), "640x480 2.0 kB");
    // Image data marked valid but with a size of zero is left out, so "0x0" is never shown.
    korvel_file_set_image_meta_data(file.get(), {.width = 0, .height = 0, .valid = true});
    EXPECT_EQ(korvel_file_get_meta_info_string(file.get()), "2.0 kB");
}

TEST_F(File, DeferredReadHandsAStaleFileItsNewRecord)
{
    write_file("slow.txt", "1234");
    const Ref<KorvelFile> file = listed_file(home_path(), "slow.txt");
    KorvelFileReload reload;
    // The reload goes through three steps: begin takes from the file what is needed, read works on
    // the reload alone, and end hands the result back. A file from a listing has only a hint of
    // its type and so counts as stale.
    korvel_file_reload_begin(reload, file.get());
    korvel_file_reload_read(reload);
    EXPECT_TRUE(korvel_file_reload_end(reload, file.get()));
    EXPECT_EQ(korvel_file_get_meta_info_string(file.get()), "4 B") << "read with stat, without a refresh";

    korvel_file_reload_begin(reload, file.get());
    korvel_file_reload_read(reload);
    EXPECT_FALSE(korvel_file_reload_end(reload, file.get())) << "nothing was stale";
    // For a fresh file begin leaves the path empty, which makes the read do nothing and the end
    // report no new record.
    EXPECT_FALSE(reload.path);
}

TEST_F(File, AnswersWhoMayChangeIt)
{
    const Ref<KorvelFile> file = file_of(write_file("mine.txt"));
    // The test's own user made the file, and the owner may change its mode.
    EXPECT_TRUE(korvel_file_is_chmodable(file.get()));
    EXPECT_TRUE(korvel_file_is_renameable(file.get()));
    EXPECT_FALSE(korvel_file_is_renameable(file_of("/").get()));
    EXPECT_TRUE(korvel_file_is_directory(file_of(home_path()).get()));
    EXPECT_FALSE(korvel_file_is_directory(file.get()));
}

TEST_F(File, KnowsTheDesktopFolderAndLaunchers)
{
    const Ref<KorvelFile> desktop = file_of(make_folder(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)));
    EXPECT_TRUE(korvel_file_is_desktop(desktop.get()));
    EXPECT_FALSE(korvel_file_is_desktop(file_of(home_path()).get()));

    const Ref<KorvelFile> launcher =
        file_of(write_file("editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n"));
    EXPECT_TRUE(korvel_file_is_desktop_file(launcher.get()));
    // A folder's ".directory" file has the same kind of content as a launcher but must not be
    // taken for one.
    EXPECT_FALSE(korvel_file_is_desktop_file(file_of(write_file(".directory", "[Desktop Entry]\n")).get()));
}

namespace {

// A type of the test's own with a parent, an unrelated one, and applications that claim them.
class FileApplications : public testing::Test {
protected:
    FileApplications()
    {
        // The database is written before korvel_vfs_init() so that it is there when types are
        // first looked up. The child type is declared a subclass of the parent type.
        write_file(".local/share/mime/globs", "application/x-child:*.child\napplication/x-other:*.other\n");
        write_file(".local/share/mime/subclasses", "application/x-child application/x-parent\n");
        for (const char* id : {"child.desktop", "both.desktop", "other.desktop"})
            write_file(std::string(".local/share/applications/") + id,
                       std::string("[Desktop Entry]\nName=") + id + "\nExec=true " + id + "\n");
        // The child type lists only its own application, so a .child file gets both.desktop
        // through its parent. The other type lists that application directly, which makes it the
        // one shared by the two kinds of file.
        write_file(".local/share/applications/mimeinfo.cache",
                   "[MIME Cache]\n"
                   "application/x-child=child.desktop;\n"
                   "application/x-parent=both.desktop;\n"
                   "application/x-other=other.desktop;both.desktop;\n");
        korvel_vfs_init();
    }
    ~FileApplications() override { korvel_vfs_shutdown(); }

    // Creates an empty file for each name, as the type comes from the extension, and returns the
    // desktop ids in the order found. The references in the vector keep the files alive while the
    // borrowed list is in use.
    static std::vector<std::string> ids(const std::vector<std::string>& names)
    {
        std::vector<Ref<KorvelFile>> files;
        for (const std::string& name : names)
            files.push_back(korvel_file_get_for_path(
                korvel_vfs_path_new(write_file(name).c_str(), nullptr).get(), nullptr));
        std::vector<std::string> result;
        for (const auto& found : korvel_file_list_get_applications(borrow_list(files).get()))
            result.push_back(korvel_vfs_mime_application_get_desktop_id(found.get()));
        return result;
    }
};

} // namespace

TEST_F(FileApplications, AreThoseThatOpenEveryFileInTheFirstFilesOrder)
{
    EXPECT_THAT(ids({"a.child", "b.child"}), ElementsAre("child.desktop", "both.desktop")) << "parents count";
    // A .child file offers child and both, a .other file offers other and both; only both.desktop
    // is in the two lists, whichever file comes first.
    EXPECT_THAT(ids({"a.child", "c.other"}), ElementsAre("both.desktop"));
    EXPECT_THAT(ids({"c.other", "a.child"}), ElementsAre("both.desktop"));
    // One file that no application claims leaves nothing in common.
    EXPECT_THAT(ids({"a.child", "unknown.none"}), IsEmpty());
    EXPECT_THAT(ids({}), IsEmpty());
}

TEST_F(File, ComparesByDisplayName)
{
    const Ref<KorvelFile> nine = file_of(write_file("track 9.ogg"));
    const Ref<KorvelFile> ten = file_of(write_file("Track 10.ogg"));
    // Without regard to case the names first differ in their numbers, which compare by value: 9
    // comes before 10, although the character "1" sorts before "9".
    EXPECT_LT(korvel_file_compare_by_name(nine.get(), ten.get(), false), 0);
    EXPECT_GT(korvel_file_compare_by_name(nine.get(), ten.get(), true), 0) << "capitals first";
}

TEST_F(File, IconNamesComeFromThePlaceTheProgramAndTheType)
{
    // The theme knows the icons by today's names; the file asks by the traditional ones.
    for (const char* icon : {"user-home", "user-desktop", "folder", "folder-drag-accept", "tool"}) {
        // The images are put into the home folder's theme before the toolkit starts and the theme
        // is first asked.
        const Ref<GdkPixbuf> square = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, 48, 48));
        gdk_pixbuf_fill(square.get(), 0x336699ff);
        make_folder(".icons/hicolor/48x48/apps");
        ASSERT_TRUE(gdk_pixbuf_save(
            square.get(), home_path(std::string(".icons/hicolor/48x48/apps/") + icon + ".png").c_str(), "png",
            nullptr, nullptr));
    }
    start_toolkit();
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    const auto icon = [&](const std::string& path,
                          KorvelFileIconState state = KORVEL_FILE_ICON_STATE_DEFAULT) {
        return korvel_file_get_icon_name(file_of(path).get(), state, theme);
    };
    EXPECT_EQ(icon(home_path()), "gnome-fs-home");
    EXPECT_EQ(icon(make_folder(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP))), "gnome-fs-desktop");
    // The folder is made while the argument is evaluated, and the two checks after it use the same
    // one.
    EXPECT_EQ(icon(make_folder("docs")), "gnome-fs-directory");
    EXPECT_EQ(icon(home_path("docs"), KORVEL_FILE_ICON_STATE_DROP), "gnome-fs-directory-accept");
    // None of the icons written above is for an open folder, and the accepting one is used for
    // that state as well.
    EXPECT_EQ(icon(home_path("docs"), KORVEL_FILE_ICON_STATE_OPEN), "gnome-fs-directory-accept");
    EXPECT_EQ(icon(write_script("bin/tool", "true")), "tool") << "a program with an icon of its own";
    // The name alone is not enough: without an execute bit the file does not get the icon of the
    // program it is named after.
    EXPECT_NE(icon(write_file("lib/tool", "#!/bin/sh\n", 0644)), "tool") << "not executable";
}

TEST_F(File, AssumedToBeAFolderOnlyWhenItsTypeIsUnsure)
{
    // The link's target does not exist, so its type cannot be settled from disk and the assumption
    // is accepted. The plain file's type is known, and the same call leaves it alone.
    const Ref<KorvelFile> dangling = file_of(make_link("dangling", "nowhere"));
    const Ref<KorvelFile> plain = file_of(write_file("plain"));
    korvel_file_assume_directory(dangling.get());
    korvel_file_assume_directory(plain.get());
    // The cached query is used so that the answer shows the assumption itself and not a fresh
    // read.
    EXPECT_TRUE(korvel_file_is_directory_cached(dangling.get()));
    EXPECT_FALSE(korvel_file_is_directory_cached(plain.get()));
}
