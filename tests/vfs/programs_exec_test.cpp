/*
 * Checks how command lines with field codes become argument lists, which helper program answers a
 * protocol, and what a failed run reports. Most tests go through `parse`, which turns names into
 * path objects, calls `korvel_vfs_exec_parse` and hands back plain strings. Where a command
 * carries a script for a second shell, `shell_words` splits that script again, or a real shell
 * runs it, to show that a value arrives as one word. The two fixtures start the path library
 * before a test and shut it down afterwards, and `Helpers` also points the program search at a
 * folder of its own.
 */
#include "base/error.h"
#include "base/text.h"
#include "support/files.h"
#include "support/process.h"
#include "vfs/programs/exec.h"
#include "vfs/programs/protocol.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Names that a shell would take apart or run, if they ever reached one unquoted.
const std::string hostile_names[] = {
    "two words",     "it's",       "say \"hi\"",          "$(touch pwned)",     "`touch pwned`",
    "a;touch pwned", "line\nfeed", "back\\slash",         "\xff\xfe not UTF-8", "-starts-with-dash",
    "%f and %%",     "${HOME}",    "\\'; touch pwned; '",
};

// Takes absolute paths and URIs alike and keeps order and duplicates, so a path given twice fills
// `%F` with two words. The path library must be running.
KorvelVfsPathList paths_of(const std::vector<std::string>& names)
{
    KorvelVfsPathList paths;
    for (const std::string& name : names)
        paths.push_back(korvel_vfs_path_new(name.c_str(), nullptr));
    return paths;
}

// A command that fails to parse is recorded as a test failure and yields the single word
// `<failed>`, so the caller's comparison fails as well and an empty result is not dereferenced.
// Tests that expect a failure call the parser directly.
std::vector<std::string> parse(const std::string& command, const std::vector<std::string>& paths = {},
                               bool expand = true, const char* icon = nullptr, const char* name = nullptr,
                               const char* desktop_file = nullptr, bool terminal = false)
{
    Error error;
    const auto argv = korvel_vfs_exec_parse(command.c_str(), expand, paths_of(paths), icon, name,
                                            desktop_file, terminal, error.out());
    EXPECT_TRUE(argv) << command << ": " << error.message();
    return argv.value_or(std::vector<std::string>{"<failed>"});
}

// The GLib splitter undoes quotes and backslashes as a shell would but expands nothing, so it
// shows word boundaries without running the script.
std::vector<std::string> shell_words(const std::string& script)
{
    gchar** words = nullptr;
    EXPECT_TRUE(g_shell_parse_argv(script.c_str(), nullptr, &words, nullptr)) << script;
    return take_strv(words);
}

class ExecParse : public testing::Test {
protected:
    ExecParse() { _korvel_vfs_path_init(); }
    ~ExecParse() override { _korvel_vfs_path_shutdown(); }
};

} // namespace

TEST_F(ExecParse, EveryFieldCodeDeliversHostileNamesWholeWhereverItStands)
{
    for (const std::string& name : hostile_names) {
        const std::string path = "/data/" + name;
        // The expected URI comes from the path library, so the escaping of odd bytes need not be
        // spelled out for each name.
        const std::string uri = korvel_vfs_path_dup_uri(paths_of({path}).front().get());
        // Expanding variables reads `$` and backslashes in the command, but must not touch those
        // in a value. Both modes therefore have to give the same words.
        for (const bool expand : {true, false}) {
            SCOPED_TRACE(name + (expand ? " with variables" : " without variables"));
            // Quotes around a code in the command change nothing: the value is one word with them
            // or without.
            EXPECT_THAT(parse("prog %f", {path}, expand), ElementsAre("prog", path));
            EXPECT_THAT(parse("prog \"%f\"", {path}, expand), ElementsAre("prog", path));
            EXPECT_THAT(parse("prog '%f'", {path}, expand), ElementsAre("prog", path));
            EXPECT_THAT(parse("prog --file=%f", {path}, expand), ElementsAre("prog", "--file=" + path));
            // The plural codes give one word for each path and do not join them.
            EXPECT_THAT(parse("prog %F %U", {path, path}, expand), ElementsAre("prog", path, path, uri, uri));
            // `%n` is the last part of the path and `%d` its parent folder, so these words are the
            // bare name and `/data`.
            EXPECT_THAT(parse("prog %u %n %d", {path}, expand), ElementsAre("prog", uri, name, "/data"));
            EXPECT_THAT(parse("prog %c %k", {}, expand, nullptr, name.c_str(), path.c_str()),
                        ElementsAre("prog", name, path));
            // A code inside a script for another shell is quoted for that shell.
            for (const char* command : {"sh -c 'cat %f'", "sh -c \"cat %f\"", "sh -c 'cat -- \"%f\"'",
                                        "sh -c \"cat '%f'\"", "sh -c \"cat \\\"%f\\\"\""}) {
                const std::vector<std::string> argv = parse(command, {path}, expand);
                // Guards the access to `argv[2]` below. A size other than 3 would mean that the
                // script itself was split.
                ASSERT_EQ(argv.size(), 3u) << command;
                EXPECT_EQ(argv[0], "sh");
                // The scripts have two or three words, as one contains `--`, and in each of them
                // the value comes last.
                EXPECT_THAT(shell_words(argv[2]).back(), path) << command;
            }
            // A backslash that the script's shell would apply to the value goes; with variables a
            // backslash of the command's own escapes the next.
            for (const char* command :
                 {expand ? "sh -c 'cat \\\\%f'" : "sh -c 'cat \\%f'", "sh -c \"cat \\\\%f\""}) {
                const std::vector<std::string> argv = parse(command, {path}, expand);
                ASSERT_EQ(argv.size(), 3u) << command;
                EXPECT_THAT(shell_words(argv[2]), ElementsAre("cat", path)) << command;
            }
        }
        // To a shell that reads "$'...'", a "$" right before the code is nothing.
        for (const char* command : {"bash -c 'printf %%s $%f'", "bash -c \"printf %%s $%f\""}) {
            // Run for real, because `$'...'` is quoting of bash that the GLib splitter does not
            // know. `%%` reaches bash as a single `%`, so the script is `printf %s` and prints the
            // path without a newline.
            const Outcome outcome = run_command(parse(command, {path}, false));
            EXPECT_EQ(outcome.output, path) << command << ": " << outcome.errors;
        }
    }
    // Several of the names contain `touch pwned`. Had a shell run one of them, the file would be
    // there.
    EXPECT_FALSE(exists("pwned"));
}

TEST_F(ExecParse, CodesInAScriptAndCodesOfEveryPathInQuotesGiveTheseExactWords)
{
    // Each name is that of the first path, beside "/d/b c".
    const std::string names[] = {"a'b", "a\"b", "$(x)", "`x`", "a\\b", "-n", "a\nb"};
    // Column by column, `words` answers to `names`. Outside quotes and in single quotes, `a'b` is
    // written `'a'\''b'`: close, an escaped quote, open again. In double quotes the quote mark
    // needs nothing, while `"`, `$`, the backtick and the backslash get a backslash. A bare `-n`
    // has no special character and stays unquoted.
    const struct {
        const char* command;
        std::array<const char*, std::size(names)> words;
    } cases[] = {
        {"sh -c 'cat %n'",
         {R"(cat 'a'\''b')", R"(cat 'a"b')", "cat '$(x)'", "cat '`x`'", R"(cat 'a\b')", "cat -n",
          "cat 'a\nb'"}},
        {R"(sh -c "cat %n")",
         {R"(cat 'a'\''b')", R"(cat 'a"b')", "cat '$(x)'", "cat '`x`'", R"(cat 'a\b')", "cat -n",
          "cat 'a\nb'"}},
        {R"(sh -c 'cat "%n"')",
         {R"(cat "a'b")", R"(cat "a\"b")", R"-(cat "\$(x)")-", R"(cat "\`x\`")", R"(cat "a\\b")",
          R"(cat "-n")", "cat \"a\nb\""}},
        {R"(sh -c "cat '%n'")",
         {R"(cat 'a'\''b')", R"(cat 'a"b')", "cat '$(x)'", "cat '`x`'", R"(cat 'a\b')", "cat '-n'",
          "cat 'a\nb'"}},
        {R"(sh -c "cat \"%n\"")",
         {R"(cat "a'b")", R"(cat "a\"b")", R"-(cat "\$(x)")-", R"(cat "\`x\`")", R"(cat "a\\b")",
          R"(cat "-n")", "cat \"a\nb\""}},
        // Every path's value in one word: in quotes the words stay together.
        {R"(prog "%N")",
         {"a'b b c", R"(a"b b c)", "$(x) b c", "`x` b c", R"(a\b b c)", "-n b c", "a\nb b c"}},
        {"prog '%N'", {"a'b b c", R"(a"b b c)", "$(x) b c", "`x` b c", R"(a\b b c)", "-n b c", "a\nb b c"}},
        {"sh -c 'cat %N'",
         {R"(cat 'a'\''b' 'b c')", R"(cat 'a"b' 'b c')", "cat '$(x)' 'b c'", "cat '`x`' 'b c'",
          R"(cat 'a\b' 'b c')", "cat -n 'b c'", "cat 'a\nb' 'b c'"}},
        {R"(sh -c "cat '%N'")",
         {R"(cat 'a'\''b b c')", R"(cat 'a"b b c')", "cat '$(x) b c'", "cat '`x` b c'", R"(cat 'a\b b c')",
          "cat '-n b c'", "cat 'a\nb b c'"}},
        {R"(sh -c 'cat "%N"')",
         {R"(cat "a'b b c")", R"(cat "a\"b b c")", R"(cat "\$(x) b c")", R"(cat "\`x\` b c")",
          R"(cat "a\\b b c")", R"(cat "-n b c")", "cat \"a\nb b c\""}},
    };
    for (const auto& [command, words] : cases) {
        for (size_t index = 0; index < std::size(names); ++index) {
            // The code stands in the last word of each command, so the expected list is the
            // command's own words with the last one replaced.
            std::vector<std::string> expected = shell_words(command);
            expected.back() = words[index];
            // Two paths are given: `%n` uses the first, while `%N` adds `b c` from the second, as
            // a word of its own or inside the open quotes.
            for (const bool expand : {true, false})
                EXPECT_THAT(parse(command, {"/d/" + names[index], "/d/b c"}, expand),
                            ElementsAreArray(expected))
                    << command << " with " << names[index];
        }
    }
}

TEST_F(ExecParse, BackslashesAndADollarBeforeACodeGiveTheseExactScripts)
{
    // What counts is how many backslashes reach the script. In `'cat \\%n'` without variables both
    // do, and being a complete pair they stay. With variables the pair shrinks to one, which would
    // act on the value and is dropped. In double quotes the first split already halves them, so
    // `\\%n` loses its backslash in both modes.
    const struct {
        const char* command;
        const char* script;
        const char* with_variables;
    } cases[] = {
        // The script's own backslash before the value goes; one of ours makes the "%" literal.
        {R"(sh -c 'cat \%n')", R"(cat 'a'\''b')", "cat %n"},
        {R"(sh -c 'cat \\%n')", R"(cat \\'a'\''b')", R"(cat 'a'\''b')"},
        {R"(sh -c "cat \%n")", R"(cat 'a'\''b')", "cat %n"},
        {R"(sh -c "cat \\%n")", R"(cat 'a'\''b')", R"(cat 'a'\''b')"},
        {R"(sh -c "cat \\\\%n")", R"(cat \\'a'\''b')", R"(cat \\'a'\''b')"},
        {R"(sh -c "cat \x%n")", R"(cat \x'a'\''b')", R"(cat x'a'\''b')"},
        // Without variables a "$" stays apart from the value; with them, "$" and no name is nothing.
        {"bash -c 'cat $%n'", R"(cat $'''a'\''b')", R"(cat 'a'\''b')"},
        {R"(bash -c "cat $%n")", R"(cat $'''a'\''b')", R"(cat 'a'\''b')"},
        {R"(bash -c 'cat "$%n"')", R"(cat "$""a'b")", R"(cat "a'b")"},
    };
    for (const auto& [command, script, with_variables] : cases) {
        // In `$'''a'\''b'` an empty pair of quotes follows the `$`, so bash sees `$''`, which is
        // empty, and the value then opens quotes of its own. In double quotes `"$""a'b"` parts the
        // two in the same way.
        EXPECT_THAT(parse(command, {"/d/a'b"}, false), ElementsAre(testing::_, "-c", script)) << command;
        EXPECT_THAT(parse(command, {"/d/a'b"}, true), ElementsAre(testing::_, "-c", with_variables))
            << command;
    }
    // These values go straight to the program and no second shell reads them, so `$%n` simply
    // gives `$a'b`. An unknown code such as `%x` gives nothing.
    const struct {
        const char* command;
        std::vector<std::string> argv;
        std::vector<std::string> with_variables;
    } words[] = {
        {R"(prog 5\%n 5\%)", {"prog", "5a'b", "5%"}, {"prog", "5%n", "5%"}},
        {"prog $%n", {"prog", "$a'b"}, {"prog", "a'b"}},
        // A backslash that went or a code that gave nothing leaves the value alone in its quotes.
        {R"(prog "\%n")", {"prog", "a'b"}, {"prog", "%n"}},
        {R"(prog "%x%n")", {"prog", "a'b"}, {"prog", "a'b"}},
        {"prog '%x%n'", {"prog", "a'b"}, {"prog", "a'b"}},
    };
    for (const auto& [command, argv, with_variables] : words) {
        EXPECT_THAT(parse(command, {"/d/a'b"}, false), ElementsAreArray(argv)) << command;
        EXPECT_THAT(parse(command, {"/d/a'b"}, true), ElementsAreArray(with_variables)) << command;
    }
}

TEST_F(ExecParse, FieldCodesFillInPathsFoldersNamesAndIcons)
{
    // The root has no parent, so `%D` skips `/` and gives `/x` and `/` for the other two, and `%d`
    // for the root alone gives no word, not an empty one. In `%q%` the unknown code vanishes and
    // the lone `%` at the end is kept.
    const struct {
        const char* command;
        std::vector<std::string> paths;
        std::vector<std::string> argv;
    } cases[] = {
        {"prog %F", {"/a b/c", "/d"}, {"prog", "/a b/c", "/d"}},
        {"prog --dir=%d", {"/x/y"}, {"prog", "--dir=/x"}},
        {"prog %D", {"/", "/x/y", "/z"}, {"prog", "/x", "/"}},
        {"prog %d", {"/"}, {"prog"}},
        {"prog %f", {}, {"prog"}},
        {"prog %N", {"/x/a", "/y/b"}, {"prog", "a", "b"}},
        {"prog 100%% %q%", {"/x"}, {"prog", "100%", "%"}},
        {"prog %i %c", {}, {"prog"}},
    };
    for (const auto& [command, paths, argv] : cases)
        EXPECT_THAT(parse(command, paths), ElementsAreArray(argv)) << command;
    // An icon becomes two words, the option and its value, and the space does not split the value.
    EXPECT_THAT(parse("prog %i", {}, true, "my icon"), ElementsAre("prog", "--icon", "my icon"));
}

TEST_F(ExecParse, VariablesAreExpandedOnlyWhenAskedAndBackslashesKeepCharactersLiteral)
{
    setenv("BRAVOLEN_WORDS", "one two", true);
    unsetenv("BRAVOLEN_UNSET");
    const std::string home = g_get_home_dir();
    EXPECT_THAT(parse("$HOME/bin/prog %f", {"/a"}), ElementsAre(home + "/bin/prog", "/a"));
    // A variable's value is split at its spaces, unlike that of a field code, so `one two` gives
    // two words. An unset variable is empty in both spellings and leaves just the `y`.
    EXPECT_THAT(parse("prog ${HOME}x $BRAVOLEN_UNSET${BRAVOLEN_UNSET}y $BRAVOLEN_WORDS"),
                ElementsAre("prog", home + "x", "y", "one", "two"));
    EXPECT_THAT(parse("prog \\$HOME \"\\\"q\\\"\" \\'"), ElementsAre("prog", "$HOME", "\"q\"", "'"));
    // Without variables `$HOME` stays as text. A backslash is an ordinary character in single
    // quotes, and in double quotes it still escapes the `"`.
    EXPECT_THAT(parse("prog $HOME 'a\\b' \"c\\\"d\"", {}, false),
                ElementsAre("prog", "$HOME", "a\\b", "c\"d"));
}

TEST_F(ExecParse, APathWithoutLocalFormOrALineThatDoesNotSplitFails)
{
    for (const auto& [command, paths] :
         {std::pair<const char*, std::vector<std::string>>{"prog %f", {"trash:///x"}},
          {"prog %d", {"trash:///x/y"}},
          {"prog 'open", {}},
          {"", {}}}) {
        Error error;
        EXPECT_FALSE(korvel_vfs_exec_parse(command, true, paths_of(paths), nullptr, nullptr, nullptr, false,
                                           error.out()))
            << command;
        EXPECT_TRUE(error) << command;
    }
    // A URI needs no local form.
    EXPECT_THAT(parse("prog %u", {"trash:///x"}), ElementsAre("prog", "trash:///x"));
}

namespace {

// Programs of the test's own in front of the search path, and the user's "yolm4/helpers.rc".
class Helpers : public testing::Test {
protected:
    Helpers()
    {
        _korvel_vfs_path_init();
        bin = make_folder(scratch_path("bin"));
        // From here on the search path is this one folder, so a bare program name is found there
        // just when the test has installed it.
        setenv("PATH", bin.c_str(), true);
    }
    ~Helpers() override { _korvel_vfs_path_shutdown(); }

    // The script does nothing, as the tests look for these programs and do not run them.
    void install(const std::string& program) const { write_script(bin + "/" + program, "exit 0"); }
    // Writes the whole file anew, so settings from an earlier call are gone. The next lookup sees
    // the change without any reload.
    static void configure(const std::string& settings) { write_file(".config/yolm4/helpers.rc", settings); }

    std::string bin;
};

} // namespace

// A protocol named in the settings comes first, then the setting of its category, then the first
// candidate found on the search path.
TEST_F(Helpers, SchemesMapToCategoriesThatTheSettingsOrTheFirstInstalledCandidateAnswer)
{
    install("epiphany");
    install("mutt");
    install("balsa");
    const auto handler = [](const char* protocol) {
        return korvel_vfs_get_default_protocol_handler(protocol, nullptr).value_or("<none>");
    };
    for (const char* web : {"http", "https", "ftp", "gopher", "WebBrowser"})
        EXPECT_EQ(handler(web), "epiphany") << web;
    // Two mail programs are installed and the later one answers, so the order of installing does
    // not decide.
    EXPECT_EQ(handler("mailto"), "balsa");
    EXPECT_EQ(handler("TerminalEmulator"), "<none>");
    EXPECT_EQ(handler("irc"), "<none>");

    // `https` has a key of its own and beats `WebBrowser`, which still answers for `ftp`. Lines
    // after `[Other]` do not count, so `mailto` keeps its installed candidate. The programs named
    // here are not installed and are returned all the same.
    configure("WebBrowser=my-browser\nirc=my-chat\nhttps=secure-browser\n[Other]\nmailto=nobody\n");
    EXPECT_EQ(handler("ftp"), "my-browser");
    EXPECT_EQ(handler("https"), "secure-browser");
    EXPECT_EQ(handler("irc"), "my-chat");
    EXPECT_EQ(handler("mailto"), "balsa");

    // Starts as true, so that false below proves the call wrote to it.
    bool is_desktop_id = true;
    EXPECT_TRUE(korvel_vfs_get_default_protocol_handler("http", &is_desktop_id));
    EXPECT_FALSE(is_desktop_id);
}

TEST_F(Helpers, ARequiredTerminalComesFirstWithItsOption)
{
    const std::vector<std::string> words = {"prog", "/a b"};
    // With no terminal to be found, the command comes back without one and does not fail.
    EXPECT_THAT(parse("prog %f", {"/a b"}, true, nullptr, nullptr, nullptr, true), ElementsAreArray(words));

    install("gnome-terminal");
    configure("TerminalEmulator=gnome-terminal\n");
    // The option that introduces the command depends on the terminal, `-x` here and `-e` below,
    // and the terminal is given by its full path.
    EXPECT_THAT(parse("prog %f", {"/a b"}, true, nullptr, nullptr, nullptr, true),
                ElementsAre(bin + "/gnome-terminal", "-x", "prog", "/a b"));

    install("urxvt");
    configure("TerminalEmulator=urxvt\n");
    std::vector<std::string> argv;
    ASSERT_TRUE(_korvel_vfs_exec_terminal_argv(argv));
    EXPECT_THAT(argv, ElementsAre(bin + "/urxvt", "-e"));

    // A configured terminal that is missing is a failure, with no fallback to the two already
    // installed.
    configure("TerminalEmulator=missing-term\n");
    EXPECT_FALSE(_korvel_vfs_exec_terminal_argv(argv));
}

TEST(ExecSync, AFailedRunReportsItsTrimmedErrorOutput)
{
    // The command is a format string, and the quoted argument keeps the script one word behind
    // `-c`. A caller that does not want the error may pass null.
    EXPECT_TRUE(korvel_vfs_exec_sync("sh -c %s", nullptr, shell_quote("echo out; exit 0").c_str()));
    // The error output loses its outer spaces, its newline and its closing dots, so `  It broke...
    // ` becomes `It broke`. Normal output is not used for the message: with nothing on the error
    // stream the text is `Unknown error`. Exit codes 3 and 1 give the same error code.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"echo '  It broke...  ' >&2; exit 3", "It broke"},
        {"echo out; exit 1", "Unknown error"},
    };
    for (const auto& [script, message] : cases) {
        Error error;
        EXPECT_FALSE(korvel_vfs_exec_sync("sh -c %s", error.out(), shell_quote(script).c_str()));
        EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_FAILED));
        EXPECT_STREQ(error.message(), message);
    }
    Error error;
    // A program that cannot be started keeps the spawn error from GLib, so callers can tell it
    // from one that ran and failed.
    EXPECT_FALSE(korvel_vfs_exec_sync("/nonexistent/program", error.out()));
    EXPECT_TRUE(error.matches(G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT));
}
