/*
 * Does plain arithmetic on mode bits and orders groups, without any state. The functions that
 * build a change fill masks and new bits, one pair for folders and one for files;
 * korvel_permissions_apply merges the fitting pair into a mode and keeps the bits outside the
 * mask.
 */
#include "app/dialogs/properties/permission_rules.h"

#include <glib.h>

#include <algorithm>

int korvel_permissions_access_level(mode_t mode, KorvelPermissionsClass klass)
{
    // For 0640 and the group, the shift by 3 gives 064; masked with 06 that is 4, halved to level
    // 2, "Read only".
    return int((mode >> klass) & 06) >> 1;
}

KorvelPermissionsChange korvel_permissions_change_access(KorvelPermissionsClass klass, int level)
{
    // Level 2 for the group is shifted by 4 to 0040; a folder gets search as well, so 0050.
    const mode_t read_write = mode_t(level & 3) << (klass + 1);
    const mode_t read = mode_t(04) << klass;
    const mode_t search = mode_t(01) << klass;
    return {.folder_mask = mode_t(07) << klass,
            .folder_mode = read_write | ((read_write & read) ? search : 0),
            .file_mask = mode_t(06) << klass,
            .file_mode = read_write};
}

KorvelPermissionsChange korvel_permissions_change_program(bool executable)
{
    // The folder mask stays 0, so folders keep their mode.
    return {.file_mask = 0111, .file_mode = executable ? mode_t(0111) : mode_t(0)};
}

bool korvel_permissions_folder_inconsistent(mode_t mode)
{
    for (const int shift : {0, 3, 6}) {
        if (bool(mode & (04 << shift)) != bool(mode & (01 << shift)))
            return true;
    }
    return false;
}

KorvelPermissionsChange korvel_permissions_change_fix_folder(mode_t mode)
{
    // The owner's write bit and the read and write bits of the rest lie outside the mask: 0744
    // becomes 0755, and 0710 becomes 0700.
    mode_t folder_mode = 0500;
    if (mode & 040)
        folder_mode |= 010;
    if (mode & 04)
        folder_mode |= 01;
    return {.folder_mask = 0511, .folder_mode = folder_mode};
}

mode_t korvel_permissions_apply(const KorvelPermissionsChange& change, mode_t mode, bool folder)
{
    const mode_t mask = folder ? change.folder_mask : change.file_mask;
    const mode_t bits = folder ? change.folder_mode : change.file_mode;
    return (bits & mask) | (mode & ~mask);
}

// The file's group, then the groups of people before the system's, each by name.
static bool comes_before(const KorvelPermissionsGroup& a, const KorvelPermissionsGroup& b, gid_t first)
{
    // Equal ids rank the same, which the sort needs when both are the file's group.
    if (a.id == b.id)
        return false;
    if (a.id == first || b.id == first)
        return a.id == first;
    if ((a.id >= 100) != (b.id >= 100))
        return a.id >= 100;
    return g_ascii_strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
}

std::vector<KorvelPermissionsGroupRow>
korvel_permissions_group_rows(std::vector<KorvelPermissionsGroup> groups,
                              const KorvelPermissionsGroup& file_group)
{
    if (std::ranges::none_of(groups, [&](const auto& group) { return group.id == file_group.id; }))
        groups.push_back(file_group);
    std::ranges::stable_sort(groups,
                             [&](const auto& a, const auto& b) { return comes_before(a, b, file_group.id); });

    std::vector<KorvelPermissionsGroupRow> rows;
    int separators = 0;
    for (const KorvelPermissionsGroup& group : groups) {
        if (!rows.empty()) {
            if (separators == 0 || (separators == 1 && group.id < 100)) {
                rows.emplace_back(std::nullopt);
                ++separators;
            }
        }
        rows.emplace_back(group);
    }
    return rows;
}
