#include "vfs/files/volume.h"

#include "base/list.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "vfs/files/utils.h"
#include "widgets/icon_names.h"

#include <algorithm>

namespace {

enum VolumeSignal { CHANGED, MOUNTED, PRE_UNMOUNT, UNMOUNTED, N_VOLUME_SIGNALS };
enum ManagerSignal {
    VOLUMES_ADDED,
    VOLUMES_REMOVED,
    VOLUME_MOUNTED,
    VOLUME_PRE_UNMOUNT,
    VOLUME_UNMOUNTED,
    N_MANAGER_SIGNALS
};

guint volume_signals[N_VOLUME_SIGNALS];
guint manager_signals[N_MANAGER_SIGNALS];

constexpr const char* generic_icon = "gnome-fs-blockdev";

} // namespace

DEFINE_ABSTRACT_TYPE(KorvelVfsVolume, korvel_vfs_volume, G_TYPE_OBJECT)
DEFINE_TYPE(KorvelVfsVolumeManager, korvel_vfs_volume_manager, G_TYPE_OBJECT)
DEFINE_TYPE(KorvelVfsVolumeManagerNone, korvel_vfs_volume_manager_none, KORVEL_VFS_TYPE_VOLUME_MANAGER)

static KorvelVfsVolumeClass* volume_class(KorvelVfsVolume* volume)
{
    return class_of<KorvelVfsVolumeClass>(volume);
}

static gboolean not_supported(KorvelVfsVolume*, GtkWidget*, GError** error)
{
    _korvel_vfs_set_error_not_supported(error);
    return false;
}

static void korvel_vfs_volume_class_init(KorvelVfsVolumeClass* klass)
{
    klass->eject = not_supported;
    klass->mount = not_supported;
    klass->unmount = not_supported;

    volume_signals[CHANGED] =
        add_signal(klass, "changed", {}, {.class_offset = G_STRUCT_OFFSET(KorvelVfsVolumeClass, changed)});
    volume_signals[MOUNTED] =
        add_signal(klass, "mounted", {}, {.class_offset = G_STRUCT_OFFSET(KorvelVfsVolumeClass, mounted)});
    volume_signals[PRE_UNMOUNT] = add_signal(
        klass, "pre-unmount", {}, {.class_offset = G_STRUCT_OFFSET(KorvelVfsVolumeClass, pre_unmount)});
    volume_signals[UNMOUNTED] = add_signal(
        klass, "unmounted", {}, {.class_offset = G_STRUCT_OFFSET(KorvelVfsVolumeClass, unmounted)});
}

static void korvel_vfs_volume_init(KorvelVfsVolume*) {}

KorvelVfsVolumeKind korvel_vfs_volume_get_kind(KorvelVfsVolume* volume)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), KORVEL_VFS_VOLUME_KIND_UNKNOWN);
    auto get = volume_class(volume)->get_kind;
    return get ? get(volume) : KORVEL_VFS_VOLUME_KIND_UNKNOWN;
}

const char* korvel_vfs_volume_get_name(KorvelVfsVolume* volume)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), nullptr);
    auto get = volume_class(volume)->get_name;
    return get ? get(volume) : nullptr;
}

KorvelVfsVolumeStatus korvel_vfs_volume_get_status(KorvelVfsVolume* volume)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), KorvelVfsVolumeStatus(0));
    auto get = volume_class(volume)->get_status;
    return get ? get(volume) : KorvelVfsVolumeStatus(0);
}

KorvelVfsPath* korvel_vfs_volume_get_mount_point(KorvelVfsVolume* volume)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), nullptr);
    auto get = volume_class(volume)->get_mount_point;
    return get ? get(volume) : nullptr;
}

bool korvel_vfs_volume_is_ejectable(KorvelVfsVolume* volume)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), false);
    auto get = volume_class(volume)->is_ejectable;
    return get && get(volume);
}

bool korvel_vfs_volume_is_mounted(KorvelVfsVolume* volume)
{
    return korvel_vfs_volume_get_status(volume) & KORVEL_VFS_VOLUME_STATUS_MOUNTED;
}

bool korvel_vfs_volume_is_present(KorvelVfsVolume* volume)
{
    return korvel_vfs_volume_get_status(volume) & KORVEL_VFS_VOLUME_STATUS_PRESENT;
}

bool korvel_vfs_volume_is_mountable(KorvelVfsVolume* volume)
{
    return korvel_vfs_volume_get_status(volume) & KORVEL_VFS_VOLUME_STATUS_MOUNTABLE;
}

bool korvel_vfs_volume_is_disc(KorvelVfsVolume* volume)
{
    const KorvelVfsVolumeKind kind = korvel_vfs_volume_get_kind(volume);
    return (kind >= KORVEL_VFS_VOLUME_KIND_CDROM && kind <= KORVEL_VFS_VOLUME_KIND_DVDPLUSRW) ||
           kind == KORVEL_VFS_VOLUME_KIND_AUDIO_CD;
}

bool korvel_vfs_volume_is_removable(KorvelVfsVolume* volume)
{
    const KorvelVfsVolumeKind kind = korvel_vfs_volume_get_kind(volume);
    return kind != KORVEL_VFS_VOLUME_KIND_UNKNOWN && kind != KORVEL_VFS_VOLUME_KIND_HARDDISK;
}

// The icon that a kind of volume suggests, the most specific that the theme has.
static const char* icon_for_kind(KorvelVfsVolumeKind kind, GtkIconTheme* theme)
{
    const auto either = [theme](const char* wanted, const char* fallback) {
        return vek_icon_theme_has_icon(theme, wanted) ? wanted : fallback;
    };
    const auto dvdrom = [&] {
        return either("gnome-dev-disc-dvdrom", either("gnome-dev-dvd", "gnome-dev-cdrom"));
    };
    const auto dvdr = [&] { return either("gnome-dev-disc-dvdr", dvdrom()); };

    switch (kind) {
    case KORVEL_VFS_VOLUME_KIND_CDROM:
        return "gnome-dev-cdrom";
    case KORVEL_VFS_VOLUME_KIND_CDR:
        return either("gnome-dev-disc-cdr", "gnome-dev-cdrom");
    case KORVEL_VFS_VOLUME_KIND_CDRW:
        return either("gnome-dev-disc-cdrw", "gnome-dev-cdrom");
    case KORVEL_VFS_VOLUME_KIND_DVDROM:
        return dvdrom();
    case KORVEL_VFS_VOLUME_KIND_DVDRAM:
        return either("gnome-dev-disc-dvdram", dvdrom());
    case KORVEL_VFS_VOLUME_KIND_DVDR:
        return dvdr();
    case KORVEL_VFS_VOLUME_KIND_DVDPLUSR:
        return either("gnome-dev-disc-dvdr-plus", dvdr());
    case KORVEL_VFS_VOLUME_KIND_DVDRW:
    case KORVEL_VFS_VOLUME_KIND_DVDPLUSRW:
        return either("gnome-dev-disc-dvdrw", dvdrom());
    case KORVEL_VFS_VOLUME_KIND_FLOPPY:
        return "gnome-dev-floppy";
    case KORVEL_VFS_VOLUME_KIND_HARDDISK:
        return "gnome-dev-harddisk";
    case KORVEL_VFS_VOLUME_KIND_USBSTICK:
        return either("gnome-dev-removable-usb", "gnome-dev-harddisk-usb");
    case KORVEL_VFS_VOLUME_KIND_AUDIO_PLAYER:
        return "gnome-dev-ipod";
    case KORVEL_VFS_VOLUME_KIND_AUDIO_CD:
        return either("gnome-dev-cdrom-audio", "gnome-dev-cdrom");
    case KORVEL_VFS_VOLUME_KIND_MEMORY_CARD:
    case KORVEL_VFS_VOLUME_KIND_REMOVABLE_DISK:
        return "gnome-dev-removable";
    default:
        return generic_icon;
    }
}

const char* korvel_vfs_volume_lookup_icon_name(KorvelVfsVolume* volume, GtkIconTheme* icon_theme)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), nullptr);
    g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
    auto lookup = volume_class(volume)->lookup_icon_name;
    if (const char* name = lookup ? lookup(volume, icon_theme) : nullptr)
        return name;
    const char* name = icon_for_kind(korvel_vfs_volume_get_kind(volume), icon_theme);
    return vek_icon_theme_has_icon(icon_theme, name) ? name : generic_icon;
}

// Shows the busy cursor on a realised window for as long as it lives.
class BusyCursor {
public:
    explicit BusyCursor(GtkWidget* window)
        : window_(window && gtk_widget_get_realized(window) ? window : nullptr)
    {
        if (!window_)
            return;
        GdkCursor* cursor = gdk_cursor_new_for_display(gtk_widget_get_display(window_), GDK_WATCH);
        gdk_window_set_cursor(gtk_widget_get_window(window_), cursor);
        gdk_cursor_unref(cursor);
        gdk_display_flush(gtk_widget_get_display(window_));
    }
    BusyCursor(const BusyCursor&) = delete;
    ~BusyCursor()
    {
        if (window_ && gtk_widget_get_window(window_))
            gdk_window_set_cursor(gtk_widget_get_window(window_), nullptr);
    }

private:
    GtkWidget* window_;
};

using Operation = gboolean (*)(KorvelVfsVolume*, GtkWidget*, GError**);

static bool run_operation(KorvelVfsVolume* volume, Operation operation, GtkWidget* window, int before,
                          int after, GError** error)
{
    const Ref<KorvelVfsVolume> alive = retain(volume);
    if (before >= 0)
        g_signal_emit(volume, volume_signals[before], 0);
    bool succeeded;
    {
        const BusyCursor busy(window);
        succeeded = operation(volume, window, error);
    }
    if (succeeded)
        g_signal_emit(volume, volume_signals[after], 0);
    return succeeded;
}

#define CHECK_OPERATION_ARGUMENTS(volume, window, error) \
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME(volume), false); \
    g_return_val_if_fail(window == NULL || GTK_IS_WINDOW(window), false); \
    g_return_val_if_fail(error == NULL || *error == NULL, false)

bool korvel_vfs_volume_mount(KorvelVfsVolume* volume, GtkWidget* window, GError** error)
{
    CHECK_OPERATION_ARGUMENTS(volume, window, error);
    return run_operation(volume, volume_class(volume)->mount, window, -1, MOUNTED, error);
}

bool korvel_vfs_volume_unmount(KorvelVfsVolume* volume, GtkWidget* window, GError** error)
{
    CHECK_OPERATION_ARGUMENTS(volume, window, error);
    return run_operation(volume, volume_class(volume)->unmount, window, PRE_UNMOUNT, UNMOUNTED, error);
}

bool korvel_vfs_volume_eject(KorvelVfsVolume* volume, GtkWidget* window, GError** error)
{
    CHECK_OPERATION_ARGUMENTS(volume, window, error);
    return run_operation(volume, volume_class(volume)->eject, window, PRE_UNMOUNT, UNMOUNTED, error);
}

void _korvel_vfs_volume_changed(KorvelVfsVolume* volume)
{
    g_return_if_fail(KORVEL_VFS_IS_VOLUME(volume));
    g_signal_emit(volume, volume_signals[CHANGED], 0);
}

// --- The manager

static bool holds(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume)
{
    return std::ranges::find(manager->state.volumes, volume, &Ref<KorvelVfsVolume>::get) !=
           manager->state.volumes.end();
}

template <ManagerSignal Relayed>
static void relay(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume)
{
    g_return_if_fail(holds(manager, volume));
    g_signal_emit(manager, manager_signals[Relayed], 0, volume);
}

static KorvelVfsVolume* volume_by_info(KorvelVfsVolumeManager* manager, const KorvelVfsInfo* info)
{
    const Ref<KorvelVfsPath> path =
        _korvel_vfs_path_translate(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    if (!path)
        return nullptr;

    KorvelVfsVolume* found = nullptr;
    KorvelVfsPath* found_at = nullptr;
    for (const Ref<KorvelVfsVolume>& volume : manager->state.volumes) {
        KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(volume.get());
        if (!korvel_vfs_volume_is_mounted(volume.get()) || !mount_point)
            continue;
        if (!korvel_vfs_path_equal(mount_point, path.get()) &&
            !korvel_vfs_path_is_ancestor(path.get(), mount_point))
            continue;
        if (!found || korvel_vfs_path_equal(mount_point, found_at) ||
            korvel_vfs_path_is_ancestor(mount_point, found_at)) {
            found = volume.get();
            found_at = mount_point;
        }
    }
    return found;
}

// Runs before the manager is finalized, while it can still emit its signals.
static void dispose_manager(GObject* object)
{
    auto* manager = KORVEL_VFS_VOLUME_MANAGER(object);
    for (const Ref<KorvelVfsVolume>& volume : manager->state.volumes) {
        if (G_OBJECT(volume.get())->ref_count > 1) {
            g_warning(
                "Attempt detected to finalize the KorvelVfsVolumeManager, while there are still "
                "KorvelVfsVolume instances with a reference count of 2 or more. This usually presents a bug "
                "in the application.");
            break;
        }
    }
    while (!manager->state.volumes.empty())
        korvel_vfs_volume_manager_remove(manager, manager->state.volumes.front().get());
    G_OBJECT_CLASS(parent_class<KorvelVfsVolumeManager>)->dispose(object);
}

static void korvel_vfs_volume_manager_class_init(KorvelVfsVolumeManagerClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose_manager;
    klass->get_volume_by_info = volume_by_info;

    const auto offset = [](auto member) { return SignalOptions{.class_offset = glong(member)}; };
    manager_signals[VOLUMES_ADDED] =
        add_signal(klass, "volumes-added", {G_TYPE_POINTER},
                   offset(G_STRUCT_OFFSET(KorvelVfsVolumeManagerClass, volumes_added)));
    manager_signals[VOLUMES_REMOVED] =
        add_signal(klass, "volumes-removed", {G_TYPE_POINTER},
                   offset(G_STRUCT_OFFSET(KorvelVfsVolumeManagerClass, volumes_removed)));
    manager_signals[VOLUME_MOUNTED] =
        add_signal(klass, "volume-mounted", {KORVEL_VFS_TYPE_VOLUME},
                   offset(G_STRUCT_OFFSET(KorvelVfsVolumeManagerClass, volume_mounted)));
    manager_signals[VOLUME_PRE_UNMOUNT] =
        add_signal(klass, "volume-pre-unmount", {KORVEL_VFS_TYPE_VOLUME},
                   offset(G_STRUCT_OFFSET(KorvelVfsVolumeManagerClass, volume_pre_unmount)));
    manager_signals[VOLUME_UNMOUNTED] =
        add_signal(klass, "volume-unmounted", {KORVEL_VFS_TYPE_VOLUME},
                   offset(G_STRUCT_OFFSET(KorvelVfsVolumeManagerClass, volume_unmounted)));
}

static void korvel_vfs_volume_manager_init(KorvelVfsVolumeManager*) {}

static void korvel_vfs_volume_manager_none_class_init(KorvelVfsVolumeManagerNoneClass*) {}
static void korvel_vfs_volume_manager_none_init(KorvelVfsVolumeManagerNone*) {}

Ref<KorvelVfsVolumeManager> korvel_vfs_volume_manager_get_default()
{
    static WeakRef<KorvelVfsVolumeManager> shared;
    return shared_instance(shared, [] {
        return adopt(KORVEL_VFS_VOLUME_MANAGER(g_object_new(KORVEL_VFS_TYPE_VOLUME_MANAGER_NONE, nullptr)));
    });
}

std::span<const Ref<KorvelVfsVolume>> korvel_vfs_volume_manager_get_volumes(KorvelVfsVolumeManager* manager)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME_MANAGER(manager), std::span<const Ref<KorvelVfsVolume>>());
    return manager->state.volumes;
}

KorvelVfsVolume* korvel_vfs_volume_manager_get_volume_by_info(KorvelVfsVolumeManager* manager,
                                                              const KorvelVfsInfo* info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME_MANAGER(manager), nullptr);
    g_return_val_if_fail(info != NULL, nullptr);
    return class_of<KorvelVfsVolumeManagerClass>(manager)->get_volume_by_info(manager, info);
}

static void emit_list(KorvelVfsVolumeManager* manager, ManagerSignal signal, KorvelVfsVolume* volume)
{
    KorvelVfsVolume* volumes[] = {volume};
    const ListLinks list = borrow_list(volumes);
    g_signal_emit(manager, manager_signals[signal], 0, list.get());
}

void korvel_vfs_volume_manager_add(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume)
{
    g_return_if_fail(KORVEL_VFS_IS_VOLUME_MANAGER(manager));
    g_return_if_fail(KORVEL_VFS_IS_VOLUME(volume));
    g_return_if_fail(!holds(manager, volume));

    auto& volumes = manager->state.volumes;
    volumes.insert(volumes.begin(), retain(volume));
    g_signal_connect_swapped(volume, "mounted", G_CALLBACK(relay<VOLUME_MOUNTED>), manager);
    g_signal_connect_swapped(volume, "pre-unmount", G_CALLBACK(relay<VOLUME_PRE_UNMOUNT>), manager);
    g_signal_connect_swapped(volume, "unmounted", G_CALLBACK(relay<VOLUME_UNMOUNTED>), manager);
    emit_list(manager, VOLUMES_ADDED, volume);
}

void korvel_vfs_volume_manager_remove(KorvelVfsVolumeManager* manager, KorvelVfsVolume* volume)
{
    g_return_if_fail(KORVEL_VFS_IS_VOLUME_MANAGER(manager));
    g_return_if_fail(KORVEL_VFS_IS_VOLUME(volume));
    g_return_if_fail(holds(manager, volume));

    auto& volumes = manager->state.volumes;
    const auto found = std::ranges::find(volumes, volume, &Ref<KorvelVfsVolume>::get);
    const Ref<KorvelVfsVolume> removed = std::move(*found);
    volumes.erase(found);
    g_signal_handlers_disconnect_by_data(volume, manager);
    emit_list(manager, VOLUMES_REMOVED, volume);
}
