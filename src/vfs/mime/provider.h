// A source of shared MIME data for one MIME folder: the reader of its compiled cache or of its text files.
// The MIME database asks its providers in the order of the data folders, under its lock; a provider is
// read-only once made, so it may answer on any thread. Type names that a provider returns are its own and
// live as long as it does.
#pragma once

#include "base/object.h"
#include "base/ref.h"

#include <span>
#include <string>

#define KORVEL_VFS_TYPE_MIME_PROVIDER (korvel_vfs_mime_provider_get_type())
DECLARE_TYPE(KorvelVfsMimeProvider, korvel_vfs_mime_provider, KORVEL_VFS, MIME_PROVIDER)

struct KorvelVfsMimeProvider {
    GObject parent;
};

struct KorvelVfsMimeProviderClass {
    GObjectClass parent;

    const char* (*lookup_data)(KorvelVfsMimeProvider* provider, const void* data, gsize length,
                               int* priority);
    const char* (*lookup_literal)(KorvelVfsMimeProvider* provider, const char* name);
    const char* (*lookup_suffix)(KorvelVfsMimeProvider* provider, const char* suffix, bool ignore_case);
    const char* (*lookup_glob)(KorvelVfsMimeProvider* provider, const char* name);
    const char* (*unalias)(KorvelVfsMimeProvider* provider, const char* mime_type);
    unsigned (*get_parents)(KorvelVfsMimeProvider* provider, const char* mime_type,
                            std::span<const char*> parents);
    std::string (*get_stop_characters)(KorvelVfsMimeProvider* provider);
    gsize (*get_max_buffer_extents)(KorvelVfsMimeProvider* provider);
};

// The type whose content rules match the data, with the priority of the rule; none when nothing matches.
const char* korvel_vfs_mime_provider_lookup_data(KorvelVfsMimeProvider* provider, const void* data,
                                                 gsize length, int* priority);

// The type of a file name that a literal pattern names exactly.
const char* korvel_vfs_mime_provider_lookup_literal(KorvelVfsMimeProvider* provider, const char* name);

// The type for the tail of a file name that starts at a stop character, the whole tail matching a suffix
// pattern. With `ignore_case`, the tail's characters are lowered before they are compared.
const char* korvel_vfs_mime_provider_lookup_suffix(KorvelVfsMimeProvider* provider, const char* suffix,
                                                   bool ignore_case);

// The type of the first shell pattern that matches the whole name.
const char* korvel_vfs_mime_provider_lookup_glob(KorvelVfsMimeProvider* provider, const char* name);

// The canonical name of an alias; none for any other name.
const char* korvel_vfs_mime_provider_unalias(KorvelVfsMimeProvider* provider, const char* mime_type);

// Fills `parents` with up to its size of the type's direct parents, and returns how many it filled.
unsigned korvel_vfs_mime_provider_get_parents(KorvelVfsMimeProvider* provider, const char* mime_type,
                                              std::span<const char*> parents);

// The ASCII characters at which suffix patterns start, each once.
std::string korvel_vfs_mime_provider_get_stop_characters(KorvelVfsMimeProvider* provider);

// How many leading bytes of a file the content rules need.
gsize korvel_vfs_mime_provider_get_max_buffer_extents(KorvelVfsMimeProvider* provider);
