// The application: the windows that keep the program running, the file operations judged on disk, the
// questions they ask, the command line's names, and the accelerators file.

#include "app/core/operations/application.h"

#include "../prompts_fixture.h"
#include "app/core/prompts/progress_dialog.h"
#include "app/core/startup.h"
#include "base/text.h"
#include "support/logs.h"
#include "support/wait.h"
#include "vfs/files/volume.h"

#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// What the openers were asked for.
struct Opened {
    // One entry for each window the opener made, in call order, so a test can compare the roles of
    // two windows.
    std::vector<std::string> roles;
    std::vector<std::string> folders;
    std::vector<std::string> open_with;
    // The folder comes first and the files follow in the order given, so folder "work" with files
    // "a" and "b" makes three entries.
    std::vector<std::string> renamed;
    bool standalone = false;
};

// The callbacks below capture nothing, so they reach the record through this object. It outlives a
// single test, which is why the fixture's constructor resets it.
Opened opened;

const KorvelApplicationOpeners test_openers{
    .browser_window =
        [](GdkScreen* screen, const char* role) {
            // The window is returned without being shown. A test that finds it visible has
            // therefore seen the application show it.
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_screen(GTK_WINDOW(window), screen);
            gtk_window_set_role(GTK_WINDOW(window), role);
            opened.roles.emplace_back(role);
            return window;
        },
    .show_folder =
        [](GtkWidget*, KorvelFile* directory) {
            opened.folders.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(directory)));
        },
    .open_with =
        [](gpointer, KorvelFile* file, bool open) {
            // A call with open false leaves no trace, so an entry in the list means that the file
            // itself was to be opened.
            if (open)
                opened.open_with.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(file)));
        },
    .bulk_rename =
        [](GdkScreen*, KorvelFile* directory, std::span<KorvelFile* const> files, bool standalone,
           const char*) {
            opened.renamed.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(directory)));
            for (KorvelFile* file : files)
                opened.renamed.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(file)));
            opened.standalone = standalone;
            // The window goes back to the caller and is not destroyed here. The bulk rename test
            // relies on the application holding it afterwards.
            return gtk_window_new(GTK_WINDOW_TOPLEVEL);
        },
};

// Gives each test an empty record, the recording openers and a live application, and supplies
// helpers that fill the trash and wait for jobs.
class Application : public PromptsTest {
protected:
    Application()
    {
        opened = {};
        korvel_application_set_openers(test_openers);
        application = korvel_application_get();
    }

    ~Application() override
    {
        // The reference is dropped while the openers are still installed. Emptying them afterwards
        // keeps these callbacks from reaching the next test.
        application.reset();
        korvel_application_set_openers({});
    }

    // The name is relative to the trash folder: "files/a" gives the content of item "a", and
    // "info/a.trashinfo" gives its record.
    static std::string trash(const std::string& name = "") { return home_path(".local/share/Trash/" + name); }

    // An item of the trash as any program leaves it: its content, and the record of where it was.
    static std::string trashed(const std::string& id, const std::string& original,
                               const std::string& content = "")
    {
        // Content and record must share the id, since the record is tied to its item by file name
        // alone. Tests that want an item without a record write only the content.
        write_file(trash("files/" + id), content);
        write_file(trash("info/" + id + ".trashinfo"),
                   "[Trash Info]\nPath=" + original + "\nDeletionDate=2026-01-02T03:04:05\n");
        return "trash:///0-" + id;
    }

    // Runs the operation and waits until its job is over, which takes its progress dialog away.
    void finish(const std::function<void()>& operation)
    {
        // The operation runs first, because a wait begun before it would find no windows and end
        // at once. An operation that starts no job, such as a declined question, also ends the
        // wait.
        operation();
        // A failed assertion here returns from this helper only, and the test body goes on to its
        // own checks.
        ASSERT_TRUE(wait_until([&] { return !korvel_application_has_windows(application.get()); }));
    }

    // Builds the list in the order of the texts, which matters where sources and targets are
    // paired by position.
    static KorvelVfsPathList paths_of(std::initializer_list<std::string> texts)
    {
        KorvelVfsPathList paths;
        for (const std::string& text : texts)
            paths.push_back(path_of(text));
        return paths;
    }

    // Turns paths back into text, so that a failed comparison prints readable names.
    static std::vector<std::string> strings_of(const KorvelVfsPathList& paths)
    {
        std::vector<std::string> texts;
        for (const Ref<KorvelVfsPath>& path : paths)
            texts.push_back(korvel_vfs_path_dup_string(path.get()));
        return texts;
    }

    // Tests that need a newly made application reset this reference, write the configuration
    // files, and only then get the application again.
    Ref<KorvelApplication> application;
};

} // namespace

TEST_F(Application, TheMainLoopEndsWithTheLastWindowUnlessInDaemonMode)
{
    GtkWidget* browser = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* progress = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    korvel_application_take_window(application.get(), GTK_WINDOW(browser));
    korvel_application_take_window(application.get(), GTK_WINDOW(progress));
    // The same window is handed over a second time on purpose. It must count once, or destroying
    // it would leave an entry behind and the check for remaining windows below would fail.
    korvel_application_take_window(application.get(), GTK_WINDOW(progress));
    // A window of its own gets a group of its own, so that another window's modal dialog leaves it usable.
    EXPECT_NE(gtk_window_get_group(GTK_WINDOW(browser)), gtk_window_get_group(GTK_WINDOW(progress)));

    // Each step runs only when the loop still ran after the one before.
    std::vector<std::string> steps;
    // Declared outside the callback that fills it, so the second idle source still exists when the
    // first callback has returned.
    Source next;
    const Source first = Source::idle_once([&] {
        // The progress window is still held at this point, so the loop has to survive the loss of
        // the browser window.
        gtk_widget_destroy(browser);
        steps.push_back("browser gone");
        // Daemon mode is switched on before the last window goes. In the other order the loop
        // would be told to end, and the second step would not run.
        korvel_application_set_daemon(application.get(), true);
        gtk_widget_destroy(progress);
        EXPECT_FALSE(korvel_application_has_windows(application.get()));
        // Queued when no window is left, so it can run only if daemon mode kept the loop going.
        next = Source::idle_once([&] {
            steps.push_back("daemon kept the loop");
            korvel_application_set_daemon(application.get(), false);
            // With daemon mode off again, a new window is taken and destroyed to give the loop a
            // last window to end with.
            GtkWidget* last = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            korvel_application_take_window(application.get(), GTK_WINDOW(last));
            gtk_widget_destroy(last);
        });
    });
    // Returns only once the application quits the loop. If it failed to do so, the test would hang
    // here instead of reporting a failed expectation.
    gtk_main();
    EXPECT_THAT(steps, ElementsAre("browser gone", "daemon kept the loop"));
}

TEST_F(Application, AWindowOpensOnTheFolderWithARoleOfItsOwn)
{
    const Ref<KorvelFile> folder = file_of(make_folder("place"));
    // Two windows are opened on the same folder, so a difference between their roles cannot come
    // from the folder.
    GtkWidget* first = korvel_application_open_window(application.get(), folder.get(), nullptr);
    GtkWidget* second = korvel_application_open_window(application.get(), folder.get(), nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(gtk_widget_get_visible(first));
    EXPECT_THAT(opened.folders, ElementsAre(home_path("place"), home_path("place")));
    ASSERT_EQ(opened.roles.size(), 2u);
    EXPECT_THAT(opened.roles[0], StartsWith("Korvel-"));
    EXPECT_NE(opened.roles[0], opened.roles[1]);
    gtk_widget_destroy(first);
    gtk_widget_destroy(second);

    // With no opener installed a window cannot be made. The call must then log a critical message
    // that names the absent opener and return null.
    korvel_application_set_openers({});
    const ExpectLog critical("browser_window");
    EXPECT_EQ(korvel_application_open_window(application.get(), folder.get(), nullptr), nullptr);
}

TEST_F(Application, WithNewProcessesOnlyTheFirstFolderOpensInThisProcess)
{
    // The application goes before the file is written, because the setting has to be in place when
    // the next application is made.
    application.reset();
    write_file(".config/Korvel/korvelrc", "[Configuration]\nInNewProcess=TRUE\n");
    application = korvel_application_get();
    const std::string saved = korvel_invocation_name;
    // The script takes the place of the program that would be started. It writes each argument on
    // a line of its own, so the file shows exactly what was passed.
    korvel_invocation_name = write_script("bin/instance", "printf '%s\\n' \"$@\" > \"$HOME/started\"");
    const Ref<KorvelFile> folder = file_of(make_folder("place"));

    // The first window is this process's own.
    EXPECT_TRUE(korvel_application_open_window_or_process(application.get(), folder.get(), nullptr));
    // Null is the expected result here: the folder was handed to another process, so there is no
    // window in this one to return.
    EXPECT_EQ(korvel_application_open_window_or_process(application.get(), folder.get(), nullptr), nullptr);
    // The process runs on its own time, so its output is waited for. The whole file is compared,
    // which means the folder's URI has to be the only argument.
    EXPECT_TRUE(wait_until([] { return read_file("started") == "file://" + home_path("place") + "\n"; }));
    EXPECT_EQ(opened.folders.size(), 1u);
    // The name is a global that outlives the test, so its former value is put back.
    korvel_invocation_name = saved;
}

TEST_F(Application, CopiesOfTrashedItemsTakeTheNameTheyHadBefore)
{
    const std::string folder = make_folder("out");
    // Each case pairs an item's id and recorded path with the name expected after copying. For
    // example, id "up" recorded at "docs/.." has no usable last component and lands as "0-up".
    const struct {
        std::string id;
        std::string original;
        std::string landed;
    } cases[] = {
        {"report.txt", home_path("docs/report.txt"), "report.txt"},
        // A record that names no child keeps the item's own name.
        {"up", home_path("docs/.."), "0-up"},
        {"here", home_path("docs/."), "0-here"},
        {"root", "/", "0-root"},
    };
    KorvelVfsPathList sources;
    // The id doubles as the content, so the tree read later shows which item landed under which
    // name.
    for (const auto& item : cases)
        sources.push_back(path_of(trashed(item.id, item.original, item.id)));

    KorvelVfsPathList made;
    finish([&] {
        korvel_application_copy_into(application.get(), nullptr, sources, path_of(folder).get(),
                                     [&](const KorvelVfsPathList& paths) { made = paths; });
    });
    EXPECT_EQ(read_tree(folder),
              (Tree{{"0-here", "here"}, {"0-root", "root"}, {"0-up", "up"}, {"report.txt", "report.txt"}}));
    // The callback has to report one path for each source, including those that kept their trash
    // name.
    EXPECT_EQ(made.size(), std::size(cases));
}

TEST_F(Application, TheRootCannotBeCopiedAndNothingStarts)
{
    write_file("a", "a");
    // The script is in place before the call, because the dialog is answered while the call is
    // still running. That is why it can be checked for completion right afterwards without a wait.
    const DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"), "Failed to launch operation.");
        EXPECT_EQ(property_text(dialog, "secondary-text"), "Invalid argument.");
        press_keys("Return");
    }});
    // A file that could be copied stands beside the root. The folder must stay empty, which shows
    // that one bad source stops the whole batch.
    korvel_application_copy_into(application.get(), nullptr, paths_of({home_path("a"), "/"}),
                                 path_of(make_folder("out")).get(), {});
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(korvel_application_has_windows(application.get()));
    EXPECT_TRUE(list_folder("out").empty());
}

TEST_F(Application, OperationsLandOnDisk)
{
    write_file("one", "1");
    write_file("two", "2");
    make_folder("into");
    finish([&] {
        // This form takes one full target path for each source, so "one" can land as "copy". The
        // forms that take a folder keep the source's name.
        korvel_application_copy_to(application.get(), nullptr, paths_of({home_path("one")}),
                                   paths_of({home_path("into/copy")}), {});
    });
    finish([&] {
        // The link is called "one" after its source and does not clash with the earlier copy,
        // which was given another name.
        korvel_application_link_into(application.get(), nullptr, paths_of({home_path("one")}),
                                     path_of(home_path("into")).get(), {});
    });
    finish([&] {
        korvel_application_move_into(application.get(), nullptr, paths_of({home_path("two")}),
                                     path_of(home_path("into")).get(), {});
    });
    KorvelVfsPathList made;
    finish([&] {
        korvel_application_mkdir(application.get(), nullptr, paths_of({home_path("into/new")}),
                                 [&](const KorvelVfsPathList& paths) { made = paths; });
    });
    EXPECT_THAT(strings_of(made), ElementsAre(home_path("into/new")));
    finish([&] {
        korvel_application_creat(application.get(), nullptr, paths_of({home_path("into/empty")}), {});
    });
    // In this notation "-> " stands before a link's target and "<folder>" marks a folder, so the
    // link to "one" cannot be mistaken for a second copy of its content.
    EXPECT_EQ(read_tree("into"), (Tree{{"copy", "1"},
                                       {"empty", ""},
                                       {"new", "<folder>"},
                                       {"one", "-> " + home_path("one")},
                                       {"two", "2"}}));
    EXPECT_FALSE(exists("two"));
}

TEST_F(Application, AJobsDialogNamesItsWorkAndWaitsBeforeItShows)
{
    write_file("old", "o");
    write_file("kept", "k");
    // Other toplevels, such as the parent window, are open as well, so the list is narrowed to
    // progress dialogs before they are counted.
    const auto progress_dialogs = [] {
        std::vector<GtkWindow*> dialogs;
        for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels())) {
            if (KORVEL_IS_PROGRESS_DIALOG(window))
                dialogs.push_back(window);
        }
        return dialogs;
    };
    const struct {
        std::string folder;
        const char* title;
        const char* icon_name;
    } cases[] = {
        {"trash:///", "Moving files into the trash...", "gnome-fs-trash-full"},
        {make_folder("elsewhere"), "Moving files...", "stock_folder-move"},
    };
    // File and case are paired by index: "old" goes to the trash and "kept" goes to the other
    // folder. Each round uses a file that no earlier round has moved.
    const char* moved[] = {"old", "kept"};
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& [folder, title, icon_name] = cases[index];
        finish([&] {
            korvel_application_move_into(application.get(), parent_window(),
                                         paths_of({home_path(moved[index])}), path_of(folder).get(), {});
            // The dialog is examined inside the operation, before the wait starts. Afterwards the
            // job would be over and its dialog destroyed.
            const std::vector<GtkWindow*> dialogs = progress_dialogs();
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(gtk_window_get_title(dialogs[0]), std::string(title));
            EXPECT_EQ(gtk_window_get_icon_name(dialogs[0]), std::string(icon_name));
            EXPECT_EQ(gtk_window_get_transient_for(dialogs[0]), GTK_WINDOW(parent_window()));
            // The dialog already exists with its title and icon but is not on screen yet, so a
            // short job can end without it appearing.
            EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(dialogs[0])));
        });
    }
    EXPECT_EQ(read_file(trash("files/old")), "o");
    EXPECT_EQ(read_file("elsewhere/kept"), "k");
}

TEST_F(Application, APlainDeleteTrashesAndOnlyYesDeletesForGood)
{
    write_file("plain", "p");
    const Ref<KorvelFile> plain = file_of(home_path("plain"));
    KorvelFile* files[] = {plain.get()};
    // No dialog script is set up, because a file outside the trash is moved there without a
    // question.
    finish([&] { korvel_application_unlink_files(application.get(), nullptr, files); });
    EXPECT_FALSE(exists("plain"));
    EXPECT_EQ(read_file(trash("files/plain")), "p");

    // The same file is now addressed as an item of the trash, where deleting is final. The
    // question still calls it "plain", the name from its record, and not "0-plain".
    const Ref<KorvelFile> item = file_of("trash:///0-plain");
    KorvelFile* items[] = {item.get()};
    // Escape has to come first, since it leaves the item in place for the round that deletes it.
    for (const char* answer : {"Escape", "Return"}) {
        const DialogScript script({[&](GtkWindow* dialog) {
            EXPECT_EQ(property_text(dialog, "text"),
                      "Are you sure that you want to\npermanently delete \"plain\"?");
            EXPECT_EQ(property_text(dialog, "secondary-text"),
                      "If you delete a file, it is permanently lost.");
            press_keys(answer);
        }});
        finish([&] { korvel_application_unlink_files(application.get(), nullptr, items); });
        EXPECT_TRUE(script.done());
        // The content must exist exactly when the answer was Escape: true in the first round and
        // false in the second.
        EXPECT_EQ(exists(trash("files/plain")), std::string(answer) == "Escape");
    }
    // The record has to go with the content, or the trash would keep a record of an item that no
    // longer exists.
    EXPECT_FALSE(exists(trash("info/plain.trashinfo")));
}

TEST_F(Application, SeveralFilesAreCountedInTheQuestion)
{
    const Ref<KorvelFile> a = file_of(trashed("a", home_path("a")));
    const Ref<KorvelFile> b = file_of(trashed("b", home_path("b")));
    KorvelFile* items[] = {a.get(), b.get()};
    const DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"),
                  "Are you sure that you want to permanently\ndelete the 2 selected files?");
        press_keys("Escape");
    }});
    // Declining starts no job, so the wait ends as soon as the question has been answered.
    finish([&] { korvel_application_unlink_files(application.get(), nullptr, items); });
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(exists(trash("files/a")) && exists(trash("files/b")));
}

TEST_F(Application, EmptyingTheTrashAsksFirst)
{
    trashed("old", home_path("old"), "x");
    trashed("older", home_path("older"), "y");
    for (const char* answer : {"Escape", "Return"}) {
        const DialogScript script({[&](GtkWindow* dialog) {
            EXPECT_EQ(property_text(dialog, "text"), "Remove all files and folders from the Trash?");
            press_keys(answer);
        }});
        finish([&] { korvel_application_empty_trash(application.get(), nullptr); });
        EXPECT_TRUE(script.done());
    }
    EXPECT_THAT(list_folder(trash("files")), ElementsAre());
    // Emptying covers the records as well as the contents, so both folders are checked.
    EXPECT_THAT(list_folder(trash("info")), ElementsAre());
}

TEST_F(Application, RestoringRemakesAMissingFolderOnlyWhenTheUserSaysSo)
{
    // Two levels are missing here, "gone" and "gone/one", yet the question names only the last
    // one. A single answer has to create both.
    const Ref<KorvelFile> first = file_of(trashed("first", home_path("gone/one/first"), "1"));
    const Ref<KorvelFile> second = file_of(trashed("second", home_path("lost/second"), "2"));
    KorvelFile* both[] = {first.get(), second.get()};

    // Declining the second folder restores neither, though the first folder was made.
    DialogScript declined({
        [&](GtkWindow* dialog) {
            EXPECT_EQ(property_text(dialog, "text"), "Create the folder \"one\"?");
            EXPECT_THAT(property_text(dialog, "secondary-text"),
                        HasSubstr("required to restore the file \"first\" from the trash"));
            press_keys("Return");
        },
        [&](GtkWindow* dialog) {
            EXPECT_EQ(property_text(dialog, "text"), "Create the folder \"lost\"?");
            press_keys("Escape");
        },
    });
    korvel_application_restore_files(application.get(), nullptr, both, {});
    EXPECT_TRUE(declined.done());
    EXPECT_FALSE(korvel_application_has_windows(application.get()));
    EXPECT_TRUE(list_folder("gone/one").empty());
    // Both items stay in the trash, because the folders are settled for the whole batch before
    // anything is moved.
    EXPECT_TRUE(exists(trash("files/first")) && exists(trash("files/second")));

    // One step is enough this time: "gone/one" remains from the declined attempt, so only "lost"
    // is asked about.
    const DialogScript accepted({[&](GtkWindow*) { press_keys("Return"); }});
    KorvelVfsPathList made;
    finish([&] {
        korvel_application_restore_files(application.get(), nullptr, both,
                                         [&](const KorvelVfsPathList& paths) { made = paths; });
    });
    EXPECT_TRUE(accepted.done());
    EXPECT_EQ(read_file("gone/one/first"), "1");
    EXPECT_EQ(read_file("lost/second"), "2");
    // The order in which restored paths are reported is left open, so the comparison ignores it.
    EXPECT_THAT(strings_of(made),
                testing::UnorderedElementsAre(home_path("gone/one/first"), home_path("lost/second")));
    EXPECT_TRUE(list_folder(trash("files")).empty());
}

TEST_F(Application, AFileWithoutARecordIsNotRestored)
{
    // Only the content is written. Without a record there is no original path, and the messages
    // have to fall back on the prefixed name "0-stray".
    write_file(trash("files/stray"), "s");
    const Ref<KorvelFile> stray = file_of("trash:///0-stray");
    KorvelFile* files[] = {stray.get()};
    const DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"), "Failed to restore \"0-stray\".");
        EXPECT_EQ(property_text(dialog, "secondary-text"),
                  "Failed to determine the original path for \"0-stray\".");
        press_keys("Return");
    }});
    korvel_application_restore_files(application.get(), nullptr, files, {});
    EXPECT_TRUE(script.done());
    EXPECT_EQ(read_file(trash("files/stray")), "s");
}

TEST_F(Application, NamesAreResolvedBelowTheWorkingFolderAndOpened)
{
    make_folder("work/sub");
    write_file("work/picture.png", "\x89PNG\r\n\x1a\n");
    // The first three entries name one folder as a relative name, an absolute path and a URI. Each
    // must resolve to the same path and be opened, without merging duplicates.
    const std::string names[] = {"sub", home_path("work/sub"), "file://" + home_path("work/sub"),
                                 "picture.png"};
    Error error;
    EXPECT_TRUE(korvel_application_process_filenames(application.get(), home_path("work").c_str(), names,
                                                     nullptr, error.out()));
    EXPECT_THAT(opened.folders,
                ElementsAre(home_path("work/sub"), home_path("work/sub"), home_path("work/sub")));
    // A file whose type has no default application goes to the Open With dialog.
    EXPECT_THAT(opened.open_with, ElementsAre(home_path("work/picture.png")));
}

TEST_F(Application, ANameThatCannotBeResolvedOpensNothing)
{
    make_folder("work/sub");
    // The name that does resolve comes first. That its folder is not opened shows that the whole
    // list is resolved before anything opens.
    const std::string names[] = {"sub", "missing"};
    const DialogScript script({[&](GtkWindow* dialog) {
        EXPECT_EQ(property_text(dialog, "text"), "Failed to open \"missing\".");
        press_keys("Return");
    }});
    Error error;
    EXPECT_FALSE(korvel_application_process_filenames(application.get(), home_path("work").c_str(), names,
                                                      nullptr, error.out()));
    EXPECT_TRUE(script.done());
    // The failure reaches the caller as an error in addition to the dialog, with a code that tells
    // a missing file from other causes.
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
    EXPECT_THAT(error.message(), StartsWith("Failed to open \"missing\": "));
    EXPECT_TRUE(opened.folders.empty());
}

TEST_F(Application, TheBulkRenamerGetsTheResolvedFiles)
{
    write_file("work/a");
    write_file("b");
    // The relative name is taken below the working folder and the absolute one is left as it is,
    // so "b" is found outside "work".
    const std::string names[] = {"a", home_path("b")};
    Error error;
    ASSERT_TRUE(korvel_application_bulk_rename(application.get(), home_path("work").c_str(), names, true,
                                               nullptr, nullptr, error.out()));
    EXPECT_THAT(opened.renamed, ElementsAre(home_path("work"), home_path("work/a"), home_path("b")));
    EXPECT_TRUE(opened.standalone);
    // The window made by the opener now counts among the application's windows, which keeps the
    // program running while the renamer is open.
    ASSERT_TRUE(korvel_application_has_windows(application.get()));

    // Cleared so that the final check speaks of the second call alone.
    opened.renamed.clear();
    const std::string missing[] = {"a", "nope"};
    EXPECT_FALSE(korvel_application_bulk_rename(application.get(), home_path("work").c_str(), missing, false,
                                                nullptr, nullptr, error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
    EXPECT_THAT(error.message(), StartsWith("Failed to open \"nope\": "));
    EXPECT_TRUE(opened.renamed.empty());
}

TEST_F(Application, AcceleratorsAreLoadedAtTheStartAndSavedAtTheEnd)
{
    // What the user left last time is read when the application is made.
    application.reset();
    // Written while no application exists, so the next one finds the file when it is made.
    write_file(".config/Korvel/accels.scm",
               "(gtk_accel_path \"<Actions>/KorvelWindow/test-action\" \"<Control>k\")\n");
    application = korvel_application_get();
    GtkAccelKey key{};
    ASSERT_TRUE(gtk_accel_map_lookup_entry("<Actions>/KorvelWindow/test-action", &key));
    EXPECT_EQ(key.accel_key, guint(GDK_k));

    // The change is made in GTK's own accelerator map and the application is not told. Dropping
    // the reference must then write the map's current state.
    gtk_accel_map_change_entry("<Actions>/KorvelWindow/test-action", GDK_j, GDK_CONTROL_MASK, true);
    application.reset();
    // GTK writes the control modifier as "<Primary>", so the saved text differs from the
    // "<Control>" spelling that was read.
    EXPECT_THAT(read_file(".config/Korvel/accels.scm"),
                HasSubstr("(gtk_accel_path \"<Actions>/KorvelWindow/test-action\" \"<Primary>j\")"));
}

TEST_F(Application, NewDevicesGoToTheVolumeManagerProgramOneAtATimeNewestFirst)
{
    // A volume manager that tells of devices, which the one in use does not.
    for (const char* name : {"device-added", "device-removed", "device-eject"})
        g_signal_new(name, KORVEL_VFS_TYPE_VOLUME_MANAGER, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                     G_TYPE_NONE, 1, G_TYPE_STRING);
    const std::string bin = make_folder("bin");
    // Each run appends a line, so the order of lines in the file is the order in which the program
    // ran.
    write_script("bin/bravolen-volman", "echo \"$@\" >> \"$HOME/volman\"");
    write_script("bin/bravolen-mount", "echo \"$@\" >> \"$HOME/mount\"");
    // The folder goes to the front of the search path, so these scripts are found before any
    // installed program of the same name.
    setenv("PATH", (bin + ":" + g_getenv("PATH")).c_str(), true);
    application.reset();
    application = korvel_application_get();
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();

    for (const char* device : {"one", "two", "gone"})
        g_signal_emit_by_name(manager.get(), "device-added", device);
    // Removed before its turn came, "gone" must not reach the program. What waits is then "one"
    // and "two", and the newest goes first, giving "two" and then "one".
    g_signal_emit_by_name(manager.get(), "device-removed", "gone");
    EXPECT_TRUE(wait_until([] { return read_file("volman") == "--device-added two\n--device-added one\n"; }));

    // Ejecting goes to the mount program instead of the volume manager program, with the device as
    // the last argument.
    g_signal_emit_by_name(manager.get(), "device-eject", "stick");
    EXPECT_TRUE(wait_until([] { return read_file("mount") == "-e -h stick\n"; }));
}
