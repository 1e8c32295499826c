/*
 * Works the program's modal prompts with key presses and clicks, then checks what they show,
 * return and leave on disk. A show function blocks in a nested main loop, so a test first builds a
 * DialogScript with one step per expected dialog, in order of appearance, and only then makes the
 * call. Results are checked once the call has returned, partly through locals that the steps
 * filled in. Other tests open no dialog and run tables of inputs through the functions that split
 * messages, choose a selection or find help pages.
 */
#include "app/core/model/preferences.h"
#include "app/core/prompts/about_dialog.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/prompts/help.h"
#include "app/core/prompts/job_dialogs.h"
#include "app/core/prompts/rename_dialog.h"
#include "app/core/prompts/replace_dialog.h"
#include "app/core/toolkit.h"
#include "base/text.h"
#include "icon_fixture.h"
#include "prompts_fixture.h"
#include "support/logs.h"
#include "support/wait.h"
#include "util/about.h"
#include "vfs/files/utils.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Prompts : public PromptsTest {};

// The texts of the dialog's buttons, from left to right.
std::vector<std::string> button_texts(GtkWindow* dialog)
{
    // The widget search need not follow the order on screen, so the buttons are sorted by their
    // allocated x. Those positions exist only after the dialog has been laid out, so this belongs
    // inside a script step.
    std::vector<GtkWidget*> buttons = find_widgets(GTK_DIALOG(dialog)->action_area, GTK_TYPE_BUTTON);
    std::ranges::sort(buttons, {}, [](GtkWidget* button) { return button->allocation.x; });
    std::vector<std::string> texts;
    // A button without a label makes at(0) throw, which ends the test instead of shifting the list
    // by one.
    for (GtkWidget* button : buttons)
        texts.push_back(label_texts(button).at(0));
    return texts;
}

// The images beside the texts, not those of the buttons.
size_t content_images(GtkWindow* dialog)
{
    // Button icons sit in the action area, outside the first table, so searching that table alone
    // leaves them out. A dialog without a table makes at(0) throw.
    return find_widgets(find_widgets(GTK_WIDGET(dialog), GTK_TYPE_TABLE).at(0), GTK_TYPE_IMAGE).size();
}

void click_button(GtkWindow* dialog, const std::string& text)
{
    // The click goes to a point on the screen, so the button has to be visible and uncovered when
    // this runs.
    click(center_of(GTK_WIDGET(find_button(GTK_WIDGET(dialog), text))));
}

std::string default_button(GtkWindow* dialog)
{
    // A dialog may have no default widget; the empty string then fails a comparison with a button
    // text without reading a label from null.
    GtkWidget* button = gtk_window_get_default_widget(dialog);
    return button ? label_texts(button).at(0) : "";
}

} // namespace

TEST_F(Prompts, AnErrorShowsTheFailedActionAndItsReasonEachWithAFullStop)
{
    GtkWidget* parent = parent_window();
    Error error;
    // The reason has no full stop here, while the dialog is expected to show one: the display code
    // adds it.
    g_set_error_literal(error.out(), G_FILE_ERROR, G_FILE_ERROR_NOENT, "No such file or directory");
    const DialogScript script({[&](GtkWindow* dialog) {
        // ASSERT_TRUE returns from this step only, not from the test, and the key press at the end
        // is then skipped.
        ASSERT_TRUE(GTK_IS_MESSAGE_DIALOG(dialog));
        // A name is shown as it is, never read as markup or as a format.
        EXPECT_EQ(property_text(dialog, "text"), "Failed to open \"<b>50%s</b>\".");
        EXPECT_EQ(property_text(dialog, "secondary-text"), "No such file or directory.");
        EXPECT_EQ(gtk_window_get_transient_for(dialog), GTK_WINDOW(parent));
        EXPECT_TRUE(gtk_window_get_modal(dialog));
        EXPECT_THAT(button_texts(dialog), ElementsAre("Close"));
        save_screenshot("error-dialog");
        press_keys("Escape");
    }});
    // The name holds both a tag and a %s. It is put into the format once, giving Failed to open
    // "<b>50%s</b>", and must not pass through a format or markup parser again.
    korvel_dialogs_show_error(parent, error.get(), "Failed to open \"%s\"", "<b>50%s</b>");
    EXPECT_TRUE(script.done());
}

TEST_F(Prompts, ADialogGoesWithItsParent)
{
    GtkWidget* parent = parent_window();
    // No button is pressed: destroying the parent is all that ends the nested loop. Were the
    // dialog to outlive its parent, the call below would not return. The fixture keeps its own
    // reference to the window, so the pointer stays valid for its destructor.
    const DialogScript script({
        [&](GtkWindow*) { gtk_widget_destroy(parent); },
    });
    // A null error means that there is no reason to show, only the action.
    korvel_dialogs_show_error(parent, nullptr, "Failed to open \"%s\"", "a");
    EXPECT_TRUE(script.done());
}

TEST_F(Prompts, AQuestionIsSplitAtItsFirstColonElseAtItsFirstBlankLine)
{
    // The first colon wins, so in the second case the later one stays in "a: b", and the spaces
    // after the split are dropped. The first part gets a full stop in place of the colon, but not
    // a second one if it already ends in one, as in the third case. The second part is left as
    // written, and a question that cannot be split stays whole, without a full stop.
    const struct {
        const char* question;
        KorvelDialogTexts texts;
    } cases[] = {
        {"Cannot copy \"a\": the disk is full", {"Cannot copy \"a\".", "the disk is full"}},
        {"Cannot copy:   a: b", {"Cannot copy.", "a: b"}},
        {"The file \"a\" exists.\n\n  Do you want to overwrite it?",
         {"The file \"a\" exists.", "Do you want to overwrite it?"}},
        {"Just a statement", {"Just a statement", std::nullopt}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(korvel_dialogs_split_question(example.question), example.texts) << example.question;
}

TEST_F(Prompts, AnErrorMessageIsSplitAtAColonThatDoesNotOpenIt)
{
    // Unlike a question, an error gets a full stop on both parts, though "Done already." keeps its
    // single one. A colon at the very start would leave an empty action, so that message stays
    // whole with no second part.
    const struct {
        const char* message;
        KorvelDialogTexts texts;
    } cases[] = {
        {"Failed to copy \"a\": No space left on device",
         {"Failed to copy \"a\".", "No space left on device."}},
        {"Failed: Done already.", {"Failed.", "Done already."}},
        {": no action", {": no action", std::nullopt}},
        {"No reason given", {"No reason given", std::nullopt}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(korvel_dialogs_split_error(example.message), example.texts) << example.message;
}

TEST_F(Prompts, AQuestionOffersItsChoicesInOrderAndTheLastOneIsTheDefault)
{
    GtkWidget* parent = parent_window();
    // Combining enumerators with | gives an integer in C++, hence the cast back. The order written
    // here does not decide the order of the buttons.
    const auto choices = KorvelVfsJobResponse(KORVEL_VFS_JOB_RESPONSE_YES | KORVEL_VFS_JOB_RESPONSE_NO |
                                              KORVEL_VFS_JOB_RESPONSE_CANCEL);
    // Each step answers one of the four calls below, in the same order: Return gives YES, No gives
    // NO, Escape gives CANCEL and "No to all" gives NO_ALL.
    const DialogScript script({
        [](GtkWindow* dialog) {
            EXPECT_EQ(property_text(dialog, "text"), "The file \"a\" exists.");
            EXPECT_EQ(property_text(dialog, "secondary-text"), "Do you want to overwrite it?");
            EXPECT_THAT(button_texts(dialog), ElementsAre("Cancel", "No", "Yes"));
            // The default is the rightmost button, and the Return key pressed below relies on it.
            EXPECT_EQ(default_button(dialog), "Yes");
            save_screenshot("job-question");
            press_keys("Return");
        },
        [](GtkWindow* dialog) { click_button(dialog, "No"); },
        [](GtkWindow*) { press_keys("Escape"); },
        [](GtkWindow* dialog) {
            EXPECT_THAT(button_texts(dialog),
                        ElementsAre("Cancel", "No to all", "Retry", "No", "Yes to all", "Yes"));
            click_button(dialog, "No to all");
        },
    });
    const char* question = "The file \"a\" exists.\n\nDo you want to overwrite it?";
    EXPECT_EQ(korvel_dialogs_show_job_ask(parent, question, choices), KORVEL_VFS_JOB_RESPONSE_YES);
    EXPECT_EQ(korvel_dialogs_show_job_ask(parent, question, choices), KORVEL_VFS_JOB_RESPONSE_NO);
    EXPECT_EQ(korvel_dialogs_show_job_ask(parent, question, choices), KORVEL_VFS_JOB_RESPONSE_CANCEL);
    // 0x3f sets the lowest six bits, and six buttons are expected in the step that answers this
    // call.
    EXPECT_EQ(korvel_dialogs_show_job_ask(parent, question, KorvelVfsJobResponse(0x3f)),
              KORVEL_VFS_JOB_RESPONSE_NO_ALL);
    EXPECT_TRUE(script.done());
}

TEST_F(Prompts, AJobErrorIsShownWithOneCloseButton)
{
    Error error;
    // One string carries both action and reason. It is split at the colon as in the table for
    // error messages, and the tags in the name must come out as plain text.
    g_set_error_literal(error.out(), G_FILE_ERROR, G_FILE_ERROR_NOSPC,
                        "Failed to write \"<i>a</i>\": No space left on device");
    const DialogScript script({[](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"), "Failed to write \"<i>a</i>\".");
        EXPECT_EQ(property_text(dialog, "secondary-text"), "No space left on device.");
        EXPECT_THAT(button_texts(dialog), ElementsAre("Close"));
        save_screenshot("job-error");
        press_keys("Return");
    }});
    // Without a parent the dialog still has to open and to answer the keyboard.
    korvel_dialogs_show_job_error(nullptr, error.get());
    EXPECT_TRUE(script.done());
}

TEST_F(Prompts, TheReplaceDialogShowsTheRecordsThatItIsGiven)
{
    GtkWidget* parent = parent_window();
    // The tag, the %s and the ampersand would each change or break the label if the name were read
    // as markup or as a format.
    const std::string name = "notes <i>50%s & more";
    // Both files must exist for their records to be read, and they share one name in two folders,
    // as in a real conflict.
    const Ref<KorvelVfsInfo> source =
        korvel_vfs_info_new_for_path(path_of(write_file("new/" + name, "new")).get(), nullptr);
    const Ref<KorvelVfsInfo> target =
        korvel_vfs_info_new_for_path(path_of(write_file("old/" + name, "")).get(), nullptr);
    ASSERT_TRUE(source && target);
    // What the job saw, which need not be what the disk holds now.
    source->size = 5 * 1024 * 1024;
    // The records now differ from the disk: the source claims 5242880 bytes where the file holds
    // 3, and the target claims 3072 where the file is empty. A dialog that read the files again
    // would show other sizes and times.
    source->mtime = 1700000000;
    target->size = 3 * 1024;
    target->mtime = 1600000000;
    const Ref<KorvelPreferences> preferences = korvel_preferences_get();
    // The dates in the dialog depend on this preference, so it has to be set before the first
    // dialog opens and must match the style used in the expected text below.
    g_object_set(preferences.get(), "misc-date-style", KORVEL_DATE_STYLE_ISO, nullptr);
    // Builds the expected label with the program's own formatting functions, so the test checks
    // which record is shown rather than how sizes and dates are written.
    const auto description = [](const KorvelVfsInfo& info) {
        return "Size: " + korvel_vfs_humanize_size(gint64(info.size)) +
               "\nModified: " + korvel_util_humanize_file_time(time_t(info.mtime), KORVEL_DATE_STYLE_ISO);
    };

    const DialogScript script({
        [&](GtkWindow* dialog) {
            EXPECT_EQ(gtk_window_get_title(dialog), std::string("Confirm to replace files"));
            // The dialog has further labels, such as those of its buttons, so a superset is
            // enough. This match ignores order and does not prove that the target stands above the
            // source.
            EXPECT_THAT(label_texts(GTK_WIDGET(dialog)),
                        testing::IsSupersetOf({"This folder already contains a file \"" + name + "\".",
                                               std::string("Do you want to replace the existing file"),
                                               description(*target), std::string("with the following file?"),
                                               description(*source)}));
            EXPECT_THAT(button_texts(dialog), ElementsAre("Cancel", "Skip", "Replace All", "Replace"));
            EXPECT_EQ(default_button(dialog), "Replace");
            save_screenshot("replace-dialog");
            click_button(dialog, "Replace All");
        },
        [](GtkWindow* dialog) { click_button(dialog, "Skip"); },
        [](GtkWindow*) { press_keys("Return"); },
        [](GtkWindow*) { press_keys("Escape"); },
    });
    // One dialog opens per round, and the expected answers follow the script: "Replace All" gives
    // YES_ALL, "Skip" gives NO, Return takes the default "Replace" and gives YES, and Escape gives
    // CANCEL.
    for (const KorvelVfsJobResponse expected : {KORVEL_VFS_JOB_RESPONSE_YES_ALL, KORVEL_VFS_JOB_RESPONSE_NO,
                                                KORVEL_VFS_JOB_RESPONSE_YES, KORVEL_VFS_JOB_RESPONSE_CANCEL})
        EXPECT_EQ(korvel_dialogs_show_job_ask_replace(parent, source.get(), target.get()), expected);
    EXPECT_TRUE(script.done());
}

TEST_F(Prompts, TheRenameDialogSelectsTheNameUpToItsLastExtension)
{
    // The number counts characters before the last extension: "archive.tar" has 11. For "été.txt"
    // it is 3, although those letters take 5 bytes in UTF-8. It is 0 where no extension counts: no
    // dot, a dot that opens the name, a folder with a dot, or an empty name.
    const struct {
        const char* name;
        bool directory;
        glong selected;
    } cases[] = {
        {"archive.tar.gz", false, 11}, {"plain", false, 0},    {".hidden", false, 0},
        {"été.txt", false, 3},         {"my.folder", true, 0}, {"", false, 0},
    };
    for (const auto& example : cases)
        EXPECT_EQ(korvel_dialogs_rename_selection(example.name, example.directory), example.selected)
            << example.name;
}

TEST_F(Prompts, RenamingAFileRenamesItOnDisk)
{
    GtkWidget* parent = parent_window();
    write_file("report.old.txt", "content");
    const Ref<KorvelFile> file = file_of(home_path("report.old.txt"));
    const DialogScript script({[](GtkWindow* dialog) {
        EXPECT_EQ(gtk_window_get_title(dialog), std::string("Rename \"report.old.txt\""));
        EXPECT_THAT(label_texts(GTK_WIDGET(dialog)), testing::Contains("Enter the new name:"));
        EXPECT_EQ(content_images(dialog), 1u);
        // The entry is taken from the focus rather than searched for, which proves that the user
        // can type at once.
        GtkWidget* entry = gtk_window_get_focus(dialog);
        ASSERT_TRUE(GTK_IS_ENTRY(entry));
        gint start = -1;
        gint end = -1;
        // The bounds 0 and 10 cover "report.old", so the last extension stays outside the
        // selection.
        EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end));
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 10);
        save_screenshot("rename-file");
        // Typing replaces the selected part only: "report.old" becomes "summary" and ".txt"
        // remains, which gives the summary.txt checked below.
        type_text("summary");
        press_keys("Return");
    }});
    EXPECT_TRUE(korvel_dialogs_show_rename_file(parent, file.get()));
    EXPECT_TRUE(script.done());
    // The content has to arrive under the new name, so an empty new file would not pass.
    EXPECT_EQ(read_file("summary.txt"), "content");
    EXPECT_FALSE(exists("report.old.txt"));
}

TEST_F(Prompts, TheRenameDialogShowsTheFilesOwnIcon)
{
    GtkWidget* parent = parent_window();
    // The whole picture is one colour, so a single pixel tells whether this icon is shown and not
    // a generic one for launchers.
    const std::string icon = write_picture("red.png", 48, 48, 0xff0000);
    write_file("tool.desktop",
               "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=" + icon + "\n");
    const Ref<KorvelFile> launcher = file_of(home_path("tool.desktop"));
    // Zero differs from the expected red, so the test also fails if the dialog has no image.
    guint32 shown = 0;
    const DialogScript script({[&](GtkWindow* dialog) {
        // Point 24, 24 is the middle of a 48 by 48 picture. Only the table is searched, because
        // the buttons may carry images too.
        GtkWidget* table = find_widgets(GTK_WIDGET(dialog), GTK_TYPE_TABLE).at(0);
        for (GtkWidget* image : find_widgets(table, GTK_TYPE_IMAGE))
            shown = pixel_at(gtk_image_get_pixbuf(GTK_IMAGE(image)), 24, 24);
        press_keys("Escape");
    }});
    EXPECT_FALSE(korvel_dialogs_show_rename_file(parent, launcher.get()));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(shown, 0xff0000u);
}

TEST_F(Prompts, AFolderKeepsItsNameUnselectedAndTheSameNameRenamesNothing)
{
    GtkWidget* parent = parent_window();
    make_folder("my.folder");
    const Ref<KorvelFile> folder = file_of(home_path("my.folder"));
    const DialogScript script({[](GtkWindow* dialog) {
        GtkWidget* entry = find_widgets(GTK_WIDGET(dialog), GTK_TYPE_ENTRY).at(0);
        // The function returns false when nothing is selected, and GTK accepts null for bounds
        // that are not wanted.
        EXPECT_FALSE(gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), nullptr, nullptr));
        press_keys("Return");
    }});
    // Return accepts the dialog, yet the result is false because the name did not change: true
    // stands for a rename that took place.
    EXPECT_FALSE(korvel_dialogs_show_rename_file(parent, folder.get()));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(exists("my.folder"));
}

TEST_F(Prompts, AFailedRenameIsShownWithTheOldName)
{
    GtkWidget* parent = parent_window();
    write_file("first");
    const Ref<KorvelFile> file = file_of(home_path("first"));
    std::string shown;
    // One call opens both dialogs: the rename prompt and then, before the call returns, the error
    // about its failure.
    const DialogScript script({
        [](GtkWindow*) {
            // A slash cannot be part of a file name, so this rename is bound to fail.
            type_text("no/such/folder");
            press_keys("Return");
        },
        [&](GtkWindow* dialog) {
            shown = property_text(dialog, "text");
            save_screenshot("rename-failed");
            press_keys("Escape");
        },
    });
    EXPECT_FALSE(korvel_dialogs_show_rename_file(parent, file.get()));
    EXPECT_TRUE(script.done());
    // The message names the file as it still is on disk, not the text that was typed.
    EXPECT_EQ(shown, "Failed to rename \"first\".");
    EXPECT_EQ(read_file("first"), "");
}

TEST_F(Prompts, RenamingATextGivesTheNewTextOrNone)
{
    // Each step belongs to one of the two calls below. The first result is exactly "New name", so
    // typing has to replace the whole old text, and a plain text has no icon beside it.
    const DialogScript script({
        [](GtkWindow* dialog) {
            EXPECT_EQ(gtk_window_get_title(dialog), std::string("Rename \"Old name\""));
            EXPECT_EQ(content_images(dialog), 0u);
            type_text("New name");
            press_keys("Return");
        },
        [](GtkWindow*) {
            type_text("Other");
            press_keys("Escape");
        },
    });
    EXPECT_EQ(korvel_dialogs_show_rename_text(nullptr, "Old name"), "New name");
    // Escape discards "Other", and the empty optional keeps a cancelled dialog apart from a text
    // that was entered.
    EXPECT_EQ(korvel_dialogs_show_rename_text(nullptr, "Old name"), std::nullopt);
    EXPECT_TRUE(script.done());
}

TEST_F(Prompts, HelpIsLookedForInTheLocaleThenItsLanguageThenC)
{
    // The language is what comes before the underscore, so de_AT.UTF-8 is followed by de, and C
    // closes the list.
    EXPECT_THAT(korvel_help_candidates("/data", "de_AT.UTF-8", "index"),
                ElementsAre("/data/doc/Bravolen/html/de_AT.UTF-8/index.html",
                            "/data/doc/Bravolen/html/de/index.html", "/data/doc/Bravolen/html/C/index.html"));

    // The pages are added from the last candidate to an earlier one, so each lookup shows the
    // better match taking over: first none, then C, then de. French finds no page of its own and
    // falls back to C, never to the German one.
    const std::string data = make_folder("data");
    EXPECT_EQ(korvel_help_lookup(data, "de_AT.UTF-8", "page"), std::nullopt);
    const std::string c_page = write_file("data/doc/Bravolen/html/C/page.html");
    EXPECT_EQ(korvel_help_lookup(data, "de_AT.UTF-8", "page"), c_page);
    const std::string german = write_file("data/doc/Bravolen/html/de/page.html");
    EXPECT_EQ(korvel_help_lookup(data, "de_AT.UTF-8", "page"), german);
    EXPECT_EQ(korvel_help_lookup(data, "fr_FR.UTF-8", "page"), c_page);
}

TEST_F(Prompts, EveryHelpPageThatTheProgramOpensIsInstalledWithItsAnchorsAndLinks)
{
    // Pairs of page and anchor; a null anchor means that the page is opened at its top.
    const struct {
        const char* page;
        const char* anchor;
    } opened[] = {
        {"index", nullptr},
        {"preferences", nullptr},
        {"working-with-files-and-folders", "file-properties"},
        {"advanced-topics", "to-bulk-rename-files"},
        {"the-file-manager-window", "visible-columns-in-the-detailed-list-view"},
    };
    const auto page_text = [](const std::string& page) {
        // A page that is not found becomes an empty text, so the checks for "</html>" fail with
        // the page's name instead of reading through an empty optional.
        const std::optional<std::string> file = korvel_help_lookup(build_path("share"), "C", page);
        return file ? read_file(*file) : std::string();
    };
    for (const auto& [page, anchor] : opened) {
        const std::string text = page_text(page);
        ASSERT_THAT(text, HasSubstr("</html>")) << page;
        if (anchor) {
            EXPECT_THAT(text, HasSubstr(strprintf("id=\"%s\"", anchor))) << page;
        }

        // Every link between the pages leads somewhere.
        for (size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
            // href=" is 6 characters long, so the target starts at at + 6 and ends before the next
            // quote. For href="index.html#top" at position 10 it starts at 16, the closing quote
            // is at 30, and the length is 30 - 10 - 6 = 14.
            const std::string target = text.substr(at + 6, text.find('"', at + 6) - at - 6);
            // Stylesheets are linked with href as well, but they are not pages and hold no
            // "</html>".
            if (target.ends_with(".css"))
                continue;
            const size_t hash = target.find('#');
            // Cutting at ".html" also drops the anchor: "index.html#top" becomes "index". A target
            // without ".html" is looked up whole.
            const std::string linked = page_text(target.substr(0, target.find(".html")));
            EXPECT_THAT(linked, HasSubstr("</html>")) << page << " links to " << target;
            if (hash != std::string::npos) {
                // The anchor has to exist in the page that is linked to, not in the one that holds
                // the link.
                EXPECT_THAT(linked, HasSubstr("id=\"" + target.substr(hash + 1) + "\"")) << target;
            }
        }
    }
}

TEST_F(Prompts, AHelpPageOpensInThePreferredWebBrowserAtItsAnchor)
{
    // The script stands in for a browser and records its first argument. Printing through '%s'
    // keeps the %20 of the address from being read as a format and adds no newline, so the text
    // can be compared exactly.
    const std::string browser = write_script("bin/browser", "printf '%s' \"$1\" > \"$HOME/opened\"");
    write_file(".config/yolm4/helpers.rc", "WebBrowser=" + browser + "\n");
    // The space in the folder name forces the address to be escaped, as %20 in the expected text.
    const std::string page = write_file("help pages/page.html");
    korvel_help_open(nullptr, page, "to-the-point");
    // The file exists before the browser has written into it.
    const std::string expected = "file://" + home_path("help%20pages/page.html") + "#to-the-point";
    EXPECT_TRUE(wait_until([&] { return read_file("opened") == expected; })) << read_file("opened");

    // A browser that cannot be started is no silent failure.
    write_file(".config/yolm4/helpers.rc", "WebBrowser=" + home_path("bin/missing") + "\n");
    // The failure dialog runs its loop inside korvel_help_open, so this text is already filled in
    // when the call returns.
    std::string shown;
    const DialogScript script({[&](GtkWindow* dialog) {
        shown = property_text(dialog, "text");
        press_keys("Escape");
    }});
    korvel_help_open(nullptr, page, nullptr);
    EXPECT_EQ(shown, "Failed to open the documentation browser.");

    // A page that no language has opens nothing.
    const ExpectLog missing("Failed to access help file");
    korvel_dialogs_show_help(nullptr, "no-such-page", nullptr);
}

TEST_F(Prompts, TheAboutDialogTellsTheProgramItsVersionAndItsLicence)
{
    GtkWidget* parent = parent_window();
    const DialogScript script({[&](GtkWindow* window) {
        // The getters below need a GtkAboutDialog, so the step stops here for any other window.
        ASSERT_TRUE(GTK_IS_ABOUT_DIALOG(window));
        GtkAboutDialog* about = GTK_ABOUT_DIALOG(window);
        EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Bravolen");
        EXPECT_STREQ(gtk_about_dialog_get_comments(about), "A file manager, 100% ours");
        EXPECT_STREQ(gtk_about_dialog_get_version(about), "1.0.2");
        EXPECT_STREQ(gtk_about_dialog_get_license(about), yolm_get_license_text(YOLM_LICENSE_TEXT_GPL));
        EXPECT_EQ(gtk_about_dialog_get_translator_credits(about), nullptr);
        GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
        // The width can only be read from an existing logo, hence the assertion before it.
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(gdk_pixbuf_get_width(logo), 128);
        EXPECT_EQ(gtk_window_get_transient_for(window), GTK_WINDOW(parent));
        save_screenshot("about-dialog");
        press_keys("Escape");
    }});
    // The description is a format: %d takes the 100 and %% leaves one percent sign, giving "A file
    // manager, 100% ours".
    korvel_dialogs_show_about(parent, "Bravolen", "A file manager, %d%% ours", 100);
    EXPECT_TRUE(script.done());
}
