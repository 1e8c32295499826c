// Lists of paths, and their text form of one path a line, as on the clipboard and in drops. Any thread.
#pragma once

#include "vfs/files/path.h"

#include <string>
#include <vector>

using KorvelVfsPathList = std::vector<Ref<KorvelVfsPath>>;

// The boxed type, for properties and signals: copying copies the list, freeing drops every reference.
#define KORVEL_VFS_TYPE_PATH_LIST (korvel_vfs_path_list_get_type())
GType korvel_vfs_path_list_get_type();

// A line is a path or a URI; "#" starts a comment, and white space around an entry does not count. The
// empty list with the error set when any line is neither.
KorvelVfsPathList korvel_vfs_path_list_from_string(const char* text, GError** error);

// One entry a line: the local form where a line can hold it, the URI for trash items and for names that a
// line would cut or trim.
std::string korvel_vfs_path_list_to_string(const KorvelVfsPathList& paths);

void korvel_vfs_path_list_append(KorvelVfsPathList& paths, KorvelVfsPath* path);
void korvel_vfs_path_list_prepend(KorvelVfsPathList& paths, KorvelVfsPath* path);
