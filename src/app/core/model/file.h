// The one object that stands for one path in the running program. Views, models, dialogs and operations
// hold a KorvelFile; it wraps the file's KorvelVfsInfo record, reads that record again with stat when it
// may be out of date, keeps the state that the user interface needs (emblems, metadata, thumbnail state, a
// watch), and announces changes through its own "changed" and "renamed" (those of KorvelxFileInfo) and
// through the file monitor.
//
// Signals: "destroy" (once, when the file is taken away: holders drop their references), and the "changed"
// and "renamed" of KorvelxFileInfo; "renamed" comes before "changed". Property "string-representation"
// (string, read-only): the URI.
//
// A process-wide table maps each path to its file, so that two requests for one path give the same object;
// the table holds no reference to the files. Main thread only, except the deferred re-read below, whose
// read step runs on a worker thread.
#pragma once

#include "app/core/model/enums.h"
#include "app/core/model/metafile.h"
#include "app/core/model/name_order.h"
#include "base/object.h"
#include "base/ref.h"
#include "extensions/file_info.h"
#include "vfs/files/info.h"
#include "vfs/files/path_list.h"
#include "vfs/files/user.h"
#include "vfs/files/volume.h"
#include "vfs/programs/application.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#define KORVEL_TYPE_FILE (korvel_file_get_type())
DECLARE_TYPE(KorvelFile, korvel_file, KORVEL, FILE)

// The state in which a file's icon is asked for.
enum KorvelFileIconState {
    KORVEL_FILE_ICON_STATE_DEFAULT = 0,
    KORVEL_FILE_ICON_STATE_DROP = 1,
    KORVEL_FILE_ICON_STATE_OPEN = 2,
};

// What the icon factory knows of the file's thumbnail. Every "changed" of the file resets it.
enum KorvelFileThumbState {
    KORVEL_FILE_THUMB_STATE_UNKNOWN = 0,
    KORVEL_FILE_THUMB_STATE_NONE = 1,
    KORVEL_FILE_THUMB_STATE_LOADING = 3,
};

enum KorvelFileDateType {
    KORVEL_FILE_DATE_ACCESSED = 0,
    // The last change of the file's status.
    KORVEL_FILE_DATE_CHANGED = 1,
    KORVEL_FILE_DATE_MODIFIED = 2,
};

// The size of an image as the thumbnail generator read it.
struct KorvelFileImageMetaData {
    int width = 0;
    int height = 0;
    bool valid = false;
};

struct KorvelFileClass {
    GObjectClass parent;

    // The class handler of "destroy".
    void (*destroy)(KorvelFile* file);
};

// The file of a path, if one exists; no reference is added.
KorvelFile* korvel_file_cache_lookup(const KorvelVfsPath* path);

// The file of the record's path. An existing file takes the record, and announces it, when it says something
// new; a new file starts from it and counts as never refreshed.
Ref<KorvelFile> korvel_file_get_for_info(KorvelVfsInfo* info);
// The file of the path; a new one is read from the path's type hint where it has one. None with the error
// when the file cannot be examined.
Ref<KorvelFile> korvel_file_get_for_path(KorvelVfsPath* path, GError** error);
// The same for an absolute path, a "file:" URI or a "trash:" URI.
Ref<KorvelFile> korvel_file_get_for_uri(const char* uri, GError** error);
// None for the root, with G_FILE_ERROR_NOENT.
Ref<KorvelFile> korvel_file_get_parent(KorvelFile* file, GError** error);

// For a GList of files that each hold a reference: drops them and frees the list.
void korvel_file_list_free(GList* files);
// The files' paths, in the same order.
KorvelVfsPathList korvel_file_list_to_path_list(const GList* files);

// The record as it stands, borrowed: it may be stale, and it is replaced on refresh.
KorvelVfsInfo* korvel_file_get_info(KorvelFile* file);
KorvelVfsPath* korvel_file_get_path(KorvelFile* file);
// UTF-8, owned by the record.
const char* korvel_file_get_display_name(KorvelFile* file);
std::string korvel_file_dup_uri(KorvelFile* file);
// Whether the file is hidden by its name, which costs no system call.
bool korvel_file_is_hidden(KorvelFile* file);
// Reads the record again with stat when it was made from a listing, invalidated, or is a link's and a
// second old. Never announces the change.
void korvel_file_refresh(KorvelFile* file);

// Queries. Those that need more than the name and the type refresh a stale record first.
// Borrowed from the record; null for a file of unknown type.
KorvelVfsMimeInfo* korvel_file_get_mime_info(KorvelFile* file);
bool korvel_file_is_directory(KorvelFile* file);
// Without a refresh: what a listing saw.
bool korvel_file_is_directory_cached(KorvelFile* file);
// For the folder tree, which shows only folders: an unknown type or a link is taken for a folder.
void korvel_file_assume_directory(KorvelFile* file);
bool korvel_file_is_executable(KorvelFile* file);
// A launcher, but not a folder's ".directory".
bool korvel_file_is_desktop_file(KorvelFile* file);
// Whether the record is stale and only a full read tells what the file is.
bool korvel_file_needs_reload(KorvelFile* file);
// Whether this is the user's desktop folder.
bool korvel_file_is_desktop(KorvelFile* file);
bool korvel_file_is_chmodable(KorvelFile* file);
bool korvel_file_is_renameable(KorvelFile* file);
// Seconds since the epoch, or -1 for an unknown kind.
gint64 korvel_file_get_date(KorvelFile* file, KorvelFileDateType type);
std::string korvel_file_get_date_string(KorvelFile* file, KorvelFileDateType type, KorvelDateStyle style);
// Ten characters such as "drwxr-xr-x".
std::string korvel_file_get_mode_string(KorvelFile* file);
std::string korvel_file_get_size_string(KorvelFile* file);
// The image's size, when known, and the file's size, when read: "640x480 1.2 MB".
std::string korvel_file_get_meta_info_string(KorvelFile* file);
Ref<KorvelVfsUser> korvel_file_get_user(KorvelFile* file);
Ref<KorvelVfsGroup> korvel_file_get_group(KorvelFile* file);
// Borrowed from the manager.
KorvelVfsVolume* korvel_file_get_volume(KorvelFile* file, KorvelVfsVolumeManager* volume_manager);
// For a file in the trash: where it was, and when it was deleted. None for any other file.
std::optional<std::string> korvel_file_get_original_path(KorvelFile* file);
std::optional<std::string> korvel_file_get_deletion_date(KorvelFile* file, KorvelDateStyle style);
// A name for the icon theme's lookups (which go through the table of renamed icons).
std::string korvel_file_get_icon_name(KorvelFile* file, KorvelFileIconState icon_state,
                                      GtkIconTheme* icon_theme);

// Renames on disk, or a launcher's "Name"; a watch moves along. Emits "renamed", then "changed".
bool korvel_file_rename(KorvelFile* file, const char* name, GError** error);
// Writes the launcher's "Icon". Emits "changed".
bool korvel_file_set_custom_icon(KorvelFile* file, const char* custom_icon, GError** error);
// Takes a newer record of the file's path, such as a listing's, and emits "changed" even where the record
// says nothing new.
void korvel_file_replace_info(KorvelFile* file, KorvelVfsInfo* info);
// Takes a new record, made as a listing makes it (from the path's type hint where it has one, so that the
// next refreshing query reads the file), and emits "changed"; a file that cannot be examined is destroyed.
void korvel_file_reload(KorvelFile* file);
// Announces that the file is gone: the file monitor's "file-destroyed", then the file's "destroy".
void korvel_file_destroy(KorvelFile* file);
// Makes the next refreshing query read the file anew.
void korvel_file_invalidate(KorvelFile* file);
// Counted: the first watch follows the file on disk and the last unwatch stops it. A file that changes is
// reloaded; one that is deleted is destroyed.
void korvel_file_watch(KorvelFile* file);
void korvel_file_unwatch(KorvelFile* file);

// The file's value in the metadata store, else `default_value`, which may be null.
std::optional<std::string> korvel_file_get_metadata(KorvelFile* file, KorvelMetafileKey key,
                                                    const char* default_value);
void korvel_file_set_metadata(KorvelFile* file, KorvelMetafileKey key, const char* value,
                              const char* default_value, guint scopes);

// The emblems to show: the automatic ones ("emblem-symbolic-link", "emblem-noread", "emblem-nowrite")
// first, then the user's.
std::vector<std::string> korvel_file_get_emblem_names(KorvelFile* file);
// Keeps the user's emblems only, and stores them. Emits "changed".
void korvel_file_set_emblem_names(KorvelFile* file, const std::vector<std::string>& names);

// The actions with which the paths may be dropped on the file, 0 when none. `suggested`, when given, gets
// the one to take by default.
GdkDragAction korvel_file_accepts_drop(KorvelFile* file, const KorvelVfsPathList& paths,
                                       GdkDragContext* context, GdkDragAction* suggested);

// The applications that can open every one of the files, in the order in which the first file's type
// lists them; none when no application fits all.
std::vector<Ref<KorvelVfsMimeApplication>> korvel_file_list_get_applications(const GList* files);

// The display names in their natural order.
int korvel_file_compare_by_name(KorvelFile* a, KorvelFile* b, bool case_sensitive);

// Set by the icon factory, and by the thumbnail generator with what it learnt of an image.
KorvelFileThumbState korvel_file_get_thumb_state(KorvelFile* file);
void korvel_file_set_thumb_state(KorvelFile* file, KorvelFileThumbState state);
// None until the thumbnail generator has looked at the file.
std::optional<KorvelFileImageMetaData> korvel_file_get_image_meta_data(KorvelFile* file);
void korvel_file_set_image_meta_data(KorvelFile* file, const KorvelFileImageMetaData& meta_data);

// Re-reading a stale record on a worker thread. begin() on the main thread decides and takes the path,
// read() on the worker reads, end() on the main thread hands the record to the file and tells whether it
// did; cancel() ends without a file. Both ends leave the record empty for its next use.
struct KorvelFileReload {
    bool stale = false;
    // Paths and records are counted atomically, so the worker may hold them.
    Ref<KorvelVfsPath> path;
    Ref<KorvelVfsInfo> info;
};

void korvel_file_reload_begin(KorvelFileReload& reload, KorvelFile* file);
void korvel_file_reload_read(KorvelFileReload& reload);
bool korvel_file_reload_end(KorvelFileReload& reload, KorvelFile* file);
void korvel_file_reload_cancel(KorvelFileReload& reload);
