// The file-system layer, up for the length of a test.
#pragma once

#include "base/error.h"
#include "vfs/files/init.h"
#include "vfs/files/path.h"

#include <gtest/gtest.h>

#include <string>

// The constructor brings the layer up before a derived fixture's own members, and the destructor
// takes it down after them.
class VfsTest : public testing::Test {
protected:
    VfsTest() { korvel_vfs_init(); }
    ~VfsTest() override { korvel_vfs_shutdown(); }

    // Text that is no path fails the test with its reason.
    static Ref<KorvelVfsPath> path_of(const std::string& text)
    {
        Error error;
        Ref<KorvelVfsPath> path = korvel_vfs_path_new(text.c_str(), error.out());
        EXPECT_TRUE(path) << text << ": " << error.message();
        return path;
    }
};
