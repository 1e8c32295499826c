/*
 * Checks users and groups as the manager looks them up in the system's databases: names, ids
 * without an entry, group membership and the sharing of objects. Lookups go through one default
 * manager that hands out the same object for an id until it is flushed. Objects already held
 * outlive the flush. One test sets the process's own groups and therefore needs root.
 */
#include "vfs/files/user.h"

#include "base/text.h"
#include "support/process.h"

#include <gmock/gmock.h>

#include <grp.h>
#include <unistd.h>

using testing::ElementsAre;

TEST(Users, FullNamesComeFromTheGecosField)
{
    // The name ends at the first comma, and "&" stands for the login name with a capital: "&
    // Smith,Room 4,555" for "john" gives "John Smith". An empty first field counts as no name.
    const struct {
        const char* gecos;
        std::optional<std::string> name;
    } cases[] = {
        {"& Smith,Room 4,555", "John Smith"}, {"Jane Doe", "Jane Doe"}, {"&&", "JohnJohn"},
        {",nothing before", std::nullopt},    {"", std::nullopt},       {nullptr, std::nullopt},
    };
    for (const auto& [gecos, name] : cases)
        EXPECT_EQ(_korvel_vfs_user_real_name(gecos, "john"), name) << (gecos ? gecos : "(null)");
}

TEST(Users, AnIdWithoutAnEntryShowsAsItsNumber)
{
    const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    // An id taken to be unused. The lookup still returns an object, so callers can show any file's
    // owner without a null check.
    const Ref<KorvelVfsUser> user = korvel_vfs_user_manager_get_user_by_id(manager.get(), 3999999);
    EXPECT_STREQ(korvel_vfs_user_get_name(user.get()), "3999999");
    EXPECT_EQ(korvel_vfs_user_get_real_name(user.get()), nullptr);
    EXPECT_EQ(korvel_vfs_user_get_primary_group(user.get()), nullptr);
    EXPECT_TRUE(korvel_vfs_user_get_groups(user.get()).empty());
    EXPECT_STREQ(
        korvel_vfs_group_get_name(korvel_vfs_user_manager_get_group_by_id(manager.get(), 3999998).get()),
        "3999998");
}

TEST(Users, OneObjectPerIdUntilTheFlush)
{
    const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    EXPECT_EQ(korvel_vfs_user_manager_get_default(), manager);
    const Ref<KorvelVfsUser> root = korvel_vfs_user_manager_get_user_by_id(manager.get(), 0);
    EXPECT_EQ(korvel_vfs_user_manager_get_user_by_id(manager.get(), 0), root);
    EXPECT_STREQ(korvel_vfs_user_get_name(root.get()), "root");
    EXPECT_EQ(korvel_vfs_user_get_primary_group(root.get()),
              korvel_vfs_user_manager_get_group_by_id(manager.get(), 0).get());
    EXPECT_STREQ(korvel_vfs_group_get_name(korvel_vfs_user_get_primary_group(root.get())), "root");

    _korvel_vfs_user_manager_flush(manager.get());
    // The variable still holds the old object, so its address cannot be reused and a differing
    // pointer proves that a new object was made.
    EXPECT_NE(korvel_vfs_user_manager_get_user_by_id(manager.get(), 0), root);
    // The old object still answers.
    EXPECT_STREQ(korvel_vfs_user_get_name(root.get()), "root");
}

TEST(Users, TheProcessUserHasItsPrimaryGroupFirstAndOnce)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to set the process's groups";
    // The primary group 0 stands in the middle and 5 comes twice. The result must be 0, 5, 7:
    // primary first, no repeats, the rest in order.
    const gid_t supplementary[] = {5, 0, 7, 5};
    ASSERT_EQ(setgroups(std::size(supplementary), supplementary), 0);

    const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    const Ref<KorvelVfsUser> me = korvel_vfs_user_manager_get_user_by_id(manager.get(), geteuid());
    EXPECT_TRUE(korvel_vfs_user_is_me(me.get()));
    std::vector<gid_t> ids;
    for (const Ref<KorvelVfsGroup>& group : korvel_vfs_user_get_groups(me.get()))
        ids.push_back(korvel_vfs_group_get_id(group.get()));
    EXPECT_THAT(ids, ElementsAre(0, 5, 7));

    const Ref<KorvelVfsUser> other = korvel_vfs_user_manager_get_user_by_id(manager.get(), 65534);
    EXPECT_FALSE(korvel_vfs_user_is_me(other.get()));
    // The supplementary groups set above belong to the process's user, so another user shows just
    // one group.
    EXPECT_EQ(korvel_vfs_user_get_groups(other.get()).size(), 1u);
}

TEST(Users, AllGroupsComeInTheDatabasesOrder)
{
    std::vector<std::string> expected;
    // Each line of getent begins with the group's name up to a colon. The output ends in a
    // newline, which leaves an empty last piece to skip.
    for (const std::string& line : split(run_command({"getent", "group"}).output, "\n")) {
        if (!line.empty())
            expected.push_back(line.substr(0, line.find(':')));
    }
    const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    std::vector<std::string> names;
    for (const Ref<KorvelVfsGroup>& group : korvel_vfs_user_manager_get_all_groups(manager.get()))
        names.push_back(korvel_vfs_group_get_name(group.get()));
    EXPECT_EQ(names, expected);
}
