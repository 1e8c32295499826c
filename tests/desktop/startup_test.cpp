/*
 * Runs the built program as a child process and compares its exit status, output and error text
 * with what each command line should give. Later tests copy, install and rename the program's
 * tree, then look in its new place for a German catalogue, the desktop file, icons and manual. The
 * last one builds the translators' template and searches its text.
 */
#include "base/text.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <cstdio>

using testing::StartsWith;

static const std::string executable = build_path("bin/Bravolen");

TEST(Startup, VersionComesFirstWhateverElseIsAskedFor)
{
    Program program({"-B", "--version", "missing"});
    EXPECT_EQ(program.wait(), 0);
    // Only the two ends of the text are fixed; what stands between them may change freely.
    EXPECT_THAT(program.output(), StartsWith("Bravolen 1.0.2 (Yolm 4.6.2)\n\n"));
    EXPECT_THAT(program.output(), testing::EndsWith("developers.\n\n"));
}

TEST(Startup, WithoutADisplayOnlyInternalCommandsRun)
{
    // The form of the option decides: with the command as a word of its own the run ends with 232
    // and no message, while "--internal-command=nope" gets as far as opening the display and ends
    // with 1.
    const struct {
        std::vector<std::string> argv;
        int status;
        std::string errors;
    } cases[] = {
        {{executable, "--internal-command", "nope"}, 232, ""},
        {{executable}, 1, "Korvel: Failed to open display:  \n"},
        {{executable, "--display=nowhere"}, 1, "Korvel: Failed to open display: nowhere\n"},
        {{executable, "--internal-command=nope"}, 1, "Korvel: Failed to open display:  \n"},
        {{executable, "--internal-command"}, 1, "Korvel: Missing argument for --internal-command\n"},
    };
    for (const auto& [argv, status, errors] : cases) {
        const Outcome outcome = run_command(argv);
        EXPECT_EQ(outcome.status, status) << join(argv, " ");
        EXPECT_EQ(outcome.errors, errors);
    }
}

// Puts a German catalogue into the tree and checks that its program speaks it.
static void expect_translations_found(const std::string& tree)
{
    // The charset in the header tells msgfmt how to read the "ö" below. In the raw string "\n"
    // stays two characters, as the catalogue format wants it.
    const std::string catalogue = write_file("de.po", R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"
msgid "Show the preferences dialog"
msgstr "Einstellungen öffnen"
)");
    // gettext looks for language/LC_MESSAGES/domain.mo below its locale folder, so both this path
    // and the file name have to match.
    const std::string folder = make_folder(join_path(tree, "share/locale/de/LC_MESSAGES"));
    ASSERT_EQ(run_command({"msgfmt", "-o", folder + "/Bravolen.mo", catalogue}).status, 0);

    EXPECT_THAT(run_command({"env", "LANGUAGE=de", join_path(tree, "bin/Bravolen"), "--help"}).output,
                testing::HasSubstr("Einstellungen öffnen"));
}

TEST(Startup, AMovedTreeFindsItsOwnPrefixAndTranslations)
{
    copy_installation("moved tree");
    expect_translations_found(home_path("moved tree"));
}

TEST(Startup, AnInstalledTreeRunsWhereverItIsMoved)
{
    const std::string installed = scratch_path("installed here");
    ASSERT_EQ(run_command({"cmake", "--install", build_path(), "--prefix", installed}).status, 0);
    const std::string moved = scratch_path("moved and renamed");
    // After this nothing stands at the install prefix, so a path fixed during installation would
    // lead nowhere.
    ASSERT_EQ(rename(installed.c_str(), moved.c_str()), 0);

    Program program({"--version"}, "", join_path(moved, "bin/Bravolen"));
    EXPECT_EQ(program.wait(), 0);
    const Outcome validated =
        run_command({"desktop-file-validate", join_path(moved, "share/applications/Bravolen.desktop")});
    EXPECT_EQ(validated.status, 0) << validated.output << validated.errors;
    for (const char* file :
         {"share/icons/hicolor/128x128/apps/Bravolen.png", "share/pixmaps/Bravolen/Bravolen-about-logo.png",
          "share/doc/Bravolen/html/C/index.html"})
        EXPECT_TRUE(exists(join_path(moved, file))) << file;
    expect_translations_found(moved);
}

TEST(Startup, TheTemplateForTranslatorsHoldsTheMarkedTextsWithTheirPlurals)
{
    ASSERT_EQ(run_command({"cmake", "--build", build_path(), "--target", "pot"}).status, 0);
    const std::string pot = read_file(build_path("po/Bravolen.pot"));
    EXPECT_THAT(pot, testing::HasSubstr("msgid \"Show the preferences dialog\"\n"));
    // The two lines must adjoin, which shows one entry with a plural and not two separate texts.
    EXPECT_THAT(pot,
                testing::HasSubstr(
                    "msgid \"Failed to compress %d file\"\nmsgid_plural \"Failed to compress %d files\"\n"));
}
