// The records of the trash, which any program of the user may write: a damaged record gives an error or a
// record, never a fault, whether the item is examined alone or listed with the trash.

#include "base/error.h"
#include "support.h"
#include "vfs/files/info.h"
#include "vfs/files/init.h"
#include "vfs/files/path.h"
#include "vfs/trash/trash.h"

#include <cstdlib>

static std::string trash;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trash = fuzz_home() + "/.local/share/Trash";
    make_folders(trash + "/info");
    make_folders(trash + "/files");
    write_bytes(trash + "/files/item", "content");
    korvel_vfs_init();
    std::atexit(korvel_vfs_shutdown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write_bytes(trash + "/info/item.trashinfo", as_text(data, size));
    const Ref<KorvelVfsPath> path = _korvel_vfs_io_trash_path_new(0, "item", "");
    {
        Error error;
        if (const auto record = _korvel_vfs_io_trash_get_trash_info(path.get(), error.out()))
            korvel_vfs_path_new(record->former_path.c_str(), nullptr);
    }
    for (const bool fast : {true, false}) {
        Error error;
        korvel_vfs_io_trash_new_info(path.get(), error.out(), fast);
    }
    Error error;
    korvel_vfs_io_trash_listdir(korvel_vfs_path_get_for_trash().get(), error.out());
    return 0;
}
