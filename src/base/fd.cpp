#include "base/fd.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

Fd::~Fd()
{
    // The descriptor often goes out of scope between a failure and the code that reads its reason.
    const int errnum = errno;
    if (fd_ >= 0)
        ::close(fd_);
    errno = errnum;
}

Fd Fd::open(const char* path, int flags, mode_t mode, int at)
{
    return Fd(TEMP_FAILURE_RETRY(openat(at, path, flags | O_CLOEXEC | O_NOCTTY, mode)));
}

bool Fd::close()
{
    return ::close(release()) == 0;
}

ssize_t read_some(int fd, void* buffer, size_t size)
{
    return TEMP_FAILURE_RETRY(read(fd, buffer, size));
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(fd, bytes.data(), bytes.size()));
        if (written < 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

std::optional<std::string> read_regular_file(const char* path)
{
    const Fd fd = Fd::open(path, O_RDONLY | O_NONBLOCK);
    struct stat status;
    if (!fd || fstat(fd.get(), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }

    std::string content;
    char buffer[16384];
    while (const ssize_t count = read_some(fd.get(), buffer, sizeof buffer)) {
        if (count < 0)
            return std::nullopt;
        content.append(buffer, count);
    }
    return content;
}
