#include "base/text.h"
#include "support/program.h"

#include <gmock/gmock.h>

using testing::StartsWith;

static const std::string executable = build_path("bin/Bravolen");

TEST(Startup, VersionComesFirstWhateverElseIsAskedFor)
{
    Program program({"-B", "--version", "missing"});
    EXPECT_EQ(program.wait(), 0);
    EXPECT_THAT(program.output(), StartsWith("Bravolen 1.0.2 (Yolm 4.6.2)\n\n"));
}

TEST(Startup, WithoutADisplayOnlyInternalCommandsRun)
{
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

TEST(Startup, AMovedTreeFindsItsOwnPrefixAndTranslations)
{
    const std::string moved = copy_installation("moved tree");
    const std::string catalogue = write_file("de.po", R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"
msgid "Show the preferences dialog"
msgstr "Einstellungen öffnen"
)");
    const std::string folder = make_folder("moved tree/share/locale/de/LC_MESSAGES");
    ASSERT_EQ(run_command({"msgfmt", "-o", folder + "/Bravolen.mo", catalogue}).status, 0);

    EXPECT_THAT(run_command({"env", "LANGUAGE=de", moved, "--help"}).output,
                testing::HasSubstr("Einstellungen öffnen"));
}
