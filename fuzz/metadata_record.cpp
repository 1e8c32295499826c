// The metadata database, which lies in the user's cache and may be damaged: a record of any bytes reads
// without fault, and storing over it leaves a record that reads back what was stored.

#include "app/core/model/metafile.h"
#include "support.h"
#include "vfs/files/init.h"
#include "vfs/files/path.h"

#include <tdb.h>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>

static std::string database;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    database = fuzz_home() + "/.cache/Korvel/metafile.tdb";
    korvel_vfs_init();
    std::atexit(korvel_vfs_shutdown);
    return 0;
}

static const KorvelMetafileKey keys[] = {KORVEL_METAFILE_KEY_EMBLEMS, KORVEL_METAFILE_KEY_VIEW_TYPE,
                                         KORVEL_METAFILE_KEY_ZOOM_LEVEL, KORVEL_METAFILE_KEY_WINDOW_GEOMETRY,
                                         KORVEL_METAFILE_KEY_VIEW_FLAGS};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Ref<KorvelVfsPath> folder = korvel_vfs_path_new("/home/user/folder", nullptr);
    const Ref<KorvelVfsPath> child = korvel_vfs_path_new("/home/user/folder/child/file", nullptr);
    std::filesystem::remove(database);
    {
        // Records in every scope, under the keys that the store makes.
        const Ref<KorvelMetafile> store = korvel_metafile_get_default();
        korvel_metafile_store(store.get(), folder.get(), KORVEL_METAFILE_KEY_VIEW_TYPE, "Icons", nullptr,
                              KORVEL_METAFILE_SCOPE_SELF | KORVEL_METAFILE_SCOPE_CHILDREN |
                                  KORVEL_METAFILE_SCOPE_DESCENDANTS);
    }
    {
        // Their bytes replaced by the input.
        TDB_CONTEXT* tdb = tdb_open(database.c_str(), 0, 0, O_RDWR, 0600);
        if (!tdb)
            fail("the store wrote no database");
        TDB_DATA input{const_cast<unsigned char*>(data), size};
        tdb_traverse(
            tdb,
            [](TDB_CONTEXT* tdb, TDB_DATA key, TDB_DATA, void* input) {
                tdb_store(tdb, key, *static_cast<TDB_DATA*>(input), TDB_REPLACE);
                return 0;
            },
            &input);
        tdb_close(tdb);
    }
    const Ref<KorvelMetafile> store = korvel_metafile_get_default();
    for (KorvelVfsPath* path : {folder.get(), child.get()}) {
        for (const KorvelMetafileKey key : keys)
            korvel_metafile_fetch(store.get(), path, key);
    }
    korvel_metafile_store(store.get(), folder.get(), KORVEL_METAFILE_KEY_ZOOM_LEVEL, "48", nullptr,
                          KORVEL_METAFILE_SCOPE_SELF);
    if (korvel_metafile_fetch(store.get(), folder.get(), KORVEL_METAFILE_KEY_ZOOM_LEVEL) != "48")
        fail("a value stored over a damaged record does not read back");
    return 0;
}
