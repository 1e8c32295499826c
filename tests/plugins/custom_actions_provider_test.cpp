/*
 * Checks what the provider offers in menus and what its actions do when activated, with real
 * shells, child processes and folder events. A test fills the shared model, then asks the provider
 * for actions on a selection and activates them, or expands a command with
 * korvel_uca_model_parse_argv. The Recorder script notes the arguments and folder a command got, a
 * change event on the folder tells that the command has ended, and /proc shows which children
 * remain. Rows must be set before the actions are asked for, since each menu action is made from a
 * row.
 */
#include "base/error.h"
#include "base/list.h"
#include "base/source.h"
#include "base/text.h"
#include "custom_actions_fixture.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"
#include "plugins/custom_actions/chooser.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/monitor.h"

#include <gmock/gmock.h>

#include <set>

#include <dirent.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A program that writes its arguments, each followed by a NUL, and then its working folder.
struct Recorder {
    // printf repeats its format for each argument, so every one ends in a NUL, which no argument
    // can contain; blanks and line feeds in a name cannot blur the boundaries. The ">" starts a
    // new record and the ">>" adds the folder to it.
    std::string program = write_script("bin/record", "printf '%s\\0' \"$@\" > " + home_path("record") +
                                                         "\npwd >> " + home_path("record"));

    std::vector<std::string> arguments() const
    {
        // A record of "a", "b" and the folder splits into three pieces, and the last, the folder,
        // is taken off. The separator is built by length because the literal "\0" would make an
        // empty string.
        std::vector<std::string> pieces = split(read_file(home_path("record")), std::string(1, '\0'));
        if (!pieces.empty())
            pieces.pop_back();
        return pieces;
    }
    std::string folder() const
    {
        const std::string record = read_file(home_path("record"));
        return std::string(trim(record.substr(record.rfind('\0') + 1)));
    }
    bool ran() const { return exists(home_path("record")); }
    void forget() const { unlink(home_path("record").c_str()); }
};

// The test's child processes that are not its display's, and whether any has ended without being reaped.
struct Children {
    int running = 0;
    int zombies = 0;
};

// Process numbers that children_of_this_process() leaves out. They are gathered once the toolkit
// has started and before the test runs a command.
std::set<int> display_processes;

Children children_of_this_process()
{
    Children children;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        const std::string stat = read_file(std::string("/proc/") + entry->d_name + "/stat");
        // The line reads "12 (name) S 7 ...": number, name, state, parent. The name may itself
        // hold blanks or brackets, so the fields are read from after the last ")". Entries without
        // one are not processes.
        const size_t end_of_name = stat.rfind(')');
        if (end_of_name == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (sscanf(stat.c_str() + end_of_name + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
            !display_processes.contains(atoi(entry->d_name)))
            ++(state == 'Z' ? children.zombies : children.running);
    }
    closedir(proc);
    return children;
}

void list_display_processes()
{
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        // Names such as "self" turn into 0 and are passed over. All numbered entries are taken,
        // whoever owns them, as the test has started no command yet.
        if (atoi(entry->d_name) > 0)
            display_processes.insert(atoi(entry->d_name));
    }
    closedir(proc);
}

} // namespace

// Adds the shared model, a window and a recorder to the loaded module. The base class is built
// first and destroyed last, so the model is fetched after the module is loaded and let go before
// it is taken down.
class CustomActionsProviderTest : public CustomActionsTest {
protected:
    // An action with this command, and no other.
    GtkTreeIter set_only_action(const std::string& command, const char* patterns = "*", guint types = 63)
    {
        // Taking the first row again and again needs no iterator to outlive a removal. The member
        // iter ends up on the new row, where the tests use it for expanding and removing.
        while (gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model.get()), &iter))
            korvel_uca_model_remove(model.get(), &iter);
        korvel_uca_model_append(model.get(), &iter);
        korvel_uca_model_update(model.get(), &iter, "Run", nullptr, nullptr, command.c_str(), patterns,
                                types);
        return iter;
    }

    std::vector<std::string> labels(const std::vector<Ref<KorvelxFileInfo>>& files)
    {
        std::vector<KorvelxFileInfo*> selection;
        for (const auto& file : files)
            selection.push_back(file.get());
        std::vector<std::string> names;
        for (const Ref<GtkAction>& action : file_actions(selection))
            names.emplace_back(gtk_action_get_label(action.get()));
        return names;
    }

    ActionList file_actions(FileInfoSpan files)
    {
        return korvelx_menu_provider_get_file_actions(KORVELX_MENU_PROVIDER(provider.get()),
                                                      GTK_WINDOW(window.get()), files);
    }

    // Held for the whole test, so that the provider finds the rows set here rather than a model
    // read afresh from the file.
    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    GtkTreeIter iter;
    // Members are initialised in the order they stand, so the comma expressions slot in two calls:
    // first the toolkit starts, then the running processes are listed, and only then is the window
    // made.
    const bool toolkit = (start_toolkit(), true);
    // What runs already belongs to the display.
    const bool display = (list_display_processes(), true);
    Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    Recorder recorder;
};

static std::string replace(const std::string& text, const std::string& pattern,
                           const std::string& replacement)
{
    return join(split(text, pattern), replacement);
}

// Each name is that of a folder and of a file in it, beside a plain second file.
static const char* const hostile_names[] = {
    "two  blanks",
    "it's",
    "say \"hi\"",
    "$(touch pwned)",
    "`touch pwned`",
    "a;touch pwned",
    "line\nfeed",
    "back\\slash",
    "-n",
    "\xff\xfe not UTF-8",
    "'; touch pwned; '",
    "\"; touch pwned; \"",
    "\\'; touch pwned; '",
    "100%f",
    "*",
};

// The commands are really run, so what counts is the bytes that reach the program and not how the
// line was quoted on the way.
TEST_F(CustomActionsProviderTest, HostileNamesReachTheCommandWholeWhereverTheParameterStands)
{
    // How the command holds the parameter P, and whether the arguments carry a prefix.
    const struct {
        // REC stands for the recorder and P for the parameter. The forms with an inner "sh -c" or
        // "bash -c" are read by two shells in turn, so a value has to come through two rounds of
        // unquoting.
        std::string command;
        std::string prefix;
    } forms[] = {
        {"REC P", ""},
        {"REC 'P'", ""},
        {"REC \"P\"", ""},
        {"REC --file=P", "--file="},
        {"sh -c \"REC P\"", ""},
        {"sh -c 'REC P'", ""},
        {"sh -c 'REC \"P\"'", ""},
        {"sh -c \"REC 'P'\"", ""},
        {"sh -c \"REC \\\"P\\\"\"", ""},
        // A "$" right before the parameter stays a "$", and to a shell that reads "$'...'" it is nothing.
        {"REC $P", "$"},
        {"bash -c \"REC $P\"", ""},
        {"bash -c 'REC $P'", ""},
        {"bash -c 'REC \"$P\"'", "$"},
    };
    for (const char* name : hostile_names) {
        // The folder bears the name too, so that %d meets it as %n does.
        const std::string folder = make_folder(home_path("cases/") + name);
        const std::string path = write_file(folder + "/" + name, "x");
        const std::string second = write_file(folder + "/plain", "y");
        std::vector<std::string> contents = {name, "plain"};
        std::ranges::sort(contents);
        const Ref<KorvelxFileInfo> files[] = {local_file(path), local_file(second)};
        KorvelxFileInfo* const selection[] = {files[0].get(), files[1].get()};
        // For each parameter, the value for the first file and for the second. Both lie in one
        // folder, so %D names it twice.
        const std::map<char, std::vector<std::string>> values = {
            {'f', {path, second}},
            {'d', {folder, folder}},
            {'n', {name, "plain"}},
            {'u',
             {take_string(g_filename_to_uri(path.c_str(), nullptr, nullptr)),
              take_string(g_filename_to_uri(second.c_str(), nullptr, nullptr))}},
        };
        for (const auto& [parameter, both] : values) {
            for (const bool every : {false, true}) {
                for (const auto& [form, prefix] : forms) {
                    if (every && !prefix.empty())
                        continue;
                    // The small letter stands for the first file alone, the capital for all files,
                    // one argument each: %n gives one name, %N gives both.
                    const char code[] = {'%', every ? g_ascii_toupper(parameter) : parameter, 0};
                    // P goes first: the program's path may hold a capital P, which the other order
                    // would replace as well.
                    const std::string command = replace(replace(form, "P", code), "REC", recorder.program);
                    SCOPED_TRACE(command + " on " + name);
                    set_only_action(command);
                    Error error;
                    const auto argv = korvel_uca_model_parse_argv(model.get(), &iter, selection, error.out());
                    ASSERT_TRUE(argv) << error.message();
                    ASSERT_EQ(argv->size(), 3);
                    recorder.forget();
                    gint status = -1;
                    // Run in the folder itself, where a "touch pwned" that got loose would leave
                    // its file for the listing below to show.
                    ASSERT_TRUE(g_spawn_sync(folder.c_str(), borrow_strv(*argv).data(), nullptr,
                                             GSpawnFlags(0), nullptr, nullptr, nullptr, nullptr, &status,
                                             error.out()))
                        << error.message();
                    std::vector<std::string> expected = {prefix + both[0]};
                    if (every)
                        expected.push_back(both[1]);
                    EXPECT_EQ(recorder.arguments(), expected) << (*argv)[2];
                    EXPECT_EQ(list_folder(folder), contents);
                    EXPECT_FALSE(exists(home_path("pwned")));
                }
            }
        }
    }
}

// In the first case "%%" gives "%", the unknown "%x" vanishes, "%n" gives the quoted name, and a
// "%" at the very end stays.
TEST_F(CustomActionsProviderTest, ParametersOutsideTheTableAndMissingCommandsExpandAsDocumented)
{
    const Ref<KorvelxFileInfo> file = local_file(write_file("a b.txt"));
    KorvelxFileInfo* const selection[] = {file.get()};
    const struct {
        // An unknown character is dropped whole, though "é" takes two bytes. A backslash right
        // before a parameter goes too, or it would escape the quote that opens the value. Inside
        // double quotes the value adds no single quotes. In "%d/%u" each value is quoted by
        // itself.
        std::string command;
        std::string line;
    } cases[] = {
        {"echo 100%% %x%n 50%", "echo 100% 'a b.txt' 50%"},
        {"echo %é%n", "echo 'a b.txt'"},
        {"echo \\%n", "echo 'a b.txt'"},
        {"echo \"\\%n\"", "echo \"a b.txt\""},
        {"echo %d/%u", "echo '" + home_path() + "'/'file://" + home_path() + "/a%20b.txt'"},
    };
    for (const auto& [command, line] : cases) {
        set_only_action(command);
        const auto argv = korvel_uca_model_parse_argv(model.get(), &iter, selection, nullptr);
        ASSERT_TRUE(argv) << command;
        EXPECT_THAT(*argv, ElementsAre("/bin/sh", "-c", line));
    }

    Error error;
    set_only_action("");
    EXPECT_FALSE(korvel_uca_model_parse_argv(model.get(), &iter, selection, error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
    EXPECT_STREQ(error.message(), "Command not configured");

    const Ref<KorvelxFileInfo> trashed = trashed_file("old.txt", "text/plain");
    KorvelxFileInfo* const elsewhere[] = {trashed.get()};
    // A file in the trash gives no local path, which %f needs; %n needs the name alone and still
    // expands.
    set_only_action("cat %f");
    EXPECT_FALSE(korvel_uca_model_parse_argv(model.get(), &iter, elsewhere, error.out()));
    EXPECT_TRUE(error.matches(G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI)) << error.message();
    set_only_action("echo %n");
    EXPECT_TRUE(korvel_uca_model_parse_argv(model.get(), &iter, elsewhere, nullptr));
}

// A row is offered when its types and its patterns both fit every selected file, and one file in
// the trash withdraws all rows.
TEST_F(CustomActionsProviderTest, ActionsAreOfferedByKindAndPatternAndNeverInTheTrash)
{
    // "Folders" has the pattern "*.txt" so that dir.txt tells kind from name. "Never" takes all
    // kinds but its patterns are empty, so it turns up in no result.
    const struct {
        const char* name;
        const char* command;
        const char* patterns;
        guint types;
    } rows[] = {
        {"Text", "cat %f", "*.txt", KORVEL_UCA_TYPE_TEXT_FILES},
        {"All text", "cat %F", "*", KORVEL_UCA_TYPE_TEXT_FILES},
        {"Folders", "ls %f", "*.txt", KORVEL_UCA_TYPE_DIRECTORIES},
        {"Images", "view %f", "*.png;*.jpg", KORVEL_UCA_TYPE_IMAGE_FILES},
        {"Never", "x %F", ";;", 63},
        {"Other", "od %F", "*", KORVEL_UCA_TYPE_OTHER_FILES},
    };
    for (const auto& row : rows) {
        korvel_uca_model_append(model.get(), &iter);
        korvel_uca_model_update(model.get(), &iter, row.name, nullptr, nullptr, row.command, row.patterns,
                                row.types);
    }
    const auto file = [](const char* name, std::string_view content = "text\n") {
        return local_file(write_file(home_path("files/") + name, content));
    };
    const Ref<KorvelxFileInfo> text = file("notes.txt");
    const Ref<KorvelxFileInfo> upper = file("NOTES.TXT");
    const Ref<KorvelxFileInfo> folder = local_file(make_folder(home_path("files/dir.txt")));
    const Ref<KorvelxFileInfo> script = file("run.sh", "#!/bin/sh\necho\n");
    const Ref<KorvelxFileInfo> image = local_file(write_icon("files/photo.png", 0xff0000ff));
    // The length is given because a C string would end at the third byte.
    const Ref<KorvelxFileInfo> binary = file("data.bin", std::string("\x01\x02\x00\xff", 4));
    const Ref<KorvelxFileInfo> garbled = file("\xff.txt");
    const Ref<KorvelxFileInfo> trashed = trashed_file("old.txt", "text/plain");

    using Labels = std::vector<std::string>;
    // notes.txt fits "*.txt" and "*", so both text rows come, in the order of the model.
    EXPECT_EQ(labels({text}), (Labels{"Text", "All text"}));
    // Case counts: "*.txt" does not take NOTES.TXT.
    EXPECT_EQ(labels({upper}), (Labels{"All text"}));
    EXPECT_EQ(labels({folder}), (Labels{"Folders"}));
    EXPECT_EQ(labels({script}), (Labels{"All text"}));
    EXPECT_EQ(labels({image}), (Labels{"Images"}));
    EXPECT_EQ(labels({binary}), (Labels{"Other"}));
    EXPECT_EQ(labels({garbled}), (Labels{"Text", "All text"}));
    EXPECT_EQ(labels({text, script}), (Labels{"All text"}));
    // One row takes the text and another the binary, but none takes both.
    EXPECT_EQ(labels({text, binary}), Labels{});
    EXPECT_EQ(labels({trashed}), Labels{});
    EXPECT_EQ(labels({text, trashed}), Labels{});

    const ActionList folder_actions = korvelx_menu_provider_get_folder_actions(
        KORVELX_MENU_PROVIDER(provider.get()), GTK_WINDOW(window.get()), folder.get());
    ASSERT_EQ(folder_actions.size(), 1);
    EXPECT_STREQ(gtk_action_get_label(folder_actions[0].get()), "Folders");
    EXPECT_TRUE(g_object_get_data(G_OBJECT(folder_actions[0].get()), "korvel-uca-folder"));
}

// The number follows the order of making and the list the order of rows, so the first of two rows
// gets 2.
TEST_F(CustomActionsProviderTest, ActionNamesCountUpAndShareOneContext)
{
    for (const char* name : {"First", "Second"}) {
        korvel_uca_model_append(model.get(), &iter);
        korvel_uca_model_update(model.get(), &iter, name, "Tip", nullptr, "x %f", "*", 63);
    }
    const Ref<KorvelxFileInfo> file = local_file(write_file("a"));
    KorvelxFileInfo* const selection[] = {file.get()};
    const ActionList actions = file_actions(selection);
    ASSERT_EQ(actions.size(), 2);
    // Made from the last row to the first.
    EXPECT_STREQ(gtk_action_get_name(actions[0].get()), "KorvelUca::action-2");
    EXPECT_STREQ(gtk_action_get_name(actions[1].get()), "KorvelUca::action-1");
    EXPECT_STREQ(gtk_action_get_tooltip(actions[0].get()), "Tip");
    auto* context =
        static_cast<KorvelUcaContext*>(g_object_get_data(G_OBJECT(actions[0].get()), "korvel-uca-context"));
    EXPECT_EQ(context, g_object_get_data(G_OBJECT(actions[1].get()), "korvel-uca-context"));
    EXPECT_THAT(korvel_uca_context_get_files(context), ElementsAre(file.get()));
    EXPECT_EQ(korvel_uca_context_get_window(context), GTK_WINDOW(window.get()));
    // Actions can outlast their window. The context must then give null and not the destroyed
    // window.
    gtk_widget_destroy(window.get());
    EXPECT_EQ(korvel_uca_context_get_window(context), nullptr);
}

// Counts only changes to the watched folder itself; events for the files in it carry another path
// and are passed over. "changes" points at an int of the test, so the handle must be removed
// before that goes.
static void on_folder_event(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent event,
                            KorvelVfsPath* handle_path, KorvelVfsPath* event_path, gpointer changes)
{
    if (event == KORVEL_VFS_MONITOR_EVENT_CHANGED && korvel_vfs_path_equal(handle_path, event_path))
        ++*static_cast<int*>(changes);
}

TEST_F(CustomActionsProviderTest, ActivatingRunsTheCommandInTheFolderReapsItAndRefreshesTheFolder)
{
    const std::string folder = make_folder(home_path("work"));
    const Ref<KorvelxFileInfo> file = local_file(write_file("work/it's here.txt"));
    const Ref<KorvelxFileInfo> folder_file = local_file(folder);
    const Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    int changes = 0;
    KorvelVfsMonitorHandle* handle = korvel_vfs_monitor_add_directory(
        monitor.get(), korvel_vfs_path_new(folder.c_str(), nullptr).get(), on_folder_event, &changes);
    set_only_action(shell_quote(recorder.program) + " %n");

    KorvelxFileInfo* const selection[] = {file.get()};
    ActionList actions = file_actions(selection);
    ASSERT_EQ(actions.size(), 1);
    gtk_action_activate(actions[0].get());
    // The event comes after the command has ended, so the record is complete and there should be
    // no child left, running or not.
    ASSERT_TRUE(wait_until([&] { return changes > 0; }));
    EXPECT_THAT(recorder.arguments(), ElementsAre("it's here.txt"));
    EXPECT_EQ(recorder.folder(), folder);
    const Children after = children_of_this_process();
    EXPECT_EQ(after.zombies, 0);
    EXPECT_EQ(after.running, 0);

    // A folder's own action runs inside it.
    recorder.forget();
    // Cleared together with the record, or the wait below would end at once on the first run's
    // event.
    changes = 0;
    actions = korvelx_menu_provider_get_folder_actions(KORVELX_MENU_PROVIDER(provider.get()),
                                                       GTK_WINDOW(window.get()), folder_file.get());
    ASSERT_EQ(actions.size(), 1);
    gtk_action_activate(actions[0].get());
    ASSERT_TRUE(wait_until([&] { return changes > 0; }));
    // %n is the folder's own name, yet the command runs in the folder and not in its parent.
    EXPECT_THAT(recorder.arguments(), ElementsAre("work"));
    EXPECT_EQ(recorder.folder(), folder);
    korvel_vfs_monitor_remove(monitor.get(), handle);
}

// Two commands overlap: the first hangs until its file is removed, the second ends at once. The
// first is then reaped with no event for its folder, because a newer command has taken its place.
TEST_F(CustomActionsProviderTest, OnlyTheNewestCommandRefreshesItsFolderButEveryChildIsReaped)
{
    const std::string slow_folder = make_folder(home_path("slow"));
    const std::string quick_folder = make_folder(home_path("quick"));
    const Ref<KorvelxFileInfo> slow = local_file(write_file("slow/a"));
    const Ref<KorvelxFileInfo> quick = local_file(write_file("quick/b"));
    const Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    int slow_changes = 0;
    int quick_changes = 0;
    KorvelVfsMonitorHandle* slow_handle = korvel_vfs_monitor_add_directory(
        monitor.get(), korvel_vfs_path_new(slow_folder.c_str(), nullptr).get(), on_folder_event,
        &slow_changes);
    KorvelVfsMonitorHandle* quick_handle = korvel_vfs_monitor_add_directory(
        monitor.get(), korvel_vfs_path_new(quick_folder.c_str(), nullptr).get(), on_folder_event,
        &quick_changes);
    // The first command ends only when the test lets it, by removing the file it waits on.
    write_file("hold");
    set_only_action("while [ -e " + shell_quote(home_path("hold")) + " ]; do sleep 0.01; done");

    KorvelxFileInfo* const first[] = {slow.get()};
    gtk_action_activate(file_actions(first)[0].get());
    set_only_action("true");
    KorvelxFileInfo* const second[] = {quick.get()};
    gtk_action_activate(file_actions(second)[0].get());
    ASSERT_TRUE(wait_until([&] { return quick_changes > 0; }));

    const int quick_before = quick_changes;
    unlink(home_path("hold").c_str());
    // Both counts must reach zero: a child that has ended but waits to be reaped is still a child.
    ASSERT_TRUE(wait_until(
        [] { return children_of_this_process().running + children_of_this_process().zombies == 0; }));
    // The first command has been reaped. A change fed now arrives after any that its end fed.
    const std::string marker_folder = make_folder(home_path("marker"));
    int marker_changes = 0;
    KorvelVfsMonitorHandle* marker_handle = korvel_vfs_monitor_add_directory(
        monitor.get(), korvel_vfs_path_new(marker_folder.c_str(), nullptr).get(), on_folder_event,
        &marker_changes);
    korvel_vfs_monitor_feed(monitor.get(), KORVEL_VFS_MONITOR_EVENT_CHANGED,
                            korvel_vfs_path_new(marker_folder.c_str(), nullptr).get());
    ASSERT_TRUE(wait_until([&] { return marker_changes > 0; }));
    EXPECT_EQ(slow_changes, 0);
    EXPECT_EQ(quick_changes, quick_before);
    korvel_vfs_monitor_remove(monitor.get(), marker_handle);
    korvel_vfs_monitor_remove(monitor.get(), slow_handle);
    korvel_vfs_monitor_remove(monitor.get(), quick_handle);
}

TEST_F(CustomActionsProviderTest, AnActionWhoseRowWasDeletedDoesNothing)
{
    set_only_action(shell_quote(recorder.program) + " %f");
    const Ref<KorvelxFileInfo> file = local_file(write_file("a"));
    KorvelxFileInfo* const selection[] = {file.get()};
    const ActionList actions = file_actions(selection);
    ASSERT_EQ(actions.size(), 1);
    korvel_uca_model_remove(model.get(), &iter);
    gtk_action_activate(actions[0].get());
    // A child would exist as soon as the activation returns, while the record alone might be
    // checked too early.
    EXPECT_EQ(children_of_this_process().running, 0);
    EXPECT_FALSE(recorder.ran());
}

// Presses keys in the first dialog of this type that shows, and remembers its texts.
static std::vector<std::string> answer_dialog(GType type, const std::string& keys,
                                              const std::function<void()>& act)
{
    std::vector<std::string> texts;
    // act() has to block until the dialog is answered, since the texts are returned right after
    // it. The answering therefore comes from a timeout that runs in the dialog's own main loop,
    // every 10 milliseconds until it returns false.
    Source watch = Source::timeout(10, [&] {
        for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
            // Keys go to the active window, so a dialog that exists but is not yet mapped and
            // active is left for the next turn.
            if (G_TYPE_CHECK_INSTANCE_TYPE(toplevel, type) && gtk_widget_get_mapped(toplevel) &&
                gtk_window_is_active(GTK_WINDOW(toplevel))) {
                // Read before the keys are pressed, as they may close the dialog and take its
                // labels with it.
                texts = label_texts(toplevel);
                press_keys(keys);
                return false;
            }
        }
        return true;
    });
    act();
    return texts;
}

TEST_F(CustomActionsProviderTest, ACommandThatCannotStartIsReportedInADialog)
{
    show_and_focus(window.get());
    // An action without a command is still offered; the error comes only when it is activated, and
    // the dialog adds a full stop to the model's message.
    set_only_action("");
    const Ref<KorvelxFileInfo> file = local_file(write_file("a"));
    KorvelxFileInfo* const selection[] = {file.get()};
    const ActionList actions = file_actions(selection);
    const std::vector<std::string> texts =
        answer_dialog(GTK_TYPE_MESSAGE_DIALOG, "Return", [&] { gtk_action_activate(actions[0].get()); });
    // A superset, because the dialog has other labels too, such as that of its button.
    EXPECT_THAT(texts,
                testing::IsSupersetOf({"Failed to launch action \"Run\".", "Command not configured."}));
}

TEST_F(CustomActionsProviderTest, ThePreferencesActionOpensTheChooser)
{
    const ActionList actions = korvelx_preferences_provider_get_actions(
        KORVELX_PREFERENCES_PROVIDER(provider.get()), GTK_WINDOW(window.get()));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_STREQ(gtk_action_get_name(actions[0].get()), "KorvelUca::manage-actions");
    EXPECT_STREQ(gtk_action_get_label(actions[0].get()), "Configure c_ustom actions...");
    gtk_action_activate(actions[0].get());
    GtkWindow* chooser = nullptr;
    // Activating returns with the chooser still open, so it is looked for among the toplevel
    // windows.
    for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
        if (KORVEL_UCA_IS_CHOOSER(toplevel))
            chooser = GTK_WINDOW(toplevel);
    }
    ASSERT_TRUE(chooser);
    EXPECT_EQ(gtk_window_get_transient_for(chooser), GTK_WINDOW(window.get()));
    EXPECT_STREQ(gtk_window_get_title(chooser), "Custom Actions");
    gtk_widget_destroy(GTK_WIDGET(chooser));
}

TEST_F(CustomActionsTest, TheModuleRegistersItsClassesAsTypesOfItsOwnAndOffersTheProvider)
{
    // GLib gives a plugin only for types registered dynamically and null for static ones, so equal
    // plugins below mean that this one module registered all four.
    GTypePlugin* plugin = g_type_get_plugin(KORVEL_UCA_TYPE_PROVIDER);
    ASSERT_TRUE(KORVELX_IS_PROVIDER_MODULE(plugin));
    for (const char* name : {"KorvelUcaChooser", "KorvelUcaEditor", "KorvelUcaModel", "KorvelUcaProvider"})
        EXPECT_EQ(g_type_get_plugin(g_type_from_name(name)), plugin) << name;
    EXPECT_TRUE(g_type_is_a(g_type_from_name("KorvelUcaChooser"), GTK_TYPE_DIALOG));
    EXPECT_TRUE(g_type_is_a(g_type_from_name("KorvelUcaModel"), GTK_TYPE_TREE_MODEL));
    EXPECT_TRUE(g_type_is_a(KORVEL_UCA_TYPE_PROVIDER, KORVELX_TYPE_PREFERENCES_PROVIDER));

    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    const auto preferences =
        korvelx_provider_factory_list_providers(factory.get(), KORVELX_TYPE_PREFERENCES_PROVIDER);
    ASSERT_EQ(preferences.size(), 1);
    // The factory must list the very object the fixture holds, not a second provider.
    EXPECT_EQ(preferences[0].get(), G_OBJECT(provider.get()));
}
