/*
 * Checks the path arithmetic that lets an installed tree be moved: cleaning up a path, carrying
 * the relation between two default folders over to a new place, and choosing the folder of the
 * executable from several clues. It is all table-driven work on strings.
 */
#include "vfs/install/relocation.h"

#include <gmock/gmock.h>

TEST(Relocation, NormalisesPaths)
{
    // The root becomes an empty string, so that "/" plus a name can be appended without doubling
    // the slash. A ".." with nothing left to cancel is dropped, so "a/../../b" gives "b".
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/app/", "/opt/app"},
        {"/opt//app/./x/..", "/opt/app"},
        {"/", ""},
        {"a/..", "."},
        {"a/../../b", "b"},
        {"/../x", "/x"},
        {"./", "."},
        {"", "."},
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(extra_resource_canonicalize(path), normal) << path;
}

TEST(Relocation, FoldersLieToEachOtherAsTheirDefaultsDo)
{
    // From /usr/bin to /etc the way is two folders up and then into etc; the same steps from
    // /opt/app/bin give /opt/etc.
    const struct {
        const char* wanted;
        const char* from_bin;
        const char* from_prefix;
    } cases[] = {
        {"/usr", "/opt/app", "/opt/app"},
        {"/usr/bin", "/opt/app/bin", "/opt/app/bin"},
        {"/usr/lib", "/opt/app/lib", "/opt/app/lib"},
        {"/usr/libexec", "/opt/app/libexec", "/opt/app/libexec"},
        {"/usr/share", "/opt/app/share", "/opt/app/share"},
        {"/etc", "/opt/etc", "/opt/etc"},
        {"/usr/share/locale", "/opt/app/share/locale", "/opt/app/share/locale"},
        {"/usr/lib/bravolenx-1", "/opt/app/lib/bravolenx-1", "/opt/app/lib/bravolenx-1"},
    };
    for (const auto& [wanted, from_bin, from_prefix] : cases) {
        EXPECT_EQ(relocate_folder("/opt/app/bin", "/usr/bin", wanted), from_bin);
        EXPECT_EQ(relocate_folder("/opt/app/", "/usr", wanted), from_prefix);
    }
    EXPECT_EQ(relocate_folder("/usr/bin", "/usr/bin", "/etc"), "/etc");
    // One step up from /bin is the root, which comes out as "/" here and not as an empty string.
    EXPECT_EQ(relocate_folder("/bin", "/usr/bin", "/usr"), "/");
    EXPECT_EQ(relocate_folder("/my tree/bin", "/usr/bin", "/usr/share"), "/my tree/share");
    // Whole components are compared: "/usr/lib" and "/usr/libexec" share only "/usr".
    EXPECT_EQ(relocate_folder("/a/b/lib", "/usr/lib", "/usr/libexec"), "/a/b/libexec");
}

TEST(Relocation, TheExecutableIsFoundFromTheMostReliableClue)
{
    // The first clue wins whenever it is there. The second counts if it holds a slash; if it is a
    // bare name, the third is used, but only when it has a folder and its last component is
    // exactly that name.
    const struct {
        ExecutableClues clues;
        std::optional<std::string> folder;
    } cases[] = {
        {{"/opt/app/bin/Bravolen", "/elsewhere/Bravolen", "/x/Bravolen"}, "/opt/app/bin"},
        {{std::nullopt, "/elsewhere/Bravolen", "/x/Bravolen"}, "/elsewhere"},
        {{std::nullopt, "Bravolen", "/x/bin/Bravolen"}, "/x/bin"},
        {{std::nullopt, "Bravolen", "/x/bin/NotBravolen"}, std::nullopt},
        {{std::nullopt, "Bravolen", "Bravolen"}, std::nullopt},
        {{std::nullopt, std::nullopt, "/x/bin/Bravolen"}, std::nullopt},
        {{"/Bravolen", std::nullopt, std::nullopt}, "/"},
    };
    for (const auto& [clues, folder] : cases)
        EXPECT_EQ(find_executable_folder(clues), folder) << clues.invocation_name.value_or("-");
}
