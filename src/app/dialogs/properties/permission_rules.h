// The arithmetic of the permissions page, apart from any widget: which access level a mode shows, which bits
// a chosen level changes, how a folder is made consistent, and in which order the groups are offered.
// Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// The classes of users, by the shift of their three bits in a mode.
enum KorvelPermissionsClass {
    KORVEL_PERMISSIONS_CLASS_OTHERS = 0,
    KORVEL_PERMISSIONS_CLASS_GROUP = 3,
    KORVEL_PERMISSIONS_CLASS_OWNER = 6,
};

// The access levels of the combo boxes: None, Write only, Read only, Read & Write.
inline constexpr int korvel_permissions_n_access_levels = 4;

// The level that a mode gives a class: twice its read bit plus its write bit.
int korvel_permissions_access_level(mode_t mode, KorvelPermissionsClass klass);

// A change of mode as the change-mode job takes it: masks and new bits, for folders and for other files.
struct KorvelPermissionsChange {
    mode_t folder_mask = 0;
    mode_t folder_mode = 0;
    mode_t file_mask = 0;
    mode_t file_mode = 0;

    bool operator==(const KorvelPermissionsChange&) const = default;
};

// A new level for one class. On a folder read and search go together; on other files the execute bit stays.
KorvelPermissionsChange korvel_permissions_change_access(KorvelPermissionsClass klass, int level);
// The program check box, which sets or clears all three execute bits of files.
KorvelPermissionsChange korvel_permissions_change_program(bool executable);
// Whether the read and search bits of some class of a folder disagree.
bool korvel_permissions_folder_inconsistent(mode_t mode);
// The owner gets read and search; group and others get search exactly when they may read.
KorvelPermissionsChange korvel_permissions_change_fix_folder(mode_t mode);
// The mode that a change gives a folder (or, with `folder` false, a file) of `mode`.
mode_t korvel_permissions_apply(const KorvelPermissionsChange& change, mode_t mode, bool folder);

struct KorvelPermissionsGroup {
    std::string name;
    gid_t id = 0;

    bool operator==(const KorvelPermissionsGroup&) const = default;
};

// A row of the group box: a group, or a separator.
using KorvelPermissionsGroupRow = std::optional<KorvelPermissionsGroup>;

// The rows of the group box: the file's group first, then the groups with ids of 100 and more, then the
// system's groups below 100, each part by name regardless of ASCII case, and separators between the parts.
// The file's group is added when the candidates lack it.
std::vector<KorvelPermissionsGroupRow>
korvel_permissions_group_rows(std::vector<KorvelPermissionsGroup> groups,
                              const KorvelPermissionsGroup& file_group);
