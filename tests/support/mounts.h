// Small file systems that only the test process and its children see.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Called by main() before any thread starts. Without root it takes a user namespace.
void enter_mount_namespace();
bool can_mount();

#define SKIP_WITHOUT_MOUNTS() \
    if (!can_mount()) \
    GTEST_SKIP() << "this system allows no private mount namespace"

// A mount on a new folder, for the length of a scope.
class Mount {
public:
    // An empty file system of limited size, which is also a second device.
    static Mount small_disk(const std::string& folder, int kibibytes = 256);
    // A second name for the folder `source`.
    static Mount bind(const std::string& folder, const std::string& source);

    Mount(const Mount&) = delete;
    ~Mount();

    std::string path(const std::string& name = "") const;
    // Uses up all the space that is left, in a file named "filler".
    void fill() const;

private:
    Mount(const std::string& folder, const std::string& source, unsigned long flags,
          const std::string& options);

    std::string folder_;
};
