// Files of a type of the test's own, and applications for it in the user's data folder and in one
// system data folder, with the toolkit and the file-system layer up. The machine's own applications are
// there as well, so tests look only at those that they made.
#pragma once

#include "app/core/model/file.h"
#include "base/error.h"
#include "support/display.h"
#include "support/files.h"
#include "vfs/files/init.h"
#include "vfs/install/prefix.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

class OpenWithTest : public testing::Test {
protected:
    std::set<std::string> own_names;

    OpenWithTest()
    {
        write_file(".local/share/mime/globs", "application/x-note:*.note\n");
        // After the display's start, which the window manager's own data folders serve.
        start_toolkit();
        extra_resource_push_path(YOLM_RESOURCE_DATA, make_folder(scratch_path("system")).c_str());
        korvel_vfs_init();
    }
    ~OpenWithTest() override { korvel_vfs_shutdown(); }

    static std::string user_applications(const std::string& name = "")
    {
        return home_path(".local/share/applications/" + name);
    }

    static std::string system_applications(const std::string& name = "")
    {
        return scratch_path("system/applications/" + name);
    }

    // A desktop file; `extra` holds further lines.
    void application(const std::string& path, const std::string& name, const std::string& types,
                     const std::string& extra = "")
    {
        own_names.insert(name);
        write_file(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %f\n" +
                             (types.empty() ? "" : "MimeType=" + types + "\n") + extra);
    }

    static Ref<KorvelFile> file_of(const std::string& path)
    {
        Error error;
        Ref<KorvelFile> file = korvel_file_get_for_uri(path.c_str(), error.out());
        EXPECT_TRUE(file) << path << ": " << error.message();
        return file;
    }
};
