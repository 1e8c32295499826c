/*
 * Tests how resource folders are derived from environment variables and how names are then looked
 * up in them. The first group of tests passes a made-up environment to the reader and compares the
 * folders it returns. The second group uses the global lookup functions on real files, with a
 * system folder pushed behind the user's folder. Results depend on search order, so many checks
 * use the same name in both places.
 */
#include "util/resource.h"

#include "support/files.h"
#include "support/logs.h"
#include "util/folders.h"
#include "util/resource_environment.h"

#include <gmock/gmock.h>

#include <map>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Answers the reader's questions from the map instead of the real environment. A name that is not
// in the map gives null, as an unset variable would. The strings stay valid for the whole call
// because the map is a parameter.
static std::array<Resource, YOLM_RESOURCE_N_TYPES> folders_for(std::map<std::string, std::string> variables)
{
    return read_resource_environment([&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
}

TEST(ResourceFolders, DefaultsFollowTheHomeAndCollapseRepeats)
{
    const auto resources = folders_for({});
    const std::string home = home_path();
    EXPECT_EQ(resources[YOLM_RESOURCE_CONFIG].user_folder, home + "/.config");
    // The user's folder comes first, so that its files win over those of the system.
    EXPECT_THAT(resources[YOLM_RESOURCE_CONFIG].path.folders,
                ElementsAre(home + "/.config", "/etc/xdg", "/etc/yolm4"));
    EXPECT_THAT(resources[YOLM_RESOURCE_DATA].path.folders,
                ElementsAre(home + "/.local/share", "/usr/share", "/usr/local/share"));
    EXPECT_THAT(resources[YOLM_RESOURCE_CACHE].path.folders, ElementsAre(home + "/.cache"));
    // Icons are searched below the data folders, and all icons folders come before the pixmaps
    // folders.
    EXPECT_THAT(resources[YOLM_RESOURCE_ICONS].path.folders,
                ElementsAre(home + "/.local/share/icons", home + "/.icons", "/usr/share/icons",
                            "/usr/local/share/icons", "/usr/share/pixmaps", "/usr/local/share/pixmaps"));
    // For themes the folder in the home itself comes first, whereas for icons the one below
    // .local/share does.
    EXPECT_EQ(resources[YOLM_RESOURCE_THEMES].user_folder, home + "/.themes");
    EXPECT_THAT(resources[YOLM_RESOURCE_THEMES].path.folders,
                ElementsAre(home + "/.themes", home + "/.local/share/themes", "/usr/share/themes",
                            "/usr/local/share/themes"));
}

TEST(ResourceFolders, VariablesDropRelativeEntriesTrailingSlashesAndRepeats)
{
    const std::string data_home = scratch_path("data/");
    // "/opt/share/" loses its slash, "relative/share" is dropped, and "///" shrinks to "/" rather
    // than to nothing. The variables replace the default system folders, so /usr/local/share and
    // /etc/yolm4 no longer appear.
    const auto resources = folders_for({{"XDG_DATA_HOME", data_home},
                                        {"XDG_DATA_DIRS", "/opt/share/:relative/share:/usr/share"},
                                        {"XDG_CONFIG_DIRS", "///:/etc/xdg"}});
    // Reading the environment has already made the user's folder.
    EXPECT_TRUE(g_file_test(data_home.c_str(), G_FILE_TEST_IS_DIR));
    // The user folder keeps the trailing slash as given, while the search path has it without.
    EXPECT_EQ(resources[YOLM_RESOURCE_DATA].user_folder, data_home);
    EXPECT_THAT(resources[YOLM_RESOURCE_DATA].path.folders,
                ElementsAre(scratch_path("data"), "/opt/share", "/usr/share"));
    EXPECT_THAT(resources[YOLM_RESOURCE_CONFIG].path.folders,
                ElementsAre(home_path(".config"), "/", "/etc/xdg"));
}

TEST(ResourceFolders, AnEmptyUserFolderVariableCountsAsUnset)
{
    // Taken literally, an empty value would leave no folder to save in, so the default below the
    // home applies.
    const auto resources = folders_for({{"XDG_CONFIG_HOME", ""}, {"XDG_CACHE_HOME", ""}});
    EXPECT_EQ(resources[YOLM_RESOURCE_CONFIG].user_folder, home_path(".config"));
    EXPECT_EQ(resources[YOLM_RESOURCE_CACHE].user_folder, home_path(".cache"));
}

TEST(ResourceFolders, AUserFolderThatCannotBeMadeIsUsedWithAWarning)
{
    // A regular file stands where the parent folder should be, so this folder cannot be made.
    const std::string blocked = write_file("blocked") + "/cache";
    const ExpectLog warning("Invalid XDG_CACHE_HOME directory `" + blocked +
                            "', program may behave incorrectly.");
    EXPECT_EQ(folders_for({{"XDG_CACHE_HOME", blocked}})[YOLM_RESOURCE_CACHE].user_folder, blocked);
}

TEST(ResourceLookup, FindsFoldersForATrailingSlashAndFilesOtherwise)
{
    const std::string user = home_path(".local/share");
    const std::string system = scratch_path("system");
    // The pushed folder is searched after the user's, which gives the order of the results below.
    yolm_resource_push_path(YOLM_RESOURCE_DATA, system.c_str());
    make_folder(user + "/Korvel/sendto");
    write_file(user + "/Korvel/sendto/mail.desktop");
    write_file(user + "/Korvel/sendto/notes.txt");
    write_file(system + "/Korvel/sendto/mail.desktop");
    write_file(system + "/Korvel/sendto/print.desktop");
    // The name fits *.desktop, but a pattern without a trailing slash finds files only, so this
    // folder must not show up.
    make_folder(system + "/Korvel/sendto/folder.desktop");
    write_file(system + "/Korvel/uca.xml");
    // A folder with the name of the system's file: a lookup for the file has to pass over it and
    // go on to the system folder.
    make_folder(user + "/Korvel/uca.xml");

    EXPECT_EQ(yolm_resource_lookup(YOLM_RESOURCE_DATA, "Korvel/"), user + "/Korvel/");
    EXPECT_EQ(yolm_resource_lookup(YOLM_RESOURCE_DATA, "Korvel/uca.xml"), system + "/Korvel/uca.xml");
    EXPECT_EQ(yolm_resource_lookup(YOLM_RESOURCE_DATA, "Korvel/missing"), std::nullopt);
    EXPECT_THAT(yolm_resource_lookup_all(YOLM_RESOURCE_DATA, "Korvel/sendto/mail.desktop"),
                ElementsAre(user + "/Korvel/sendto/mail.desktop", system + "/Korvel/sendto/mail.desktop"));

    // With the last argument true, a name found in several folders is listed once. With false,
    // mail.desktop counts twice and print.desktop once, which makes 3.
    EXPECT_THAT(yolm_resource_match(YOLM_RESOURCE_DATA, "Korvel/sendto/*.desktop", true),
                UnorderedElementsAre("Korvel/sendto/mail.desktop", "Korvel/sendto/print.desktop"));
    EXPECT_EQ(yolm_resource_match(YOLM_RESOURCE_DATA, "Korvel/sendto/*.desktop", false).size(), 3);
    // A trailing slash turns the pattern to folders, so the user's uca.xml now matches and the
    // system's file of that name does not.
    EXPECT_THAT(yolm_resource_match(YOLM_RESOURCE_DATA, "Korvel/*/", true),
                UnorderedElementsAre("Korvel/sendto/", "Korvel/uca.xml/"));
    // Wildcards work in a folder's name as well as in the last part.
    EXPECT_THAT(yolm_resource_match(YOLM_RESOURCE_DATA, "Korv?l/sendto/n*", true),
                ElementsAre("Korvel/sendto/notes.txt"));
    // An empty pattern and one that starts with a slash match nothing.
    EXPECT_THAT(yolm_resource_match(YOLM_RESOURCE_DATA, "", true), ElementsAre());
    EXPECT_THAT(yolm_resource_match(YOLM_RESOURCE_DATA, "/Korvel/*", true), ElementsAre());

    yolm_resource_pop_path(YOLM_RESOURCE_DATA);
    // With the system folder gone, just the user's folder of this name is left, and that is no
    // file.
    EXPECT_EQ(yolm_resource_lookup(YOLM_RESOURCE_DATA, "Korvel/uca.xml"), std::nullopt);
}

TEST(ResourceLookup, SaveLocationsMakeTheFolderOnRequest)
{
    const std::string config = home_path(".config");
    // Without a name the result is the user's folder itself.
    EXPECT_EQ(yolm_resource_save_location(YOLM_RESOURCE_CONFIG, nullptr, false), config);
    EXPECT_EQ(yolm_resource_save_location(YOLM_RESOURCE_CONFIG, "Korvel/korvelrc", false),
              config + "/Korvel/korvelrc");
    EXPECT_FALSE(exists(config + "/Korvel"));
    // The last argument makes the parent folder, but not the file, whose creation is left to the
    // caller.
    EXPECT_EQ(yolm_resource_save_location(YOLM_RESOURCE_CONFIG, "Korvel/korvelrc", true),
              config + "/Korvel/korvelrc");
    EXPECT_EQ(permissions_of(config + "/Korvel"), 0700);
    EXPECT_FALSE(exists(config + "/Korvel/korvelrc"));
    // A trailing slash means that the last part is a folder too, so b is made along with a.
    EXPECT_TRUE(yolm_resource_save_location(YOLM_RESOURCE_CONFIG, "a/b/", true));
    EXPECT_TRUE(g_file_test((config + "/a/b").c_str(), G_FILE_TEST_IS_DIR));

    write_file(config + "/file");
    // A regular file blocks the parent folder, and the result is empty rather than a path that
    // cannot be used.
    EXPECT_EQ(yolm_resource_save_location(YOLM_RESOURCE_CONFIG, "file/inside", true), std::nullopt);
}

TEST(ResourceLookup, RefusesBadTypesAndNames)
{
    // Both messages are expected, one for each refused call, and the calls return an empty result
    // instead of failing in another way.
    const ExpectLog type("TYPE_VALID");
    const ExpectLog name("strlen");
    EXPECT_TRUE(yolm_resource_dirs(YolmResourceType(5)).empty());
    EXPECT_EQ(yolm_resource_lookup(YOLM_RESOURCE_DATA, ""), std::nullopt);
}
