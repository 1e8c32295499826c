// The operations on one object that the jobs are made of.

#include "support/files.h"
#include "vfs/jobs/io_ops.h"
#include "vfs_fixture.h"

#include <gmock/gmock.h>

using IoOps = VfsTest;

// A link that leads nowhere looks absent to a check that follows links, so a move relying on one
// would replace it. Both targets must give EEXIST, and the tree read at the end shows that neither
// the source nor a target changed.
TEST_F(IoOps, AMoveNeverReplacesEvenADanglingLink)
{
    write_file("here/source", "s");
    write_file("here/file", "f");
    make_link("here/dangling", "nowhere");
    for (const char* target : {"here/file", "here/dangling"}) {
        Error error;
        EXPECT_FALSE(_korvel_vfs_io_ops_move_file(path_of(home_path("here/source")).get(),
                                                  path_of(home_path(target)).get(), nullptr, error.out()));
        EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) << target;
        EXPECT_EQ(error.message(), "Failed to move \"" + home_path("here/source") + "\" to \"" +
                                       home_path(target) + "\": File exists");
    }
    EXPECT_EQ(read_tree("here"), (Tree{{"dangling", "-> nowhere"}, {"file", "f"}, {"source", "s"}}));
}

// Each flag is tried beside NONE on the same path, so the flag alone makes the difference between
// success and failure. The messages for removing and creating give the last part of the path,
// while linking, like moving, gives both paths in full.
TEST_F(IoOps, FlagsAcceptWhatIsAlreadyDone)
{
    const Ref<KorvelVfsPath> missing = path_of(home_path("missing"));
    Error error;
    EXPECT_TRUE(_korvel_vfs_io_ops_remove(missing.get(), KORVEL_VFS_IO_OPS_IGNORE_MISSING, error.out()));
    EXPECT_FALSE(_korvel_vfs_io_ops_remove(missing.get(), KORVEL_VFS_IO_OPS_NONE, error.out()));
    EXPECT_EQ(error.message(), std::string("Failed to remove \"missing\": No such file or directory"));

    make_folder("there");
    const Ref<KorvelVfsPath> there = path_of(home_path("there"));
    EXPECT_TRUE(_korvel_vfs_io_ops_mkdir(there.get(), 0777, KORVEL_VFS_IO_OPS_ACCEPT_EXISTING, error.out()));
    EXPECT_FALSE(_korvel_vfs_io_ops_mkdir(there.get(), 0777, KORVEL_VFS_IO_OPS_NONE, error.out()));
    EXPECT_EQ(error.message(), std::string("Failed to create directory \"there\": File exists"));

    // A target in the trash is refused with an error, and the message shows it as its URI rather
    // than as a local path.
    EXPECT_FALSE(
        _korvel_vfs_io_ops_link_file(there.get(), path_of("trash:///0-x").get(), nullptr, error.out()));
    EXPECT_EQ(error.message(),
              "Failed to link \"" + home_path("there") + "\" to \"trash:///0-x\": Operation not supported");
}
