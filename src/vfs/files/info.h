// The snapshot of one file that the program shows and sorts: type, permissions, flags, owner, size, times,
// file system, MIME type, path, display name and custom icon.
//
// Records are counted atomically and may be made on any thread. Once made, a record is read-only, except
// that renaming and setting a custom icon change it; callers do those on the main thread.
#pragma once

#include "base/ref.h"
#include "vfs/files/enums.h"
#include "vfs/files/path.h"
#include "vfs/mime/info.h"

#include <atomic>
#include <optional>
#include <string>

#include <sys/types.h>

struct KorvelVfsInfo {
    KorvelVfsFileType type = KORVEL_VFS_FILE_TYPE_UNKNOWN;
    // The permission and special bits.
    KorvelVfsFileMode mode = KorvelVfsFileMode(0);
    KorvelVfsFileFlags flags = KORVEL_VFS_FILE_FLAGS_NONE;
    uid_t uid = 0;
    gid_t gid = 0;
    guint64 size = 0;
    // In whole seconds since the epoch.
    gint64 atime = 0;
    gint64 mtime = 0;
    gint64 ctime = 0;
    // The file system that holds the file.
    guint64 device = 0;
    Ref<KorvelVfsMimeInfo> mime_info;
    Ref<KorvelVfsPath> path;
    // An icon name or an absolute image path.
    std::optional<std::string> custom_icon;
    // UTF-8.
    std::string display_name;

    std::atomic<int> ref_count = 1;
};

enum KorvelVfsInfoMetadata {
    KORVEL_VFS_INFO_METADATA_FILE_LINK_TARGET = 0,
    KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH = 64,
    KORVEL_VFS_INFO_METADATA_TRASH_DELETION_DATE = 65,
};

#define KORVEL_VFS_TYPE_INFO (korvel_vfs_info_get_type())
GType korvel_vfs_info_get_type();

KorvelVfsInfo* korvel_vfs_info_ref(KorvelVfsInfo* info);
void korvel_vfs_info_unref(KorvelVfsInfo* info);

template <>
struct RefTraits<KorvelVfsInfo> {
    static void ref(KorvelVfsInfo* info) { korvel_vfs_info_ref(info); }
    static void unref(KorvelVfsInfo* info) { korvel_vfs_info_unref(info); }
};

// For a GList whose elements each hold a reference: drops them all and frees the list.
void korvel_vfs_info_list_free(GList* infos);

// In fast mode a file that a listing has seen costs no system call: the record knows its type and its name,
// and its MIME type comes from the name alone. None with the error set when the file cannot be examined.
Ref<KorvelVfsInfo> _korvel_vfs_info_new_for_path_any(KorvelVfsPath* path, GError** error, bool fast);
Ref<KorvelVfsInfo> korvel_vfs_info_new_for_path(KorvelVfsPath* path, GError** error);
Ref<KorvelVfsInfo> korvel_vfs_info_new_for_path_fast(KorvelVfsPath* path, GError** error);

// The record of a local file, examined by `filename`, which may be relative to the current folder.
Ref<KorvelVfsInfo> korvel_vfs_info_new_from_stat(KorvelVfsPath* path, const char* filename, GError** error,
                                                 bool fast);
// The same for the entry `name` of the open folder `folder_fd`, whose local form is `folder`.
Ref<KorvelVfsInfo> _korvel_vfs_info_new_at(int folder_fd, const std::string& folder, KorvelVfsPath* path,
                                           const char* name, GError** error, bool fast);

// A new record with the same content; it owns its own texts.
Ref<KorvelVfsInfo> korvel_vfs_info_copy(const KorvelVfsInfo* info);

// Whether two records say the same about the same file. A record from a type hint matches any of its path.
bool korvel_vfs_info_matches(const KorvelVfsInfo* a, const KorvelVfsInfo* b);

// The bytes free for unprivileged users on the file system that holds the file.
bool korvel_vfs_info_get_free_space(const KorvelVfsInfo* info, guint64* free_space);

// A local file answers only the link target.
std::optional<std::string> korvel_vfs_info_get_metadata(const KorvelVfsInfo* info,
                                                        KorvelVfsInfoMetadata metadata, GError** error);
std::optional<std::string> korvel_vfs_info_read_link(const KorvelVfsInfo* info, GError** error);

// Writes the launcher's "Icon", and keeps the icon in the record.
bool korvel_vfs_info_set_custom_icon(KorvelVfsInfo* info, const char* custom_icon, GError** error);

// Gives the file a new name, or a launcher a new "Name", and updates the record. Never replaces a file.
bool korvel_vfs_info_rename(KorvelVfsInfo* info, const char* name, GError** error);

// Sets one key of the group "Desktop Entry": unless `localised` is false, the localised variant for the
// user's language that the file has, else the plain key. The file is replaced as a whole, keeping its
// comments, translations, mode and owner.
bool _korvel_vfs_desktop_file_set_value(const char* filename, const char* key, const char* value,
                                        GError** error, bool localised = true);
