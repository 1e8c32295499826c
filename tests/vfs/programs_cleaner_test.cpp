/*
 * Runs the launcher cleaner as a process of its own and compares the user's applications folder
 * before and after. The helpers write launchers and a `defaults.list`, `run_cleaner` starts the
 * built program with an internal command, and the results are read back from its exit status, its
 * error output and the files. The disk and the environment are all that the test and the process
 * share, so both must be ready before the run.
 */
#include "support/files.h"
#include "support/mounts.h"
#include "support/process.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// With no name this is the folder itself, as the mount and the removal below need it.
std::string applications(const std::string& name = "")
{
    return home_path(".local/share/applications/" + name);
}

// The file name doubles as the display name. The `Exec` key is written even when `exec` is empty.
void launcher(const std::string& name, const std::string& exec, const std::string& types = "text/plain")
{
    write_file(applications(name),
               "[Desktop Entry]\nName=" + name + "\nExec=" + exec + "\nMimeType=" + types + "\n");
}

Outcome run_cleaner()
{
    return run_command({build_path("bin/Bravolen"), "--internal-command", "bravolen-vfs-mime-cleaner-1"});
}

// Cuts the value out from behind the 9 characters of `MimeType=`. With the key at 40 and the
// newline at 59 the length is 59 - 40 - 9 = 10, that of `text/plain`. If no newline follows, the
// length is huge and `substr` stops at the end of the text.
std::string mime_types_of(const std::string& name)
{
    const std::string content = read_file(applications(name));
    const size_t start = content.find("MimeType=");
    return start == std::string::npos ? "<none>"
                                      : content.substr(start + 9, content.find('\n', start) - start - 9);
}

} // namespace

// Two launchers share the command `true --a %f` and become one, while the third has a different
// command and stays.
TEST(LauncherCleaner, LaunchersWithOneCommandMergeAndTheListFollowsTheSurvivor)
{
    launcher("a-usercreated.desktop", "true --a %f", "text/plain");
    launcher("a-usercreated-1.desktop", "true --a %f", "image/png;");
    launcher("other-usercreated.desktop", "true --other", "text/html");
    write_file(applications("defaults.list"),
               "[Default Applications]\n"
               "image/png=a-usercreated-1.desktop;a-usercreated.desktop\n"
               "text/html=other-usercreated.desktop;a-usercreated-1.desktop\n");
    const Outcome outcome = run_cleaner();
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");

    // Which of the two the folder lists first is the folder's business.
    const bool first_kept = exists(applications("a-usercreated.desktop"));
    const std::string survivor = first_kept ? "a-usercreated.desktop" : "a-usercreated-1.desktop";
    // The two values differ just when exactly one of the pair is left.
    EXPECT_NE(first_kept, exists(applications("a-usercreated-1.desktop")));
    // The types of the removed launcher are added behind those of the survivor with a single
    // separator: `image/png;` and `text/plain` give `image/png;text/plain`.
    EXPECT_THAT(mime_types_of(survivor), AnyOf("text/plain;image/png;", "image/png;text/plain"));
    // The removed name is replaced by the survivor. `image/png` listed both, so it now names the
    // survivor once, and `text/html` keeps its order.
    EXPECT_EQ(read_file(applications("defaults.list")), "[Default Applications]\nimage/png=" + survivor +
                                                            "\ntext/html=other-usercreated.desktop;" +
                                                            survivor + "\n");
    // The desktop database was refreshed after the merge.
    EXPECT_THAT(read_file(applications("mimeinfo.cache")), HasSubstr(survivor));
}

TEST(LauncherCleaner, LaunchersOfMissingProgramsGoAndSoDoTheirDefaults)
{
    make_folder(".local/share/applications");
    write_script("bin/tool", "exit 0");
    launcher("gone-usercreated.desktop", "/nowhere/program %f");
    launcher("noexec-usercreated.desktop", "");
    // Replaces the file just written, because `launcher` cannot leave out the `Exec` key.
    write_file(applications("noexec-usercreated.desktop"), "[Desktop Entry]\nName=No command\n");
    launcher("variable-usercreated.desktop", "$HOME/bin/tool %f");
    launcher("internal-usercreated.desktop", "bravolen-vfs-mime-cleaner-1 %f");
    // This name and the next do not end in `.desktop`, so they stay although their program is
    // missing.
    launcher("gone-usercreated.desktop~", "/nowhere/program %f");
    launcher("gone-usercreated.desktop.orig", "/nowhere/program %f");
    // A launcher in a subfolder is listed with a dash for the slash, as `kde-nested.desktop`
    // below.
    launcher("kde/nested.desktop", "true");
    const std::string system = make_folder(scratch_path("system"));
    write_file(system + "/applications/installed.desktop", "[Desktop Entry]\nName=Installed\nExec=true\n");
    // The process inherits this variable, which is how `installed.desktop` is found outside the
    // user's folder. It has to be set before the run.
    setenv("XDG_DATA_DIRS", system.c_str(), true);
    write_file(applications("defaults.list"),
               "# comment\n[Default Applications]\n"
               "text/plain=gone-usercreated.desktop;variable-usercreated.desktop;installed.desktop;"
               "installed.desktop;nowhere.desktop;kde-nested.desktop;internal-usercreated.desktop\n"
               "image/png=nowhere.desktop;noexec-usercreated.desktop\n"
               "[Added Associations]\ntext/html=installed.desktop\n");

    const Outcome outcome = run_cleaner();
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_FALSE(exists(applications("gone-usercreated.desktop")));
    EXPECT_FALSE(exists(applications("noexec-usercreated.desktop")));
    for (const char* kept : {"variable-usercreated.desktop", "internal-usercreated.desktop",
                             "gone-usercreated.desktop~", "gone-usercreated.desktop.orig"})
        EXPECT_TRUE(exists(applications(kept))) << kept;
    // Names without a launcher are gone, the repeated `installed.desktop` stands once, and
    // `image/png` vanished because nothing was left for it. The comment is dropped, and the entry
    // from `[Added Associations]` moved under the one heading that is written.
    EXPECT_EQ(read_file(applications("defaults.list")),
              "[Default Applications]\n"
              "text/plain=variable-usercreated.desktop;installed.desktop;kde-nested.desktop;"
              "internal-usercreated.desktop\n"
              "text/html=installed.desktop\n");
    EXPECT_TRUE(exists(applications("mimeinfo.cache")));
}

// With no launcher merged or removed the database is not refreshed, yet the list is still cleaned,
// down to its bare heading.
TEST(LauncherCleaner, WithoutLaunchersTheListIsRewrittenAndTheDatabaseLeftAlone)
{
    write_file(applications("defaults.list"),
               "# comment\n[Default Applications]\ntext/plain=nowhere.desktop\n");
    const Outcome outcome = run_cleaner();
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(read_file(applications("defaults.list")), "[Default Applications]\n");
    EXPECT_FALSE(exists(applications("mimeinfo.cache")));

    // The user's folder is made when it is missing.
    std::filesystem::remove_all(applications());
    EXPECT_EQ(run_cleaner().status, 0);
    EXPECT_EQ(read_file(applications("defaults.list")), "[Default Applications]\n");
}

TEST(LauncherCleaner, AFullDiskKeepsTheOldList)
{
    SKIP_WITHOUT_MOUNTS();
    // The small disk sits on the applications folder itself, so `defaults.list` lives on it. The
    // old list must be written before `fill`, while there is still room.
    const Mount disk = Mount::small_disk(applications());
    const std::string before = "[Default Applications]\ntext/plain=nowhere.desktop\n";
    write_file(applications("defaults.list"), before);
    disk.fill();
    const Outcome outcome = run_cleaner();
    // A failed write shows in the error output and leaves the exit status at 0.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.errors, HasSubstr("korvel-vfs-mime-cleaner: Failed to write defaults.list: "));
    // The old list must survive whole, with the dead entry that a successful run would have
    // removed.
    EXPECT_EQ(read_file(applications("defaults.list")), before);
}
