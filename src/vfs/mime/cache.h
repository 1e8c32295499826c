// The MIME provider that answers from a MIME folder's compiled cache, "mime.cache" of format 1.0, mapped
// read-only into memory and walked in place on every lookup. The file is untrusted: every offset and count
// in it is checked against the mapping, so a damaged cache answers nothing rather than reading outside it.
// Read-only once made, so any thread may ask it.
#pragma once

#include "vfs/mime/provider.h"

#define KORVEL_VFS_TYPE_MIME_CACHE (korvel_vfs_mime_cache_get_type())
DECLARE_TYPE(KorvelVfsMimeCache, korvel_vfs_mime_cache, KORVEL_VFS, MIME_CACHE)

// Maps the "mime.cache" of the MIME folder `folder`. None when it cannot be opened, examined or mapped, is
// shorter than 4 bytes, or is of another version than 1.0.
Ref<KorvelVfsMimeProvider> korvel_vfs_mime_cache_new(const char* folder);

// The provider's suffix lookup, which takes a UTF-8 tail.
const char* korvel_vfs_mime_cache_lookup_suffix(KorvelVfsMimeProvider* provider, const char* suffix,
                                                bool ignore_case);
