// The MIME database: tells the MIME type of a file name, of a buffer and of a local file, and owns the one
// KorvelVfsMimeInfo record of every type in use. It reads the shared MIME data of every data folder, the
// user's first, once, when the file system starts; changes on disk are not followed afterwards.
//
// Any thread may detect types: every lookup takes the database's lock around its work in memory, and opens
// and reads files without it. Records are handed out with a new reference.
#pragma once

#include "base/object.h"
#include "vfs/mime/info.h"

#include <vector>

#define KORVEL_VFS_TYPE_MIME_DATABASE (korvel_vfs_mime_database_get_type())
DECLARE_TYPE(KorvelVfsMimeDatabase, korvel_vfs_mime_database, KORVEL_VFS, MIME_DATABASE)

// Called by the file system's start-up and shutdown, on the main thread, while no worker runs.
void _korvel_vfs_mime_init();
void _korvel_vfs_mime_shutdown();

// The database that start-up made.
Ref<KorvelVfsMimeDatabase> korvel_vfs_mime_database_get_default();

// The record of a type name, aliases resolved. A name that is not of the form media/subtype gives
// "application/octet-stream".
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info(KorvelVfsMimeDatabase* database,
                                                         const char* mime_type);

// The type of a buffer by its content: "text/plain" for an empty one or one that looks like text, else
// "application/octet-stream" when no content rule matches.
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_data(KorvelVfsMimeDatabase* database,
                                                                  const void* data, gsize length);

// The type of a file name, which is UTF-8 and holds no "/": literal names, then suffixes, then shell
// patterns. "application/octet-stream" when nothing matches.
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_name(KorvelVfsMimeDatabase* database,
                                                                  const char* name);

// The same from the name's suffixes alone, so that a name such as "Editor 2.8" that a pattern happens to
// match suggests nothing: for telling whether a launcher's name claims a type.
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_suffix(KorvelVfsMimeDatabase* database,
                                                                    const char* name);

// The type of the local file at the absolute `path`. `name`, UTF-8, is matched in place of the display
// form of the path's last component when it is given. With `fast`, the name alone decides and nothing is
// read; otherwise a name that matches nothing is followed by the attribute "user.mime_type", the content
// and the execute bits, and at last by a type made up from the extension, "application/x-extension-EXT".
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_file_po(KorvelVfsMimeDatabase* database,
                                                                     const char* path, const char* name,
                                                                     bool fast);
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_file(KorvelVfsMimeDatabase* database,
                                                                  const char* path, const char* name);

// The type, its direct parents, "text/plain" for a text type and "application/octet-stream", each once.
std::vector<Ref<KorvelVfsMimeInfo>>
korvel_vfs_mime_database_get_infos_for_info(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info);
