/*
 * Types, clicks and drags on a path entry in a real window and checks the text, the selected
 * completion and the file that the text names. Typed text starts an inline completion that runs
 * from the main loop, so the helpers let pending work finish before a test looks at the result.
 * What completion proposes is added after the cursor as a selection, which the next key replaces
 * and Tab accepts. Setting a file writes its path into the entry, and changing the text changes
 * the current file in turn.
 */
#include "app/window/location/path_entry.h"

#include "app/core/model/preferences.h"
#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/wait.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::StartsWith;

namespace {

class PathEntry : public ModelTest {
protected:
    PathEntry()
    {
        korvel_g_value_register_transforms();
        start_toolkit();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 500, -1);
        entry = korvel_path_entry_new();
        gtk_container_add(GTK_CONTAINER(window), entry);
    }
    ~PathEntry() override { gtk_widget_destroy(window); }

    void show()
    {
        show_and_focus(window);
        // Synthetic keys go to whatever has the focus, so the entry must hold it before a test
        // types.
        gtk_widget_grab_focus(entry);
        settle();
    }

    KorvelPathEntry* self() { return KORVEL_PATH_ENTRY(entry); }
    std::string text() { return gtk_entry_get_text(GTK_ENTRY(entry)); }
    int position() { return gtk_editable_get_position(GTK_EDITABLE(entry)); }

    // Returns an empty string when nothing is selected, which the tests read as "no completion is
    // proposed".
    std::string selected()
    {
        int start = 0;
        int end = 0;
        if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end))
            return "";
        return take_string(gtk_editable_get_chars(GTK_EDITABLE(entry), start, end));
    }

    // Types into an empty entry and lets the completion run.
    void type(const std::string& typed)
    {
        gtk_entry_set_text(GTK_ENTRY(entry), "");
        type_text(typed);
        run_pending();
    }

    // Replaces the text in one step without any key events, with the cursor at the end as it would
    // be after typing.
    void set_text(const std::string& content)
    {
        gtk_entry_set_text(GTK_ENTRY(entry), content.c_str());
        gtk_editable_set_position(GTK_EDITABLE(entry), -1);
        run_pending();
    }

    KorvelFile* current() { return korvel_path_entry_get_current_file(self()); }

    GtkWidget* window;
    GtkWidget* entry;
};

TEST_F(PathEntry, CompletesTheOnlyMatchingFolderWithItsSlashSelected)
{
    // The inner folder is the only entry of "projects", yet accepting the completion with Tab must
    // not go on to propose it.
    make_folder("projects/sub");
    show();
    type("~/pro");
    EXPECT_EQ(text(), "~/projects/");
    EXPECT_EQ(selected(), "jects/");
    save_screenshot("path-entry-inline-completion");

    press_keys("Tab");
    EXPECT_EQ(text(), "~/projects/");
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(position(), int(text().size()));
    EXPECT_EQ(current(), file_of(home_path("projects")).get());
}

TEST_F(PathEntry, StopsAtTheCommonStartOfSeveralMatches)
{
    // Row n is tried in a folder "c" plus n, so the number in the typed path has to match the
    // row's place in the table. In the first row "alpha-one" and "alpha-two" agree up to "alpha-",
    // so typing "al" adds "pha-" and stops. In the second, cutting at the last common byte would
    // leave half a character.
    const struct {
        std::vector<std::string> names;
        const char* typed;
        const char* completed;
    } cases[] = {
        {{"alpha-one", "alpha-two"}, "~/c1/al", "~/c1/alpha-"},
        // The two names share the first byte of their fourth character.
        {{"caf\u00e9-a", "caf\u00e8-b"}, "~/c2/ca", "~/c2/caf"},
        {{"file.txt", "file.txt.bak"}, "~/c3/fi", "~/c3/file.txt"},
        // A folder named without its final "/" is completed among its parent's entries.
        {{"work", "work/workbench"}, "~/c4/work", "~/c4/work"},
        {{"none"}, "~/c5/x", "~/c5/x"},
    };
    int folder = 0;
    for (const auto& [names, typed, completed] : cases) {
        // Raised before use, so the first row gets "c1".
        ++folder;
        for (const std::string& name : names)
            make_folder("c" + std::to_string(folder) + "/" + name);
    }
    show();
    for (const auto& [names, typed, completed] : cases) {
        type(typed);
        EXPECT_EQ(text(), completed) << typed;
    }
    // Typed in full, a folder's name without its "/" is not completed from the folder's own entries.
    type(home_path("c4/work"));
    EXPECT_EQ(text(), home_path("c4/work"));
    // The missing "/" does not matter here: the text names the folder either way.
    EXPECT_EQ(current(), file_of(home_path("c4/work")).get());
}

// Keys that come faster than the entry handles them find an inline completion pending or shown at each
// step: none may be lost, or replaced by what the completion proposed for an earlier text.
TEST_F(PathEntry, KeysTypedWhileCompletionsArePendingAllArrive)
{
    // "work" is also the start of "workbench", so typing it adds nothing, while one more letter
    // leaves a single match and "ench/" is proposed. Names typed in full get no "/" added.
    for (const char* name : {"alpha-one/inner", "alpha-two/Inner Case", "work", "workbench/deep/er", "x1/y"})
        make_folder(name);
    const struct {
        std::string typed;
        const char* delay;
        // What the completion adds, selected, after the typed text.
        const char* added;
    } cases[] = {
        {home_path("alpha-two/Inner Case"), "0", ""},
        {home_path("workbench/deep/er"), "0", ""},
        {"~/alpha-one/inner", "0", ""},
        {"~/work", "0", ""},
        {"~/workb", "0", "ench/"},
        {home_path("alpha-two/Inner Case"), "12", ""},
        {"~/x1/y", "12", ""},
    };
    show();
    for (const auto& [typed, delay, added] : cases) {
        // Clearing the text and running what is pending keeps a completion of the previous case
        // from reaching into this one.
        gtk_entry_set_text(GTK_ENTRY(entry), "");
        run_pending();
        // The delay is in milliseconds: 0 sends the keys in one burst, 12 leaves the entry a
        // little time between them.
        xdotool({"type", "--delay", delay, "--", typed});
        run_pending();
        EXPECT_EQ(text(), typed + added) << "typed " << typed << " at a delay of " << delay << " ms";
        EXPECT_EQ(selected(), added) << typed;
    }
}

TEST_F(PathEntry, DeletesByPathComponents)
{
    // Positions count characters and -1 is the end. In "/usr/share/doc" position 10 is right after
    // "share", so Control+W removes that word and leaves both slashes. Control+U removes all
    // before the cursor: in the last row three characters go, though they take five bytes. With
    // the preference on, BackSpace removes a whole component only after a "/"; otherwise it takes
    // one character.
    const struct {
        const char* text;
        int position;
        const char* keys;
        bool rox_backspace;
        const char* left;
    } cases[] = {
        {"/usr/share/", -1, "BackSpace", true, "/usr/"},
        {"/usr/share/", -1, "BackSpace", false, "/usr/share"},
        {"/usr/share", -1, "BackSpace", true, "/usr/shar"},
        {"/usr/share/", 0, "BackSpace", true, "/usr/share/"},
        {"/usr/share/", -1, "ctrl+w", false, "/usr/"},
        {"/usr/sha", -1, "ctrl+w", false, "/usr/"},
        {"/usr/share/doc", 10, "ctrl+w", false, "/usr//doc"},
        {"/usr/share/doc", 5, "ctrl+u", false, "share/doc"},
        {"/\u00e4\u00f6/x", 3, "ctrl+u", false, "/x"},
    };
    show();
    for (const auto& [content, at, keys, rox, left] : cases) {
        // Set for every row, so that none depends on the one before it.
        korvel_preferences_set_boolean("rox-backspace", rox);
        gtk_entry_set_text(GTK_ENTRY(entry), content);
        gtk_editable_set_position(GTK_EDITABLE(entry), at);
        run_pending();
        press_keys(keys);
        EXPECT_EQ(text(), left) << content << " " << keys;
    }
}

TEST_F(PathEntry, WritesTheTextOfAFile)
{
    make_folder("plain");
    // The byte 0xff cannot occur in UTF-8, so this name cannot be shown as a path. The entry falls
    // back to a URI with the byte escaped, and that text has to lead back to the same file.
    const std::string odd = make_folder(home_path("odd\xff"));
    write_file("notes.txt");
    show();

    korvel_path_entry_set_current_file(self(), file_of(home_path("plain")).get());
    EXPECT_EQ(text(), home_path("plain/"));
    EXPECT_EQ(position(), int(text().size()));
    EXPECT_EQ(current(), file_of(home_path("plain")).get());

    g_object_set(entry, "current-file", file_of(home_path("notes.txt")).get(), nullptr);
    // Only folders get a final "/".
    EXPECT_EQ(text(), home_path("notes.txt"));
    EXPECT_EQ(get_property<Ref<KorvelFile>>(entry, "current-file"), file_of(home_path("notes.txt")));

    korvel_path_entry_set_current_file(self(), file_of(odd).get());
    EXPECT_THAT(text(), StartsWith("file:///"));
    EXPECT_THAT(text(), testing::HasSubstr("odd%FF"));
    EXPECT_EQ(current(), file_of(odd).get());

    // Null is allowed and empties the entry.
    korvel_path_entry_set_current_file(self(), nullptr);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(current(), nullptr);
}

TEST_F(PathEntry, FollowsTheTextAsItNamesFilesAndFolders)
{
    make_folder("docs/inner");
    std::vector<KorvelFile*> announced;
    // Reads the file when the signal arrives, so the list shows what a listener would see at that
    // moment.
    const Connection notify =
        connect_signal(entry, "notify::current-file", [&](GParamSpec*) { announced.push_back(current()); });
    show();
    // Held for the whole test, so that the pointers in the list can still be compared at the end.
    const Ref<KorvelFile> docs = file_of(home_path("docs"));
    // Four spellings of one folder; the bare "docs" is taken as relative to the home folder.
    for (const std::string& content :
         {std::string("~/docs"), std::string("docs"), std::string("~/docs/"), home_path("docs/")}) {
        set_text(content);
        EXPECT_EQ(current(), docs.get()) << content;
    }
    set_text("~/docs/missing");
    EXPECT_EQ(current(), nullptr);
    set_text("file://" + home_path("docs/inner"));
    EXPECT_EQ(current(), file_of(home_path("docs/inner")).get());
    // Three entries for six texts: the four spellings name the same file, so only the first of
    // them is announced.
    EXPECT_THAT(announced, ElementsAre(docs.get(), nullptr, file_of(home_path("docs/inner")).get()));
}

TEST_F(PathEntry, OffersHiddenFilesAndFoldersFirstInTheDropDownList)
{
    for (const char* name : {"list/b-file", "list/a-file", "list/.hidden"})
        write_file(name);
    for (const char* name : {"list/c-folder", "list/.hidden-folder"})
        make_folder(name);
    show();
    type("~/list/");
    GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(entry));
    // This is the entry that the completion is attached to; null would mean that it is attached to
    // none.
    GtkWidget* popup = gtk_entry_completion_get_entry(completion);
    ASSERT_NE(popup, nullptr);
    const auto shown = [&] {
        std::vector<std::string> names;
        GtkTreeModel* model = gtk_entry_completion_get_model(completion);
        GtkTreeIter iter;
        // There may be no model at all, and the list then counts as empty.
        for (bool more = model && gtk_tree_model_get_iter_first(model, &iter); more;
             more = gtk_tree_model_iter_next(model, &iter)) {
            gchar* name = nullptr;
            // Column 1 holds the name. GTK hands out a newly allocated copy, which take_string()
            // takes over.
            gtk_tree_model_get(model, &iter, 1, &name, -1);
            names.push_back(take_string(name));
        }
        return names;
    };
    // Folders come before files, and within each group the leading dot sorts the hidden names
    // first.
    EXPECT_THAT(shown(), ElementsAre(".hidden-folder", "c-folder", ".hidden", "a-file", "b-file"));
    // The popup opens after a pause.
    ASSERT_TRUE(wait_until([&] {
        // Any mapped toplevel other than the test's window is taken for the popup.
        for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels()))
            if (toplevel != window && gtk_widget_get_mapped(toplevel))
                return true;
        return false;
    }));
    save_screenshot("path-entry-drop-down");

    // Of the five names only "c-folder" starts with "c", so it is completed at once. After Tab the
    // list is that of the empty folder, where "x" finds nothing.
    type_text("c");
    run_pending();
    EXPECT_EQ(text(), "~/list/c-folder/");
    press_keys("Tab");
    type_text("x");
    run_pending();
    EXPECT_THAT(shown(), testing::IsEmpty());
}

TEST_F(PathEntry, IconClicksAskForTheFolderMenuAndOpenTheRoot)
{
    make_folder("deep/er");
    show();
    set_text(home_path("deep/er/"));
    int menus = 0;
    const Connection popup = connect_signal(entry, "popup-folder-menu", [&] { ++menus; });
    std::vector<std::string> activated;
    const Connection activate = connect_signal(entry, "activate", [&] { activated.push_back(text()); });

    GtkAllocation allocation;
    gtk_widget_get_allocation(entry, &allocation);
    // Ten pixels from the left edge at half height is on the icon.
    const ScreenPoint icon = screen_point(entry, 10, allocation.height / 2);
    click(icon, 3);
    EXPECT_EQ(menus, 1);

    xdotool({"keydown", "ctrl"});
    // The first click, with Control held, lands on the text and the second on the icon. Only the
    // last activation is checked, by when the text must already be "/".
    click(screen_point(entry, allocation.width / 2, allocation.height / 2));
    click(icon);
    // xdotool leaves the key down until told otherwise, which would turn later keys into Control
    // combinations.
    xdotool({"keyup", "ctrl"});
    run_pending();
    // Stops the test here if there was no activation, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(activated.empty());
    EXPECT_EQ(activated.back(), "/");
    EXPECT_EQ(current(), file_of("/").get());
}

TEST_F(PathEntry, DragsTheCurrentFileFromItsIcon)
{
    const std::string file = write_file("dragged.txt");
    GtkWidget* target = gtk_button_new_with_label("Drop here");
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    // Removing the entry drops the window's reference. Without one of our own the entry would be
    // destroyed before it reaches the box.
    g_object_ref(entry);
    gtk_container_remove(GTK_CONTAINER(window), entry);
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    g_object_unref(entry);
    gtk_box_pack_start(GTK_BOX(box), target, FALSE, FALSE, 0);
    gtk_widget_set_size_request(target, -1, 80);
    gtk_container_add(GTK_CONTAINER(window), box);
    // GtkTargetEntry wants a pointer to non-const characters, hence the cast.
    GtkTargetEntry uris{const_cast<gchar*>("text/uri-list"), 0, 0};
    // With all defaults GTK answers the motion, accepts the drop and asks for the data itself, so
    // the one handler below is enough.
    gtk_drag_dest_set(target, GTK_DEST_DEFAULT_ALL, &uris, 1, GDK_ACTION_COPY);
    std::string dropped;
    const Connection received = connect_signal(
        target, "drag-data-received", [&](GdkDragContext*, int, int, GtkSelectionData* data, guint, guint) {
            dropped = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
        });
    show();
    korvel_path_entry_set_current_file(self(), file_of(file).get());

    GtkAllocation allocation;
    gtk_widget_get_allocation(entry, &allocation);
    drag_pointer(screen_point(entry, 10, allocation.height / 2), center_of(target));
    release_button();
    // The data arrives through the main loop some time after the button is released.
    ASSERT_TRUE(wait_until([&] { return !dropped.empty(); }));
    // In the text/uri-list format every line ends with a carriage return and a line feed, even a
    // single one.
    EXPECT_EQ(dropped, take_string(g_filename_to_uri(file.c_str(), nullptr, nullptr)) + "\r\n");
}

} // namespace
