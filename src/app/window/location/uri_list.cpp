#include "app/window/location/uri_list.h"

std::string korvel_uri_list_to_string(const KorvelVfsPathList& paths)
{
    std::string text;
    for (const Ref<KorvelVfsPath>& path : paths)
        text += korvel_vfs_path_dup_uri(path.get()) + "\r\n";
    return text;
}
