// The one way in which the program rewrites a file: a reader, a crash or a full disk finds the old content
// or the new, never a part of either. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

struct ReplaceOptions {
    // Replaces the file that a symbolic link points to, and not the link.
    bool follow_links = false;
    // The mode of a file that did not exist, before the umask. An existing file keeps its mode and owner.
    mode_t mode = 0666;
    // Waits until the content is on the disk. Only what can be made again, such as a thumbnail, goes without.
    bool durable = true;
};

struct ReplaceFailure {
    enum class Step { create, write, rename };

    Step step;
    int errnum;
    // The name of the temporary file, which is gone again.
    std::string temporary;
};

// Writes `content` to a temporary file beside `path` and renames it over `path`. Returns what went wrong.
[[nodiscard]] std::optional<ReplaceFailure> replace_file(const std::string& path, std::string_view content,
                                                         const ReplaceOptions& options = {});
