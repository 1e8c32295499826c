/*
 * Checks how command lines and argument lists reach a built-in command, a helper in the auxiliary
 * folder or an ordinary program. The tests install a table with one command of their own before
 * they look names up, and use small scripts whose output and exit status show what really ran.
 */
#include "vfs/install/internal_command.h"

#include "support/files.h"
#include "support/process.h"
#include "vfs/install/prefix.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

using testing::ElementsAre;

// Returns 7 only if both arguments arrive complete and in order, and 9 otherwise, so a single
// number checks the whole hand-over.
static int echo_arguments(int argc, char** argv)
{
    std::string text;
    for (int at = 0; at < argc; ++at)
        text += std::string(argv[at]) + "\n";
    return text == "bravolen-test-echo\nfirst\n" ? 7 : 9;
}

static const InternalCommandEntry test_commands[] = {{"bravolen-test-echo", echo_arguments}};

TEST(InternalCommand, RunsByNameAndAnUnknownNameGives1000)
{
    internal_command_set_table(test_commands);
    const char* argv[] = {"bravolen-test-echo", "first", nullptr};
    EXPECT_EQ(internal_command_run("bravolen-test-echo", 2, const_cast<char**>(argv)), 7);
    // An exit status is at most 255, so 1000 cannot be confused with one. The underscore variant
    // below shows that names must match exactly.
    EXPECT_EQ(internal_command_run("bravolen-volman", 2, const_cast<char**>(argv)), 1000);
    EXPECT_FALSE(internal_command_exists("bravolen_test_echo"));
    EXPECT_TRUE(internal_command_exists("bravolen-test-echo"));
}

TEST(InternalCommand, ClassifiesTheFirstWord)
{
    internal_command_set_table(test_commands);
    // The table is asked about the first word only. A word with a slash is a path, and what
    // remains is a plain name.
    EXPECT_EQ(internal_command_classify("bravolen-test-echo -s 128"), INTERNAL_COMMAND_INTERNAL);
    EXPECT_EQ(internal_command_classify("./run me"), INTERNAL_COMMAND_PATH);
    EXPECT_EQ(internal_command_classify("/bin/true"), INTERNAL_COMMAND_PATH);
    EXPECT_EQ(internal_command_classify("true"), INTERNAL_COMMAND_NAME);
}

TEST(InternalCommand, SystemRunsNamesFromTheAuxiliaryFolderAndReportsOnlyASuccessfulExit)
{
    const std::string libexec = extra_resource_get_install_dir(EXTRA_RESOURCE_LIBEXECDIR);
    // The script is written into this folder, so the test stops unless the folder lies in the
    // build tree.
    ASSERT_THAT(libexec, testing::StartsWith(build_path()));
    write_script(libexec + "/bravolen-test-helper", "echo \"$1\" >\"$2\"; exit \"$3\"");
    const std::string output = home_path("out");

    EXPECT_TRUE(internal_command_system("bravolen-test-helper hello '" + output + "' 0", 0));
    EXPECT_EQ(read_file(output), "hello\n");
    EXPECT_FALSE(internal_command_system("bravolen-test-helper x '" + output + "' 3", 0));
    // Bare names are looked for in the auxiliary folder, not on the search path, so "true" fails
    // while "/bin/true" works.
    EXPECT_FALSE(internal_command_system("true", 0));
    EXPECT_TRUE(internal_command_system("/bin/true", 0));
    // The shell kills itself here; death by a signal is no exit and must not count as success.
    EXPECT_FALSE(internal_command_system("kill -9 $$", 0));

    write_script("./relative", "nice >\"$1\"");
    EXPECT_TRUE(internal_command_system("./relative '" + output + "'", 5));
    // The second argument is added to the niceness, and nice(0) reads the current one: starting
    // from 0, the script prints 5.
    EXPECT_EQ(read_file(output), std::to_string(nice(0) + 5) + "\n");
    unlink((libexec + "/bravolen-test-helper").c_str());
}

static int exit_status_of(std::span<const std::string> argv)
{
    GPid pid = 0;
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD GLib would collect the child itself and waitpid would have nothing
    // to wait for.
    if (!internal_command_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, &pid, &error)) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
}

TEST(InternalCommand, ASpawnedInternalCommandIsTheExecutableItself)
{
    internal_command_set_table(test_commands);
    EXPECT_EQ(extra_resource_get_self_path(), build_path("bin/Bravolen"));
    // The executable has no command of this name, and says so with 1000, which the system cuts to 232.
    const std::string internal[] = {"bravolen-test-echo", "-s", "128"};
    // 1000 - 3 * 256 = 232. Had the test's own function run, the status would be 7 or 9.
    EXPECT_EQ(exit_status_of(internal), 232);

    const std::string plain[] = {"/bin/sh", "-c", "exit 3"};
    EXPECT_EQ(exit_status_of(plain), 3);

    GError* error = nullptr;
    // This name is not in the table, so it is searched for like any program, and the search finds
    // nothing.
    const std::string unknown[] = {"bravolen-volman"};
    EXPECT_FALSE(
        internal_command_spawn_async(nullptr, unknown, nullptr, G_SPAWN_SEARCH_PATH, nullptr, &error));
    EXPECT_TRUE(g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT));
    g_clear_error(&error);
}
