#include "base/replace_file.h"

#include "base/fd.h"
#include "base/text.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Temporary {
    std::string path;
    Fd fd;
};

} // namespace

static std::string resolve_links(const std::string& path)
{
    return take_optional_string(realpath(path.c_str(), nullptr)).value_or(path);
}

// Never opens what exists already: that could be another thread's temporary, or a link to anywhere.
static Temporary create_temporary(const std::string& target, mode_t mode)
{
    Temporary temporary{strprintf("%s.%d.tmp", target.c_str(), getpid())};
    temporary.fd = Fd::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (!temporary.fd && (errno == EEXIST || errno == ENAMETOOLONG)) {
        temporary.path = join_path(path_dirname(target), ".XXXXXX.tmp");
        temporary.fd = Fd(g_mkstemp_full(temporary.path.data(), O_WRONLY | O_CLOEXEC, mode));
    }
    return temporary;
}

// As far as we are allowed to: only root may give a file away, and some file systems have no modes.
static void copy_owner_and_mode(int fd, const struct stat& old)
{
    mode_t mode = old.st_mode & ALLPERMS;
    if (fchown(fd, old.st_uid, -1) != 0)
        mode &= ~S_ISUID;
    if (fchown(fd, -1, old.st_gid) != 0)
        mode &= ~S_ISGID;
    fchmod(fd, mode);
}

static bool sync_to_disk(int fd)
{
    return fsync(fd) == 0 || errno == EINVAL;
}

std::optional<ReplaceFailure> replace_file(const std::string& path, std::string_view content,
                                           const ReplaceOptions& options)
{
    using Step = ReplaceFailure::Step;

    const std::string target = options.follow_links ? resolve_links(path) : path;
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    Temporary temporary = create_temporary(target, exists ? old.st_mode & ACCESSPERMS : options.mode);
    if (!temporary.fd)
        return ReplaceFailure{Step::create, errno, temporary.path};

    const auto abandon = [&](Step step) {
        ReplaceFailure failure{step, errno, temporary.path};
        unlink(temporary.path.c_str());
        return failure;
    };

    const int fd = temporary.fd.get();
    if (!write_all(fd, content))
        return abandon(Step::write);
    if (exists)
        copy_owner_and_mode(fd, old);
    if ((options.durable && !sync_to_disk(fd)) || !temporary.fd.close())
        return abandon(Step::write);
    if (rename(temporary.path.c_str(), target.c_str()) != 0)
        return abandon(Step::rename);
    return std::nullopt;
}
