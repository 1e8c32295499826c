// Small texts per path that the file system cannot hold: a file's emblems and a folder's view settings.
//
// They live in a database in the user's cache folder, which the program's processes share. A value is kept
// for a path itself, for the children of a folder, or for all descendants of a folder, so that a setting made
// for a folder and its subfolders needs no record per subfolder. Main thread only.
#pragma once

#include "base/object.h"
#include "vfs/files/path.h"

#include <optional>
#include <string>

#define KORVEL_TYPE_METAFILE (korvel_metafile_get_type())
DECLARE_TYPE(KorvelMetafile, korvel_metafile, KORVEL, METAFILE)

// Stored as one byte: the values are part of the database's format.
enum KorvelMetafileKey : guint8 {
    // Emblem names joined with ";". Never inherited from folders.
    KORVEL_METAFILE_KEY_EMBLEMS = 0,
    // The class name of the folder's view.
    KORVEL_METAFILE_KEY_VIEW_TYPE = 1,
    // The icon size of the folder's zoom level, in decimal.
    KORVEL_METAFILE_KEY_ZOOM_LEVEL = 2,
    // "%dx%d,%dx%d": x, y, width and height of the folder's window.
    KORVEL_METAFILE_KEY_WINDOW_GEOMETRY = 3,
    // The folder view's flags, in decimal.
    KORVEL_METAFILE_KEY_VIEW_FLAGS = 4,
};

enum KorvelMetafileScope : guint {
    KORVEL_METAFILE_SCOPE_SELF = 1 << 0,
    KORVEL_METAFILE_SCOPE_CHILDREN = 1 << 1,
    KORVEL_METAFILE_SCOPE_DESCENDANTS = 1 << 2,
};

// The shared store, made and opened on first use and closed when the last reference goes.
Ref<KorvelMetafile> korvel_metafile_get_default();

// The path's own value, else its folder's value for children, else the first value for descendants of an
// ancestor above that folder; else `default_value`, which may be null so that the caller sees that none is
// stored.
std::optional<std::string> korvel_metafile_fetch(KorvelMetafile* metafile, KorvelVfsPath* path,
                                                 KorvelMetafileKey key, const char* default_value = nullptr);

// Writes `value` in each of the scopes, a mask of KorvelMetafileScope. A value equal to `default_value` is
// removed rather than written, unless a different value would then be inherited.
void korvel_metafile_store(KorvelMetafile* metafile, KorvelVfsPath* path, KorvelMetafileKey key,
                           const char* value, const char* default_value, guint scopes);
