// The applications that open each MIME type, and the user's choice of default among them: the second half
// of the MIME database. It reads "defaults.list" (the chosen defaults) and "mimeinfo.cache" (which
// installed application claims which type) in the applications folder of every data folder, follows
// changes to them, writes the user's "defaults.list", and makes and deletes the user's own launchers for
// typed commands. Every few minutes it has the launcher cleaner tidy those launchers.
//
// Any thread may ask; the work in memory happens under the database's lock, and so does the reading of
// desktop files for applications that are not known yet. Changes on disk are taken in on the main thread.
#pragma once

#include "vfs/mime/database.h"
#include "vfs/programs/application.h"

#include <vector>

// The applications that can open the type, best first: the defaults of the type and of its ancestors,
// then the applications that claim them, each command once.
std::vector<Ref<KorvelVfsMimeApplication>>
korvel_vfs_mime_database_get_applications(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info);

// The first default of the type or of an ancestor that loads, else the best application; none without.
Ref<KorvelVfsMimeApplication>
korvel_vfs_mime_database_get_default_application(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info);

// Puts the application first among the user's defaults for the type and rewrites the user's
// "defaults.list".
bool korvel_vfs_mime_database_set_default_application(KorvelVfsMimeDatabase* database,
                                                      KorvelVfsMimeInfo* info,
                                                      KorvelVfsMimeApplication* application, GError** error);

// Writes a launcher "NAME-usercreated.desktop" for the command and the type into the user's applications
// folder, refreshes the folder's desktop database and answers the new application.
Ref<KorvelVfsMimeApplication> korvel_vfs_mime_database_add_application(KorvelVfsMimeDatabase* database,
                                                                       KorvelVfsMimeInfo* info,
                                                                       const char* name, const char* exec,
                                                                       GError** error);

// Deletes a launcher that the user made, and refreshes the desktop database.
bool korvel_vfs_mime_database_remove_application(KorvelVfsMimeDatabase* database,
                                                 KorvelVfsMimeApplication* application, GError** error);
