// How an extension sees a file of the file manager: a read-only view that the file manager's own file
// objects implement, with two notifications. Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "vfs/files/info.h"

#include <span>
#include <string>

#define KORVELX_TYPE_FILE_INFO (korvelx_file_info_get_type())
DECLARE_TYPE(KorvelxFileInfo, korvelx_file_info, KORVELX, FILE_INFO)

// What an implementation supplies, all of it.
struct KorvelxFileInfoInterface {
    GTypeInterface parent;

    std::string (*get_name)(KorvelxFileInfo* file_info);
    std::string (*get_uri)(KorvelxFileInfo* file_info);
    // None for a file without a parent.
    std::optional<std::string> (*get_parent_uri)(KorvelxFileInfo* file_info);
    std::string (*get_uri_scheme)(KorvelxFileInfo* file_info);
    std::optional<std::string> (*get_mime_type)(KorvelxFileInfo* file_info);
    bool (*has_mime_type)(KorvelxFileInfo* file_info, const char* mime_type);
    bool (*is_directory)(KorvelxFileInfo* file_info);
    Ref<KorvelVfsInfo> (*get_vfs_info)(KorvelxFileInfo* file_info);

    // The class handlers of "changed" and "renamed".
    void (*changed)(KorvelxFileInfo* file_info);
    void (*renamed)(KorvelxFileInfo* file_info);
};

std::string korvelx_file_info_get_name(KorvelxFileInfo* file_info);
std::string korvelx_file_info_get_uri(KorvelxFileInfo* file_info);
std::optional<std::string> korvelx_file_info_get_parent_uri(KorvelxFileInfo* file_info);
std::string korvelx_file_info_get_uri_scheme(KorvelxFileInfo* file_info);
std::optional<std::string> korvelx_file_info_get_mime_type(KorvelxFileInfo* file_info);
// Also true for a type that the file's type derives from.
bool korvelx_file_info_has_mime_type(KorvelxFileInfo* file_info, const char* mime_type);
bool korvelx_file_info_is_directory(KorvelxFileInfo* file_info);
Ref<KorvelVfsInfo> korvelx_file_info_get_vfs_info(KorvelxFileInfo* file_info);

// Emit "changed" (the information is new, or is to be read again) and "renamed".
void korvelx_file_info_changed(KorvelxFileInfo* file_info);
void korvelx_file_info_renamed(KorvelxFileInfo* file_info);

// A list of files that an extension is handed for the length of a call.
using FileInfoSpan = std::span<KorvelxFileInfo* const>;

// The boxed type of a GList of file infos whose elements each hold a reference, for properties and signals.
#define KORVELX_TYPE_FILE_INFO_LIST (korvelx_file_info_list_get_type())
GType korvelx_file_info_list_get_type();
GList* korvelx_file_info_list_copy(GList* file_infos);
void korvelx_file_info_list_free(GList* file_infos);
