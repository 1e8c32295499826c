/*
 * Checks that a KorvelFolder lists its directory and stays in step with it while files are made,
 * renamed and deleted there. Tests open the folder through the fixture, alter the disk, then
 * either call korvel_folder_reload and check at once or wait until the change has come through by
 * itself. Names are compared as sets where only the content counts, while a Recorder keeps signals
 * batch by batch where the grouping matters. A recorder has to be made after the folder is opened
 * and before the change it is to hear of.
 */
#include "app/core/model/folder.h"

#include "app/core/model/file_monitor.h"
#include "base/list.h"
#include "base/signal.h"
#include "model_fixture.h"
#include "support/process.h"
#include "support/unprivileged.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

// What a folder and the file monitor announce.
struct Recorder {
    // The handlers keep this, so a recorder has to stay where it was built; a copy would leave
    // them filling the lists of the first one.
    explicit Recorder(KorvelFolder* folder)
        : added(connect_signal(folder, "files-added",
                               [this](GList* files) { additions.push_back(names(files)); })),
          removed(connect_signal(folder, "files-removed",
                                 [this](GList* files) { removals.push_back(names(files)); })),
          changed(connect_signal(monitor.get(), "files-changed",
                                 [this](GList* files) { changes.push_back(names(files)); }))
    {}

    // Turns one emission into one entry: two files announced together give {{a, b}}, two announced
    // apart give {{a}, {b}}.
    static std::vector<std::string> names(GList* files)
    {
        std::vector<std::string> result;
        for (KorvelFile* file : list_items<KorvelFile>(files))
            result.push_back(korvel_file_get_display_name(file));
        return result;
    }

    // Members are built in this order and destroyed in reverse. The monitor has to exist before a
    // signal of it is connected, and the lists have to outlive the connections whose handlers
    // append to them.
    Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    std::vector<std::vector<std::string>> additions;
    std::vector<std::vector<std::string>> removals;
    std::vector<std::vector<std::string>> changes;
    Connection added;
    Connection removed;
    Connection changed;
};

class Folder : public ModelTest {
protected:
    Ref<KorvelFolder> open(const std::string& path)
    {
        directory = file_of(path);
        return korvel_folder_get_for_file(directory.get());
    }

    static std::set<std::string> names(KorvelFolder* folder)
    {
        std::set<std::string> result;
        for (const auto& [file, reference] : korvel_folder_get_files(folder))
            result.insert(korvel_vfs_path_get_name(korvel_file_get_path(file)));
        return result;
    }

    static std::set<std::string> on_disk(const std::string& path)
    {
        const std::vector<std::string> listed = list_folder(path);
        return {listed.begin(), listed.end()};
    }

    Ref<KorvelFile> directory;
};

} // namespace

TEST_F(Folder, IsOnePerDirectoryAndListsIt)
{
    write_file("docs/a.txt");
    write_file("docs/.hidden");
    make_folder("docs/sub");
    const Ref<KorvelFolder> folder = open(home_path("docs"));
    EXPECT_EQ(korvel_folder_get_for_file(directory.get()), folder);
    EXPECT_EQ(korvel_folder_get_corresponding_file(folder.get()), directory.get());
    EXPECT_EQ(names(folder.get()), (std::set<std::string>{".hidden", "a.txt", "sub"}));
    // Nothing waits between opening and these checks, so the listing has to be complete when the
    // call returns.
    EXPECT_FALSE(korvel_folder_get_loading(folder.get()));
    EXPECT_EQ(korvel_folder_get_error(folder.get()), nullptr);
}

TEST_F(Folder, AddsWhatAnotherProgramMakesAndRemovesWhatItDeletes)
{
    write_file("box/old");
    const Ref<KorvelFolder> folder = open(home_path("box"));
    const Recorder recorder(folder.get());

    ASSERT_EQ(run_command({"touch", home_path("box/new")}).status, 0);
    EXPECT_TRUE(wait_until([&] { return !recorder.additions.empty(); }));
    // One batch with one name: a repeated announcement, or one for old, which was there from the
    // start, would fail here.
    EXPECT_THAT(recorder.additions, ElementsAre(ElementsAre("new")));

    ASSERT_EQ(run_command({"rm", home_path("box/old")}).status, 0);
    EXPECT_TRUE(wait_until([&] { return !recorder.removals.empty(); }));
    EXPECT_THAT(recorder.removals, ElementsAre(ElementsAre("old")));
    EXPECT_EQ(names(folder.get()), (std::set<std::string>{"new"}));
}

TEST_F(Folder, ReloadReportsRemovalsAndStaysWatched)
{
    const std::string last = write_file("emptied/last");
    const Ref<KorvelFolder> folder = open(home_path("emptied"));
    const Recorder recorder(folder.get());
    ASSERT_EQ(unlink(last.c_str()), 0);
    korvel_folder_reload(folder.get());
    // Checked without waiting, so the reload itself has to announce the removal before it returns.
    EXPECT_THAT(recorder.removals, ElementsAre(ElementsAre("last")));
    EXPECT_THAT(names(folder.get()), IsEmpty());

    write_file("emptied/again");
    EXPECT_TRUE(wait_until([&] { return names(folder.get()).contains("again"); }));
}

// A listing cannot tell a file's size, so what stays must be read again.
TEST_F(Folder, ReloadHasTheFilesThatStayReadAgain)
{
    write_file("sizes/grows", "1");
    write_file("sizes/same", "1");
    const Ref<KorvelFolder> folder = open(home_path("sizes"));
    const Ref<KorvelFile> grows = file_of(home_path("sizes/grows"));
    // Read once before the file grows, so that a size kept from here would show up as "1 B" after
    // the reload.
    EXPECT_EQ(korvel_file_get_size_string(grows.get()), "1 B");
    const Recorder recorder(folder.get());

    write_file("sizes/grows", "12345");
    korvel_folder_reload(folder.get());
    EXPECT_EQ(korvel_file_get_size_string(grows.get()), "5 B");
    ASSERT_EQ(recorder.changes.size(), 1u) << "one batch";
    // Files that stay are reported whether or not they differ, so same is in the batch beside
    // grows.
    EXPECT_THAT(recorder.changes[0], UnorderedElementsAre("grows", "same"));
    EXPECT_THAT(recorder.additions, IsEmpty());
    EXPECT_THAT(recorder.removals, IsEmpty());
}

TEST_F(Folder, ThatCannotBeReadKeepsTheError)
{
    // Root can list a folder even at mode 0, so the denial expected below needs a process without
    // root's rights.
    const Unprivileged unprivileged;
    write_file("locked/secret");
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0), 0);
    const Ref<KorvelFolder> folder = open(home_path("locked"));
    const GError* error = korvel_folder_get_error(folder.get());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_ACCES)) << error->message;
    EXPECT_THAT(names(folder.get()), IsEmpty());

    int errors = 0;
    // Connected after the first failure, which is therefore not counted. Of the two reloads below
    // the first succeeds and the second fails, which makes one.
    const Connection failed = connect_signal(folder.get(), "error", [&](GError*) { ++errors; });
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0755), 0);
    korvel_folder_reload(folder.get());
    EXPECT_EQ(korvel_folder_get_error(folder.get()), nullptr);
    EXPECT_EQ(names(folder.get()), (std::set<std::string>{"secret"}));
    ASSERT_EQ(chmod(home_path("locked").c_str(), 0), 0);
    korvel_folder_reload(folder.get());
    EXPECT_EQ(errors, 1);
}

TEST_F(Folder, GoesWithItsDirectory)
{
    make_folder("doomed");
    const Ref<KorvelFolder> folder = open(home_path("doomed"));
    bool destroyed = false;
    const Connection destroy = connect_signal(folder.get(), "destroy", [&] { destroyed = true; });
    ASSERT_EQ(rmdir(home_path("doomed").c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return destroyed; }));

    // A folder of the same name made later is a new one.
    make_folder("doomed");
    // The test still holds the old object, so its address cannot have been given to the new one
    // and the comparison can tell them apart.
    const Ref<KorvelFolder> again = korvel_folder_get_for_file(file_of(home_path("doomed")).get());
    EXPECT_NE(again, folder);
}

TEST_F(Folder, FollowsAnotherProgramsCreationsRenamesAndDeletions)
{
    const std::string box = make_folder("busy");
    const Ref<KorvelFolder> folder = open(box);
    // The same random series every run, from the shell of another process.
    const std::string script = R"(
        RANDOM=7
        for step in $(seq 1 300); do
            name=f$((RANDOM % 40))
            other=f$((RANDOM % 40))
            case $((RANDOM % 3)) in
                0) : > "$name" ;;
                1) [ -e "$name" ] && mv -f "$name" "$other" ;;
                2) rm -f "$name" ;;
            esac
        done
        : > done
    )";
    // With forty names for 300 steps the same names come and go many times, and a move can land on
    // an existing file. A failing step does not matter, because the status is that of the last
    // command, which makes done.
    ASSERT_EQ(run_command({"bash", "-c", script}, box).status, 0);
    // The command has ended, so the disk is at rest and it is the folder that has to catch up.
    EXPECT_TRUE(wait_until([&] { return names(folder.get()) == on_disk(box); }))
        << testing::PrintToString(names(folder.get())) << " against " << testing::PrintToString(on_disk(box));
}

TEST_F(Folder, TakesAFileMadeAgainUnderAnOldNameForWhatItIsNow)
{
    write_file("again/thing", "12345");
    const Ref<KorvelFolder> folder = open(home_path("again"));
    // Something, such as a clipboard, still holds the file when it goes.
    const Ref<KorvelFile> held = file_of(home_path("again/thing"));
    EXPECT_EQ(korvel_file_get_size_string(held.get()), "5 B");
    ASSERT_EQ(unlink(home_path("again/thing").c_str()), 0);
    // Waiting for the empty listing keeps deletion and creation apart: the folder has dropped the
    // file before its name returns as a directory.
    EXPECT_TRUE(wait_until([&] { return names(folder.get()).empty(); }));

    make_folder("again/thing");
    EXPECT_TRUE(wait_until([&] { return names(folder.get()).contains("thing"); }));
    const auto& files = korvel_folder_get_files(folder.get());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(korvel_file_is_directory(files.begin()->first));
}

TEST_F(Folder, AFolderHeldBeforeItsFolderHearsOfItArrivesKnownAsAFolder)
{
    make_folder("box");
    const Ref<KorvelFolder> folder = open(home_path("box"));
    make_folder("box/new");
    // As a window does that goes into a folder the moment it is made.
    const Ref<KorvelFile> held = file_of(home_path("box/new"));
    EXPECT_TRUE(wait_until([&] { return names(folder.get()).contains("new"); }));
    // Asks the object that was taken before the test waited for the listing, not one looked up
    // afterwards.
    EXPECT_TRUE(korvel_file_is_directory_cached(held.get()));
}
