/*
 * Checks the rules behind the properties pages as plain function calls, without opening a window.
 * Permission edits take two steps: a korvel_permissions_change_ function describes the edit, and
 * korvel_permissions_apply turns an old mode into a new one, told by its last argument whether the
 * mode is a folder's. The other tests cover the order of the group list, the size texts and the
 * emblems on offer. Modes are octal, in the tables and in the failure messages.
 */
#include "app/dialogs/properties/emblem_chooser.h"
#include "app/dialogs/properties/permission_rules.h"
#include "app/dialogs/properties/size_label.h"

#include <gmock/gmock.h>

#include <climits>

using testing::ElementsAre;

TEST(PermissionRules, AnAccessLevelChangesReadAndSearchOfFoldersTogetherAndKeepsTheExecuteBitOfFiles)
{
    // A level is the read and write bits without the execute bit: 0 none, 1 write only, 2 read
    // only, 3 both. Level 2 for others turns 0750 into 0755 for a folder, where search comes with
    // read, and into 0754 for a file. Level 1 for the owner turns 04755 into 04255 for a folder,
    // which loses search along with read, but into 04355 for a file, which keeps its execute bit.
    // The set-user-ID bit stays in both.
    const struct {
        KorvelPermissionsClass klass;
        int level;
        mode_t before;
        mode_t folder_after;
        mode_t file_after;
    } cases[] = {
        {KORVEL_PERMISSIONS_CLASS_OTHERS, 2, 0750, 0755, 0754},
        {KORVEL_PERMISSIONS_CLASS_GROUP, 0, 0775, 0705, 0715},
        {KORVEL_PERMISSIONS_CLASS_GROUP, 0, 0765, 0705, 0705},
        {KORVEL_PERMISSIONS_CLASS_OWNER, 3, 0055, 0755, 0655},
        {KORVEL_PERMISSIONS_CLASS_OWNER, 1, 04755, 04255, 04355},
        {KORVEL_PERMISSIONS_CLASS_OTHERS, 1, 0640, 0642, 0642},
    };
    for (const auto& each : cases) {
        const KorvelPermissionsChange change = korvel_permissions_change_access(each.klass, each.level);
        EXPECT_EQ(korvel_permissions_apply(change, each.before, true), each.folder_after)
            << std::oct << each.before << " level " << each.level;
        EXPECT_EQ(korvel_permissions_apply(change, each.before, false), each.file_after)
            << std::oct << each.before << " level " << each.level;
    }
    // The way back from mode to level: the digit 6 reads as 3, 4 as 2, and 2 as 1.
    EXPECT_EQ(korvel_permissions_access_level(0640, KORVEL_PERMISSIONS_CLASS_OWNER), 3);
    EXPECT_EQ(korvel_permissions_access_level(0640, KORVEL_PERMISSIONS_CLASS_GROUP), 2);
    EXPECT_EQ(korvel_permissions_access_level(0642, KORVEL_PERMISSIONS_CLASS_OTHERS), 1);
}

TEST(PermissionRules, TheProgramBoxSetsOrClearsAllThreeExecuteBitsOfFilesOnly)
{
    // Others gain the execute bit even where they may not read, so 0640 becomes 0751. Clearing
    // leaves the set-user-ID bit alone, and a folder's mode comes back unchanged.
    EXPECT_EQ(korvel_permissions_apply(korvel_permissions_change_program(true), 0640, false), 0751);
    EXPECT_EQ(korvel_permissions_apply(korvel_permissions_change_program(false), 04755, false), 04644);
    EXPECT_EQ(korvel_permissions_apply(korvel_permissions_change_program(false), 0755, true), 0755);
}

TEST(PermissionRules, AnInconsistentFolderIsFixedToSearchExactlyWhereItMayBeRead)
{
    // Group and others gain search where they may read and lose it where they may not, while the
    // owner ends with all three bits: 0311 becomes 0700. The sticky bit survives, as 01766 to
    // 01777 shows.
    const struct {
        mode_t before;
        bool inconsistent;
        mode_t after;
    } cases[] = {
        {0700, false, 0700}, {0755, false, 0755}, {0600, true, 0700},
        {0744, true, 0755},  {0311, true, 0700},  {01766, true, 01777},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(korvel_permissions_folder_inconsistent(each.before), each.inconsistent)
            << std::oct << each.before;
        if (each.inconsistent) {
            EXPECT_EQ(korvel_permissions_apply(korvel_permissions_change_fix_folder(each.before), each.before,
                                               true),
                      each.after)
                << std::oct << each.before;
        }
    }
}

static std::vector<std::string> shown(const std::vector<KorvelPermissionsGroupRow>& rows)
{
    std::vector<std::string> names;
    // A row without a group is a separator and is written as "--".
    for (const KorvelPermissionsGroupRow& row : rows)
        names.push_back(row ? row->name : "--");
    return names;
}

TEST(PermissionRules, GroupsComeFileGroupFirstThenPeopleThenTheSystemEachByName)
{
    // The file's own group leads whatever its number, here 10. Number 100 already belongs to the
    // middle block, and names sort without regard to case, so alpha comes before Staff.
    EXPECT_THAT(
        shown(korvel_permissions_group_rows(
            {{"users", 100}, {"adm", 4}, {"Staff", 1002}, {"audio", 29}, {"alpha", 1001}}, {"wheel", 10})),
        ElementsAre("wheel", "--", "alpha", "Staff", "users", "--", "adm", "audio"));
    // Followed only by groups below 100, the second separator comes before the third row.
    EXPECT_THAT(shown(korvel_permissions_group_rows({{"adm", 4}, {"audio", 29}, {"tty", 5}}, {"adm", 4})),
                ElementsAre("adm", "--", "audio", "--", "tty"));
    // With no other groups there is nothing to divide, so no separator follows.
    EXPECT_THAT(shown(korvel_permissions_group_rows({}, {"me", 1000})), ElementsAre("me"));
}

TEST(SizeText, DigitsAreGroupedAsTheLocaleSays)
{
    // The grouping string works as in localeconv: its bytes give group sizes from the right, the
    // last one repeats, and CHAR_MAX (\x7f here) ends the grouping. With "\3\2", 1234567 splits
    // off 567, then 34, and leaves 12. An empty separator or grouping leaves the digits as they
    // are.
    const struct {
        guint64 number;
        const char* separator;
        const char* grouping;
        const char* text;
    } cases[] = {
        {0, ",", "\3", "0"},
        {1024, ",", "\3", "1,024"},
        {1234567890, ",", "\3\3", "1,234,567,890"},
        {1234567, ".", "\3\2", "12.34.567"},
        {1234567, ",", "\3\x7f", "1234,567"},
        {1234567, "", "\3", "1234567"},
        {1234567, ",", "", "1234567"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(korvel_size_label_group_digits(each.number, each.separator, each.grouping), each.text)
            << each.number;
    // The limit is inclusive: 1024 is still given in bytes alone, and 1025 is the first to get a
    // rounded figure.
    EXPECT_EQ(korvel_size_label_file_size_text(0), "0 Bytes");
    EXPECT_EQ(korvel_size_label_file_size_text(1024), "1024 Bytes");
    EXPECT_EQ(korvel_size_label_file_size_text(1025), "1.0 kB (1025 Bytes)");
}

TEST(EmblemChoice, TheUserChoosesAmongTheThemesEmblemsButNotTheAutomaticOnesOrTheirSymbolicTwins)
{
    // Four names drop out as automatic: noread, nowrite, desktop and symbolic-link. Two more drop
    // out by their endings, "-symbolic" and "-symbolic.symbolic". The rest are sorted without
    // regard to case, which puts Favorite between art and web.
    EXPECT_THAT(
        korvel_emblem_chooser_choosable({"emblem-web", "emblem-Favorite", "emblem-noread", "emblem-desktop",
                                         "emblem-web-symbolic", "emblem-ok-symbolic.symbolic",
                                         "emblem-symbolic-link", "emblem-nowrite", "emblem-art"}),
        ElementsAre("emblem-art", "emblem-Favorite", "emblem-web"));
}
