// The MIME provider that reads the text files of a MIME folder: "globs", "aliases", "subclasses" and
// "magic". It reads them once, when it is made, into tables in memory, and never again; the database uses
// it for a folder that has no usable compiled cache. Read-only afterwards, so any thread may ask it.
#pragma once

#include "vfs/mime/provider.h"

#define KORVEL_VFS_TYPE_MIME_LEGACY (korvel_vfs_mime_legacy_get_type())
DECLARE_TYPE(KorvelVfsMimeLegacy, korvel_vfs_mime_legacy, KORVEL_VFS, MIME_LEGACY)

// Reads the files of the MIME folder `folder`. None when its "globs" cannot be read; the other files may be
// missing, and lines or sections of them that do not parse are skipped.
Ref<KorvelVfsMimeProvider> korvel_vfs_mime_legacy_new(const char* folder);
