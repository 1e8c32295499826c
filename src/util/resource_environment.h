// How the resource folders follow from the environment. Private to util/.
#pragma once

#include "util/resource.h"
#include "util/search_path.h"

#include <array>
#include <functional>

struct Resource {
    // Where the user's copies are saved. The first of the search path, in the form the user gave it.
    std::string user_folder;
    SearchPath path;
};

// Looks up a variable of the environment; null when it is unset.
using Environment = std::function<const char*(const char*)>;

// Makes the user's folders, warning about those that cannot be made, and lists every type's folders.
std::array<Resource, YOLM_RESOURCE_N_TYPES> read_resource_environment(const Environment& environment);
