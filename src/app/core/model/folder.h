// The listed contents of one folder as KorvelFile objects, following the disk: one folder object per
// directory file, attached to it. The folder watches the directory before it lists it, so nothing made
// meanwhile is missed. Main thread only.
//
// A folder is a GtkObject, made floating and sunk by korvel_folder_get_for_file(); it is destroyed when its
// directory file is. Signals, whose lists are GLists of borrowed files:
//     "error"          (GError* error)     a listing failed; the folder then holds no files
//     "files-added"    (GList* files)      files that appeared, in no particular order
//     "files-removed"  (GList* files)      files that went; still alive during the emission
// Property "loading" (boolean, read-only): always false, since listing is synchronous; notified after each
// reload.
#pragma once

#include "app/core/model/file.h"

#include <gtk/gtk.h>

#include <unordered_map>

#define KORVEL_TYPE_FOLDER (korvel_folder_get_type())
DECLARE_TYPE(KorvelFolder, korvel_folder, KORVEL, FOLDER)

struct KorvelFolderClass {
    GtkObjectClass parent;

    void (*error)(KorvelFolder* folder, const GError* error);
    void (*files_added)(KorvelFolder* folder, GList* files);
    void (*files_removed)(KorvelFolder* folder, GList* files);
};

// The folder of a directory file, listed at once when it is new.
Ref<KorvelFolder> korvel_folder_get_for_file(KorvelFile* directory);
KorvelFile* korvel_folder_get_corresponding_file(KorvelFolder* folder);

// The files of the folder, each with the folder's reference, in no particular order.
using KorvelFolderFiles = std::unordered_map<KorvelFile*, Ref<KorvelFile>>;
const KorvelFolderFiles& korvel_folder_get_files(KorvelFolder* folder);
bool korvel_folder_get_loading(KorvelFolder* folder);
// Why the last listing failed, or null when it succeeded. Owned by the folder.
const GError* korvel_folder_get_error(KorvelFolder* folder);

// Lists the directory again: files that appeared are added, files that went are removed, and the files
// that stay are read again when next asked and announced as changed.
void korvel_folder_reload(KorvelFolder* folder);
