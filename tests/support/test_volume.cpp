/*
 * Implements a volume type whose virtual methods answer from the public state struct, which a test
 * may change at any time. Mount, unmount and eject share operate(), which journals the request,
 * then either fails with the chosen message or updates the mounted flag and reports the change.
 */
#include "support/test_volume.h"

DEFINE_TYPE(TestVolume, test_volume, KORVEL_VFS_TYPE_VOLUME)

// Mounting sets the mounted flag, unmounting and ejecting clear it, unless the test makes them fail.
template <bool Mounts>
static gboolean operate(KorvelVfsVolume* volume, const char* name, GError** error)
{
    // The journal entry comes before the failure check, so refused requests are recorded too.
    auto& state = TEST_VOLUME(volume)->state;
    if (state.journal)
        state.journal->emplace_back(name);
    if (!state.failure.empty()) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, state.failure.c_str());
        return false;
    }
    // Just the mounted bit changes; the other status bits that the test set stay.
    if (Mounts)
        state.status |= KORVEL_VFS_VOLUME_STATUS_MOUNTED;
    else
        state.status &= ~guint(KORVEL_VFS_VOLUME_STATUS_MOUNTED);
    // Called after the status is updated, so whoever reacts to it reads the new value.
    _korvel_vfs_volume_changed(volume);
    return true;
}

static void test_volume_class_init(TestVolumeClass* klass)
{
    auto* volume_class = reinterpret_cast<KorvelVfsVolumeClass*>(klass);
    volume_class->get_kind = [](KorvelVfsVolume* volume) { return TEST_VOLUME(volume)->state.kind; };
    // The pointer leads into the state's own string and goes stale when the test changes the name.
    volume_class->get_name = [](KorvelVfsVolume* volume) { return TEST_VOLUME(volume)->state.name.c_str(); };
    volume_class->get_status = [](KorvelVfsVolume* volume) {
        return KorvelVfsVolumeStatus(TEST_VOLUME(volume)->state.status);
    };
    volume_class->get_mount_point = [](KorvelVfsVolume* volume) {
        return TEST_VOLUME(volume)->state.mount_point.get();
    };
    volume_class->mount = [](KorvelVfsVolume* volume, GtkWidget*, GError** error) {
        // Counts attempts, including those that then fail.
        ++TEST_VOLUME(volume)->state.mounts;
        return operate<true>(volume, "mount", error);
    };
    volume_class->unmount = [](KorvelVfsVolume* volume, GtkWidget*, GError** error) {
        return operate<false>(volume, "unmount", error);
    };
    volume_class->eject = [](KorvelVfsVolume* volume, GtkWidget*, GError** error) {
        return operate<false>(volume, "eject", error);
    };
}

static void test_volume_init(TestVolume*) {}

Ref<TestVolume> test_volume_new(KorvelVfsVolumeKind kind, guint status, const std::string& name)
{
    Ref<TestVolume> volume = adopt(TEST_VOLUME(g_object_new(TEST_TYPE_VOLUME, nullptr)));
    volume->state.kind = kind;
    volume->state.status = status;
    volume->state.name = name;
    return volume;
}
