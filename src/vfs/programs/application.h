// An application read from its desktop entry file: a handler with the MIME types that it claims, its
// extra actions and the desktop id by which the MIME database knows it. A send-to target can be made from
// a description in memory instead of a file.
//
// Reading a file is synchronous and may happen on any thread; the object never changes afterwards.
#pragma once

#include "vfs/programs/action.h"
#include "vfs/programs/handler.h"

#include <span>
#include <string>
#include <vector>

#define KORVEL_VFS_TYPE_MIME_APPLICATION (korvel_vfs_mime_application_get_type())
DECLARE_TYPE(KorvelVfsMimeApplication, korvel_vfs_mime_application, KORVEL_VFS, MIME_APPLICATION)

// What a desktop file would say, for handlers that have none.
struct KorvelVfsMimeDesktopFile {
    const char* name;
    const char* icon;
    const char* command;
    // Type names separated by ";".
    const char* mime_types;
};

// From the description when one is given, else from the file at the absolute `path`. None when the file
// cannot be read or does not describe an application that can run here.
Ref<KorvelVfsMimeApplication>
korvel_vfs_mime_application_new_from_file_virtual(const char* path, const char* desktop_id,
                                                  const KorvelVfsMimeDesktopFile* mdf);
Ref<KorvelVfsMimeApplication> korvel_vfs_mime_application_new_from_file(const char* path,
                                                                        const char* desktop_id);
// Finds the file among the applications folders of the data folders; none when there is none that loads.
Ref<KorvelVfsMimeApplication> korvel_vfs_mime_application_new_from_desktop_id(const char* desktop_id);

std::vector<Ref<KorvelVfsMimeAction>>
korvel_vfs_mime_application_get_actions(const KorvelVfsMimeApplication* mime_application);
const char* korvel_vfs_mime_application_get_desktop_id(const KorvelVfsMimeApplication* mime_application);
// Empty when the application claims no type.
std::span<const std::string>
korvel_vfs_mime_application_get_mime_types(const KorvelVfsMimeApplication* mime_application);
// Made by the user through a typed command: the desktop id holds "-usercreated".
bool korvel_vfs_mime_application_is_usercreated(const KorvelVfsMimeApplication* mime_application);

guint korvel_vfs_mime_application_hash(const KorvelVfsMimeApplication* mime_application);
bool korvel_vfs_mime_application_equal(const KorvelVfsMimeApplication* a, const KorvelVfsMimeApplication* b);

// The desktop file of an id: "applications/" and the id among the data folders, then with each "-" in
// turn, from the left, taken for a folder separator. Shared with the launcher cleaner.
std::optional<std::string> _korvel_vfs_mime_application_find_desktop_file(const char* desktop_id);

// Whether the program that a command line (or a "TryExec") names can run: an internal command, a file
// that exists, or a program in the search path, after "$NAME" and "${NAME}" in it have been replaced by
// the environment. A line that does not split passes. `program` receives the name that was tested.
bool _korvel_vfs_mime_application_program_exists(const char* command_line, std::string* program = nullptr);
