// The local copy engine: copies one file-system object (a folder without its contents), makes symbolic links,
// and finds the names that a copy or a link onto itself gets. Any thread; jobs call it from their workers.
//
// A regular file is copied to its end with calls that report every failure, and a copy that fails or is
// stopped leaves no partial target behind.
#pragma once

#include "base/ref.h"
#include "vfs/files/path.h"

#include <glib.h>

// Told the bytes done since its previous call; returns whether to go on.
using KorvelVfsIOProgress = bool (*)(guint64 bytes, gpointer user_data);

// Copies the object itself; with `merge`, an existing folder at the target takes the copy of a folder.
bool _korvel_vfs_io_local_copy_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                    KorvelVfsIOProgress progress, gpointer user_data, bool merge,
                                    GError** error);
// Copies to the target or, when the target is the source itself, to the first free "copy of" name beside it.
// `real_target` gets the path written.
bool _korvel_vfs_io_local_copy(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               KorvelVfsIOProgress progress, gpointer user_data, GError** error);
// The same for a symbolic link, with the "link to" names.
bool _korvel_vfs_io_local_link(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               GError** error);
// The path in `folder` of the copy or link name with that number (from 1) for the source's name.
Ref<KorvelVfsPath> _korvel_vfs_io_local_next_name(KorvelVfsPath* source, KorvelVfsPath* folder,
                                                  unsigned number, bool link, GError** error);
// One symbolic link at the target whose text is the source's local path.
bool _korvel_vfs_io_local_link_file(KorvelVfsPath* source, KorvelVfsPath* target, GError** error);

// Whether the two local objects are one: the same device and inode in folders of the same device and inode,
// however each was reached. False when either does not exist.
bool _korvel_vfs_io_local_same_object(const char* source, const char* target);
// Whether removing the target would take what the source is: it is the source itself, or the source is a link
// that leads to it.
bool _korvel_vfs_io_local_leads_to(const char* source, const char* target);
