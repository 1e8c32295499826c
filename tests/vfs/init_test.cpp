/*
 * Takes the layer through nested starts and shutdowns in a single test. Starts are counted: after
 * two of them the first shutdown leaves everything usable, the second empties the shared state,
 * and a later start builds it again.
 */
#include "vfs/files/init.h"

#include "vfs/files/monitor.h"
#include "vfs/files/path.h"
#include "vfs/mime/database.h"

#include <gmock/gmock.h>

TEST(VfsInit, TheLayerIsUpFromTheFirstStartToTheLastShutdown)
{
    korvel_vfs_init();
    // A reference, not a copy, so the emptying at the last shutdown can be seen through it further
    // down.
    const KorvelVfsKnownMimeInfos& known = _korvel_vfs_known_mime_infos();
    ASSERT_TRUE(known.inode_directory);
    EXPECT_STREQ(korvel_vfs_mime_info_get_name(known.inode_directory.get()), "inode/directory");
    EXPECT_STREQ(korvel_vfs_mime_info_get_name(known.application_x_desktop.get()), "application/x-desktop");
    EXPECT_STREQ(korvel_vfs_mime_info_get_name(known.application_octet_stream.get()),
                 "application/octet-stream");
    // Kept only to compare addresses: the second start must not replace the monitor.
    const KorvelVfsMonitor* monitor = korvel_vfs_monitor_get_default().get();

    korvel_vfs_init();
    korvel_vfs_shutdown();
    EXPECT_EQ(korvel_vfs_monitor_get_default().get(), monitor);
    EXPECT_TRUE(korvel_vfs_path_get_for_home());
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    EXPECT_EQ(korvel_vfs_mime_database_get_info(database.get(), "inode/directory"), known.inode_directory);

    korvel_vfs_shutdown();
    EXPECT_FALSE(known.inode_directory);

    // Up again, with everything made anew.
    korvel_vfs_init();
    EXPECT_TRUE(korvel_vfs_monitor_get_default());
    EXPECT_TRUE(_korvel_vfs_known_mime_infos().inode_directory);
    korvel_vfs_shutdown();
}
