/*
 * Tests an rc handle that layers the user's file over system copies found through the resource
 * path. The fixture adds two system folders, and the tests write copies there before they open the
 * handle, which merges them. Changes go to the user's layer alone and reach the disk when the
 * handle closes, so the files are compared after the handle's scope has ended.
 */
#include "support/files.h"
#include "support/logs.h"
#include "support/unprivileged.h"
#include "util/rc.h"
#include "util/resource.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// The user's file and two system copies of "Korvel/korvelrc".
class RcConfig : public testing::Test {
protected:
    // The folders are searched in the order they are pushed, so a value in etc1 hides the same key
    // in etc2.
    void SetUp() override
    {
        for (const std::string& folder : system_folders)
            yolm_resource_push_path(YOLM_RESOURCE_CONFIG, folder.c_str());
    }

    static std::string path_of_folder() { return home_path(".config/Korvel"); }

    const std::string user_file = home_path(".config/Korvel/korvelrc");
    const std::string system_folders[2] = {scratch_path("etc1"), scratch_path("etc2")};
};

} // namespace

TEST_F(RcConfig, TheUsersValuesWinAndOnlyTheUsersFileIsWritten)
{
    write_file(user_file, "[Configuration]\nShared=user\nUserOnly=u\n");
    const std::string first = write_file(system_folders[0] + "/Korvel/korvelrc",
                                         "[Configuration]\nShared=system\nSystemOnly=s\n[Other]\nKey=v\n");
    write_file(system_folders[1] + "/Korvel/korvelrc", "[Configuration]\nSystemOnly=later\nLast=l\n");
    {
        const RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, "Korvel/korvelrc", false);
        EXPECT_STREQ(yolm_rc_get_locale(rc.get()), "C");
        EXPECT_THAT(yolm_rc_get_groups(rc.get()), ElementsAre("[NULL]", "Configuration", "Other"));
        // The user's keys come first in file order, then those that each system copy adds:
        // SystemOnly from the first, Last from the second.
        EXPECT_THAT(*yolm_rc_get_entries(rc.get(), "Configuration"),
                    ElementsAre("Shared", "UserOnly", "SystemOnly", "Last"));
        EXPECT_FALSE(yolm_rc_get_entries(rc.get(), "Missing"));

        yolm_rc_set_group(rc.get(), "Configuration");
        EXPECT_STREQ(yolm_rc_get_group(rc.get()), "Configuration");
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "Shared", nullptr), "user");
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "SystemOnly", nullptr), "s");
        EXPECT_TRUE(yolm_rc_has_entry(rc.get(), "Last"));

        // Deleting takes away the user's value only, so the system's value for the same key shows
        // again.
        yolm_rc_delete_entry(rc.get(), "Shared", false);
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "Shared", nullptr), "system");
        yolm_rc_write_entry(rc.get(), "SystemOnly", "mine");
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "SystemOnly", nullptr), "mine");
        yolm_rc_set_group(rc.get(), "Other");
        // The group exists in a system copy alone, so deleting it removes nothing and Key can
        // still be read.
        yolm_rc_delete_group(rc.get(), "Other", false);
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "Key", nullptr), "v");
    }
    // Shared is gone because its user value was deleted, and SystemOnly is there because it was
    // written. Last, which was merely read from a system copy, is not copied into the user's file.
    EXPECT_EQ(read_file(user_file), "[Configuration]\nUserOnly=u\nSystemOnly=mine\n\n");
    EXPECT_EQ(read_file(first), "[Configuration]\nShared=system\nSystemOnly=s\n[Other]\nKey=v\n");
}

TEST_F(RcConfig, ClosingWithoutChangesMakesTheFolderButNoFile)
{
    const RcHandle readonly = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, "Korvel/korvelrc", true);
    EXPECT_TRUE(yolm_rc_is_readonly(readonly.get()));
    // A write through a read-only handle is dropped without making it dirty, so the flush below
    // succeeds with nothing to do.
    yolm_rc_write_entry(readonly.get(), "Key", "ignored");
    EXPECT_FALSE(yolm_rc_is_dirty(readonly.get()));
    EXPECT_TRUE(yolm_rc_flush(readonly.get()));
    // This has to be checked before the next open, because opening for writing makes the folder.
    EXPECT_FALSE(exists(path_of_folder()));

    // release() gives up ownership, so the handle is closed here once and not a second time by
    // RcHandle.
    yolm_rc_close(yolm_rc_config_open(YOLM_RESOURCE_CONFIG, "Korvel/korvelrc", false).release());
    EXPECT_EQ(permissions_of(path_of_folder()), 0700);
    EXPECT_FALSE(exists(user_file));
}

TEST_F(RcConfig, ACopyThatCannotBeReadIsSkipped)
{
    // Mode 0 shuts out even the owner, but not root, hence the change of user below.
    const std::string unreadable = write_file(system_folders[0] + "/Korvel/korvelrc", "Key=hidden\n", 0);
    write_file(system_folders[1] + "/Korvel/korvelrc", "Key=visible\n");
    // The user changes after the files are written and before the handle opens them. Being
    // declared before the handle, this object also outlives it.
    const Unprivileged nobody;
    const ExpectLog skipped("Failed to parse file " + unreadable + ", ignoring.");
    // The first system copy is passed over with a message, and the search goes on to the second
    // instead of failing the open.
    const RcHandle rc = yolm_rc_config_open(YOLM_RESOURCE_CONFIG, "Korvel/korvelrc", true);
    EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "Key", nullptr), "visible");
}

TEST_F(RcConfig, RefusesNamesOfFolders)
{
    // A trailing slash names a folder, so the open is refused with this message and gives an empty
    // handle.
    const ExpectLog refused("resource[strlen(resource) - 1] != '/'");
    EXPECT_FALSE(yolm_rc_config_open(YOLM_RESOURCE_CONFIG, "Korvel/", false));
}
