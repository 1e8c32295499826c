/*
 * Checks the volume manager with made-up volumes whose status, mount point and failures the tests
 * set. Volumes are added to the default manager, which finds the one a file lies on and relays
 * their signals. Tests take their volumes out again before they end, except the last one, which
 * drops the manager on purpose to see its warning. Icon lookup is tried against themes written for
 * the test.
 */
#include "vfs/files/volume.h"

#include "base/signal.h"
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/test_volume.h"
#include "vfs/vfs_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// The state has to be set while the volume still has its own type. Releasing and adopting the same
// pointer then changes the type without changing the reference count, which the last test compares
// exactly.
Ref<KorvelVfsVolume> new_volume(KorvelVfsVolumeKind kind, guint status = 0, const char* mount_point = nullptr)
{
    Ref<TestVolume> volume = test_volume_new(kind, status);
    if (mount_point)
        volume->state.mount_point = korvel_vfs_path_new(mount_point, nullptr);
    return adopt(reinterpret_cast<KorvelVfsVolume*>(volume.release()));
}

class Volume : public VfsTest {};

} // namespace

TEST_F(Volume, TheManagerInUseKnowsNoVolume)
{
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    EXPECT_TRUE(KORVEL_VFS_IS_VOLUME_MANAGER_NONE(manager.get()));
    // The first reference is still held, so the second call must return the same manager.
    EXPECT_EQ(korvel_vfs_volume_manager_get_default(), manager);
    EXPECT_TRUE(korvel_vfs_volume_manager_get_volumes(manager.get()).empty());
    const Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(path_of("/").get(), nullptr);
    EXPECT_EQ(korvel_vfs_volume_manager_get_volume_by_info(manager.get(), info.get()), nullptr);
}

TEST_F(Volume, AFileBelongsToTheInnermostMountedVolume)
{
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    const auto mounted = KORVEL_VFS_VOLUME_STATUS_MOUNTED | KORVEL_VFS_VOLUME_STATUS_PRESENT;
    const std::string media = make_folder("media/disc/inner");
    // The first two are nested, the inner one added first, so taking the last match would go
    // wrong. The USB stick has the deepest mount point but is not mounted, and the floppy is
    // mounted without a mount point; neither may be chosen.
    const Ref<KorvelVfsVolume> volumes[] = {
        new_volume(KORVEL_VFS_VOLUME_KIND_CDROM, mounted, home_path("media/disc").c_str()),
        new_volume(KORVEL_VFS_VOLUME_KIND_HARDDISK, mounted, home_path("media").c_str()),
        new_volume(KORVEL_VFS_VOLUME_KIND_USBSTICK, KORVEL_VFS_VOLUME_STATUS_PRESENT, media.c_str()),
        new_volume(KORVEL_VFS_VOLUME_KIND_FLOPPY, mounted),
    };
    for (const Ref<KorvelVfsVolume>& volume : volumes)
        korvel_vfs_volume_manager_add(manager.get(), volume.get());

    const auto volume_of = [&](const std::string& path) {
        const Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(path_of(path).get(), nullptr);
        return korvel_vfs_volume_manager_get_volume_by_info(manager.get(), info.get());
    };
    EXPECT_EQ(volume_of(write_file("media/disc/inner/file")), volumes[0].get());
    // The mount point itself already belongs to the volume mounted there, not to the one around
    // it.
    EXPECT_EQ(volume_of(home_path("media/disc")), volumes[0].get());
    EXPECT_EQ(volume_of(write_file("media/other")), volumes[1].get());
    EXPECT_EQ(volume_of(write_file("elsewhere")), nullptr);

    // Without this the manager would go while the test still holds the volumes, which is worth a
    // warning.
    for (const Ref<KorvelVfsVolume>& volume : volumes)
        korvel_vfs_volume_manager_remove(manager.get(), volume.get());
}

TEST_F(Volume, UnmountingAnnouncesItselfFirstAndItsSuccessLast)
{
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    const Ref<KorvelVfsVolume> volume = new_volume(KORVEL_VFS_VOLUME_KIND_USBSTICK);
    // The volume's own operations and the signal handlers write to the same list, so it shows
    // their order relative to each other.
    std::vector<std::string> journal;
    TEST_VOLUME(volume.get())->state.journal = &journal;

    std::vector<Connection> connections;
    // The handlers capture the signal name by value, because the loop variable is gone when they
    // run.
    for (const char* signal : {"volume-mounted", "volume-pre-unmount", "volume-unmounted"}) {
        connections.push_back(connect_signal(
            manager.get(), signal, [&journal, signal](KorvelVfsVolume*) { journal.push_back(signal); }));
    }
    for (const char* signal : {"volumes-added", "volumes-removed"}) {
        connections.push_back(connect_signal(manager.get(), signal, [&journal, signal](GList* volumes) {
            journal.push_back(std::string(signal) + " " + std::to_string(g_list_length(volumes)));
        }));
    }

    korvel_vfs_volume_manager_add(manager.get(), volume.get());
    EXPECT_TRUE(korvel_vfs_volume_mount(volume.get(), nullptr, nullptr));
    // Makes the next operation fail. The announcement has already gone out by then, so the journal
    // shows "volume-pre-unmount" and "unmount" but no "volume-unmounted".
    TEST_VOLUME(volume.get())->state.failure = "busy";
    Error error;
    EXPECT_FALSE(korvel_vfs_volume_unmount(volume.get(), nullptr, error.out()));
    EXPECT_STREQ(error.message(), "busy");
    TEST_VOLUME(volume.get())->state.failure.clear();
    // Ejecting counts as unmounting for listeners: the same announcement comes first and
    // "volume-unmounted" follows on success.
    EXPECT_TRUE(korvel_vfs_volume_eject(volume.get(), nullptr, nullptr));
    korvel_vfs_volume_manager_remove(manager.get(), volume.get());
    // Gone from the manager, the volume's signals are no longer relayed.
    EXPECT_TRUE(korvel_vfs_volume_mount(volume.get(), nullptr, nullptr));

    EXPECT_THAT(journal,
                ElementsAre("volumes-added 1", "mount", "volume-mounted", "volume-pre-unmount", "unmount",
                            "volume-pre-unmount", "eject", "volume-unmounted", "volumes-removed 1", "mount"));
}

TEST_F(Volume, IconsFallBackToWhatTheThemeHas)
{
    start_toolkit();
    // A theme with just these icons.
    const auto theme_with = [](const std::string& name, std::initializer_list<const char*> icons) {
        write_file(name + "/test/index.theme",
                   "[Icon Theme]\nName=Test\nDirectories=48x48\n\n[48x48]\nSize=48\nType=Fixed\n");
        for (const char* icon : icons)
            write_file(strprintf("%s/test/48x48/%s.png", name.c_str(), icon), "not really an image");
        // A theme object of its own that searches a single folder, so icons installed on the
        // machine cannot change the answers.
        const Ref<GtkIconTheme> theme = adopt(gtk_icon_theme_new());
        const std::string folder = home_path(name);
        const gchar* path[] = {folder.c_str()};
        gtk_icon_theme_set_search_path(theme.get(), path, 1);
        gtk_icon_theme_set_custom_theme(theme.get(), "test");
        return theme;
    };
    // The volume lives just until the end of this statement, so the name is copied into a string
    // before it goes.
    const auto icon_of = [&](GtkIconTheme* theme, KorvelVfsVolumeKind kind) {
        return std::string(korvel_vfs_volume_lookup_icon_name(new_volume(kind).get(), theme));
    };

    // With few icons the lookup goes from the particular to the general: a DVD+R or audio CD ends
    // at the CD-ROM icon, and kinds without any icon here end at the block device.
    const Ref<GtkIconTheme> plain =
        theme_with("plain", {"gnome-dev-cdrom", "gnome-fs-blockdev", "gnome-dev-floppy"});
    EXPECT_EQ(icon_of(plain.get(), KORVEL_VFS_VOLUME_KIND_DVDPLUSR), "gnome-dev-cdrom");
    EXPECT_EQ(icon_of(plain.get(), KORVEL_VFS_VOLUME_KIND_AUDIO_CD), "gnome-dev-cdrom");
    EXPECT_EQ(icon_of(plain.get(), KORVEL_VFS_VOLUME_KIND_FLOPPY), "gnome-dev-floppy");
    EXPECT_EQ(icon_of(plain.get(), KORVEL_VFS_VOLUME_KIND_USBSTICK), "gnome-fs-blockdev");
    EXPECT_EQ(icon_of(plain.get(), KORVEL_VFS_VOLUME_KIND_UNKNOWN), "gnome-fs-blockdev");

    const Ref<GtkIconTheme> rich =
        theme_with("rich", {"gnome-dev-cdrom", "gnome-dev-disc-dvdr", "gnome-dev-dvd"});
    // The closest icon wins: DVD+R finds one for recordable discs, and DVD-RW, lacking its own
    // here, takes the DVD icon before the CD-ROM one.
    EXPECT_EQ(icon_of(rich.get(), KORVEL_VFS_VOLUME_KIND_DVDPLUSR), "gnome-dev-disc-dvdr");
    EXPECT_EQ(icon_of(rich.get(), KORVEL_VFS_VOLUME_KIND_DVDRW), "gnome-dev-dvd");
}

TEST_F(Volume, AManagerThatGoesWhileItsVolumesAreHeldWarns)
{
    Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    const Ref<KorvelVfsVolume> volume = new_volume(KORVEL_VFS_VOLUME_KIND_CDROM);
    korvel_vfs_volume_manager_add(manager.get(), volume.get());
    {
        // The count of 2 is this test's reference and the manager's. The inner block limits the
        // expected warning to the reset.
        const ExpectLog warning(
            "while there are still KorvelVfsVolume instances with a reference count of 2");
        manager.reset();
    }
    // The manager gave up its reference on going, and ours is the one left.
    EXPECT_EQ(G_OBJECT(volume.get())->ref_count, 1u);
    // Asking for the default again makes a new manager, which takes over no volumes from the old
    // one.
    EXPECT_TRUE(korvel_vfs_volume_manager_get_volumes(korvel_vfs_volume_manager_get_default().get()).empty());
}
