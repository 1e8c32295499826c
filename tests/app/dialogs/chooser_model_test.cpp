/*
 * Runs the model behind an application chooser against desktop files that each test writes, and
 * checks the helpers that turn a path into a command line and back. The tests on the model write
 * their desktop files first, since loaded_model() builds the model and waits until it has finished
 * loading. groups() then flattens the two-level tree into one string for each group, which the
 * tests compare whole. The command helpers need none of this and are tested without the fixture.
 */
#include "app/dialogs/open_with/chooser_model.h"

#include "app/dialogs/open_with/command.h"
#include "open_with_fixture.h"
#include "support/wait.h"
#include "vfs/mime/database.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class ChooserModel : public OpenWithTest {
protected:
    // The model must report that it is loading straight after construction, and rows may be read
    // only once that flag has dropped. A test therefore gets a model whose groups are already
    // filled.
    Ref<KorvelChooserModel> loaded_model(const char* type)
    {
        const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
        Ref<KorvelChooserModel> model =
            korvel_chooser_model_new(korvel_vfs_mime_database_get_info(database.get(), type).get());
        EXPECT_TRUE(korvel_chooser_model_get_loading(model.get()));
        EXPECT_TRUE(wait_until([&] { return !korvel_chooser_model_get_loading(model.get()); }));
        return model;
    }

    // Each group as "Title: row row", with the desktop id of an application of the test's in brackets.
    std::vector<std::string> groups(KorvelChooserModel* model)
    {
        // The tree has two levels: groups at the top and their rows below. Rows for the machine's
        // own applications are dropped, so the result depends only on what the test wrote.
        std::vector<std::string> result;
        GtkTreeModel* tree = GTK_TREE_MODEL(model);
        GtkTreeIter group;
        for (bool more = gtk_tree_model_get_iter_first(tree, &group); more;
             more = gtk_tree_model_iter_next(tree, &group)) {
            char* title = nullptr;
            // gtk_tree_model_get hands out a copy of a string and a new reference to an object, so
            // each one read here has to be released again.
            gtk_tree_model_get(tree, &group, KORVEL_CHOOSER_MODEL_COLUMN_NAME, &title, -1);
            std::string line = std::string(title) + ":";
            g_free(title);
            GtkTreeIter row;
            for (bool child = gtk_tree_model_iter_children(tree, &row, &group); child;
                 child = gtk_tree_model_iter_next(tree, &row)) {
                char* name = nullptr;
                KorvelVfsMimeApplication* application = nullptr;
                gtk_tree_model_get(tree, &row, KORVEL_CHOOSER_MODEL_COLUMN_NAME, &name,
                                   KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, &application, -1);
                // A row without an application is a placeholder such as "None available" and is
                // kept by name alone. An application counts only if the test registered its name,
                // and then its desktop id follows, as in "Viewer [viewer.desktop]".
                if (!application || own_names.contains(name))
                    line += std::string(" ") + name;
                if (application && own_names.contains(name))
                    line += std::string(" [") + korvel_vfs_mime_application_get_desktop_id(application) + "]";
                g_free(name);
                if (application)
                    g_object_unref(application);
            }
            result.push_back(line);
        }
        return result;
    }
};

} // namespace

// Typeless declares no MIME type, so it must appear in neither group. Its name is registered, so a
// row for it would show up in the compared strings.
TEST_F(ChooserModel, ATypeWithoutApplicationsHasNoneRecommended)
{
    application(user_applications("typeless.desktop"), "Typeless", "");
    EXPECT_THAT(groups(loaded_model("application/x-note").get()),
                ElementsAre("Recommended Applications: None available", "Other Applications:"));
}

TEST_F(ChooserModel, RecommendedComeFirstAndOthersOnceEachByName)
{
    // Every name passed to application() is registered, the unwanted ones too. If Secret or one of
    // the Installed entries got a row, it would appear in the result and fail the comparison.
    application(user_applications("viewer.desktop"), "Viewer", "application/x-note;");
    application(user_applications("zed.desktop"), "Zed", "text/plain;");
    // A desktop file in a subfolder gets an id with the folder joined by a dash, so
    // tools/editor.desktop becomes tools-editor.desktop.
    application(user_applications("tools/editor.desktop"), "Editor", "text/plain;");
    application(user_applications("secret.desktop"), "Secret", "text/plain;", "NoDisplay=true\n");
    application(user_applications("typeless.desktop"), "Typeless", "");
    // The same id exists in both data folders. The user's file wins, so "Zed" is listed once and
    // "Installed Zed" not at all.
    application(system_applications("zed.desktop"), "Installed Zed", "text/plain;");
    application(system_applications("alpha.desktop"), "Alpha", "image/png;");
    application(system_applications("viewer.desktop"), "Installed Viewer", "application/x-note;");
    write_file(user_applications("mimeinfo.cache"), "[MIME Cache]\napplication/x-note=viewer.desktop;\n");

    EXPECT_THAT(groups(loaded_model("application/x-note").get()),
                ElementsAre("Recommended Applications: Viewer [viewer.desktop]",
                            "Other Applications: Alpha [alpha.desktop] Editor [tools-editor.desktop] "
                            "Zed [zed.desktop]"));
}

// The launcher handles text/plain while the model is for application/x-note, so its row is found
// under the second group.
TEST_F(ChooserModel, RemovingARowDeletesTheUsersLauncher)
{
    application(user_applications("mine-usercreated.desktop"), "Mine", "text/plain;");
    const Ref<KorvelChooserModel> model = loaded_model("application/x-note");
    GtkTreeModel* tree = GTK_TREE_MODEL(model.get());
    GtkTreeIter group, row;
    // A null parent means the top level, so index 1 is the second group, "Other Applications".
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(tree, &group, nullptr, 1));
    ASSERT_TRUE(gtk_tree_model_iter_children(tree, &row, &group));
    // The machine's applications share this group, so the row is searched for by name and not by
    // position. Running out of rows fails the assertion, which ends the test before an invalid
    // iterator is used.
    for (;;) {
        char* name = nullptr;
        gtk_tree_model_get(tree, &row, KORVEL_CHOOSER_MODEL_COLUMN_NAME, &name, -1);
        const bool mine = g_strcmp0(name, "Mine") == 0;
        g_free(name);
        if (mine)
            break;
        ASSERT_TRUE(gtk_tree_model_iter_next(tree, &row));
    }

    Error error;
    EXPECT_TRUE(korvel_chooser_model_remove(model.get(), &row, error.out())) << error.message();
    EXPECT_FALSE(exists(user_applications("mine-usercreated.desktop")));
    // "Mine" is still a registered name, so its absence from the strings shows that the row went
    // along with the file.
    EXPECT_THAT(groups(model.get()),
                ElementsAre("Recommended Applications: None available", "Other Applications:"));

    // A group row has no application to delete. The call still reports success, and both groups
    // must remain.
    ASSERT_TRUE(gtk_tree_model_get_iter_first(tree, &group));
    EXPECT_TRUE(korvel_chooser_model_remove(model.get(), &group, error.out())) << "a row without application";
    EXPECT_EQ(gtk_tree_model_iter_n_children(tree, nullptr), 2);
}

// Each path is quoted where needed, then parsed back with a field code appended. For
// /opt/100%/edit the percent sign is doubled, because a single one would start a field code, and
// parsing has to make it single again. An apostrophe closes the quotes, is escaped, and opens them
// again.
TEST(ChooserCommand, ABrowsedPathStaysOneProgramWithoutFieldCodes)
{
    const struct {
        const char* path;
        const char* command;
    } cases[] = {
        {"/usr/bin/editor", "/usr/bin/editor"},  {"/opt/My Tools/edit", "'/opt/My Tools/edit'"},
        {"/opt/100%/edit", "'/opt/100%%/edit'"}, {"/opt/it's/edit", "'/opt/it'\\''s/edit'"},
        {"/opt/$HOME/a;b", "'/opt/$HOME/a;b'"},
    };
    for (const auto& [path, command] : cases) {
        EXPECT_EQ(korvel_chooser_command_from_path(path), command) << path;
        EXPECT_EQ(korvel_chooser_command_program((korvel_chooser_command_from_path(path) + " %f").c_str()),
                  path);
    }
    EXPECT_EQ(korvel_chooser_command_program("\"/opt/My Tools/edit\" --new %F"), "/opt/My Tools/edit");
    // A quote that never closes makes the command unparsable, which is reported as no program at
    // all.
    EXPECT_EQ(korvel_chooser_command_program("'unclosed"), std::nullopt);
}
