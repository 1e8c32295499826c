// File descriptors. Failures are reported as by the system calls themselves, with the reason in errno.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/types.h>

// Owns a descriptor, or none. Whoever has written through it calls close() and looks at the result.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    ~Fd();

    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }

    // Opens `path`, relative to the folder descriptor `at`. Child programs do not inherit the descriptor.
    static Fd open(const char* path, int flags, mode_t mode = 0, int at = AT_FDCWD);

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }
    [[nodiscard]] bool close();

private:
    int fd_ = -1;
};

// One read() that is not cut short by a signal.
[[nodiscard]] ssize_t read_some(int fd, void* buffer, size_t size);

[[nodiscard]] bool write_all(int fd, std::string_view bytes);

// The content of a regular file. Anything else fails with EINVAL, and a FIFO does so without blocking.
std::optional<std::string> read_regular_file(const char* path);
