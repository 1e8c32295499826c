// The clipboard manager with xclip as the other program on the display: what we offer, what we take, and
// what a paste does on disk.

#include "app/core/operations/clipboard.h"

#include "../prompts_fixture.h"
#include "base/signal.h"
#include "support/process.h"
#include "support/wait.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Holds the application and the clipboard manager together, since pastes run as jobs whose windows
// the application keeps.
class Clipboard : public PromptsTest {
protected:
    Clipboard()
    {
        application = korvel_application_get();
        manager = korvel_clipboard_manager_get_for_display(gdk_display_get_default());
    }

    ~Clipboard() override
    {
        // Released in the reverse of the order in which they were obtained, so the application
        // outlasts this reference to the manager.
        manager.reset();
        application.reset();
    }

    // What another program reads from the clipboard as this target.
    static std::string read_as(const std::string& target)
    {
        // When the manager owns the clipboard, xclip's request has to be answered by this process,
        // so its events must be handled while the command runs.
        const Outcome outcome = run_command({"xclip", "-o", "-selection", "clipboard", "-t", target});
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        return outcome.output;
    }

    // Another program offers the text as "x-special/gnome-copied-files", until it goes.
    std::unique_ptr<Process> offer(const std::string& text)
    {
        const std::string source = write_file(scratch_path("offer"), text);
        // With "-quiet" xclip stays in the foreground, so the process object stands for the offer
        // itself. It runs until another owner takes the clipboard or the caller lets go of it.
        auto peer = std::make_unique<Process>(
            std::vector<std::string>{"xclip", "-quiet", "-i", "-selection", "clipboard", "-t",
                                     "x-special/gnome-copied-files", source});
        // Two things have to be true: the text can be read back, and our manager has noticed the
        // new owner. A paste made between the two could act on the old state.
        EXPECT_TRUE(wait_until([&] {
            return run_command(
                       {"xclip", "-o", "-selection", "clipboard", "-t", "x-special/gnome-copied-files"})
                           .output == text &&
                   can_paste();
        }));
        return peer;
    }

    bool can_paste() const { return korvel_clipboard_manager_get_can_paste(manager.get()); }

    void paste_into(const std::string& folder, bool link = false)
    {
        korvel_clipboard_manager_paste_files(manager.get(), path_of(folder).get(), nullptr, {}, link);
    }

    // Waits until the paste's job has ended, which takes its progress dialog away.
    void wait_for_jobs()
    {
        ASSERT_TRUE(wait_until([&] { return !korvel_application_has_windows(application.get()); }));
    }

    Ref<KorvelApplication> application;
    Ref<KorvelClipboardManager> manager;
};

} // namespace

TEST_F(Clipboard, OthersReadTheCopiedFilesNewestFirstAsPathsOrUris)
{
    const Ref<KorvelFile> a = file_of(write_file("a"));
    const Ref<KorvelFile> b = file_of(write_file("two\nlines"));
    // The second file is given twice but must be listed once.
    KorvelFile* files[] = {a.get(), b.get(), b.get()};
    int changes = 0;
    const Connection changed = connect_signal(manager.get(), "changed", [&] { ++changes; });

    korvel_clipboard_manager_copy_files(manager.get(), files);
    EXPECT_TRUE(wait_until([&] { return can_paste() && changes > 0; }));
    // The newest file comes first. Its name contains a line break, which would split a list of
    // lines, so it is written as an escaped URI, while "a" stays a plain path.
    const std::string listed = "file://" + home_path("two%0Alines") + "\n" + home_path("a");
    EXPECT_EQ(read_as("x-special/gnome-copied-files"), "copy\n" + listed);
    EXPECT_EQ(read_as("UTF8_STRING"), listed);
    EXPECT_FALSE(korvel_clipboard_manager_has_cutted_file(manager.get(), a.get()));

    // A second copy replaces the first, and is not cleared by it.
    KorvelFile* only[] = {b.get()};
    // The marks for cut files must follow the newest call: "b" changes from copied to cut, and "a"
    // drops out altogether.
    korvel_clipboard_manager_cut_files(manager.get(), only);
    EXPECT_EQ(read_as("x-special/gnome-copied-files"), "cut\nfile://" + home_path("two%0Alines"));
    EXPECT_TRUE(korvel_clipboard_manager_has_cutted_file(manager.get(), b.get()));
    EXPECT_FALSE(korvel_clipboard_manager_has_cutted_file(manager.get(), a.get()));
}

TEST_F(Clipboard, PastingCutFilesMovesThemOnceAndEmptiesTheClipboard)
{
    const Ref<KorvelFile> a = file_of(write_file("from/a", "1"));
    const Ref<KorvelFile> b = file_of(write_file("from/b", "2"));
    make_folder("to");
    KorvelFile* files[] = {a.get(), b.get()};
    korvel_clipboard_manager_cut_files(manager.get(), files);
    ASSERT_TRUE(wait_until([&] { return can_paste(); }));

    paste_into(home_path("to"));
    wait_for_jobs();
    EXPECT_EQ(read_tree("to"), (Tree{{"a", "1"}, {"b", "2"}}));
    EXPECT_TRUE(list_folder("from").empty());
    // The clipboard is emptied through the display, so the manager learns of it a little later and
    // the state is waited for.
    ASSERT_TRUE(wait_until([&] { return !can_paste(); }));
    EXPECT_FALSE(korvel_clipboard_manager_has_cutted_file(manager.get(), a.get()));

    const DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"), "There is nothing on the clipboard to paste.");
        press_keys("Return");
    }});
    paste_into(home_path("to"));
    // Whether there is anything to paste is known only after the clipboard has answered, so the
    // dialog may appear after the call has returned.
    ASSERT_TRUE(wait_until([&] { return script.done(); }));
}

TEST_F(Clipboard, ACutFileThatGoesIsNoLongerOnTheClipboard)
{
    const Ref<KorvelFile> a = file_of(write_file("a"));
    const Ref<KorvelFile> b = file_of(write_file("b"));
    KorvelFile* files[] = {a.get(), b.get()};
    korvel_clipboard_manager_cut_files(manager.get(), files);
    // Reports the file as gone while the test still holds a reference, so the pointer stays valid
    // for the question that follows.
    korvel_file_destroy(a.get());
    EXPECT_FALSE(korvel_clipboard_manager_has_cutted_file(manager.get(), a.get()));
    EXPECT_TRUE(korvel_clipboard_manager_has_cutted_file(manager.get(), b.get()));
    EXPECT_EQ(read_as("UTF8_STRING"), home_path("b"));
}

TEST_F(Clipboard, WhatAnotherProgramOffersIsCopiedMovedOrLinked)
{
    const struct {
        // The first line of the offered text, which chooses between copying and moving. The cases
        // spell it in capitals and mixed case to show that case does not matter.
        std::string header;
        bool uris;
        bool link;
        Tree source_left;
        Tree landed;
        // True where the paste has to take the offer off the clipboard, which holds for each case
        // whose first line says cut, linked or not.
        bool cleared;
    } cases[] = {
        {"copy\n", false, false, {{"f", "x"}}, {{"f", "x"}}, false},
        {"CUT\n", false, false, {}, {{"f", "x"}}, true},
        {"Cut\n", true, false, {}, {{"f", "x"}}, true},
        // Without a first line it is a list to copy.
        {"", true, false, {{"f", "x"}}, {{"f", "x"}}, false},
        {"copy\n", true, true, {{"f", "x"}}, {{"f", "-> " + home_path("from/f")}}, false},
        // Linking what was cut takes it off the clipboard too.
        {"cut\n", false, true, {{"f", "x"}}, {{"f", "-> " + home_path("from/f")}}, true},
    };
    for (const auto& [header, uris, link, source_left, landed, cleared] : cases) {
        SCOPED_TRACE(header + (uris ? " as URIs" : " as paths") + (link ? ", linked" : ""));
        // Earlier cases may have moved the source or left a link, so both folders are removed and
        // built again.
        run_command({"rm", "-rf", home_path("from"), home_path("to")});
        write_file("from/f", "x");
        make_folder("to");
        const std::string path = home_path("from/f");
        // For the first case the offer reads "copy", a line break, the plain path and a final line
        // break. The pointer is kept to the end of the round, since the offer ends with it.
        const auto peer = offer(header + (uris ? "file://" + path : path) + "\n");
        paste_into(home_path("to"), link);
        // The answer comes from the other program, and then the job runs.
        EXPECT_TRUE(wait_until([&] { return read_tree("to") == landed; }));
        wait_for_jobs();
        EXPECT_EQ(read_tree("from"), source_left);
        // A cut is taken off the clipboard, whoever offered it.
        EXPECT_TRUE(wait_until([&] { return peer->running() != cleared && can_paste() != cleared; }));
    }
}

TEST_F(Clipboard, TextThatNamesNoFileIsNothingToPaste)
{
    make_folder("to");
    // The offer has the right type, so pasting looks possible and the helper's wait succeeds. That
    // it names no file comes out only when the paste reads the text.
    const auto peer = offer("copy\n");
    const DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"), "There is nothing on the clipboard to paste.");
        press_keys("Return");
    }});
    paste_into(home_path("to"));
    ASSERT_TRUE(wait_until([&] { return script.done(); }));
    EXPECT_TRUE(list_folder("to").empty());
}
