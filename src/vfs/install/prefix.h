// Where the program is installed, worked out at run time so that the installed tree can be moved.
// Set up on the main thread before any other starts, and read-only afterwards.
#pragma once

#include "util/resource.h"

enum ExtraResourceInstallDir : unsigned {
    EXTRA_RESOURCE_PREFIXDIR,
    EXTRA_RESOURCE_BINDIR,
    EXTRA_RESOURCE_LIBDIR,
    EXTRA_RESOURCE_LIBEXECDIR,
    EXTRA_RESOURCE_DATADIR,
    EXTRA_RESOURCE_SYSCONFDIR,
    EXTRA_RESOURCE_LOCALEDIR,
    EXTRA_RESOURCE_KORVELXDIR,
};

// Finds the installation, given the kind of folder that the executable lies in, and exports its folders as
// BRAVOLEN_BINDIR and so on. Only the first call counts.
void extra_resource_init(const char* invocation_name, ExtraResourceInstallDir kind);
const char* extra_resource_get_install_dir(ExtraResourceInstallDir kind);

// The path of the running executable; `name` stands in when the kernel does not tell.
void extra_resource_init_self_path(const char* name);
const char* extra_resource_get_self_path();

// Like their yolm_resource_ namesakes, but the folders of a moved installation come before the system's.
std::vector<std::string> extra_resource_dirs(YolmResourceType type);
std::optional<std::string> extra_resource_lookup(YolmResourceType type, const char* filename);
std::vector<std::string> extra_resource_lookup_all(YolmResourceType type, const char* filename);
std::vector<std::string> extra_resource_match(YolmResourceType type, const char* pattern, bool unique);
void extra_resource_push_path(YolmResourceType type, const char* path);
