// The entry of every test program. Before a test runs, it is cut off from the real home and display.

#include "support/files.h"
#include "support/logs.h"
#include "support/mounts.h"
#include "vfs/install/prefix.h"
#include "widgets/library.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

static void isolate_environment()
{
    for (const char* name :
         {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "GTK_MODULES",
          "GTK_IM_MODULE", "GTK2_RC_FILES", "LANGUAGE", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
          "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR", "XDG_CURRENT_DESKTOP"})
        unsetenv(name);

    setenv("HOME", make_folder(home_path()).c_str(), true);
    setenv("TMPDIR", make_folder(scratch_path("tmp")).c_str(), true);
    setenv("LC_ALL", "C.UTF-8", true);
    setenv("TZ", "UTC", true);
    setenv("GIO_USE_VFS", "local", true);
    setenv("NO_AT_BRIDGE", "1", true);
    // For child programs only: the toolkit never frees its caches, and those are not our leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0", true);
    setenv("G_SLICE", "always-malloc", true);
    umask(022);
}

// Makes the code under test find the data, and the program for its internal commands, in the build tree.
static void adopt_build_tree()
{
    setenv("BRAVOLEN_PREFIX", build_path().c_str(), true);
    extra_resource_init("Bravolen", EXTRA_RESOURCE_BINDIR);
    unsetenv("BRAVOLEN_PREFIX");
    vek_set_data_dir(extra_resource_get_install_dir(EXTRA_RESOURCE_DATADIR));
}

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    enter_mount_namespace();
    const Scratch scratch;
    isolate_environment();
    if (chdir(home_path().c_str()) != 0)
        return EXIT_FAILURE;
    fail_on_unexpected_logs();
    adopt_build_tree();
    return RUN_ALL_TESTS();
}
