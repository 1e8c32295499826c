/*
 * Runs the progress widget on real files and checks what is left on disk and which question a
 * failure brings. An Answer has to exist before run is called, because run returns only when the
 * renaming is over, questions included; what it recorded is checked afterwards. The buttons
 * offered depend on whether something was already renamed and whether pairs are left. Each file
 * holds its first name as its content, which shows where it went.
 */
#include "app/dialogs/bulk_rename/progress.h"
#include "bulk_rename_fixture.h"
#include "support/display.h"
#include "support/files.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class BulkRenameProgress : public BulkRenameTest {
protected:
    BulkRenameProgress()
    {
        window_ = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        progress_ = KORVEL_RENAMER_PROGRESS(korvel_renamer_progress_new());
        // The window owns the progress widget from here on, so progress_ is a bare pointer that is
        // valid only as long as window_ holds the window.
        gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(progress_));
        show_and_focus(window_.get());
    }

    // Renames the files of the folder "files" by name.
    void run(const std::vector<std::pair<std::string, std::string>>& renames)
    {
        RenamerPairList pairs;
        for (const auto& [from, to] : renames)
            pairs.push_back({korvel_file_get_for_uri(scratch_path("files/" + from).c_str(), nullptr), to});
        korvel_renamer_progress_run(progress_, pairs);
        EXPECT_FALSE(korvel_renamer_progress_is_renaming(progress_));
    }

    static Tree files() { return read_tree(scratch_path("files")); }

    Ref<GtkWidget> window_;
    KorvelRenamerProgress* progress_;
};

// The order matters: with "3" first, its new name "2" would still be taken.
TEST_F(BulkRenameProgress, RenamesEveryPairInOrder)
{
    for (const char* name : {"1", "2", "3"})
        write_file(scratch_path(std::string("files/") + name), name);
    // Each name is free by the time its turn comes.
    run({{"1", "0"}, {"2", "1"}, {"3", "2"}});
    EXPECT_EQ(files(), (Tree{{"0", "1"}, {"1", "2"}, {"2", "3"}}));
}

TEST_F(BulkRenameProgress, RevertGivesBackEveryNameLastRenamedFirst)
{
    for (const char* name : {"x", "y", "z", "taken"})
        write_file(scratch_path(std::string("files/") + name), name);
    const Tree before = files();

    const Answer revert("Revert Changes");
    // "x" makes way for "y", then "z" fails because "taken" exists. Undoing must start with "y":
    // "x2" cannot become "x" again while the file from "y" has that name.
    run({{"x", "x2"}, {"y", "x"}, {"z", "taken"}});

    ASSERT_EQ(revert.asked(), 1);
    EXPECT_THAT(revert.texts(), Contains(HasSubstr("Failed to rename \"z\" to \"taken\".")));
    EXPECT_THAT(revert.buttons(), ElementsAre("Cancel", "Revert Changes", "Skip This File"));
    EXPECT_EQ(files(), before);
}

TEST_F(BulkRenameProgress, AFailureBeforeAnyRenameOffersSkipButNoRevert)
{
    for (const char* name : {"a", "b", "taken"})
        write_file(scratch_path(std::string("files/") + name), name);

    const Answer skip("Skip This File");
    // The first pair fails while nothing has been renamed, so there is nothing to revert, but "b"
    // is still to come and skipping makes sense. After the skip it becomes "b2".
    run({{"a", "taken"}, {"b", "b2"}});

    ASSERT_EQ(skip.asked(), 1);
    EXPECT_THAT(skip.buttons(), ElementsAre("Cancel", "Skip This File"));
    EXPECT_EQ(files(), (Tree{{"a", "a"}, {"b2", "b"}, {"taken", "taken"}}));
}

TEST_F(BulkRenameProgress, CancelKeepsWhatWasRenamedAndStops)
{
    for (const char* name : {"a", "b", "c", "taken"})
        write_file(scratch_path(std::string("files/") + name), name);

    const Answer cancel("Cancel");
    // "a" was renamed before the failure and stays "a2". "c" comes after it and must not be tried.
    run({{"a", "a2"}, {"b", "taken"}, {"c", "c2"}});

    ASSERT_EQ(cancel.asked(), 1);
    EXPECT_EQ(files(), (Tree{{"a2", "a"}, {"b", "b"}, {"c", "c"}, {"taken", "taken"}}));
}

TEST_F(BulkRenameProgress, TheLastFailureTellsTheReasonAndOnlyCloses)
{
    write_file(scratch_path("files/a"), "a");
    write_file(scratch_path("files/taken"), "taken");

    const Answer close("Close");
    // The only pair fails: there is nothing to undo and nothing to go on with, so the question has
    // no choice to offer and just gives the reason.
    run({{"a", "taken"}});

    ASSERT_EQ(close.asked(), 1);
    EXPECT_THAT(close.buttons(), ElementsAre("Close"));
    EXPECT_THAT(close.texts(), Contains(HasSubstr("exists")));
    EXPECT_EQ(files(), (Tree{{"a", "a"}, {"taken", "taken"}}));
}

} // namespace
