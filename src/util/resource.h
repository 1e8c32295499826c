// The XDG folders in which data, settings, caches, icons and themes are found and saved.
// The environment is read once, on first use. Any thread may look things up; pushing and popping is for
// the main thread while no other looks.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum YolmResourceType : unsigned {
    YOLM_RESOURCE_DATA,
    YOLM_RESOURCE_CONFIG,
    YOLM_RESOURCE_CACHE,
    YOLM_RESOURCE_ICONS,
    YOLM_RESOURCE_THEMES,
};

inline constexpr unsigned YOLM_RESOURCE_N_TYPES = YOLM_RESOURCE_THEMES + 1;

constexpr bool TYPE_VALID(YolmResourceType type)
{
    return type < YOLM_RESOURCE_N_TYPES;
}

// The folders of a type, the user's own first.
std::vector<std::string> yolm_resource_dirs(YolmResourceType type);

// A name or pattern that ends in "/" stands for folders, any other for regular files.
std::optional<std::string> yolm_resource_lookup(YolmResourceType type, const char* filename);
std::vector<std::string> yolm_resource_lookup_all(YolmResourceType type, const char* filename);
// Gives relative names. In each component of the pattern, "*" and "?" are wildcards.
std::vector<std::string> yolm_resource_match(YolmResourceType type, const char* pattern, bool unique);

// Where the user's copy of a resource belongs; without a name, the user's folder itself. With `create`, the
// folder that is named, or that holds the named file, is made; the result is none when that fails.
std::optional<std::string> yolm_resource_save_location(YolmResourceType type, const char* name, bool create);

// Adds a folder at the end of a type's list, and removes the last one.
void yolm_resource_push_path(YolmResourceType type, const char* path);
void yolm_resource_pop_path(YolmResourceType type);
