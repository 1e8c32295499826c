#include "vfs/files/init.h"

#include "util/locale.h"
#include "vfs/files/monitor.h"
#include "vfs/files/path.h"
#include "vfs/install/prefix.h"
#include "vfs/jobs/job.h"
#include "vfs/mime/database.h"

#include <atomic>

static std::atomic<int> init_count = 0;
static KorvelVfsKnownMimeInfos known;

static void look_up_known_types()
{
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    const auto get = [&](const char* name) {
        return korvel_vfs_mime_database_get_info(database.get(), name);
    };
    known.inode_directory = get("inode/directory");
    known.application_x_desktop = get("application/x-desktop");
    known.application_x_executable = get("application/x-executable");
    known.application_x_shellscript = get("application/x-shellscript");
    known.application_octet_stream = get("application/octet-stream");
}

static void release_known_types()
{
    known.application_octet_stream.reset();
    known.application_x_shellscript.reset();
    known.application_x_executable.reset();
    known.application_x_desktop.reset();
    known.inode_directory.reset();
}

void korvel_vfs_init()
{
    if (init_count.fetch_add(1) != 0)
        return;

    yolm_textdomain(GETTEXT_PACKAGE, extra_resource_get_install_dir(EXTRA_RESOURCE_LOCALEDIR), "UTF-8");
    _korvel_vfs_path_init();
    _korvel_vfs_monitor_init();
    _korvel_vfs_mime_init();
    look_up_known_types();
    _korvel_vfs_job_init();
}

void korvel_vfs_shutdown()
{
    g_return_if_fail(init_count.load() > 0);
    if (init_count.fetch_sub(1) != 1)
        return;

    _korvel_vfs_job_shutdown();
    release_known_types();
    _korvel_vfs_mime_shutdown();
    _korvel_vfs_monitor_shutdown();
    _korvel_vfs_path_shutdown();
}

const KorvelVfsKnownMimeInfos& _korvel_vfs_known_mime_infos()
{
    return known;
}
