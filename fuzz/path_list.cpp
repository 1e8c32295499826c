// Path lists and URIs, as they come from the clipboard and from drops: any text parses without fault, and
// a list written out parses back into the same paths.

#include "vfs/files/path_list.h"

#include "support.h"
#include "vfs/files/path.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_home();
    return 0;
}

static std::vector<std::string> uris_of(const KorvelVfsPathList& paths)
{
    std::vector<std::string> uris;
    for (const Ref<KorvelVfsPath>& path : paths)
        uris.push_back(korvel_vfs_path_dup_uri(path.get()));
    return uris;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(as_text(data, size));
    const KorvelVfsPathList paths = korvel_vfs_path_list_from_string(text.c_str(), nullptr);
    const KorvelVfsPathList again =
        korvel_vfs_path_list_from_string(korvel_vfs_path_list_to_string(paths).c_str(), nullptr);
    if (uris_of(again) != uris_of(paths))
        fail("a path list does not read back as it was written");

    // One identifier alone, as a dropped or typed name would be.
    if (const Ref<KorvelVfsPath> path = korvel_vfs_path_new(text.c_str(), nullptr)) {
        const std::string uri = korvel_vfs_path_dup_uri(path.get());
        const Ref<KorvelVfsPath> reparsed = korvel_vfs_path_new(uri.c_str(), nullptr);
        if (!reparsed || korvel_vfs_path_dup_uri(reparsed.get()) != uri)
            fail("a path's URI does not read back as the same path");
        korvel_vfs_path_get_parent(path.get());
        korvel_vfs_path_get_name(path.get());
    }
    return 0;
}
