// The rules by which an installation's folders follow from where it was found.
#pragma once

#include <optional>
#include <string>

// Without empty, "." and ".." components. The root gives "", and a relative path of which nothing is left
// ".".
std::string extra_resource_canonicalize(const std::string& path);

// Where the folder that belongs at `wanted_default` is, when the one that belongs at `found_default` was
// found at `found`: the two lie to each other as their defaults do.
std::string relocate_folder(const std::string& found, const std::string& found_default,
                            const std::string& wanted_default);

// What a process can know of its own executable, the most reliable first.
struct ExecutableClues {
    std::optional<std::string> kernel_path;
    std::optional<std::string> invocation_name;
    // The variable "_", in which shells pass the path of the command that they started.
    std::optional<std::string> shell_path;
};

std::optional<std::string> find_executable_folder(const ExecutableClues& clues);
