// The record of one MIME type, such as "text/plain", with its description and the name of its themed icon.
// Only the MIME database makes records, one per type name, so that callers may compare them by pointer; a
// record stays valid for as long as a reference is held, even after the database is gone.
//
// The count is atomic: records travel freely between the worker threads and the main thread. The
// description and the icon name are worked out on first use and kept; the icon name is asked for on the
// main thread only, since icon themes live there.
#pragma once

#include "base/ref.h"

#include <gtk/gtk.h>

#include <string>

struct KorvelVfsMimeInfo;

#define KORVEL_VFS_TYPE_MIME_INFO (korvel_vfs_mime_info_get_type())

// The boxed type, whose copy adds a reference and whose free drops one.
GType korvel_vfs_mime_info_get_type();

// A record with the first `length` bytes of `name`, or all of it when `length` is negative. For the MIME
// database only: everybody else asks the database, which keeps one record per name.
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_info_new(const char* name, gssize length);

KorvelVfsMimeInfo* korvel_vfs_mime_info_ref(KorvelVfsMimeInfo* info);
// Accepts null.
void korvel_vfs_mime_info_unref(KorvelVfsMimeInfo* info);

template <>
struct RefTraits<KorvelVfsMimeInfo> {
    static void ref(KorvelVfsMimeInfo* info) { korvel_vfs_mime_info_ref(info); }
    static void unref(KorvelVfsMimeInfo* info) { korvel_vfs_mime_info_unref(info); }
};

// The type's name, owned by the record.
const char* korvel_vfs_mime_info_get_name(const KorvelVfsMimeInfo* info);
// The part of the name before the first "/", or the whole name; and the part after it, or "".
std::string korvel_vfs_mime_info_get_media(const KorvelVfsMimeInfo* info);
std::string korvel_vfs_mime_info_get_subtype(const KorvelVfsMimeInfo* info);

// The description in the user's language, owned by the record. Reads the type's XML description once.
const char* korvel_vfs_mime_info_get_comment(KorvelVfsMimeInfo* info);

// The name of an icon for this type that `icon_theme` can show, owned by the record. Main thread only.
const char* korvel_vfs_mime_info_lookup_icon_name(KorvelVfsMimeInfo* info, GtkIconTheme* icon_theme);

guint korvel_vfs_mime_info_hash(const KorvelVfsMimeInfo* info);
bool korvel_vfs_mime_info_equal(const KorvelVfsMimeInfo* a, const KorvelVfsMimeInfo* b);

// For a GList whose elements each hold a reference: drops them all and frees the list.
void korvel_vfs_mime_info_list_free(GList* list);

// Forgets the icon name, so that the next lookup asks the theme again. The database calls this for all
// its records when an icon theme changes.
void _korvel_vfs_mime_info_invalidate_icon_name(KorvelVfsMimeInfo* info);
