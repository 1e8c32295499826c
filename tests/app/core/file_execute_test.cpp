/*
 * Runs a script through the file object and checks from the record it leaves that it was given the
 * chosen file as its argument.
 */
#include "app/core/model/file.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

TEST(FileExecute, RunsTheProgramWithTheGivenFiles)
{
    start_toolkit();
    korvel_vfs_init();
    {
        // The inner block releases the file and paths before the shutdown that follows it.
        const std::string record = home_path("ran");
        // The record is written under another name and then moved, so the wait below cannot see it
        // half written.
        const std::string program =
            write_script("bin/program", "printf '%s\\n' \"$@\" >'" + record + ".part'; mv '" + record +
                                            ".part' '" + record + "'");
        const Ref<KorvelFile> file = korvel_file_get_for_uri(program.c_str(), nullptr);
        ASSERT_TRUE(file);
        // The space in the name shows that it arrives as one argument, since the script prints one
        // line for each.
        const KorvelVfsPathList paths = {korvel_vfs_path_new(write_file("a b.txt").c_str(), nullptr)};
        GError* error = nullptr;
        EXPECT_TRUE(korvel_file_execute(file.get(), nullptr, paths, &error));
        EXPECT_EQ(error, nullptr);
        ASSERT_TRUE(wait_until([&] { return exists(record); }));
        EXPECT_EQ(read_file(record), home_path("a b.txt") + "\n");
    }
    korvel_vfs_shutdown();
}
