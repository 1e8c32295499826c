/*
 * Starts recording shell scripts in place of real applications and compares the folder, arguments
 * and environment they saw with what the launch should have given them. The base fixture puts the
 * scripts first in PATH, and their runs leave files in one shared records folder. Waiting for runs
 * also empties that folder, so a later check in the same test counts from zero. Derived fixtures
 * add scripts named like mail, terminal and browser programs, and then a MIME type with its
 * default application. What the file-system layer reads at its start has to be on disk before
 * korvel_vfs_init().
 */
#include "base/error.h"
#include "base/fd.h"
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "vfs/files/monitor.h"
#include "vfs/mime/applications.h"
#include "vfs/programs/action.h"
#include "vfs/programs/launch.h"
#include "vfs/programs/protocol.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

namespace {

// Different names break different layers: spaces and quotes upset word splitting, `$(`, backticks
// and `;` would run a command, `%f and %%` would change if a substituted name were expanded again,
// and `-n` looks like an option. A command that did run would leave a file called "pwned", which
// the test looks for.
const std::string hostile_names[] = {
    "two words",     "it's",       "say \"hi\"",  "$(touch pwned)",     "`touch pwned`",
    "a;touch pwned", "line\nfeed", "back\\slash", "\xff\xfe not UTF-8", "-n",
    "%f and %%",     "${HOME}",    "*",
};

// What one run of a recording program saw: its folder, its arguments and its environment.
struct Started {
    std::string folder;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// Records end each item with a NUL, so splitting leaves one empty piece too many. Just that one is
// dropped, which keeps an empty last argument visible: "a\0\0" gives "a" and "".
std::vector<std::string> split_nul(const std::string& text)
{
    // The explicit length matters: built from a plain "\0", the separator would be an empty
    // string.
    std::vector<std::string> pieces = split(text, std::string_view("\0", 1));
    if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

// Programs of the test that record how they were started, and the records that they leave.
class Launch : public testing::Test {
protected:
    // `prepare` lays out what the file-system layer reads when it starts.
    explicit Launch(const std::function<void()>& prepare = {})
    {
        // The toolkit comes first, then the files of `prepare`, then the layer that reads them. A
        // derived constructor's body runs after all of this, too late to lay out such files.
        start_toolkit();
        if (prepare)
            prepare();
        korvel_vfs_init();
        records = make_folder(scratch_path("records"));
        bin = make_folder(scratch_path("bin"));
        record = install("record");
        // The test's folder comes first, so a script named "firefox" hides an installed one. The
        // system folders stay because the scripts call env and mv by name.
        setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), true);
    }
    ~Launch() override { korvel_vfs_shutdown(); }

    // A recording program of the given name in the test's search path.
    std::string install(const std::string& name) const
    {
        // The process number keeps simultaneous runs apart. Both records are written under hidden
        // names and then renamed, the arguments last: runs() looks for "args." names, so once it
        // sees one, the matching environment record is complete too.
        return write_script(
            bin + "/" + name,
            "tmp=" + shell_quote(records) +
                "/.$$\n"
                "{ printf '%s\\0' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$tmp.args\"\n"
                "env -0 > \"$tmp.env\"\n"
                "mv \"$tmp.env\" \"${tmp%/*}/env.$$\"\n"
                "mv \"$tmp.args\" \"${tmp%/*}/args.$$\"\n");
    }

    // Pairs the two records of a process by its number: "args.123" without its first five
    // characters gives "env.123". The order is that of the folder listing and says nothing about
    // which program started first, so tests with several runs compare without order.
    std::vector<Started> runs() const
    {
        std::vector<Started> found;
        for (const std::string& name : list_folder(records)) {
            if (!name.starts_with("args."))
                continue;
            std::vector<std::string> arguments = split_nul(read_file(records + "/" + name));
            // The script writes its folder before its arguments, so the first item exists even for
            // a run without arguments. It is copied before the erase shifts the others down.
            const std::string folder = arguments.front();
            arguments.erase(arguments.begin());
            found.push_back({folder, arguments, split_nul(read_file(records + "/env." + name.substr(5)))});
        }
        return found;
    }

    // Waits until that many runs have been recorded and no recording program runs any more.
    std::vector<Started> wait_for_runs(size_t count) const
    {
        // Waiting for the programs to end as well lets a surplus run show up: a caller that asks
        // for one run and gets two sees both. A timeout is recorded as a failure but does not stop
        // the test, so the result can be shorter than `count`.
        EXPECT_TRUE(wait_until([&] { return runs().size() >= count && !recording_program_runs(); }));
        std::vector<Started> found = runs();
        // Clears the environment records along with the argument records, so that the next wait
        // cannot be satisfied by old runs.
        for (const auto& entry : std::filesystem::directory_iterator(records))
            std::filesystem::remove(entry.path());
        return found;
    }

    // Recognises a program by the path of the test's folder in its command line, where a script's
    // interpreter has it as an argument. Programs started from another folder are not noticed; for
    // them the number of records alone ends the wait.
    bool recording_program_runs() const
    {
        // A process may end between being listed and being read; its line then reads as nothing.
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            // The arguments in this file are separated by NULs, and std::string::find() searches
            // past them.
            const std::string cmdline = read_regular_file((entry.path() / "cmdline").c_str()).value_or("");
            if (cmdline.find(bin + "/") != std::string::npos)
                return true;
        }
        return false;
    }

    // Adds the flags derived from the command itself to those of the caller, so a test passes just
    // what the command text does not settle.
    static Ref<KorvelVfsMimeAction> handler_for(const std::string& command, guint flags = 0)
    {
        flags |= _korvel_vfs_mime_handler_flags_of_command(command.c_str());
        return _korvel_vfs_mime_action_new(command.c_str(), "Test", nullptr,
                                           KorvelVfsMimeHandlerFlags(flags));
    }

    static KorvelVfsPathList paths_of(const std::vector<std::string>& names)
    {
        KorvelVfsPathList paths;
        for (const std::string& name : names)
            paths.push_back(korvel_vfs_path_new(name.c_str(), nullptr));
        return paths;
    }

    // Launches `command` for the paths as a handler made on the spot. A null `environment` means
    // that no list is given, and `error` may be left out by tests that look at the result alone.
    static bool exec(const std::string& command, const std::vector<std::string>& paths,
                     const std::vector<std::string>* environment = nullptr, GError** error = nullptr,
                     guint flags = 0)
    {
        // Held in a variable because the call below gets a bare pointer to it.
        const auto handler = handler_for(command, flags);
        return korvel_vfs_mime_handler_exec_with_env(KORVEL_VFS_MIME_HANDLER(handler.get()), nullptr,
                                                     paths_of(paths), environment, error);
    }

    std::string records;
    std::string bin;
    // Path of the script "record", which tests also copy under another name or open as a file.
    std::string record;
};

} // namespace

TEST_F(Launch, EveryFieldCodeDeliversHostileNamesIntactAndNothingElseRuns)
{
    const std::string folder = make_folder(scratch_path("victims"));
    std::vector<std::string> paths, uris, names;
    for (const std::string& name : hostile_names) {
        paths.push_back(write_file(folder + "/" + name));
        uris.push_back(korvel_vfs_path_dup_uri(paths_of({paths.back()}).front().get()));
        names.push_back(name);
    }
    // `%D` is expected to give one folder per file, without merging equal ones: thirteen names in
    // one folder give the same folder thirteen times.
    const std::vector<std::string> folders(paths.size(), folder);
    const struct {
        std::string command;
        const std::vector<std::string>& expected;
    } cases[] = {
        {"record %F", paths},   {"record %U", uris},          {"record %N", names},
        {"record %D", folders}, {"sh -c 'record %F'", paths}, {"sh -c \"record %F\"", paths},
    };
    // With the multi flag there has to be exactly one run, holding the names in the given order.
    // The `sh -c` forms put the field code inside quotes, so the names must survive a second shell
    // as well.
    for (const auto& [command, expected] : cases) {
        ASSERT_TRUE(exec(command, paths, nullptr, nullptr, KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI))
            << command;
        const std::vector<Started> seen = wait_for_runs(1);
        ASSERT_EQ(seen.size(), 1u) << command;
        EXPECT_THAT(seen[0].arguments, ElementsAreArray(expected)) << command;
        EXPECT_EQ(seen[0].folder, folder);
    }

    // One run for each file when the command takes one.
    for (const char* command : {"record %f", "record \"%f\"", "record '%f'", "sh -c 'record -- \"%f\"' x"}) {
        // Without the multi flag the same thirteen paths must lead to thirteen runs.
        ASSERT_TRUE(exec(command, paths)) << command;
        std::vector<std::string> seen;
        // The last argument is taken because the `sh -c` form records "--" before the name, while
        // the other forms record the name alone.
        for (const Started& run : wait_for_runs(paths.size()))
            seen.push_back(run.arguments.back());
        EXPECT_THAT(seen, UnorderedElementsAreArray(paths)) << command;
    }
    // `touch pwned` writes into the working folder of the shell that runs it, so both the folder
    // of the files and the home folder are checked.
    EXPECT_FALSE(exists(folder + "/pwned"));
    EXPECT_FALSE(exists(home_path("pwned")));
}

TEST_F(Launch, AHandlerForOneFileRunsOncePerFileInItsFolderAndStopsAtTheFirstFailure)
{
    const std::vector<std::string> paths = {write_file(scratch_path("one/a")),
                                            write_file(scratch_path("two/b")),
                                            write_file(scratch_path("three/c"))};
    ASSERT_TRUE(exec("record %f", paths));
    // Folder and argument are compared as a pair, which catches a file that is opened in the
    // folder of another.
    std::vector<std::pair<std::string, std::string>> seen;
    for (const Started& run : wait_for_runs(3))
        seen.emplace_back(run.folder, run.arguments.at(0));
    EXPECT_THAT(seen, testing::UnorderedElementsAre(std::pair(scratch_path("one"), paths[0]),
                                                    std::pair(scratch_path("two"), paths[1]),
                                                    std::pair(scratch_path("three"), paths[2])));

    // The second file's folder is gone, so the program cannot start there.
    Error error;
    EXPECT_FALSE(exec("record %f", {paths[0], scratch_path("gone/b"), paths[2]}, nullptr, error.out()));
    EXPECT_TRUE(error);
    // The first file's program had already started when the second failed, and it is left to
    // finish. The third is never started, so one record remains although the call as a whole
    // reported failure.
    const std::vector<Started> runs = wait_for_runs(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_THAT(runs[0].arguments, ElementsAre(paths[0]));

    // Without files a handler runs once, where the file manager runs.
    ASSERT_TRUE(exec("record %f", {}));
    // `%f` has to vanish, not turn into an empty argument, which split_nul() would have kept.
    EXPECT_THAT(wait_for_runs(1).at(0).arguments, testing::IsEmpty());
}

TEST_F(Launch, AStartedProgramHasOneDisplayForItsScreenAndNoStartupId)
{
    const std::string display = take_string(gdk_screen_make_display_name(gdk_screen_get_default()));
    // The two longer names begin like the real variables and must be dropped with them, since the
    // checks below compare beginnings. PATH is included because the script needs it to find env
    // and mv.
    const std::vector<std::string> given = {
        "DESKTOP_STARTUP_ID=abc", "DISPLAY=:77", "DISPLAY_EXTRA=1",
        "DESKTOP_STARTUP_ID_2=x", "KEPT=yes",    "PATH=" + bin + ":/usr/bin:/bin"};
    // Covers the second pass, where no list is given and the variable could come from this
    // process.
    setenv("DESKTOP_STARTUP_ID", "from-the-process", true);
    for (const std::vector<std::string>* environment :
         {&given, static_cast<const std::vector<std::string>*>(nullptr)}) {
        ASSERT_TRUE(exec("record", {}, environment));
        const std::vector<Started> runs = wait_for_runs(1);
        ASSERT_EQ(runs.size(), 1u);
        std::vector<std::string> displays;
        for (const std::string& entry : runs[0].environment) {
            EXPECT_FALSE(entry.starts_with("DESKTOP_STARTUP_ID")) << entry;
            if (entry.starts_with("DISPLAY"))
                displays.push_back(entry);
        }
        EXPECT_THAT(displays, ElementsAre("DISPLAY=" + display));
        if (environment) {
            EXPECT_THAT(runs[0].environment, Contains("KEPT=yes"));
        }
    }
}

namespace {

// Installs the scripts under the names that the settings use, so that opening an address ends in a
// recorded run.
class OpenUri : public Launch {
protected:
    explicit OpenUri(const std::function<void()>& prepare = {}) : Launch(prepare)
    {
        for (const char* program : {"claws-mail", "mutt", "xterm", "firefox"})
            install(program);
    }

    // Replaces the whole settings file. Tests do this between two openings without starting the
    // layer again, so the new settings have to take effect at the next one.
    static void configure(const std::string& settings) { write_file(".config/yolm4/helpers.rc", settings); }

    // Gives the arguments of the one run. Any other number of runs gives "<runs>", which matches
    // none of the expectations and so fails the caller's comparison without reading a missing
    // element.
    std::vector<std::string> opened(const char* uri, size_t runs = 1)
    {
        EXPECT_TRUE(korvel_vfs_mime_open_URI(uri, nullptr)) << uri;
        const std::vector<Started> seen = wait_for_runs(runs);
        return seen.size() == 1 ? seen[0].arguments : std::vector<std::string>{"<runs>"};
    }
};

} // namespace

TEST_F(OpenUri, MailGoesToTheComposerWithEveryAttachment)
{
    // The composer gets a single argument: the address without "mailto:", followed by the
    // attachments still in their escaped form. Other fields such as the subject are left out, and
    // "?attach=" stays even when nothing is attached.
    configure("MailReader=claws-mail\n");
    EXPECT_THAT(opened("mailto:someone@example.org?attach=file:///tmp/a%20b.txt"),
                ElementsAre("--compose", "someone@example.org?attach=file:///tmp/a%20b.txt"));
    EXPECT_THAT(opened("mailto:someone@example.org?subject=hi&attach=file:///a&attach=file:///b"),
                ElementsAre("--compose", "someone@example.org?attach=file:///a&attach=file:///b"));
    // A plain address has no "/", and is no file.
    EXPECT_THAT(opened("mailto:someone@example.org"),
                ElementsAre("--compose", "someone@example.org?attach="));

    // This reader runs inside the terminal, so the recorded arguments are those of xterm, and the
    // mutt script itself is not started. Each attachment becomes a "-a" pair with a decoded path
    // (`%20` a space, `%3B` a semicolon), and the address comes last.
    configure("MailReader=mutt\nTerminalEmulator=xterm\n");
    EXPECT_THAT(opened("mailto:someone@example.org?attach=file:///tmp/a%20b.txt&attach=file:///c%3Bd"),
                ElementsAre("-e", bin + "/mutt", "-a", "/tmp/a b.txt", "-a", "/c;d", "someone@example.org"));
    EXPECT_THAT(opened("mailto:someone@example.org?attach=file:///x"),
                ElementsAre("-e", bin + "/mutt", "-a", "/x", "someone@example.org"));
    EXPECT_THAT(opened("mailto:someone@example.org"),
                ElementsAre("-e", bin + "/mutt", "someone@example.org"));
}

// A program would take an address with a leading "-" for one of its options. Both kinds of reader
// are tried, the one in a terminal and the one started directly.
TEST_F(OpenUri, AnAddressThatLooksLikeAnOptionIsRefused)
{
    configure("MailReader=mutt\nTerminalEmulator=xterm\n");
    EXPECT_FALSE(korvel_vfs_mime_open_URI("mailto:-oProxyCommand=touch%20pwned", nullptr));
    configure("MailReader=claws-mail\n");
    EXPECT_FALSE(korvel_vfs_mime_open_URI("mailto:--help", nullptr));
    // Asked before the records, because a program that is still running may not have left its
    // record yet.
    EXPECT_FALSE(recording_program_runs());
    EXPECT_TRUE(runs().empty());
}

TEST_F(OpenUri, WebLinksGoToTheBrowserAndUnknownSchemesOnlyWhereTheSettingsSaySo)
{
    configure("WebBrowser=firefox\n");
    for (const char* uri : {"https://example.org/a?b=c;d", "http://example.org", "ftp://example.org/f"})
        EXPECT_THAT(opened(uri), ElementsAre(uri));
    EXPECT_FALSE(korvel_vfs_mime_open_URI("irc://example.org/chat", nullptr));

    // No script is installed as "firefox-browser", yet a run is expected, so a value need not be
    // the file name of a program.
    configure("WebBrowser=firefox\nirc=firefox-browser\nlynx=xterm\n");
    EXPECT_THAT(opened("irc://example.org/chat"), ElementsAre("irc://example.org/chat"));
    // The scheme passed as the last argument picks the program here; the text to open has none and
    // arrives unchanged.
    EXPECT_TRUE(korvel_vfs_mime_open_URI_as("anything", nullptr, "irc"));
    EXPECT_THAT(wait_for_runs(1).at(0).arguments, ElementsAre("anything"));
}

TEST_F(OpenUri, AProgramStartsInItsOwnFolderUnlessThatIsABinFolder)
{
    const std::string tools = make_folder(scratch_path("tools"));
    // The copy still writes to the same records folder, because that path is part of the script's
    // text.
    write_file(tools + "/surfer", read_file(record), 0755);
    setenv("PATH", (tools + ":" + bin + ":/usr/bin:/bin").c_str(), true);
    configure("WebBrowser=surfer\n");
    ASSERT_TRUE(korvel_vfs_mime_open_URI("http://example.org", nullptr));
    EXPECT_EQ(wait_for_runs(1).at(0).folder, tools);

    // The firefox script lies in the folder called "bin", so the home folder is expected in place
    // of the program's own.
    configure("WebBrowser=firefox\n");
    ASSERT_TRUE(korvel_vfs_mime_open_URI("http://example.org", nullptr));
    EXPECT_EQ(wait_for_runs(1).at(0).folder, home_path());
}

namespace {

// Local files, opened with the default application of their type.
class DefaultExec : public OpenUri {
protected:
    // The files are written in a function handed down to the first base class, which runs it
    // before the layer starts.
    DefaultExec()
        : OpenUri([] {
              // The three files form a chain: a name ending in ".test" gives the type, the type
              // gives recorder.desktop, and its Exec line starts the recording script with
              // "--open" and the path.
              write_file(".local/share/mime/globs", "application/x-bravolen-test:*.test\n");
              write_file(".local/share/applications/recorder.desktop",
                         "[Desktop Entry]\nName=Recorder\nExec=record --open %f\n");
              write_file(".local/share/applications/defaults.list",
                         "[Default Applications]\napplication/x-bravolen-test=recorder.desktop\n");
          })
    {}
};

} // namespace

TEST_F(DefaultExec, AFileOpensWithItsTypesDefaultApplication)
{
    const std::string path = write_file("my notes.test");
    // The slashes stay unescaped while the space becomes `%20`, so the program receives the right
    // path only if the URI is decoded on the way.
    const std::string uri = "file://" + take_string(g_uri_escape_string(path.c_str(), "/", false));
    Error error;
    EXPECT_EQ(korvel_vfs_mime_handler_default_exec(uri.c_str(), nullptr, nullptr, error.out()), 1)
        << error.message();
    const std::vector<Started> seen = wait_for_runs(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0].arguments, ElementsAre("--open", path));
    EXPECT_EQ(seen[0].folder, home_path());

    EXPECT_EQ(korvel_vfs_mime_open_URI(path.c_str(), nullptr), 1);
    EXPECT_EQ(wait_for_runs(1).size(), 1u);

    // An unknown ending and bytes that are not text leave the file without a default application.
    // That is result 2, as opposed to 1 for an opened file and 0 for an error. The length is
    // explicit because the contents start with a NUL.
    const std::string unclaimed = write_file("plain.unclaimed-kind", std::string_view("\0\x01\x02", 3));
    EXPECT_EQ(korvel_vfs_mime_handler_default_exec(unclaimed.c_str(), nullptr, nullptr, error.out()), 2);
    // The caller's record of the file counts, not what the file would say.
    const Ref<KorvelVfsInfo> info =
        korvel_vfs_info_new_for_path(korvel_vfs_path_new(path.c_str(), nullptr).get(), nullptr);
    // The record passed in belongs to the ".test" file, so its type picks the application, while
    // the path handed over is still that of the other file.
    EXPECT_EQ(korvel_vfs_mime_handler_default_exec(unclaimed.c_str(), info.get(), nullptr, error.out()), 1);
    EXPECT_THAT(wait_for_runs(1).at(0).arguments, ElementsAre("--open", unclaimed));

    for (const char* bad : {"relative/name", "/missing/file"}) {
        EXPECT_EQ(korvel_vfs_mime_handler_default_exec(bad, nullptr, nullptr, error.out()), 0) << bad;
        EXPECT_TRUE(error) << bad;
    }
}

TEST_F(Launch, OpeningAnExecutableFileRunsIt)
{
    // The recording program itself is executable: opening it starts it, with no arguments.
    const std::string uri = "file://" + record;
    Error error;
    // This fixture sets up no default application, so the result 1 has to come from running the
    // file itself.
    EXPECT_EQ(korvel_vfs_mime_handler_default_exec(uri.c_str(), nullptr, nullptr, error.out()), 1)
        << error.message();
    const std::vector<Started> seen = wait_for_runs(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0].arguments, testing::IsEmpty());
}
