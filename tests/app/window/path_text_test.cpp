/*
 * Runs two tables of cases over the path text helpers: the prefix that two texts share, checked
 * with the arguments both ways round, and the split of a path at its last slash.
 */
#include "app/window/location/path_text.h"

#include <gmock/gmock.h>

namespace {

TEST(PathText, CommonPrefixEndsBetweenCharacters)
{
    // In UTF-8 the accented letters of the "caf" pair are C3 A9 and C3 A8, so a prefix counted in
    // bytes would keep a lone C3; the expected one stops before it.
    const struct {
        const char* a;
        const char* b;
        const char* common;
    } cases[] = {
        {"alpha-one", "alpha-two", "alpha-"},
        {"caf\u00e9", "caf\u00e8", "caf"},
        {"\u4e2d\u6587", "\u4e2d\u6599", "\u4e2d"},
        {"same", "same", "same"},
        {"file", "file.txt", "file"},
        {"\u00e9", "e", ""},
    };
    for (const auto& [a, b, common] : cases) {
        EXPECT_EQ(korvel_path_text_common_prefix(a, b), common) << a << " " << b;
        EXPECT_EQ(korvel_path_text_common_prefix(b, a), common) << b << " " << a;
    }
}

TEST(PathText, SplitsIntoFolderAndName)
{
    // A trailing slash leaves the name empty, and the root keeps its slash as the folder of
    // "/etc".
    const struct {
        const char* text;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/user/file", "/home/user", "file"},
        {"/home/user/", "/home/user", ""},
        {"/etc", "/", "etc"},
        {"/", "/", ""},
        {"docs/notes", "docs", "notes"},
        {"notes", "", "notes"},
    };
    for (const auto& [text, folder, name] : cases) {
        const KorvelPathTextParts parts = korvel_path_text_split(text);
        EXPECT_EQ(parts.folder, folder) << text;
        EXPECT_EQ(parts.name, name) << text;
    }
}

} // namespace
