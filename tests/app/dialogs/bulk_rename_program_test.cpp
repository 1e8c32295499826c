/*
 * Runs the built program on a real display and follows a bulk rename from the command line to the
 * files on disk. The tests that rename first write a settings file, because the dialog opens on
 * the renamer, mode and options found there, and then start the renaming by a key press.
 * Afterwards they compare the folder, the exit status and the saved settings. The last test
 * expects the start itself to fail.
 */
#include "support/display.h"
#include "support/files.h"
#include "support/program.h"
#include "support/wait.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

const std::string settings = "Korvel/renamerrc";

std::string settings_path()
{
    return home_path(".config/" + settings);
}

class BulkRenameProgram : public testing::Test {
protected:
    // Each file holds its first name as its content, so a tree read later shows which file got
    // which new name.
    BulkRenameProgram()
    {
        start_display();
        for (const char* name : {"beach.jpg", "city.jpg", "IMG_dog.jpg"})
            write_file(scratch_path(std::string("photos/") + name), name);
    }

    // Renames with whatever the settings choose: the dialog opens on them.
    static void rename_in(const std::string& title)
    {
        const ScreenWindow window = ScreenWindow::find(title);
        // The window needs the focus first, or the keys would go elsewhere.
        window.focus();
        press_keys("alt+r");
    }
};

TEST_F(BulkRenameProgram, StandaloneNumbersTheNamedFilesAndKeepsItsSettings)
{
    write_file(home_path(".config/" + settings), "[Configuration]\n"
                                                 "LastActiveRenamer=KorvelSbrNumberRenamer\n"
                                                 "LastActiveMode=KORVEL_RENAMER_MODE_NAME\n"
                                                 "[KorvelSbrNumberRenamer]\n"
                                                 "Start=7\n"
                                                 "Text=-\n");
    // The numbers follow the order of the arguments from Start=7: "7-beach.jpg", then
    // "8-city.jpg". "IMG_dog.jpg" is not named and must stay as it is.
    Program program({"-B", "beach.jpg", "city.jpg"}, scratch_path("photos"));
    rename_in("Bulk Rename - Rename Multiple Files");
    // "city.jpg" comes last, so its new name shows that both files are done.
    ASSERT_TRUE(wait_until([] { return exists(scratch_path("photos/8-city.jpg")); }));
    EXPECT_EQ(
        read_tree(scratch_path("photos")),
        (Tree{{"7-beach.jpg", "beach.jpg"}, {"8-city.jpg", "city.jpg"}, {"IMG_dog.jpg", "IMG_dog.jpg"}}));

    // It stays open for more, and ends when it is closed.
    ScreenWindow::find("Bulk Rename - Rename Multiple Files").close();
    EXPECT_EQ(program.wait(), 0);
    // Read after the program has ended, so that anything written on closing is included.
    const std::string saved = read_file(settings_path());
    EXPECT_THAT(saved, HasSubstr("LastActiveRenamer=KorvelSbrNumberRenamer"));
    EXPECT_THAT(saved, HasSubstr("Start=7"));
    EXPECT_THAT(saved, HasSubstr("Text=-"));
}

TEST_F(BulkRenameProgram, NativeReplacesWithTheLastSettingsAndClosesAfterRenaming)
{
    write_file(home_path(".config/" + settings), "[Configuration]\n"
                                                 "LastActiveRenamer=KorvelSbrReplaceRenamer\n"
                                                 "LastActiveMode=KORVEL_RENAMER_MODE_NAME\n"
                                                 "[KorvelSbrReplaceRenamer]\n"
                                                 "Pattern=IMG_\n"
                                                 "Replacement=pet-\n");
    // One file is given as a path and the other as a file URI. "city.jpg" does not contain "IMG_"
    // and keeps its name.
    Program program(
        {"-N", "--", scratch_path("photos/IMG_dog.jpg"), "file://" + scratch_path("photos/city.jpg")});
    rename_in("Rename Multiple Files");
    // Nothing closes the window here: with -N the program has to end by itself after renaming.
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(read_tree(scratch_path("photos")),
              (Tree{{"beach.jpg", "beach.jpg"}, {"city.jpg", "city.jpg"}, {"pet-dog.jpg", "IMG_dog.jpg"}}));
    EXPECT_THAT(read_file(settings_path()), HasSubstr("Replacement=pet-"));
}

TEST_F(BulkRenameProgram, ANameThatCannotBeResolvedEndsTheStart)
{
    // The constructor wrote no "missing.jpg". The program must give up without waiting for any
    // input, since no key is pressed here.
    const Outcome outcome =
        run_command({build_path("bin/Bravolen"), "-B", "missing.jpg"}, scratch_path("photos"));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.errors, HasSubstr("Korvel: "));
    EXPECT_THAT(outcome.errors, HasSubstr("missing.jpg"));
}

} // namespace
