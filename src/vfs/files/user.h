// Owners and groups as the file list and the properties dialog show them. The manager keeps one object per
// id, read from the system's user and group databases when first asked for, and forgets them all every ten
// minutes so that changes to the databases show. Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

#define KORVEL_VFS_TYPE_GROUP (korvel_vfs_group_get_type())
DECLARE_TYPE(KorvelVfsGroup, korvel_vfs_group, KORVEL_VFS, GROUP)
#define KORVEL_VFS_TYPE_USER (korvel_vfs_user_get_type())
DECLARE_TYPE(KorvelVfsUser, korvel_vfs_user, KORVEL_VFS, USER)
#define KORVEL_VFS_TYPE_USER_MANAGER (korvel_vfs_user_manager_get_type())
DECLARE_TYPE(KorvelVfsUserManager, korvel_vfs_user_manager, KORVEL_VFS, USER_MANAGER)

gid_t korvel_vfs_group_get_id(KorvelVfsGroup* group);
// The database's name, else the id as a number. Owned by the group.
const char* korvel_vfs_group_get_name(KorvelVfsGroup* group);

uid_t korvel_vfs_user_get_id(KorvelVfsUser* user);
// Whether this is the process's effective user.
bool korvel_vfs_user_is_me(KorvelVfsUser* user);
// The login name, else the id as a number. Owned by the user.
const char* korvel_vfs_user_get_name(KorvelVfsUser* user);
// The full name from the database, or null.
const char* korvel_vfs_user_get_real_name(KorvelVfsUser* user);
// Null when the database does not know the user.
KorvelVfsGroup* korvel_vfs_user_get_primary_group(KorvelVfsUser* user);
// The primary group first; for the process's own user, then its other groups. Owned by the user.
std::span<const Ref<KorvelVfsGroup>> korvel_vfs_user_get_groups(KorvelVfsUser* user);
// Reads the user's entry. Done by the getters on first use.
void korvel_vfs_user_load(KorvelVfsUser* user);

// The shared manager, made when nobody holds one.
Ref<KorvelVfsUserManager> korvel_vfs_user_manager_get_default();
Ref<KorvelVfsUser> korvel_vfs_user_manager_get_user_by_id(KorvelVfsUserManager* manager, uid_t id);
Ref<KorvelVfsGroup> korvel_vfs_user_manager_get_group_by_id(KorvelVfsUserManager* manager, gid_t id);
// Every group of the system, in the database's order.
std::vector<Ref<KorvelVfsGroup>> korvel_vfs_user_manager_get_all_groups(KorvelVfsUserManager* manager);
// The full name in a user database's GECOS field: up to its first comma, with "&" standing for the login
// name with a capital.
std::optional<std::string> _korvel_vfs_user_real_name(const char* gecos, const std::string& login);
// What the ten-minute timer does: the next lookups make new objects.
void _korvel_vfs_user_manager_flush(KorvelVfsUserManager* manager);
