// Bringing the file-system layer up and down. The calls are counted: the layer is up from the first
// korvel_vfs_init() to the korvel_vfs_shutdown() that matches it. Main thread, while no worker of the layer
// runs.
#pragma once

#include "base/ref.h"
#include "vfs/mime/info.h"

void korvel_vfs_init();
void korvel_vfs_shutdown();

// Types that the layer compares by identity, looked up once. Valid while the layer is up.
struct KorvelVfsKnownMimeInfos {
    Ref<KorvelVfsMimeInfo> inode_directory;
    Ref<KorvelVfsMimeInfo> application_x_desktop;
    Ref<KorvelVfsMimeInfo> application_x_executable;
    Ref<KorvelVfsMimeInfo> application_x_shellscript;
    Ref<KorvelVfsMimeInfo> application_octet_stream;
};

const KorvelVfsKnownMimeInfos& _korvel_vfs_known_mime_infos();
