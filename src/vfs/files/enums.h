// The enumerations and flags of the file-system layer, registered with the type system so that settings and
// properties can store them by their nicks. Any thread.
#pragma once

#include <glib-object.h>

// One bit per answer, so a single value can hold a set of answers: YES | NO is 1 | 4 = 5. NO_ALL
// comes after CANCEL, so the numeric order says nothing about which answers belong together.
enum KorvelVfsJobResponse : guint {
    KORVEL_VFS_JOB_RESPONSE_YES = 1 << 0,
    KORVEL_VFS_JOB_RESPONSE_YES_ALL = 1 << 1,
    KORVEL_VFS_JOB_RESPONSE_NO = 1 << 2,
    KORVEL_VFS_JOB_RESPONSE_CANCEL = 1 << 3,
    KORVEL_VFS_JOB_RESPONSE_NO_ALL = 1 << 4,
    KORVEL_VFS_JOB_RESPONSE_RETRY = 1 << 5,
};

// Independent bits, to be combined with | and tested with &; HIDDEN | SUPPORTS_URIS is 1 | 16 =
// 17.
enum KorvelVfsMimeHandlerFlags : guint {
    KORVEL_VFS_MIME_HANDLER_HIDDEN = 1 << 0,
    KORVEL_VFS_MIME_HANDLER_REQUIRES_TERMINAL = 1 << 1,
    KORVEL_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY = 1 << 2,
    KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI = 1 << 3,
    KORVEL_VFS_MIME_HANDLER_SUPPORTS_URIS = 1 << 4,
};

// Consecutive values from 0, one per event. CHANGED is 0, so compare with == and do not test with
// a mask.
enum KorvelVfsMonitorEvent {
    KORVEL_VFS_MONITOR_EVENT_CHANGED,
    KORVEL_VFS_MONITOR_EVENT_CREATED,
    KORVEL_VFS_MONITOR_EVENT_DELETED,
};

// Ordered from the smallest size up, with NORMAL as 0; a new size has to keep that order if sizes
// are compared by value.
enum KorvelVfsThumbSize {
    KORVEL_VFS_THUMB_SIZE_NORMAL,
    KORVEL_VFS_THUMB_SIZE_LARGE,
    KORVEL_VFS_THUMB_SIZE_LARGER,
};

enum KorvelVfsDeepCountFlags : guint {
    KORVEL_VFS_DEEP_COUNT_FLAGS_NONE = 0,
    KORVEL_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS = 1 << 0,
};

// The file-type bits of a mode, shifted down by 12; the same values as the kernel's directory-entry types.
enum KorvelVfsFileType {
    // Zero also stands for "no hint": a fast record whose path has the hint 0 is examined with a
    // system call instead.
    KORVEL_VFS_FILE_TYPE_UNKNOWN = 0,
    KORVEL_VFS_FILE_TYPE_FIFO = 1,
    KORVEL_VFS_FILE_TYPE_CHARDEV = 2,
    // A directory's mode has the type bits 0040000 (octal), and 0040000 >> 12 = 4.
    KORVEL_VFS_FILE_TYPE_DIRECTORY = 4,
    KORVEL_VFS_FILE_TYPE_BLOCKDEV = 6,
    KORVEL_VFS_FILE_TYPE_REGULAR = 8,
    KORVEL_VFS_FILE_TYPE_SYMLINK = 10,
    KORVEL_VFS_FILE_TYPE_SOCKET = 12,
    KORVEL_VFS_FILE_TYPE_DOOR = 13,
    KORVEL_VFS_FILE_TYPE_PORT = 14,
};

// The low twelve bits of a mode, in octal. Each ALL value is the sum of its three parts, 0400 +
// 0200 + 0100 = 0700, and a mode of 0644 is USR_READ, USR_WRITE, GRP_READ and OTH_READ.
enum KorvelVfsFileMode : guint {
    KORVEL_VFS_FILE_MODE_SUID = 04000,
    KORVEL_VFS_FILE_MODE_SGID = 02000,
    KORVEL_VFS_FILE_MODE_STICKY = 01000,
    KORVEL_VFS_FILE_MODE_USR_ALL = 0700,
    KORVEL_VFS_FILE_MODE_USR_READ = 0400,
    KORVEL_VFS_FILE_MODE_USR_WRITE = 0200,
    KORVEL_VFS_FILE_MODE_USR_EXEC = 0100,
    KORVEL_VFS_FILE_MODE_GRP_ALL = 070,
    KORVEL_VFS_FILE_MODE_GRP_READ = 040,
    KORVEL_VFS_FILE_MODE_GRP_WRITE = 020,
    KORVEL_VFS_FILE_MODE_GRP_EXEC = 010,
    KORVEL_VFS_FILE_MODE_OTH_ALL = 07,
    KORVEL_VFS_FILE_MODE_OTH_READ = 04,
    KORVEL_VFS_FILE_MODE_OTH_WRITE = 02,
    KORVEL_VFS_FILE_MODE_OTH_EXEC = 01,
};

enum KorvelVfsFileFlags : guint {
    KORVEL_VFS_FILE_FLAGS_NONE = 0,
    // Set on full records only. The type and mode are then those of the link's target, or of the
    // link itself when the target cannot be reached.
    KORVEL_VFS_FILE_FLAGS_SYMLINK = 1 << 0,
    // More than the mode's execute bits: a regular file must also be of a program type, while a
    // launcher earns the flag by its entries.
    KORVEL_VFS_FILE_FLAGS_EXECUTABLE = 1 << 1,
    KORVEL_VFS_FILE_FLAGS_HIDDEN = 1 << 2,
    // In a full record this and WRITABLE need both a permission bit and the system's consent; in a
    // fast one the permission bits decide alone.
    KORVEL_VFS_FILE_FLAGS_READABLE = 1 << 3,
    KORVEL_VFS_FILE_FLAGS_WRITABLE = 1 << 4,
    // The record was made from a listing's type hint alone: it knows the type, and nothing else.
    KORVEL_VFS_FILE_FLAGS_TYPE_HINT = 1 << 5,
};

enum KorvelVfsVolumeKind {
    KORVEL_VFS_VOLUME_KIND_UNKNOWN,
    KORVEL_VFS_VOLUME_KIND_CDROM,
    KORVEL_VFS_VOLUME_KIND_CDR,
    KORVEL_VFS_VOLUME_KIND_CDRW,
    KORVEL_VFS_VOLUME_KIND_DVDROM,
    KORVEL_VFS_VOLUME_KIND_DVDRAM,
    KORVEL_VFS_VOLUME_KIND_DVDR,
    KORVEL_VFS_VOLUME_KIND_DVDRW,
    KORVEL_VFS_VOLUME_KIND_DVDPLUSR,
    KORVEL_VFS_VOLUME_KIND_DVDPLUSRW,
    KORVEL_VFS_VOLUME_KIND_FLOPPY,
    KORVEL_VFS_VOLUME_KIND_HARDDISK,
    KORVEL_VFS_VOLUME_KIND_USBSTICK,
    KORVEL_VFS_VOLUME_KIND_AUDIO_PLAYER,
    KORVEL_VFS_VOLUME_KIND_AUDIO_CD,
    KORVEL_VFS_VOLUME_KIND_MEMORY_CARD,
    KORVEL_VFS_VOLUME_KIND_REMOVABLE_DISK,
};

// Independent bits, unlike the volume kinds above, so a volume can be PRESENT and MOUNTABLE at
// once (2 | 4 = 6).
enum KorvelVfsVolumeStatus : guint {
    KORVEL_VFS_VOLUME_STATUS_MOUNTED = 1 << 0,
    KORVEL_VFS_VOLUME_STATUS_PRESENT = 1 << 1,
    KORVEL_VFS_VOLUME_STATUS_MOUNTABLE = 1 << 2,
};

// These expand to function calls, not constants, so they cannot serve as case labels.
#define KORVEL_VFS_TYPE_JOB_RESPONSE (korvel_vfs_job_response_get_type())
#define KORVEL_VFS_TYPE_MIME_HANDLER_FLAGS (korvel_vfs_mime_handler_flags_get_type())
#define KORVEL_VFS_TYPE_MONITOR_EVENT (korvel_vfs_monitor_event_get_type())
#define KORVEL_VFS_TYPE_THUMB_SIZE (korvel_vfs_thumb_size_get_type())
#define KORVEL_VFS_TYPE_DEEP_COUNT_FLAGS (korvel_vfs_deep_count_flags_get_type())
#define KORVEL_VFS_TYPE_FILE_TYPE (korvel_vfs_file_type_get_type())
#define KORVEL_VFS_TYPE_FILE_MODE (korvel_vfs_file_mode_get_type())
#define KORVEL_VFS_TYPE_FILE_FLAGS (korvel_vfs_file_flags_get_type())
#define KORVEL_VFS_TYPE_VOLUME_KIND (korvel_vfs_volume_kind_get_type())
#define KORVEL_VFS_TYPE_VOLUME_STATUS (korvel_vfs_volume_status_get_type())

GType korvel_vfs_job_response_get_type();
GType korvel_vfs_mime_handler_flags_get_type();
GType korvel_vfs_monitor_event_get_type();
GType korvel_vfs_thumb_size_get_type();
GType korvel_vfs_deep_count_flags_get_type();
GType korvel_vfs_file_type_get_type();
GType korvel_vfs_file_mode_get_type();
GType korvel_vfs_file_flags_get_type();
GType korvel_vfs_volume_kind_get_type();
GType korvel_vfs_volume_status_get_type();
