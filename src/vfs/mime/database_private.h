// The state of the MIME database, shared by the files that make up the database. Every member is guarded
// by the lock, and the functions below expect their caller to hold it.
#pragma once

#include "vfs/mime/database.h"
#include "vfs/mime/provider.h"
#include "vfs/mime/tables.h"

#include <memory>
#include <mutex>
#include <string_view>

// The applications and defaults of the data folders, which vfs/mime/applications.cpp keeps.
struct KorvelVfsMimeApplicationsState;

struct KorvelVfsMimeFolder {
    std::string path;
    // None when the folder has no MIME data that can be read.
    Ref<KorvelVfsMimeProvider> provider;
};

struct KorvelVfsMimeDatabase {
    GObject parent;

    struct State {
        std::mutex lock;
        gpointer icon_theme_class = nullptr;
        gulong icon_theme_hook = 0;
        // The fast detection's answers by extension, compared byte for byte.
        TextMap<Ref<KorvelVfsMimeInfo>> extension_cache;
        // Keyed by each record's own name.
        std::unordered_map<std::string_view, Ref<KorvelVfsMimeInfo>> infos;
        // In the order of the data folders, the user's first.
        std::vector<KorvelVfsMimeFolder> folders;
        gsize max_buffer_extents = 0;
        std::string stop_characters;
        Ref<KorvelVfsMimeInfo> octet_stream_info;
        Ref<KorvelVfsMimeInfo> text_info;
        // Made on the first question about applications.
        std::shared_ptr<KorvelVfsMimeApplicationsState> applications;
    } state;
};

// The record of a type name, aliases resolved; made on demand for a name of the form media/subtype.
Ref<KorvelVfsMimeInfo> _korvel_vfs_mime_database_get_info_locked(KorvelVfsMimeDatabase* database,
                                                                 const char* mime_type);

// The type of a file name, or none. With `suffix_only`, literal names and shell patterns are not asked.
Ref<KorvelVfsMimeInfo> _korvel_vfs_mime_database_get_info_for_name_locked(KorvelVfsMimeDatabase* database,
                                                                          const char* name, bool suffix_only);

// The type of a buffer by its content, or none.
Ref<KorvelVfsMimeInfo> _korvel_vfs_mime_database_get_info_for_data_locked(KorvelVfsMimeDatabase* database,
                                                                          const void* data, gsize length);

std::vector<Ref<KorvelVfsMimeInfo>>
_korvel_vfs_mime_database_get_infos_for_info_locked(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info);
