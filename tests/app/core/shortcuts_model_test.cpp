/*
 * Checks the model behind a list of places: system places and removable volumes, a separator, then
 * the bookmarks kept in .gtk-bookmarks. A test sets up folders and files first and then asks for
 * the default model, which loads them when it is made. From there changes go both ways: calls on
 * the model are compared with the rows and the saved text, and changes made outside it to folders,
 * volumes or the file must show in the rows. Bookmark positions are counted from first_bookmark,
 * because the number of rows above them differs between systems.
 */
#include "app/core/model/shortcuts_model.h"

#include "app/core/toolkit.h"
#include "base/signal.h"
#include "base/text.h"
#include "model_fixture.h"
#include "support/locale.h"
#include "support/logs.h"
#include "support/process.h"
#include "support/test_volume.h"
#include "support/unprivileged.h"
#include "support/wait.h"
#include "vfs/files/volume.h"

#include <gmock/gmock.h>

#include <clocale>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

constexpr guint present = KORVEL_VFS_VOLUME_STATUS_PRESENT;
// A mounted volume carries the present bit as well; a status of 0 is neither.
constexpr guint mounted = KORVEL_VFS_VOLUME_STATUS_PRESENT | KORVEL_VFS_VOLUME_STATUS_MOUNTED;

class ShortcutsModel : public ModelTest {
protected:
    ShortcutsModel()
    {
        // A home without standard folders, unless a test makes them.
        write_file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        // GLib caches these folders for the whole process, so the file just written counts only
        // after a reload.
        g_reload_user_special_dirs_cache();
    }

    // The NAME column of every row, with "*" after a bookmark's and "---" for the separator.
    static std::vector<std::string> rows(KorvelShortcutsModel* model)
    {
        std::vector<std::string> texts;
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model), &iter); valid;
             valid = gtk_tree_model_iter_next(GTK_TREE_MODEL(model), &iter)) {
            gchar* name = nullptr;
            gboolean is_mutable = false;
            gboolean separator = false;
            gtk_tree_model_get(GTK_TREE_MODEL(model), &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_NAME, &name,
                               KORVEL_SHORTCUTS_MODEL_COLUMN_MUTABLE, &is_mutable,
                               KORVEL_SHORTCUTS_MODEL_COLUMN_SEPARATOR, &separator, -1);
            const std::string text = take_string(name);
            texts.push_back(separator ? "---" : text + (is_mutable ? "*" : ""));
        }
        return texts;
    }

    // The same without the trash, which a system may lack.
    static std::vector<std::string> local_rows(KorvelShortcutsModel* model)
    {
        std::vector<std::string> texts = rows(model);
        // Going from the end keeps the lower indices of texts in step with the model's rows while
        // entries are erased. The separator has no file and stays.
        for (int index = int(texts.size()); index-- > 0;) {
            const Ref<KorvelFile> file = file_at(model, index);
            if (file &&
                korvel_vfs_path_get_scheme(korvel_file_get_path(file.get())) == KORVEL_VFS_PATH_SCHEME_TRASH)
                texts.erase(texts.begin() + index);
        }
        return texts;
    }

    // The bookmark rows alone.
    static std::vector<std::string> bookmarks(KorvelShortcutsModel* model)
    {
        std::vector<std::string> all = rows(model);
        const auto separator = std::ranges::find(all, "---");
        // The model must have its separator row, as the bookmarks start one past it.
        return {separator + 1, all.end()};
    }

    static Ref<KorvelFile> file_at(KorvelShortcutsModel* model, int index)
    {
        GtkTreeIter iter;
        EXPECT_TRUE(gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model), &iter, nullptr, index));
        KorvelFile* file = nullptr;
        // gtk_tree_model_get hands out a new reference, which the returned Ref takes over. Rows
        // such as the separator yield null.
        gtk_tree_model_get(GTK_TREE_MODEL(model), &iter, KORVEL_SHORTCUTS_MODEL_COLUMN_FILE, &file, -1);
        return adopt(file);
    }

    // An index one past the last row is valid here and serves as the position for appending.
    static TreePath path_at(int index) { return TreePath(gtk_tree_path_new_from_indices(index, -1)); }

    static std::string uri(const std::string& name) { return "file://" + home_path(name); }

    // The rows of the system places and the separator in a home without a desktop folder.
    static int first_bookmark(KorvelShortcutsModel* model)
    {
        // With the rows home, File System, ---, a*, b* this is 5 - 2 = 3, the index of a*.
        return int(rows(model).size() - bookmarks(model).size());
    }
};

// What another program does to the file: replace it by a rename, or rewrite it in place.
void peer_writes(const std::string& content, bool in_place)
{
    // The two ways look different to a file watch: the rename puts a new file under the name,
    // while the redirection truncates and refills the existing one. The content travels as $1,
    // with the second "sh" as $0, so the shell does not interpret it.
    const std::string script =
        in_place ? "printf '%s' \"$1\" > .gtk-bookmarks"
                 : "printf '%s' \"$1\" > .gtk-bookmarks.new && mv .gtk-bookmarks.new .gtk-bookmarks";
    ASSERT_EQ(run_command({"sh", "-c", script, "sh", content}, home_path()).status, 0);
}

} // namespace

TEST_F(ShortcutsModel, WithoutAFileTheStandardFoldersBecomeBookmarksNamedInTheUserDirsLocale)
{
    if (!use_message_locale("de_DE"))
        GTEST_SKIP() << "this system cannot build the locale de_DE";
    // The process's own locale goes back to C, so that the locale for the names has to come from
    // user-dirs.locale, whose blanks must be stripped.
    setlocale(LC_MESSAGES, "C");
    write_file(".config/user-dirs.locale", "  de_DE\n");
    // The desktop becomes a system place instead of a bookmark. The download folder is not made,
    // and the pictures entry means the home folder itself; neither may yield a bookmark.
    write_file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                         "XDG_DOWNLOAD_DIR=\"$HOME/Fehlt\"\n"
                                         "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                         "XDG_PICTURES_DIR=\"$HOME/\"\n"
                                         "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n");
    g_reload_user_special_dirs_cache();
    for (const char* folder : {"Schreibtisch", "Dokumente", "Musik", "Videos"})
        make_folder(folder);

    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    EXPECT_THAT(local_rows(model.get()),
                ElementsAre("home", "Schreibtisch", "File System", "---", "Dokumente*", "Musik*", "Videos*"));
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("Dokumente*", "Musik*", "Videos*"));
    EXPECT_EQ(read_file(".gtk-bookmarks"),
              uri("Dokumente") + " Dokumente\n" + uri("Musik") + " Musik\n" + uri("Videos") + " Videos\n");
    // Looking up the names in another locale must leave the process's setting as it was.
    EXPECT_STREQ(setlocale(LC_MESSAGES, nullptr), "C");
}

TEST_F(ShortcutsModel, ThereIsNoDesktopRowWhenTheDesktopIsTheHomeFolder)
{
    // This entry declares the home folder to be the desktop, and the existing folder called
    // Desktop must not override that.
    write_file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    make_folder("Desktop");
    g_reload_user_special_dirs_cache();
    write_file(".gtk-bookmarks");

    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    EXPECT_THAT(local_rows(model.get()), ElementsAre("home", "File System", "---"));
    EXPECT_EQ(file_at(model.get(), 0), file_of(home_path()));
    EXPECT_EQ(korvel_shortcuts_model_get_default(), model);
}

TEST_F(ShortcutsModel, LinesGiveAFolderAndAnOptionalNameAndOthersAreKeptUnshownWhereTheyStood)
{
    for (const char* folder : {"a", "b", "c"})
        make_folder(folder);
    write_file("plain");
    const std::string original = "smb://server/share Shared\n" +  // another program's, before all
                                 uri("a") + " Alpha  name\n" +    // a name may hold blanks
                                 "sftp://host/srv\n" +            // another program's, after a
                                 "  " + home_path("b") + "  \n" + // a plain path without a name
                                 "\n" +                           // nothing
                                 uri("missing") + " Gone\n" +     // no longer there
                                 uri("plain") + " Plain\n" +      // not a folder
                                 "trash:///old Old\n" +           // not to be examined here
                                 uri("c") + " \t Spaced ";        // the last line without its end
    write_file(".gtk-bookmarks", original);

    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    // The first run of blanks ends the folder. Blanks inside the name stay, as in the first row,
    // and those around it go, as in the last. Without a name the row shows the folder's own.
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("Alpha  name*", "b*", "Spaced*"));
    // Reading writes nothing.
    EXPECT_EQ(read_file(".gtk-bookmarks"), original);

    // A change writes every bookmark in the path form; the lines of what is gone go with it.
    GtkTreeIter iter;
    ASSERT_TRUE(korvel_shortcuts_model_iter_for_file(model.get(), file_of(home_path("b")).get(), &iter));
    korvel_shortcuts_model_rename(model.get(), &iter, "Beta");
    // The missing folder's line and the plain file's are dropped by this save. The smb, sftp and
    // trash lines are unshown as well, yet they must survive as they were written.
    EXPECT_EQ(read_file(".gtk-bookmarks"), "smb://server/share Shared\n" + uri("a") + " Alpha  name\n" +
                                               "sftp://host/srv\n" + uri("b") + " Beta\ntrash:///old Old\n" +
                                               uri("c") + " Spaced\n");

    // Removing the bookmark before another program's line leaves that line in its place.
    korvel_shortcuts_model_remove(model.get(), path_at(first_bookmark(model.get())).get());
    EXPECT_EQ(read_file(".gtk-bookmarks"), "smb://server/share Shared\nsftp://host/srv\n" + uri("b") +
                                               " Beta\ntrash:///old Old\n" + uri("c") + " Spaced\n");
    // So does moving the bookmark after it.
    const int first = first_bookmark(model.get());
    // The second path is the index that the row has after the move: Beta goes from first to first
    // + 1 and Spaced slides up.
    korvel_shortcuts_model_move(model.get(), path_at(first).get(), path_at(first + 1).get());
    EXPECT_EQ(read_file(".gtk-bookmarks"), "smb://server/share Shared\nsftp://host/srv\ntrash:///old Old\n" +
                                               uri("c") + " Spaced\n" + uri("b") + " Beta\n");
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("Spaced*", "Beta*"));
}

TEST_F(ShortcutsModel, EachChangeOfTheBookmarksIsAnnouncedAndSaved)
{
    for (const char* folder : {"a", "b", "c"})
        make_folder(folder);
    write_file(".gtk-bookmarks", uri("a") + "\n");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    GtkTreeModel* tree = GTK_TREE_MODEL(model.get());
    const int first = first_bookmark(model.get());

    std::vector<std::string> journal;
    const Connection inserted = connect_signal(tree, "row-inserted", [&](GtkTreePath* path, GtkTreeIter*) {
        journal.push_back("inserted " + take_string(gtk_tree_path_to_string(path)));
    });
    const Connection deleted = connect_signal(tree, "row-deleted", [&](GtkTreePath* path) {
        journal.push_back("deleted " + take_string(gtk_tree_path_to_string(path)));
    });
    const Connection changed = connect_signal(tree, "row-changed", [&](GtkTreePath* path, GtkTreeIter*) {
        journal.push_back("changed " + take_string(gtk_tree_path_to_string(path)));
    });
    const Connection reordered =
        connect_signal(tree, "rows-reordered", [&](GtkTreePath*, GtkTreeIter*, gpointer order) {
            // GTK gives one entry per row, and the value at a new position is the row's old
            // position.
            const gint* new_order = static_cast<const gint*>(order);
            std::string text = "reordered";
            for (int index = 0; index < gtk_tree_model_iter_n_children(tree, nullptr); ++index)
                text += " " + std::to_string(new_order[index]);
            journal.push_back(text);
        });

    // A folder that has a row already, be it a place of the system, gets no second one.
    korvel_shortcuts_model_add(model.get(), path_at(first).get(), file_of(home_path()).get());
    korvel_shortcuts_model_add(model.get(), path_at(first).get(), file_of(home_path("a")).get());
    EXPECT_THAT(journal, ElementsAre());

    // Both are added at the same index: c lands at the end, then b takes that place and pushes c
    // down.
    korvel_shortcuts_model_add(model.get(), path_at(first + 1).get(), file_of(home_path("c")).get());
    korvel_shortcuts_model_add(model.get(), path_at(first + 1).get(), file_of(home_path("b")).get());
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("a*", "b*", "c*"));
    // The last bookmark becomes the first, which has to arrive as one rows-reordered signal and
    // not as a deletion and an insertion.
    korvel_shortcuts_model_move(model.get(), path_at(first + 2).get(), path_at(first).get());
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("c*", "a*", "b*"));
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("c") + "\n" + uri("a") + "\n" + uri("b") + "\n");

    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(tree, &iter, nullptr, first + 1));
    // A line break in the name would split the entry in the file, so it is turned into a blank.
    korvel_shortcuts_model_rename(model.get(), &iter, "Line\nbreak");
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("c") + "\n" + uri("a") + " Line break\n" + uri("b") + "\n");
    // An empty name takes the given one away, and the line is the bare URI again.
    korvel_shortcuts_model_rename(model.get(), &iter, "");
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("c") + "\n" + uri("a") + "\n" + uri("b") + "\n");

    // Places of the system stay.
    korvel_shortcuts_model_remove(model.get(), path_at(0).get());
    // After the move the order is c, a, b, so this removes b.
    korvel_shortcuts_model_remove(model.get(), path_at(first + 2).get());
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("c") + "\n" + uri("a") + "\n");

    const auto at = [first](int offset) { return std::to_string(first + offset); };
    std::string order = "reordered";
    // The rows above the bookmarks keep their places, the first bookmark was at first + 2 and the
    // others were one higher up. With first = 3 the text is "reordered 0 1 2 5 3 4".
    for (int index = 0; index < first + 3; ++index) {
        const int old = index < first ? index : index == first ? first + 2 : index - 1;
        order += " " + std::to_string(old);
    }
    EXPECT_THAT(journal, ElementsAre("inserted " + at(1), "inserted " + at(1), order, "changed " + at(1),
                                     "changed " + at(1), "deleted " + at(2)));
}

TEST_F(ShortcutsModel, OnlyBookmarksAreDraggedOrDroppedOn)
{
    make_folder("a");
    write_file(".gtk-bookmarks", uri("a") + "\n");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    const int first = first_bookmark(model.get());
    GtkTreeDragSource* source = GTK_TREE_DRAG_SOURCE(model.get());

    const struct {
        int index;
        // With a single bookmark, first + 1 is the end of the list, and an index far beyond it,
        // such as first + 5, is taken as the end too. The separator at first - 1 is refused.
        bool bookmark_or_end;
    } cases[] = {{0, false}, {first - 1, false}, {first, true}, {first + 1, true}, {first + 5, true}};
    for (const auto& example : cases) {
        const TreePath path = path_at(example.index);
        EXPECT_EQ(korvel_shortcuts_model_drop_possible(model.get(), path.get()), example.bookmark_or_end)
            << example.index;
        EXPECT_EQ(bool(gtk_tree_drag_source_row_draggable(source, path.get())),
                  example.bookmark_or_end && example.index == first)
            << example.index;
    }
    // GTK asks the source to delete the row after a move. The model declines, so a drag alone
    // takes no bookmark away.
    EXPECT_FALSE(gtk_tree_drag_source_drag_data_delete(source, path_at(first).get()));
}

TEST_F(ShortcutsModel, ABookmarkedFolderThatGoesLeavesTheListAndTheFile)
{
    make_folder("a");
    make_folder("b");
    write_file(".gtk-bookmarks", uri("a") + " A\n" + uri("b") + " B\n");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();

    ASSERT_EQ(rmdir(home_path("a").c_str()), 0);
    // The folder is removed behind the model's back, so its row may linger for a while and the
    // test has to wait.
    ASSERT_TRUE(wait_until([&] { return bookmarks(model.get()).size() == 1; }));
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("B*"));
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("b") + " B\n");
}

TEST_F(ShortcutsModel, ABookmarkedFolderRenamedHereIsSavedUnderItsNewName)
{
    make_folder("old");
    write_file(".gtk-bookmarks", uri("old") + " Mine\n");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    ASSERT_THAT(bookmarks(model.get()), ElementsAre("Mine*"));

    const Ref<KorvelFile> folder = korvel_file_get_for_path(path_of(home_path("old")).get(), nullptr);
    ASSERT_TRUE(korvel_file_rename(folder.get(), "new", nullptr));
    // The rename goes through the file object, and the model follows before the call returns, so
    // nothing is awaited. The URI changes while the given name stays.
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("new") + " Mine\n");
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("Mine*"));
}

TEST_F(ShortcutsModel, WhatAnotherProgramWritesIsReadAndWhatWeWriteIsNot)
{
    for (const char* folder : {"ours1", "ours2", "ours3", "theirs1", "theirs2", "theirs3"})
        make_folder(folder);
    write_file(".gtk-bookmarks");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    // Counting deletions reveals reloads, because a reload deletes the bookmark rows that were
    // there and inserts them anew.
    int deleted = 0;
    const Connection counter =
        connect_signal(GTK_TREE_MODEL(model.get()), "row-deleted", [&](GtkTreePath*) { ++deleted; });

    std::vector<std::string> expected;
    int expected_deleted = 0;
    // Several rounds show that the file is still watched after it was replaced. Round 2 rewrites
    // it in place, rounds 1 and 3 put a new file under its name.
    for (int round = 1; round <= 3; ++round) {
        const std::string ours = "ours" + std::to_string(round);
        const std::string theirs = "theirs" + std::to_string(round);
        korvel_shortcuts_model_add(model.get(), path_at(int(rows(model.get()).size())).get(),
                                   file_of(home_path(ours)).get());
        expected.push_back(ours + "*");

        // The other program builds on what it reads, ours included, and adds a line that we drop: a reload
        // must not write the file.
        const std::string content = read_file(".gtk-bookmarks") + uri(theirs) + "\n" + uri("gone") + "\n";
        ASSERT_NE(content.find(uri(ours)), std::string::npos);
        peer_writes(content, round == 2);
        expected.push_back(theirs + "*");
        // The rows before the reload are those expected now, less the one that the other program
        // adds: 1 in round 1, 3 in round 2 and 5 in round 3, so the total goes 1, 4, 9.
        expected_deleted += int(expected.size()) - 1;

        ASSERT_TRUE(wait_until([&] { return bookmarks(model.get()) == expected; }))
            << testing::PrintToString(bookmarks(model.get()));
        // The line of the folder that does not exist is still in the file here; it would go with
        // the next addition of ours.
        EXPECT_EQ(read_file(".gtk-bookmarks"), content);
        // Every reload is the other program's: our own saves read nothing again.
        EXPECT_EQ(deleted, expected_deleted);
    }
}

// Both processes loop to this number, so that each waits for exactly the bookmarks the other adds.
constexpr int peer_rounds = 3;

// The other process of the test below: it answers each bookmark of the first with one of its own. Run on
// its own it has nobody to answer.
TEST_F(ShortcutsModel, PeerAnswersEachBookmark)
{
    const char* shared = g_getenv("PEER_HOME");
    if (!shared)
        GTEST_SKIP() << "the other process of TwoInstancesSeeEachOthersBookmarksAfterRepeatedChanges";
    // Its home becomes the other's, under its own name.
    ASSERT_EQ(rename(home_path().c_str(), (home_path() + ".own").c_str()), 0);
    ASSERT_EQ(symlink(shared, home_path().c_str()), 0);
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    for (int round = 1; round <= peer_rounds; ++round) {
        const std::string ours = "ours" + std::to_string(round) + "*";
        // Exactly one match is wanted, so a bookmark that a reload doubled would fail the wait.
        ASSERT_TRUE(wait_until([&] { return std::ranges::count(bookmarks(model.get()), ours) == 1; }))
            << round;
        // The folder is named by the other's path and not through the link, since the first
        // process compares the file's text with URIs of its own home.
        korvel_shortcuts_model_add(model.get(), path_at(int(rows(model.get()).size())).get(),
                                   file_of(std::string(shared) + "/theirs" + std::to_string(round)).get());
    }
}

TEST_F(ShortcutsModel, TwoInstancesSeeEachOthersBookmarksAfterRepeatedChanges)
{
    std::string expected_file;
    std::vector<std::string> expected;
    for (int round = 1; round <= peer_rounds; ++round) {
        // The expected order is ours1, theirs1, ours2 and so on. The folders exist from the start,
        // because a bookmark without its folder is dropped on reading.
        for (const std::string name : {"ours", "theirs"}) {
            make_folder(name + std::to_string(round));
            expected.push_back(name + std::to_string(round) + "*");
            expected_file += uri(name + std::to_string(round)) + "\n";
        }
    }
    write_file(".gtk-bookmarks");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    // The variable must be set before the start, as the child takes its environment over then.
    g_setenv("PEER_HOME", home_path().c_str(), true);
    Process peer({std::filesystem::read_symlink("/proc/self/exe"),
                  "--gtest_filter=ShortcutsModel.PeerAnswersEachBookmark"});

    for (int round = 1; round <= peer_rounds; ++round) {
        korvel_shortcuts_model_add(model.get(), path_at(int(rows(model.get()).size())).get(),
                                   file_of(home_path("ours" + std::to_string(round))).get());
        // Round 2 expects the first four bookmarks. Awaiting the answer before the next addition
        // makes the two processes take turns at writing the file.
        const std::vector<std::string> seen(expected.begin(), expected.begin() + 2 * round);
        ASSERT_TRUE(wait_until([&] { return bookmarks(model.get()) == seen; }))
            << round << "\n"
            << testing::PrintToString(bookmarks(model.get())) << "\n"
            << peer.output();
    }
    EXPECT_EQ(peer.wait(), 0) << peer.output();
    EXPECT_EQ(read_file(".gtk-bookmarks"), expected_file);
}

TEST_F(ShortcutsModel, AFileThatCannotBeReadIsNeverOverwritten)
{
    make_folder("a");
    // Root would pass the permission bits, so the failure can be brought about just with lesser
    // rights.
    const Unprivileged unprivileged;
    // Mode 0 bars reading, but the home folder stays writable, so a save that renames a new file
    // into place would still succeed. The model itself has to refuse, or the sftp line would be
    // lost.
    write_file(".gtk-bookmarks", "sftp://host/kept\n", 0);
    // The model is made inside the block that expects the message but has to outlive it.
    std::optional<Ref<KorvelShortcutsModel>> model;
    {
        const ExpectLog unreadable("Failed to read");
        model = korvel_shortcuts_model_get_default();
    }
    EXPECT_THAT(bookmarks(model->get()), ElementsAre());
    {
        const ExpectLog refused("Failed to write");
        korvel_shortcuts_model_add(model->get(), path_at(int(rows(model->get()).size())).get(),
                                   file_of(home_path("a")).get());
    }
    EXPECT_THAT(bookmarks(model->get()), ElementsAre("a*"));
    ASSERT_EQ(chmod(home_path(".gtk-bookmarks").c_str(), 0644), 0);
    EXPECT_EQ(read_file(".gtk-bookmarks"), "sftp://host/kept\n");
}

TEST_F(ShortcutsModel, AFailedSaveKeepsTheOldFile)
{
    make_folder("a");
    make_folder("b");
    const Unprivileged unprivileged;
    write_file(".gtk-bookmarks", uri("a") + "\n");
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    // Without write permission on the folder no new file can be made beside the old one, which
    // makes the save fail before the old bookmarks are touched.
    ASSERT_EQ(chmod(home_path().c_str(), 0555), 0);
    {
        const ExpectLog failed("for writing");
        korvel_shortcuts_model_add(model.get(), path_at(int(rows(model.get()).size())).get(),
                                   file_of(home_path("b")).get());
    }
    ASSERT_EQ(chmod(home_path().c_str(), 0755), 0);
    EXPECT_THAT(bookmarks(model.get()), ElementsAre("a*", "b*"));
    EXPECT_EQ(read_file(".gtk-bookmarks"), uri("a") + "\n");
}

TEST_F(ShortcutsModel, RemovableVolumesThatArePresentShowBeforeTheSeparator)
{
    make_folder("media/stick");
    // Without bookmarks the separator is the last row, on which the arithmetic below relies.
    write_file(".gtk-bookmarks", "");
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    const Ref<TestVolume> stick = test_volume_new(KORVEL_VFS_VOLUME_KIND_USBSTICK, mounted, "Stick");
    stick->state.mount_point = path_of(home_path("media/stick"));
    const Ref<TestVolume> disk = test_volume_new(KORVEL_VFS_VOLUME_KIND_HARDDISK, mounted, "Disk");
    const Ref<TestVolume> card = test_volume_new(KORVEL_VFS_VOLUME_KIND_MEMORY_CARD, 0, "Card");
    for (const Ref<TestVolume>& volume : {stick, disk})
        korvel_vfs_volume_manager_add(manager.get(), as_volume(volume));

    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    const std::vector<std::string> places = rows(model.get());
    const auto with = [&](std::vector<std::string> volumes) {
        // The list in places ends in Stick and ---; dropping these two leaves the system places,
        // to which the wanted volumes and the separator are added. This keeps the comparison
        // independent of which system places exist.
        std::vector<std::string> expected(places.begin(), places.end() - 2);
        expected.insert(expected.end(), volumes.begin(), volumes.end());
        expected.push_back("---");
        return expected;
    };
    ASSERT_EQ(places[places.size() - 2], "Stick");
    // The model was made with the stick already there.
    ASSERT_THAT(rows(model.get()), ElementsAreArray(with({"Stick"})));

    // A mounted volume's row stands for its mount point.
    const int stick_row = int(places.size()) - 2;
    EXPECT_EQ(file_at(model.get(), stick_row), file_of(home_path("media/stick")));
    GtkTreeIter iter;
    ASSERT_TRUE(
        korvel_shortcuts_model_iter_for_file(model.get(), file_of(home_path("media/stick")).get(), &iter));
    TreePath found(gtk_tree_model_get_path(GTK_TREE_MODEL(model.get()), &iter));
    EXPECT_EQ(gtk_tree_path_get_indices(found.get())[0], stick_row);

    korvel_vfs_volume_manager_add(manager.get(), as_volume(card));
    EXPECT_THAT(rows(model.get()), ElementsAreArray(with({"Stick"})));
    card->state.status = present;
    // Changing the state alone tells nobody; the announcement makes the model look again.
    _korvel_vfs_volume_changed(as_volume(card));
    EXPECT_THAT(rows(model.get()), ElementsAreArray(with({"Stick", "Card"})));

    // Gone from its drive: hidden, and back when it returns.
    stick->state.status = 0;
    _korvel_vfs_volume_changed(as_volume(stick));
    EXPECT_THAT(rows(model.get()), ElementsAreArray(with({"Card"})));
    // A returning volume goes behind the others, so Stick now follows Card. Being present is
    // enough for a row; it need not be mounted.
    stick->state.status = present;
    _korvel_vfs_volume_changed(as_volume(stick));
    EXPECT_THAT(rows(model.get()), ElementsAreArray(with({"Card", "Stick"})));

    for (const Ref<TestVolume>& volume : {stick, disk, card})
        korvel_vfs_volume_manager_remove(manager.get(), as_volume(volume));
    EXPECT_THAT(rows(model.get()), ElementsAreArray(with({})));
    // Volumes are no bookmarks: nothing was written for them.
    EXPECT_EQ(read_file(".gtk-bookmarks"), "");
}
