/*
 * Gives the process its own mount namespace, then mounts and unmounts test folders in it.
 * enter_mount_namespace() has to run first, as it sets the flags that the Mount constructor and
 * use_capabilities() consult. Capabilities are raised just for the mount and unmount calls.
 */
#include "support/mounts.h"

#include "base/fd.h"
#include "base/text.h"
#include "support/files.h"

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

static bool has_namespace = false;
static bool has_user_namespace = false;

// A user namespace grants every capability, and with them the test would pass every access check.
// So they are switched on only around a mount.
static void use_capabilities(bool use)
{
    if (!has_user_namespace || geteuid() == 0)
        return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    syscall(SYS_capget, &header, sets);
    // Only the effective set changes. The permitted set stays, which is what allows switching them
    // on again.
    for (auto& set : sets)
        set.effective = use ? set.permitted : 0;
    syscall(SYS_capset, &header, sets);
}

static bool write_setting(const char* path, const std::string& text)
{
    return write_all(Fd::open(path, O_WRONLY).get(), text);
}

static bool enter_user_namespace()
{
    // Maps one id to itself, as in "1000 1000 1", so files keep their owner. The ids are read
    // before unshare(), after which they would show as the overflow id until mapped.
    const std::string users = strprintf("%1$u %1$u 1", geteuid());
    const std::string groups = strprintf("%1$u %1$u 1", getegid());
    has_user_namespace = geteuid() != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    // The kernel refuses an unprivileged gid_map until setgroups is denied, so the order matters.
    return has_user_namespace && write_setting("/proc/self/uid_map", users) &&
           write_setting("/proc/self/setgroups", "deny") && write_setting("/proc/self/gid_map", groups);
}

void enter_mount_namespace()
{
    // Private propagation keeps later mounts from spreading to the system's own namespace.
    has_namespace = (unshare(CLONE_NEWNS) == 0 || enter_user_namespace()) &&
                    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    use_capabilities(false);
}

bool can_mount()
{
    return has_namespace;
}

Mount Mount::small_disk(const std::string& folder, int kibibytes)
{
    return {folder, "tmpfs", 0, strprintf("size=%dk,mode=755", kibibytes)};
}

Mount Mount::bind(const std::string& folder, const std::string& source)
{
    return {folder, source, MS_BIND, ""};
}

Mount::Mount(const std::string& folder, const std::string& source, unsigned long flags,
             const std::string& options)
    : folder_(make_folder(folder))
{
    if (!has_namespace)
        throw std::logic_error("a test that mounts begins with SKIP_WITHOUT_MOUNTS()");
    use_capabilities(true);
    const bool mounted = mount(source.c_str(), folder_.c_str(), "tmpfs", flags, options.c_str()) == 0;
    // Saved at once, because the system calls that drop the capabilities may overwrite errno.
    const int errnum = errno;
    use_capabilities(false);
    if (!mounted)
        throw std::system_error(errnum, std::generic_category(), "mounting " + folder_);
}

Mount::~Mount()
{
    use_capabilities(true);
    // Detaching works even while something still has a file open there.
    umount2(folder_.c_str(), MNT_DETACH);
    use_capabilities(false);
}

std::string Mount::path(const std::string& name) const
{
    return join_path(folder_, name);
}

void Mount::fill() const
{
    const Fd filler = Fd::open(path("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const std::string block(4096, 'x');
    while (write_all(filler.get(), block)) {
    }
    // Any write error ends the loop, so this makes sure that it was a full disk.
    EXPECT_EQ(errno, ENOSPC);
}
