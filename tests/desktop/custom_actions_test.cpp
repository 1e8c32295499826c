// The user's own actions, made in their editor and run from a window's context menu, judged by what the
// settings file holds and by what the command was given.

#include "base/text.h"
#include "support/program.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

class CustomActions : public testing::Test {
protected:
    CustomActions()
    {
        start_display();
        write_file("work/a.txt", "alpha");
        write_file("work/b.txt", "bravo");
        write_file("work/c.png", "not text");
        write_file("work/gone.txt", "to the trash");
    }

    // Selects what the pattern matches, in the focused window.
    static void select(const std::string& pattern)
    {
        press_keys("ctrl+s");
        ScreenWindow::find("Select by Pattern").focus();
        press_keys("ctrl+a");
        type_text(pattern);
        press_keys("Return");
        EXPECT_TRUE(wait_until([] { return !ScreenWindow::is_shown("Select by Pattern"); }));
    }

    // Opens the selection's menu and presses the action's key there: the action runs when the menu offers
    // it, and nothing happens when it does not.
    static void offer_the_action(const std::string& selection)
    {
        press_keys("shift+F10");
        save_screenshot("custom-action-menu-" + selection);
        press_keys("l Escape");
    }

    // The lines that the action's command has written, sorted.
    static std::vector<std::string> recorded()
    {
        std::vector<std::string> lines = split(trim(read_file("recorded")), "\n");
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

} // namespace

TEST_F(CustomActions, AnActionMadeInTheEditorIsSavedOfferedForMatchingFilesOnlyAndRunsOnThem)
{
    const std::string recorder =
        write_script("bin/record", "printf '%s\\n' \"$@\" >> " + home_path("recorded"));
    Program program({home_path("work")});
    const ScreenWindow window = ScreenWindow::find("work - File Manager");
    window.place({100, 100, 900, 700});
    window.focus();

    // The last items of the Edit menu are "Configure custom actions..." and "Preferences...".
    press_keys("alt+e Up Up Return");
    const ScreenWindow chooser = ScreenWindow::find("Custom Actions");
    chooser.focus();
    save_screenshot("custom-actions-chooser-empty");
    // The list has the focus, and the add button comes next.
    press_keys("Tab Return");
    ScreenWindow::find("Create Action").focus();
    type_text("_List names");
    press_keys("Tab");
    type_text("Writes the names down");
    press_keys("Tab");
    type_text(recorder + " %F");
    save_screenshot("custom-actions-editor-basic");
    press_keys("ctrl+Page_Down alt+f ctrl+a");
    type_text("*.txt");
    save_screenshot("custom-actions-editor-conditions");
    press_keys("Return");
    const std::string saved =
        "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions><action><icon></icon><name>_List names</name>"
        "<command>" +
        recorder +
        " %F</command><description>Writes the names down</description><patterns>*.txt</patterns>"
        "<text-files/></action></actions>\n";
    EXPECT_TRUE(wait_until([&] { return read_file(".config/Korvel/uca.xml") == saved; }))
        << read_file(".config/Korvel/uca.xml");
    save_screenshot("custom-actions-chooser");
    chooser.close();
    EXPECT_TRUE(wait_until([] { return !ScreenWindow::is_shown("Custom Actions"); }));

    // Neither an image, nor a selection that holds one, nor a file in the trash gets it.
    window.focus();
    select("*.png");
    offer_the_action("image");
    press_keys("ctrl+a");
    offer_the_action("mixed");
    select("gone.txt");
    press_keys("Delete");
    ASSERT_TRUE(wait_until([] { return exists(".local/share/Trash/files/gone.txt"); }));
    press_keys("ctrl+l");
    type_text("trash:///");
    press_keys("Return");
    ASSERT_TRUE(window.wait_for_title("Trash - File Manager")) << window.title();
    // The location entry keeps the focus; a click on the empty view below the file takes it there.
    click(window.point(600, 500));
    press_keys("ctrl+a");
    offer_the_action("trash");

    press_keys("alt+Left");
    ASSERT_TRUE(window.wait_for_title("work - File Manager"));
    select("*.txt");
    offer_the_action("text");
    EXPECT_TRUE(wait_until([] { return exists("recorded"); }));
    EXPECT_TRUE(wait_until([] {
        return recorded() == std::vector<std::string>{home_path("work/a.txt"), home_path("work/b.txt")};
    })) << read_file("recorded");
    window.close();
    EXPECT_EQ(program.wait(), 0);
}
