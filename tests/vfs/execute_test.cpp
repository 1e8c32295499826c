/*
 * Tests launching programs and desktop files by really running them and looking at what arrives. A
 * small shell script records its working folder and arguments in a file, and the fixture waits for
 * that file, takes it apart and deletes it for the next run. The file names are full of characters
 * that a shell or the field codes would interpret. Launchers that cannot run are checked by the
 * error they return.
 */
#include "vfs/files/execute.h"

#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/path_list.h"
#include "vfs/vfs_fixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// File names that change if anything on the way quotes, splits, expands or converts them. If a
// shell ran one of the commands inside, a file named "pwned" would appear. "-n" looks like an
// option, "%f" like a field code, and one name is not valid UTF-8.
const std::string hostile_names[] = {
    "two words",     "it's",       "say \"hi\"",  "$(touch pwned)",     "`touch pwned`",
    "a;touch pwned", "line\nfeed", "back\\slash", "\xff\xfe not UTF-8", "-n",
    "%f and %%",     "${HOME}",    "*",
};

// One run of a recording program: its folder, then its arguments.
std::vector<std::string> split_nul(const std::string& text)
{
    // The length is given because a string_view made from the bare literal would end at the zero
    // byte and be empty.
    std::vector<std::string> pieces = split(text, std::string_view("\0", 1));
    // A zero byte follows each field, so the split leaves an empty piece at the end. One such
    // piece is removed and no more, which keeps an empty last argument.
    if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

// Sets up a folder for the records and names it in the environment, which the started programs
// inherit. One record exists at a time, so each launch has to be followed by wait_for_run before
// the next one.
class Execute : public VfsTest {
protected:
    Execute()
    {
        start_toolkit();
        records = make_folder(scratch_path("records"));
        setenv("RECORDS", records.c_str(), true);
    }

    // A program that records its folder and arguments, under any name.
    std::string recorder(const std::string& path) const
    {
        // The script writes to a hidden name and then renames it within the same folder. The
        // record thus appears all at once, and the waiting test cannot read half of it. Zero bytes
        // separate the fields because an argument may contain a line feed.
        return write_script(path,
                            "{ printf '%s\\0' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; "
                            "done; } > \"$RECORDS/.run\"\nmv \"$RECORDS/.run\" \"$RECORDS/run\"\n");
    }

    // Waits for the one run and hands it over.
    std::vector<std::string> wait_for_run() const
    {
        const std::string run = records + "/run";
        // The wait runs the main loop, so anything the launch has left to do there can go on.
        EXPECT_TRUE(wait_until([&] { return exists(run); }));
        std::vector<std::string> recorded = split_nul(read_file(run));
        // Were the record left in place, the next wait would end at once with the old run.
        unlink(run.c_str());
        return recorded;
    }

    Ref<KorvelVfsInfo> info_of(const std::string& path)
    {
        Error error;
        Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(path_of(path).get(), error.out());
        // ASSERT_TRUE needs a function that returns nothing, so a failure is noted here and the
        // empty reference is returned.
        EXPECT_TRUE(info) << error.message();
        return info;
    }

    KorvelVfsPathList paths_of(const std::vector<std::string>& names)
    {
        KorvelVfsPathList paths;
        for (const std::string& name : names)
            paths.push_back(path_of(name));
        return paths;
    }

    std::string records;
};

} // namespace

TEST_F(Execute, AProgramGetsTheSelectedFilesIntactInTheFolderOfTheFirst)
{
    // The program's own path holds a field code and a command too, and it must be taken as a plain
    // name like those of the files.
    const std::string program = recorder(home_path("tools/run %F $(touch pwned)"));
    std::vector<std::string> selected;
    for (const std::string& name : hostile_names)
        selected.push_back(write_file(make_folder("selected") + "/" + name));

    Error error;
    ASSERT_TRUE(
        korvel_vfs_info_execute(info_of(program).get(), nullptr, paths_of(selected), nullptr, error.out()))
        << error.message();
    // The working folder is recorded first, then the files in the order they were selected.
    std::vector<std::string> expected = {home_path("selected")};
    expected.insert(expected.end(), selected.begin(), selected.end());
    EXPECT_THAT(wait_for_run(), ElementsAreArray(expected));

    // Without files it runs in its own folder, unless it is given one.
    ASSERT_TRUE(korvel_vfs_info_execute(info_of(program).get(), nullptr, {}, nullptr, nullptr));
    EXPECT_THAT(wait_for_run(), ElementsAre(home_path("tools")));
    const std::string folder = make_folder("elsewhere");
    ASSERT_TRUE(korvel_vfs_info_execute(info_of(program).get(), gdk_screen_get_default(), paths_of(selected),
                                        folder.c_str(), nullptr));
    // The folder given to the call wins over the folder of the first file, which was used above.
    EXPECT_EQ(wait_for_run().front(), folder);
    EXPECT_FALSE(exists("pwned"));
    EXPECT_FALSE(exists("tools/pwned"));
}

TEST_F(Execute, ALauncherRunsItsCommandWithFieldCodesAndVariables)
{
    const std::string program = recorder(scratch_path("bin/record"));
    setenv("TOOLS", scratch_path("bin").c_str(), true);
    const std::string file = write_file("docs/a file.txt");
    // In the first case %i becomes two arguments, "--icon" and the icon's name, and %c becomes the
    // launcher's name. In the second, ${TOOLS} is replaced, the escaped \$TOOLS stays as text, and
    // the entry wins over Exec. In the third, Command-Exec wins over Env-Exec, and %k gives the
    // launcher's own path.
    const struct {
        std::string entries;
        std::vector<std::string> arguments;
    } cases[] = {
        {"Exec=" + program + " %f %c %i", {file, "Recorder", "--icon", "rec-icon"}},
        {"X-Bravolen-Env-Exec=$TOOLS/record ${TOOLS} \\$TOOLS %F\nExec=ignored",
         {scratch_path("bin"), "$TOOLS", file}},
        {"X-Bravolen-Command-Exec=$TOOLS/record %k\nX-Bravolen-Env-Exec=ignored",
         {home_path("launcher.desktop")}},
    };
    for (const auto& [entries, arguments] : cases) {
        SCOPED_TRACE(entries);
        // The same file is rewritten for each case, and info_of then reads it anew.
        const std::string launcher =
            write_file("launcher.desktop",
                       "[Desktop Entry]\nType=Application\nName=Recorder\nIcon=rec-icon\n" + entries + "\n");
        Error error;
        ASSERT_TRUE(
            korvel_vfs_info_execute(info_of(launcher).get(), nullptr, paths_of({file}), nullptr, error.out()))
            << error.message();
        // The program runs in the folder of the selected file, not in that of the launcher, even
        // when the command does not use the file, as with %k.
        std::vector<std::string> expected = {home_path("docs")};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        EXPECT_THAT(wait_for_run(), ElementsAreArray(expected));
    }
}

TEST_F(Execute, ALauncherThatCannotRunFailsWithAClearError)
{
    // A null message accepts any text. That case is an unclosed quote, where it is enough that an
    // error is set.
    const struct {
        const char* content;
        const char* message;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Nothing\n", "No Exec field specified"},
        {"[Desktop Entry]\nType=Link\nName=Nowhere\n", "No URL field specified"},
        {"[Desktop Entry]\nType=Directory\nExec=true\n", "Invalid desktop file"},
        {"[Desktop Entry]\nExec=unclosed 'quote\n", nullptr},
        {"[Desktop Entry]\nType=Link\nURL=file:///nowhere.txt\n", "Failed to open \"file:///nowhere.txt\""},
        // The preferred browser is not installed.
        {"[Desktop Entry]\nType=Link\nURL=https://example.org/\n", "Failed to open \"https://example.org/\""},
    };
    write_file(".config/yolm4/helpers.rc", "WebBrowser=no-such-browser\n");
    for (const auto& [content, message] : cases) {
        SCOPED_TRACE(content);
        const std::string launcher = write_file("launcher.desktop", content);
        Error error;
        EXPECT_FALSE(korvel_vfs_info_execute(info_of(launcher).get(), nullptr, {}, nullptr, error.out()));
        ASSERT_TRUE(error);
        if (message) {
            // The start is enough, as the message may go on with the cause.
            EXPECT_THAT(error.message(), testing::StartsWith(message));
        }
    }

    const std::string launcher = write_file("gone.desktop", "[Desktop Entry]\nExec=true\n");
    // The info is made while the launcher still exists. The file is read again when it is
    // executed, so deleting it in between must end in an error and not in a run from remembered
    // data.
    const Ref<KorvelVfsInfo> info = info_of(launcher);
    unlink(launcher.c_str());
    Error error;
    EXPECT_FALSE(korvel_vfs_info_execute(info.get(), nullptr, {}, nullptr, error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
    EXPECT_STREQ(error.message(), "Failed to parse file");
}
