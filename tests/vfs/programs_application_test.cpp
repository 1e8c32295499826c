/*
 * Writes small desktop entries to disk, loads them as application objects and compares what the
 * getters report with literal values. `desktop_file` returns the path it wrote and `load` turns
 * that path into an application, or into an empty reference when the entry is refused, so a
 * refusal reads as false. Most tests reuse the name `a.desktop`, so each write replaces the entry
 * before it, and a load has to follow its own write. Two tests take other ways in: a search by
 * desktop id, and a description that has no file at all.
 */
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "vfs/install/internal_command.h"
#include "vfs/programs/application.h"

#include <gmock/gmock.h>

#include <cstdlib>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Short names for the expected sets below. The tests compare the whole flag word, so a flag too
// many fails just as a missing one does.
constexpr guint multi = KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI;
constexpr guint uris = KORVEL_VFS_MIME_HANDLER_SUPPORTS_URIS;
constexpr guint hidden = KORVEL_VFS_MIME_HANDLER_HIDDEN;
constexpr guint terminal = KORVEL_VFS_MIME_HANDLER_REQUIRES_TERMINAL;
constexpr guint notify = KORVEL_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY;

// `more` is for further groups and lands directly behind `entry`, so `entry` has to end in a
// newline or the next group header would join its last line.
std::string desktop_file(const std::string& name, const std::string& entry, const std::string& more = "")
{
    return write_file(".local/share/applications/" + name, "[Desktop Entry]\n" + entry + more);
}

// The default id differs from the file names in use, which shows that the reported id comes from
// this argument and not from the path.
Ref<KorvelVfsMimeApplication> load(const std::string& path, const char* id = "test.desktop")
{
    return korvel_vfs_mime_application_new_from_file(path.c_str(), id);
}

// Gives a bare pointer out of the reference, so the application must outlive the use of the
// result.
KorvelVfsMimeHandler* handler(const Ref<KorvelVfsMimeApplication>& application)
{
    return KORVEL_VFS_MIME_HANDLER(application.get());
}

std::vector<std::string> types_of(const Ref<KorvelVfsMimeApplication>& application)
{
    const auto types = korvel_vfs_mime_application_get_mime_types(application.get());
    return {types.begin(), types.end()};
}

} // namespace

// A command without a field code gets ` %f` added, and that code sets no flag: `sh` becomes `sh
// %f` with flags 0. Capital codes mean several files and `u` or `U` mean URIs, so `%U` sets both
// flags while `%u` sets just `uris`.
TEST(MimeApplication, TheCommandGetsAFileCodeAndTheFlagsFollowTheEntry)
{
    // In the last two rows `Hidden=yes` counts as true and hides just as `NoDisplay=true` does,
    // and `X-Bravolen-Command-Exec` wins over both `Exec` and the `Env` variant. The flags follow
    // the command that won, hence `multi` from its `%F`.
    const struct {
        const char* entry;
        const char* command;
        guint flags;
    } cases[] = {
        {"Exec=sh\n", "sh %f", 0},
        {"Exec=sh %U\n", "sh %U", multi | uris},
        {"Exec=sh %F\nTerminal=true\n", "sh %F", multi | terminal},
        {"Exec=sh %u\nNoDisplay=true\nStartupNotify=true\n", "sh %u", uris | hidden | notify},
        {"Exec=sh\nHidden=yes\nX-KDE-StartupNotify=true\n", "sh %f", hidden | notify},
        {"Exec=sh\nX-Bravolen-Env-Exec=env A=1 sh\nX-Bravolen-Command-Exec=sh -x %F\n", "sh -x %F", multi},
    };
    for (const auto& [entry, command, flags] : cases) {
        const auto application = load(desktop_file("a.desktop", std::string("Name=A\n") + entry));
        // Has to stop the test on failure, since the getters below are given the pointer inside.
        ASSERT_TRUE(application) << entry;
        EXPECT_STREQ(korvel_vfs_mime_handler_get_command(handler(application)), command);
        EXPECT_EQ(korvel_vfs_mime_handler_get_flags(handler(application)), flags) << entry;
        EXPECT_STREQ(korvel_vfs_mime_application_get_desktop_id(application.get()), "test.desktop");
    }
}

TEST(MimeApplication, EntriesWithoutNameOrCommandOrWithAMissingProgramAreRefused)
{
    EXPECT_FALSE(load(desktop_file("a.desktop", "Exec=sh\n")));
    EXPECT_FALSE(load(desktop_file("a.desktop", "Name=A\n")));
    // The byte 0xff cannot occur in UTF-8, so this name counts as no name although the key is
    // there.
    EXPECT_FALSE(load(desktop_file("a.desktop", "Name=\xff\n"
                                                "Exec=sh\n")));
    EXPECT_FALSE(load(home_path("missing.desktop")));
    {
        // The braces end the log expectation with its load, so each message is tied to one entry.
        // `TryExec` alone is enough for a refusal here, as `Exec=sh` would pass.
        const ExpectLog warning("points to inexistent executable name \"not-installed\"");
        EXPECT_FALSE(load(desktop_file("a.desktop", "Name=A\nTryExec=not-installed\nExec=sh\n")));
    }
    {
        // Without `TryExec` the program is taken from `Exec`, and the message names it without the
        // field code.
        const ExpectLog warning("points to inexistent executable name \"/nowhere/prog\"");
        EXPECT_FALSE(load(desktop_file("a.desktop", "Name=A\nExec=/nowhere/prog %f\n")));
    }
}

TEST(MimeApplication, TheProgramMayBeNamedByVariablesByAPathOrAsAnInternalCommand)
{
    write_script("bin/tool", "exit 0");
    // Makes `./${BRAVOLEN_TOOLS}/tool` below expand to `./bin/tool`, the script written above.
    setenv("BRAVOLEN_TOOLS", "bin", true);
    // Static storage keeps the entries valid for as long as the table is set.
    static const InternalCommandEntry commands[] = {{"bravolen-test-command", [](int, char**) { return 0; }}};
    internal_command_set_table(commands);
    // The last command has an unclosed quote and still loads: finding the program `sh` is enough
    // at this stage. Such a line fails later, when it is split into arguments to run.
    for (const char* exec : {"$HOME/bin/tool", "${HOME}/bin/tool %f", "bin/tool", "./${BRAVOLEN_TOOLS}/tool",
                             "'bin/tool'", "bravolen-test-command %F", "sh -c 'unbalanced"})
        EXPECT_TRUE(load(desktop_file("a.desktop", std::string("Name=A\nExec=") + exec + "\n"))) << exec;
    // The table outlives the test, so it is emptied for whatever runs next. The loop uses EXPECT
    // and not ASSERT, so a failed case still gets here.
    internal_command_set_table({});
}

// Empty items, `print/` types and `x-directory/gnome-default-handler` are dropped, and the
// remaining types keep their order.
TEST(MimeApplication, TypesAreCleanedAndIconsLoseThePngSuffixUnlessTheyAreFiles)
{
    auto application = load(desktop_file(
        "a.desktop",
        "Name=A\nExec=sh\nIcon=editor.png\nMimeType=text/plain;;print/pdf;x-directory/gnome-default-handler;image/png;\n"));
    EXPECT_THAT(types_of(application), ElementsAre("text/plain", "image/png"));
    EXPECT_STREQ(korvel_vfs_mime_handler_get_icon(handler(application)), "editor");

    // An absolute path names a file, so its suffix has to stay or the file would not be found.
    application =
        load(desktop_file("a.desktop", "Name=A\nExec=sh\nIcon=/icons/editor.png\nMimeType=print/pdf\n"));
    EXPECT_THAT(types_of(application), IsEmpty());
    EXPECT_STREQ(korvel_vfs_mime_handler_get_icon(handler(application)), "/icons/editor.png");

    // Cutting the suffix here would leave an empty icon name, so the text stays as it is.
    application = load(desktop_file("a.desktop", "Name=A\nExec=sh\nIcon=.png\n"));
    EXPECT_STREQ(korvel_vfs_mime_handler_get_icon(handler(application)), ".png");
}

// Four actions are listed and two come back: `missing` has no group and `nameless` has no `Name`.
// The order is that of the `Actions` key.
TEST(MimeApplication, ActionsComeInListOrderWithTheirOwnCommandsAndFlags)
{
    const auto application =
        load(desktop_file("a.desktop",
                          "Name=A\nExec=sh %U\nIcon=app\nStartupNotify=true\nTerminal=true\n"
                          "Actions=new;missing;files;nameless;\n",
                          "[Desktop Action new]\nName=New\nExec=sh --new\n"
                          "[Desktop Action files]\nName=Files\nExec=sh %F\nIcon=files\n"
                          "[Desktop Action nameless]\nExec=sh\n"));
    ASSERT_TRUE(application);
    const auto actions = korvel_vfs_mime_application_get_actions(application.get());
    // Checked with ASSERT because the lambda below indexes the vector without a bounds check.
    ASSERT_EQ(actions.size(), 2u);
    const auto action = [&](size_t index) { return KORVEL_VFS_MIME_HANDLER(actions[index].get()); };
    EXPECT_STREQ(korvel_vfs_mime_handler_get_name(action(0)), "New");
    // Unlike the command of an application, that of an action gets no ` %f` added.
    EXPECT_STREQ(korvel_vfs_mime_handler_get_command(action(0)), "sh --new");
    // The action has no icon of its own and takes that of the application.
    EXPECT_STREQ(korvel_vfs_mime_handler_get_icon(action(0)), "app");
    // Just the terminal flag passes from the application to its actions. Its `%U` and
    // `StartupNotify` do not count here, as the action has its own command.
    EXPECT_EQ(korvel_vfs_mime_handler_get_flags(action(0)), terminal);
    EXPECT_STREQ(korvel_vfs_mime_handler_get_icon(action(1)), "files");
    EXPECT_EQ(korvel_vfs_mime_handler_get_flags(action(1)), terminal | multi);
}

// The three files answer to one id, and the one with fewer folders wins. They are therefore
// written deepest first: each new file takes over from the last, while the opposite order would
// hide the later ones.
TEST(MimeApplication, ADesktopIdIsTriedWithEachDashInTurnAsAFolder)
{
    desktop_file("foo/bar/baz.desktop", "Name=Deep\nExec=sh\n");
    auto application = korvel_vfs_mime_application_new_from_desktop_id("foo-bar-baz.desktop");
    ASSERT_TRUE(application);
    EXPECT_STREQ(korvel_vfs_mime_handler_get_name(handler(application)), "Deep");
    EXPECT_STREQ(korvel_vfs_mime_application_get_desktop_id(application.get()), "foo-bar-baz.desktop");

    desktop_file("foo/bar-baz.desktop", "Name=Middle\nExec=sh\n");
    application = korvel_vfs_mime_application_new_from_desktop_id("foo-bar-baz.desktop");
    EXPECT_STREQ(korvel_vfs_mime_handler_get_name(handler(application)), "Middle");

    desktop_file("foo-bar-baz.desktop", "Name=Flat\nExec=sh\n");
    application = korvel_vfs_mime_application_new_from_desktop_id("foo-bar-baz.desktop");
    EXPECT_STREQ(korvel_vfs_mime_handler_get_name(handler(application)), "Flat");

    // Turning the dash of `trailing-` into a slash would leave no file name, and the id is
    // refused. The last id below is refused too, although its path leads to the flat file written
    // above.
    desktop_file("trailing/.desktop", "Name=Trailing\nExec=sh\n");
    EXPECT_FALSE(korvel_vfs_mime_application_new_from_desktop_id("trailing-"));
    EXPECT_FALSE(korvel_vfs_mime_application_new_from_desktop_id("none-such.desktop"));
    EXPECT_FALSE(korvel_vfs_mime_application_new_from_desktop_id("../applications/foo-bar-baz.desktop"));
}

TEST(MimeApplication, ADescriptionMakesAnApplicationWithoutAFile)
{
    // The types go through the same cleaning as those of a file, so `text/plain;;print/x` leaves
    // `text/plain`.
    const KorvelVfsMimeDesktopFile mdf{"Mail Recipient", "mail-message-new", "sendto %F",
                                       "text/plain;;print/x"};
    const auto application = korvel_vfs_mime_application_new_from_file_virtual(nullptr, "mail.desktop", &mdf);
    ASSERT_TRUE(application);
    EXPECT_STREQ(korvel_vfs_mime_handler_get_command(handler(application)), "sendto %F");
    EXPECT_EQ(korvel_vfs_mime_handler_get_flags(handler(application)), multi);
    EXPECT_THAT(types_of(application), ElementsAre("text/plain"));
    EXPECT_THAT(korvel_vfs_mime_application_get_actions(application.get()), IsEmpty());
    EXPECT_FALSE(korvel_vfs_mime_application_is_usercreated(application.get()));

    // A second object from the same description: equality goes by content and not by address, and
    // equal objects must have equal hashes.
    const auto same = korvel_vfs_mime_application_new_from_file_virtual(nullptr, "mail.desktop", &mdf);
    EXPECT_TRUE(korvel_vfs_mime_application_equal(application.get(), same.get()));
    EXPECT_EQ(korvel_vfs_mime_application_hash(application.get()),
              korvel_vfs_mime_application_hash(same.get()));
}

TEST(MimeApplication, TheIconIsAnImageFileOrAThemedIconOfTheIconOrOfTheProgram)
{
    start_toolkit();
    const std::string icons = make_folder(scratch_path("icons"));
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
    for (const char* name : {"themed", "prog"})
        ASSERT_TRUE(gdk_pixbuf_save(pixbuf, (icons + "/" + name + ".png").c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    const Ref<GtkIconTheme> theme = adopt(gtk_icon_theme_new());
    const gchar* path[] = {icons.c_str()};
    // Replaces the default search path, so icons installed on the machine do not decide the
    // result.
    gtk_icon_theme_set_search_path(theme.get(), path, 1);

    // A path is returned as it is, without a look at whether the file exists. In the last row
    // `prog` is an argument and the program is `sh`, so the themed icon `prog` must not be picked.
    const struct {
        const char* entry;
        const char* icon;
    } cases[] = {
        {"Exec=sh\nIcon=themed.png\n", "themed"},
        {"Exec=sh\nIcon=/somewhere/file.png\n", "/somewhere/file.png"},
        {"Exec=sh -c prog\nIcon=unknown\n", nullptr},
    };
    write_script("bin/prog", "exit 0");
    for (const auto& [entry, icon] : cases) {
        const auto application = load(desktop_file("a.desktop", std::string("Name=A\n") + entry));
        ASSERT_TRUE(application) << entry;
        EXPECT_STREQ(korvel_vfs_mime_handler_lookup_icon_name(handler(application), theme.get()), icon)
            << entry;
    }
    // With an unknown icon the last part of the program's path is tried, so `bin/prog` finds
    // `prog`. The script has to exist, or the entry itself would be refused.
    const auto by_program =
        load(desktop_file("a.desktop", "Name=A\nExec=" + home_path("bin/prog") + " %f\nIcon=unknown\n"));
    EXPECT_STREQ(korvel_vfs_mime_handler_lookup_icon_name(handler(by_program), theme.get()), "prog");
}
