// Removable volumes (discs, sticks, cards) for the side pane, the folder tree and the properties dialog: the
// interface that a back end implements by subclassing, and the manager that knows the volumes and relays
// their signals. The manager in use has no back end and never learns of a volume. Main thread only.
#pragma once

#include "base/object.h"
#include "vfs/files/enums.h"
#include "vfs/files/info.h"

#include <gtk/gtk.h>

#include <span>

#define KORVEL_VFS_TYPE_VOLUME (korvel_vfs_volume_get_type())
DECLARE_TYPE(KorvelVfsVolume, korvel_vfs_volume, KORVEL_VFS, VOLUME)
#define KORVEL_VFS_TYPE_VOLUME_MANAGER (korvel_vfs_volume_manager_get_type())
DECLARE_TYPE(KorvelVfsVolumeManager, korvel_vfs_volume_manager, KORVEL_VFS, VOLUME_MANAGER)
#define KORVEL_VFS_TYPE_VOLUME_MANAGER_NONE (korvel_vfs_volume_manager_none_get_type())
DECLARE_TYPE(KorvelVfsVolumeManagerNone, korvel_vfs_volume_manager_none, KORVEL_VFS, VOLUME_MANAGER_NONE)

struct KorvelVfsVolume {
    GObject parent;
};

// What a back end's volume implements. Texts and paths that it returns stay its own.
struct KorvelVfsVolumeClass {
    GObjectClass parent;

    KorvelVfsVolumeKind (*get_kind)(KorvelVfsVolume* volume);
    const char* (*get_name)(KorvelVfsVolume* volume);
    KorvelVfsVolumeStatus (*get_status)(KorvelVfsVolume* volume);
    KorvelVfsPath* (*get_mount_point)(KorvelVfsVolume* volume);
    gboolean (*is_ejectable)(KorvelVfsVolume* volume);
    // Optional: an icon of the theme, or null for the one that the kind suggests.
    const char* (*lookup_icon_name)(KorvelVfsVolume* volume, GtkIconTheme* icon_theme);
    gboolean (*eject)(KorvelVfsVolume* volume, GtkWidget* window, GError** error);
    gboolean (*mount)(KorvelVfsVolume* volume, GtkWidget* window, GError** error);
    gboolean (*unmount)(KorvelVfsVolume* volume, GtkWidget* window, GError** error);

    // Signals.
    void (*changed)(KorvelVfsVolume* volume);
    void (*mounted)(KorvelVfsVolume* volume);
    void (*pre_unmount)(KorvelVfsVolume* volume);
    void (*unmounted)(KorvelVfsVolume* volume);
};

KorvelVfsVolumeKind korvel_vfs_volume_get_kind(KorvelVfsVolume* volume);
const char* korvel_vfs_volume_get_name(KorvelVfsVolume* volume);
KorvelVfsVolumeStatus korvel_vfs_volume_get_status(KorvelVfsVolume* volume);
// Borrowed; null where the volume is not mounted.
KorvelVfsPath* korvel_vfs_volume_get_mount_point(KorvelVfsVolume* volume);
bool korvel_vfs_volume_is_ejectable(KorvelVfsVolume* volume);
bool korvel_vfs_volume_is_mounted(KorvelVfsVolume* volume);
bool korvel_vfs_volume_is_present(KorvelVfsVolume* volume);
bool korvel_vfs_volume_is_mountable(KorvelVfsVolume* volume);
bool korvel_vfs_volume_is_disc(KorvelVfsVolume* volume);
bool korvel_vfs_volume_is_removable(KorvelVfsVolume* volume);
// A name that the theme has, or the generic icon of block devices.
const char* korvel_vfs_volume_lookup_icon_name(KorvelVfsVolume* volume, GtkIconTheme* icon_theme);

// While these run, a given window shows the busy cursor. Unmounting and ejecting announce "pre-unmount"
// first; success announces "mounted" or "unmounted".
bool korvel_vfs_volume_mount(KorvelVfsVolume* volume, GtkWidget* window, GError** error);
bool korvel_vfs_volume_unmount(KorvelVfsVolume* volume, GtkWidget* window, GError** error);
bool korvel_vfs_volume_eject(KorvelVfsVolume* volume, GtkWidget* window, GError** error);

// For back ends: emits "changed".
void _korvel_vfs_volume_changed(KorvelVfsVolume* volume);

struct KorvelVfsVolumeManager {
    GObject parent;

    struct State {
        // The newest first. The manager holds a reference to each.
        std::vector<Ref<KorvelVfsVolume>> volumes;
    } state;
};

struct KorvelVfsVolumeManagerClass {
    GObjectClass parent;

    KorvelVfsVolume* (*get_volume_by_info)(KorvelVfsVolumeManager* manager, const KorvelVfsInfo* info);

    // Signals. The lists are GLists of borrowed volumes.
    void (*volumes_added)(KorvelVfsVolumeManager* manager, GList* volumes);
    void (*volumes_removed)(KorvelVfsVolumeManager* manager, GList* volumes);
    void (*volume_mounted)(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume);
    void (*volume_pre_unmount)(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume);
    void (*volume_unmounted)(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume);
};

struct KorvelVfsVolumeManagerNone {
    KorvelVfsVolumeManager parent;
};

struct KorvelVfsVolumeManagerNoneClass {
    KorvelVfsVolumeManagerClass parent;
};

// The shared manager, made when nobody holds one.
Ref<KorvelVfsVolumeManager> korvel_vfs_volume_manager_get_default();
std::span<const Ref<KorvelVfsVolume>> korvel_vfs_volume_manager_get_volumes(KorvelVfsVolumeManager* manager);
// The mounted volume that holds the file, the innermost where volumes are mounted inside each other.
KorvelVfsVolume* korvel_vfs_volume_manager_get_volume_by_info(KorvelVfsVolumeManager* manager,
                                                              const KorvelVfsInfo* info);
// For back ends.
void korvel_vfs_volume_manager_add(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume);
void korvel_vfs_volume_manager_remove(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume);
