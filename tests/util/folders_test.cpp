/*
 * Tests how well a candidate locale fits the user's, and the making of a folder with its missing
 * parents. The folder tests compare permissions under several umasks, then cover a folder that
 * exists, a file in the way and a very long path.
 */
#include "util/folders.h"

#include "support/files.h"
#include "util/locale.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

TEST(LocaleMatch, ScoresHowMuchOfTheUsersLocaleTheCandidateNames)
{
    const struct {
        const char* candidate;
        int score;
    } cases[] = {
        {"de_DE.UTF-8@euro", 50},
        {"de_DE.UTF-8", 3},
        {"de_DE", 2},
        {"de", 1},
        {"de_AT", 0},
        {"deu", 0},
        {"d", 0},
        {"de_DE.UTF-8@euro2", 0},
    };
    for (const auto& [candidate, score] : cases)
        EXPECT_EQ(yolm_locale_match("de_DE.UTF-8@euro", candidate), score) << candidate;
    // The match goes one way: a candidate may say less than the user's locale, but not more.
    EXPECT_EQ(yolm_locale_match("de_DE", "de_DE.UTF-8"), 0);
    EXPECT_EQ(yolm_locale_match("de_DE.UTF-8", "de_DE"), 2);
}

TEST(MakeFolders, MakesMissingParentsThatTheirOwnerCanUse)
{
    // Parents get 0777 less the umask, plus full access for the owner: 027 gives 0750, and 0777
    // would give 0 but gives 0700. Without that, the next level could not be made inside them.
    const struct {
        mode_t umask;
        mode_t parents;
    } cases[] = {{022, 0755}, {0777, 0700}, {027, 0750}};
    for (const auto& [mask, parents] : cases) {
        const std::string top = home_path("mask" + std::to_string(mask));
        // The umask belongs to the whole process, so it is put back before an assertion can leave
        // the test.
        const mode_t old = umask(mask);
        const bool made = yolm_mkdirhier((top + "/a/b/").c_str(), 0700, nullptr);
        umask(old);
        ASSERT_TRUE(made);
        EXPECT_EQ(permissions_of(top), parents) << mask;
        EXPECT_EQ(permissions_of(top + "/a"), parents) << mask;
        // The last folder gets the requested mode less the umask, with nothing added for the
        // owner: under 0777 it ends with no permissions.
        EXPECT_EQ(permissions_of(top + "/a/b"), 0700 & ~mask) << mask;
    }
}

TEST(MakeFolders, LeavesAFolderAsItIsAndFailsOnAFile)
{
    const std::string folder = make_folder("existing");
    chmod(folder.c_str(), 0711);
    EXPECT_TRUE(yolm_mkdirhier(folder.c_str(), 0700, nullptr));
    EXPECT_EQ(permissions_of(folder), 0711);

    // Nothing can be made below a regular file, so the call must fail with "not a directory".
    const std::string path = write_file("file") + "/below";
    GError* error = nullptr;
    EXPECT_FALSE(yolm_mkdirhier(path.c_str(), 0700, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOTDIR));
    EXPECT_EQ(error->message, "Error creating directory '" + path + "': Not a directory");
    g_error_free(error);
}

TEST(MakeFolders, TakesThePathWholeHoweverLongItIs)
{
    std::string path = home_path();
    // The length comes from many short names, since a single name of this size would exceed the
    // usual limit of 255 bytes.
    while (path.size() < 1500)
        path += "/a-long-folder-name";
    EXPECT_TRUE(yolm_mkdirhier(path.c_str(), 0755, nullptr));
    EXPECT_TRUE(g_file_test(path.c_str(), G_FILE_TEST_IS_DIR));
}
