// A volume whose answers the test sets, for the places that list volumes and work them.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "vfs/files/volume.h"

#include <string>
#include <vector>

struct TestVolume {
    KorvelVfsVolume parent;

    struct State {
        KorvelVfsVolumeKind kind = KORVEL_VFS_VOLUME_KIND_USBSTICK;
        guint status = KORVEL_VFS_VOLUME_STATUS_PRESENT;
        std::string name;
        Ref<KorvelVfsPath> mount_point;
        // While set, mounting, unmounting and ejecting fail with this message and change nothing.
        std::string failure;
        // Each operation asked for, by name: "mount", "unmount" or "eject".
        std::vector<std::string>* journal = nullptr;
        int mounts = 0;
    } state;
};

struct TestVolumeClass {
    KorvelVfsVolumeClass parent;
};

#define TEST_TYPE_VOLUME (test_volume_get_type())
DECLARE_TYPE(TestVolume, test_volume, TEST, VOLUME)

Ref<TestVolume> test_volume_new(KorvelVfsVolumeKind kind, guint status, const std::string& name = {});

inline KorvelVfsVolume* as_volume(const Ref<TestVolume>& volume)
{
    return reinterpret_cast<KorvelVfsVolume*>(volume.get());
}
