#pragma once

#include <optional>
#include <string>
#include <vector>

// Folders in which resources are looked for by relative name, the most important first.
// A name or pattern that ends in "/" stands for folders, any other for regular files.
struct SearchPath {
    std::vector<std::string> folders;

    std::optional<std::string> lookup(const std::string& name) const;
    std::vector<std::string> lookup_all(const std::string& name) const;

    // The relative names that match a pattern, in each of whose components "*" and "?" are wildcards.
    std::vector<std::string> match(const std::string& pattern, bool unique) const;
};
