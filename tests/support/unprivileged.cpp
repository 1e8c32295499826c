#include "support/unprivileged.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

static constexpr uid_t nobody = 65534;

// Root stays the saved user, which is the way back.
static void become(uid_t id)
{
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setresgid(id, id, 0), 0);
    EXPECT_EQ(setresuid(id, id, 0), 0);
    // Changing the user locks the process out of its own entries in /proc.
    prctl(PR_SET_DUMPABLE, 1);
}

Unprivileged::Unprivileged() : was_root_(geteuid() == 0)
{
    if (!was_root_)
        return;
    EXPECT_EQ(lchown(scratch_path().c_str(), nobody, nobody), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_path()))
        EXPECT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0) << entry;
    EXPECT_EQ(setgroups(0, nullptr), 0);
    become(nobody);
}

Unprivileged::~Unprivileged()
{
    if (was_root_)
        become(0);
}
