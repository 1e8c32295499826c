/*
 * Checks which applications the MIME database offers for a type, and how it stores defaults and
 * launchers made by the user. The fixture starts the path, monitor and MIME parts on a small type
 * hierarchy; the tests then write launchers, defaults.list and mimeinfo.cache into the
 * applications folder and ask for ids through ids_for() and default_for(). Once the database has
 * answered, later edits of the files reach it through file monitoring, so tests poll for them with
 * wait_until(). Changes made through the database's own calls also show up in the files, which are
 * compared as text.
 */
#include "base/error.h"
#include "support/files.h"
#include "support/mounts.h"
#include "support/wait.h"
#include "vfs/files/monitor.h"
#include "vfs/mime/applications.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The user's data folder holds a small type hierarchy of its own and the applications of the test.
class MimeApplications : public testing::Test {
protected:
    // The type files must exist before the database is set up, since the tests rely on x-child
    // having x-parent as its parent and x-alias as another name.
    void SetUp() override
    {
        write_file(".local/share/mime/globs", "application/x-child:*.child\n");
        write_file(".local/share/mime/subclasses", "application/x-child application/x-parent\n");
        write_file(".local/share/mime/aliases", "application/x-alias application/x-child\n");
        _korvel_vfs_path_init();
        _korvel_vfs_monitor_init();
        _korvel_vfs_mime_init();
        database = korvel_vfs_mime_database_get_default();
    }

    // The fixture's reference goes before the MIME part shuts down, and the parts stop in the
    // reverse of their starting order.
    void TearDown() override
    {
        database.reset();
        _korvel_vfs_mime_shutdown();
        _korvel_vfs_monitor_shutdown();
        _korvel_vfs_path_shutdown();
    }

    static std::string applications(const std::string& name = "")
    {
        return home_path(".local/share/applications/" + name);
    }

    // A launcher whose command is its own unless it is given one.
    static void application(const std::string& id, const std::string& command = "")
    {
        // The id as an argument of `true` gives each launcher a command of its own; launchers with
        // equal commands would be listed as one.
        write_file(applications(id), "[Desktop Entry]\nName=" + id +
                                         "\nExec=" + (command.empty() ? "true " + id : command) + "\n");
    }

    Ref<KorvelVfsMimeInfo> info(const char* type) const
    {
        return korvel_vfs_mime_database_get_info(database.get(), type);
    }

    // The order of the answer is kept, so that tests can check the ranking as well as the choice.
    std::vector<std::string> ids_for(const char* type) const
    {
        std::vector<std::string> ids;
        for (const auto& found : korvel_vfs_mime_database_get_applications(database.get(), info(type).get()))
            ids.push_back(korvel_vfs_mime_application_get_desktop_id(found.get()));
        return ids;
    }

    std::string default_for(const char* type) const
    {
        const auto found = korvel_vfs_mime_database_get_default_application(database.get(), info(type).get());
        return found ? korvel_vfs_mime_application_get_desktop_id(found.get()) : "<none>";
    }

    Ref<KorvelVfsMimeDatabase> database;
};

} // namespace

// All the launchers exist, so an empty answer comes from how a line is read. A blank before or
// after the equals sign spoils the line, and so does a capital in the type. Blanks before the type
// are skipped, a tab ends the value, and empty items between semicolons are dropped. A line for
// x-alias counts for x-child, and of two lines for one type the later wins.
TEST_F(MimeApplications, ListLinesAreReadAsTheyStandAndTypesAreResolved)
{
    for (const char* id :
         {"a.desktop", "b.desktop", "c.desktop", "d.desktop", "e.desktop", "f.desktop", "g.desktop"})
        application(id);
    write_file(applications("defaults.list"), "[Default Applications]\n"
                                              "# application/x-one=commented.desktop\n"
                                              "application/x-one=a.desktop;;b.desktop;\n"
                                              "application/x-two =c.desktop\n"
                                              "application/x-three= d.desktop\n"
                                              "  application/x-alias=e.desktop\tjunk\n"
                                              "application/x-four=f.desktop\n"
                                              "application/x-four=g.desktop\n"
                                              "Application/x-five=a.desktop\n");
    EXPECT_THAT(ids_for("application/x-one"), ElementsAre("a.desktop", "b.desktop"));
    EXPECT_THAT(ids_for("application/x-two"), IsEmpty());
    EXPECT_THAT(ids_for("application/x-three"), IsEmpty());
    EXPECT_THAT(ids_for("application/x-child"), ElementsAre("e.desktop"));
    EXPECT_THAT(ids_for("application/x-four"), ElementsAre("g.desktop"));
    EXPECT_THAT(ids_for("application/x-five"), IsEmpty());
}

TEST_F(MimeApplications, DefaultsComeBeforeClaimsAndEachCommandOnce)
{
    for (const char* id : {"a.desktop", "b.desktop", "c.desktop", "d.desktop", "missing-program.desktop"})
        application(id);
    // This has the command of a.desktop, so it must vanish from the list behind it.
    application("same-as-a.desktop", "true a.desktop");
    application("missing-program.desktop", "/nowhere/program");
    // For x-child the defaults come first, its own and then its parent's: gone.desktop has no
    // launcher, which leaves a and b. The claims follow in the same order: same-as-a repeats a
    // command, c is new, b is already listed, and the parent adds d.
    write_file(applications("defaults.list"), "[Default Applications]\n"
                                              "application/x-parent=b.desktop\n"
                                              "application/x-child=gone.desktop;a.desktop\n");
    write_file(applications("mimeinfo.cache"),
               "[MIME Cache]\n"
               "application/x-parent=d.desktop;\n"
               "application/x-child=same-as-a.desktop;c.desktop;b.desktop;\n");
    EXPECT_THAT(ids_for("application/x-child"),
                ElementsAre("a.desktop", "b.desktop", "c.desktop", "d.desktop"));
    EXPECT_EQ(default_for("application/x-child"), "a.desktop");
    EXPECT_EQ(default_for("application/x-parent"), "b.desktop");
    EXPECT_EQ(default_for("application/x-none"), "<none>");
}

TEST_F(MimeApplications, AnAncestorsDefaultBeatsAnExactClaimAndTheBestClaimIsTheLastResort)
{
    application("claimed.desktop");
    application("parents.desktop");
    write_file(applications("mimeinfo.cache"), "[MIME Cache]\napplication/x-child=claimed.desktop\n");
    // This first answer makes the database read the folder while it has no defaults.list, so the
    // list written next must be noticed as a change.
    EXPECT_EQ(default_for("application/x-child"), "claimed.desktop");

    write_file(applications("defaults.list"),
               "[Default Applications]\napplication/x-parent=parents.desktop\n");
    EXPECT_TRUE(wait_until([&] { return default_for("application/x-child") == "parents.desktop"; }));
}

TEST_F(MimeApplications, SettingADefaultPutsItFirstAndRewritesOnlyTheReadLines)
{
    application("x.desktop");
    application("y.desktop");
    // The section headings carry no meaning for the reader: the image/png line counts as a default
    // although it stands under another heading. Rewriting therefore keeps it, even without a
    // launcher for z.desktop, but loses the comment and the second heading.
    write_file(applications("defaults.list"),
               "# mine\n[Default Applications]\ntext/plain=x.desktop;y.desktop;\n"
               "[Added Associations]\nimage/png=z.desktop\n");
    const auto y = korvel_vfs_mime_application_new_from_desktop_id("y.desktop");
    ASSERT_TRUE(y);
    Error error;
    ASSERT_TRUE(korvel_vfs_mime_database_set_default_application(database.get(), info("text/plain").get(),
                                                                 y.get(), error.out()))
        << error.message();
    EXPECT_EQ(read_file(applications("defaults.list")),
              "[Default Applications]\ntext/plain=y.desktop;x.desktop\nimage/png=z.desktop\n");
    // No waiting here: a default set through the database holds at once.
    EXPECT_EQ(default_for("text/plain"), "y.desktop");

    const auto x = korvel_vfs_mime_application_new_from_desktop_id("x.desktop");
    // The alias is resolved before storing, so the new line names application/x-child and goes to
    // the end of the list.
    ASSERT_TRUE(korvel_vfs_mime_database_set_default_application(
        database.get(), info("application/x-alias").get(), x.get(), error.out()));
    EXPECT_EQ(read_file(applications("defaults.list")),
              "[Default Applications]\ntext/plain=y.desktop;x.desktop\n"
              "image/png=z.desktop\napplication/x-child=x.desktop\n");
}

TEST_F(MimeApplications, AFolderMadeForTheFirstDefaultIsWatchedFromThenOn)
{
    ASSERT_FALSE(exists(applications()));
    // Asking now makes the database look for the folder while it is still absent. Without this the
    // test would not show that watching starts when the folder is made.
    EXPECT_EQ(default_for("application/x-child"), "<none>");
    const KorvelVfsMimeDesktopFile mdf{"Mine", nullptr, "true mine", nullptr};
    const auto mine = korvel_vfs_mime_application_new_from_file_virtual(nullptr, "mine.desktop", &mdf);
    Error error;
    ASSERT_TRUE(korvel_vfs_mime_database_set_default_application(
        database.get(), info("application/x-child").get(), mine.get(), error.out()));
    EXPECT_EQ(permissions_of(applications()), 0700u);

    application("other.desktop");
    // The list has no section heading and is read all the same. It is written behind the
    // database's back, so only a watched folder can bring the new answer.
    write_file(applications("defaults.list"), "application/x-child=other.desktop\n");
    EXPECT_TRUE(wait_until([&] { return default_for("application/x-child") == "other.desktop"; }));
}

// In a list a semicolon separates ids, a line feed ends the line and a blank ends the value, so
// such ids could not be read back. They must be refused before anything is written, hence no
// defaults.list at the end.
TEST_F(MimeApplications, AnIdThatAListCannotHoldIsRefused)
{
    const KorvelVfsMimeDesktopFile mdf{"Odd", nullptr, "true", nullptr};
    for (const char* id : {"two words.desktop", "semi;colon.desktop", "line\nfeed.desktop"}) {
        const auto odd = korvel_vfs_mime_application_new_from_file_virtual(nullptr, id, &mdf);
        Error error;
        EXPECT_FALSE(korvel_vfs_mime_database_set_default_application(
            database.get(), info("text/plain").get(), odd.get(), error.out()));
        EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
    }
    EXPECT_FALSE(exists(applications("defaults.list")));
}

TEST_F(MimeApplications, UserLaunchersGetFreeNamesAndJoinTheTypesApplications)
{
    // The lambda returns a value, and the ASSERT macros only work in functions returning void, so
    // a failure is reported with EXPECT.
    const auto add = [&](const char* name, const char* exec) {
        Error error;
        auto added = korvel_vfs_mime_database_add_application(
            database.get(), info("application/x-child").get(), name, exec, error.out());
        EXPECT_TRUE(added) << error.message();
        return added;
    };
    const auto first = add("edit", "true --edit");
    const auto second = add("edit", "true --edit");
    // The blank becomes a hyphen in the file name only; the shown name keeps it. The command has a
    // single backslash, which must come back unchanged along with the quotes and %U.
    const auto spaced = add("My Editor", "sh -c 'echo a\\b' %U");
    EXPECT_STREQ(korvel_vfs_mime_application_get_desktop_id(first.get()), "edit-usercreated.desktop");
    EXPECT_STREQ(korvel_vfs_mime_application_get_desktop_id(second.get()), "edit-usercreated-1.desktop");
    EXPECT_STREQ(korvel_vfs_mime_application_get_desktop_id(spaced.get()), "My-Editor-usercreated.desktop");
    EXPECT_TRUE(korvel_vfs_mime_application_is_usercreated(first.get()));
    EXPECT_THAT(
        read_file(applications("edit-usercreated.desktop")),
        testing::StartsWith("[Desktop Entry]\nEncoding=UTF-8\nType=Application\nNoDisplay=true\nName=edit\n"
                            "Exec=true --edit\nMimeType=application/x-child\n"));
    EXPECT_STREQ(korvel_vfs_mime_handler_get_command(KORVEL_VFS_MIME_HANDLER(spaced.get())),
                 "sh -c 'echo a\\b' %U");
    EXPECT_STREQ(korvel_vfs_mime_handler_get_name(KORVEL_VFS_MIME_HANDLER(spaced.get())), "My Editor");

    // The desktop database now claims the type for them; equal commands count once.
    EXPECT_TRUE(wait_until([&] { return ids_for("application/x-child").size() == 2; }));
    // Of the three launchers the two named "edit" share a command. Which of them stays is left
    // open, so only the start of its id is compared, in either order.
    EXPECT_THAT(ids_for("application/x-child"),
                testing::UnorderedElementsAre(testing::StartsWith("edit-usercreated"),
                                              "My-Editor-usercreated.desktop"));
}

// The refused launcher's file must survive the attempt.
TEST_F(MimeApplications, OnlyUserLaunchersAreRemovedAndRemovedOnesStopAppearing)
{
    application("system.desktop");
    const auto system = korvel_vfs_mime_application_new_from_desktop_id("system.desktop");
    Error error;
    EXPECT_FALSE(korvel_vfs_mime_database_remove_application(database.get(), system.get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
    EXPECT_TRUE(exists(applications("system.desktop")));

    const auto added = korvel_vfs_mime_database_add_application(
        database.get(), info("application/x-child").get(), "view", "true --view", error.out());
    ASSERT_TRUE(added) << error.message();
    // Waits until the launcher is listed; otherwise the later wait for an empty list could succeed
    // before the claim had ever been seen.
    EXPECT_TRUE(wait_until([&] {
        return ids_for("application/x-child") == std::vector<std::string>{"view-usercreated.desktop"};
    }));
    ASSERT_TRUE(korvel_vfs_mime_database_remove_application(database.get(), added.get(), error.out()))
        << error.message();
    EXPECT_FALSE(exists(applications("view-usercreated.desktop")));
    EXPECT_TRUE(wait_until([&] { return ids_for("application/x-child").empty(); }));

    // `added` still refers to the launcher object, but its file is gone, so a second removal is an
    // error.
    EXPECT_FALSE(korvel_vfs_mime_database_remove_application(database.get(), added.get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
}

TEST_F(MimeApplications, ALauncherDeletedByHandGoesWithTheNextChangeOfTheDesktopDatabase)
{
    application("hand-usercreated.desktop");
    write_file(applications("mimeinfo.cache"),
               "[MIME Cache]\napplication/x-child=hand-usercreated.desktop\n");
    EXPECT_THAT(ids_for("application/x-child"), ElementsAre("hand-usercreated.desktop"));

    std::remove(applications("hand-usercreated.desktop").c_str());
    // Deleting a launcher does not by itself refresh the answer. Writing mimeinfo.cache again with
    // the same text does, and the launcher is then found missing although the claim still names
    // it.
    EXPECT_THAT(ids_for("application/x-child"), ElementsAre("hand-usercreated.desktop"));
    write_file(applications("mimeinfo.cache"),
               "[MIME Cache]\napplication/x-child=hand-usercreated.desktop\n");
    EXPECT_TRUE(wait_until([&] { return ids_for("application/x-child").empty(); }));
}

TEST_F(MimeApplications, AFullDiskKeepsTheOldDefaults)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(applications());
    // The launcher and the old list have to be written before fill() uses up the space.
    application("x.desktop");
    const std::string before = "[Default Applications]\napplication/x-child=old.desktop\n";
    write_file(applications("defaults.list"), before);
    const auto x = korvel_vfs_mime_application_new_from_desktop_id("x.desktop");
    ASSERT_TRUE(x);
    disk.fill();
    Error error;
    EXPECT_FALSE(korvel_vfs_mime_database_set_default_application(
        database.get(), info("application/x-child").get(), x.get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSPC)) << error.message();
    EXPECT_EQ(read_file(applications("defaults.list")), before);
    // old.desktop has no launcher, so no default is found. An answer of x.desktop would mean that
    // the failed call had changed the database in memory.
    EXPECT_EQ(default_for("application/x-child"), "<none>");
}
