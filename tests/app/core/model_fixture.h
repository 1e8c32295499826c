// The file model on the file-system layer, up for the length of a test.
#pragma once

#include "app/core/model/file.h"
#include "base/error.h"
#include "support/files.h"
#include "vfs/files/init.h"
#include "vfs/files/scandir.h"

#include <gtest/gtest.h>

#include <string>

class ModelTest : public testing::Test {
protected:
    ModelTest() { korvel_vfs_init(); }
    ~ModelTest() override { korvel_vfs_shutdown(); }

    static Ref<KorvelVfsPath> path_of(const std::string& text)
    {
        Error error;
        Ref<KorvelVfsPath> path = korvel_vfs_path_new(text.c_str(), error.out());
        EXPECT_TRUE(path) << text << ": " << error.message();
        return path;
    }

    static Ref<KorvelFile> file_of(const std::string& text)
    {
        Error error;
        Ref<KorvelFile> file = korvel_file_get_for_path(path_of(text).get(), error.out());
        EXPECT_TRUE(file) << text << ": " << error.message();
        return file;
    }

    // The file as a folder listing makes it: from the entry's type hint, without stat.
    static Ref<KorvelFile> listed_file(const std::string& folder, const std::string& name)
    {
        for (const Ref<KorvelVfsInfo>& info : korvel_vfs_listdir_sync_fast(path_of(folder).get(), nullptr)) {
            if (korvel_vfs_path_get_name(info->path.get()) == name)
                return korvel_file_get_for_info(info.get());
        }
        ADD_FAILURE() << name << " is not listed in " << folder;
        return nullptr;
    }
};
