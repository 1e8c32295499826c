/*
 * Tests the folder tree model through a real GTK tree view, so that rows are listed, referenced
 * and released as they are in a window. The fixture builds the view on the shared default model,
 * and its helpers turn rows into files or names and expand or collapse them. The tests make
 * folders below a home folder, expand rows from the outside in, change the disk, a setting or a
 * volume, and then compare the row names. Row iterators are kept across those changes, which
 * relies on the model's persistent iterators. Results that depend on the main loop are awaited,
 * while those expected at once are checked directly.
 */
#include "app/views/tree_model.h"

#include "app/core/model/file_monitor.h"
#include "app/core/model/folder.h"
#include "app/core/model/preferences.h"
#include "app/core/model_fixture.h"
#include "app/core/toolkit.h"
#include "base/list.h"
#include "base/signal.h"
#include "base/text.h"
#include "support/display.h"
#include "support/test_volume.h"
#include "support/wait.h"
#include "vfs/files/volume.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::ElementsAre;

namespace {

// Returns true to keep a row. The flag is read through the pointer at every call, so a test can
// flip it and refilter without installing the function again.
gboolean skip_hidden(KorvelTreeModel*, KorvelFile* file, gpointer show_hidden)
{
    return *static_cast<bool*>(show_hidden) || !korvel_file_is_hidden(file);
}

// Owns the window and a reference to the model for one test. Listing starts when the view expands
// a row, so helpers that need children go through the view and not through the model alone.
class TreeModel : public ModelTest {
protected:
    TreeModel()
    {
        start_toolkit();
        model = korvel_tree_model_get_default();
        // The expected orders rest on this: with case respected, capitals sort before small
        // letters, so "Foo" comes before "a".
        korvel_tree_model_set_case_sensitive(model.get(), true);
        // As the tree view does while hidden folders are not shown.
        korvel_tree_model_set_visible_func(model.get(), skip_hidden, &show_hidden);
        // The new view has a floating reference, which the scrolled window takes over below. The
        // plain pointer is therefore valid until the window is destroyed.
        view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(model.get())));
        gtk_tree_view_insert_column_with_attributes(view, -1, "", gtk_cell_renderer_text_new(), "text",
                                                    KORVEL_TREE_MODEL_COLUMN_NAME, "attributes",
                                                    KORVEL_TREE_MODEL_COLUMN_ATTR, nullptr);
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 300, 600);
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(view));
        gtk_container_add(GTK_CONTAINER(window.get()), scrolled);
        show_and_focus(window.get());
    }

    ~TreeModel() override
    {
        // Destroying the window takes the view down and ends its use of the model, before the
        // fixture gives up its own reference. GTK keeps a toplevel alive until it is destroyed, so
        // dropping the reference alone would not close it.
        gtk_widget_destroy(window.get());
        model.reset();
    }

    GtkTreeModel* tree() const { return GTK_TREE_MODEL(model.get()); }

    // The row whose file has this path, searched below the given row.
    std::optional<GtkTreeIter> find(const std::string& path, GtkTreeIter* parent = nullptr)
    {
        const Ref<KorvelFile> wanted = file_of(path);
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_iter_children(tree(), &iter, parent); valid;
             valid = gtk_tree_model_iter_next(tree(), &iter)) {
            // Rows are matched by file and not by name, so a placeholder, which has no file, is
            // passed over. Only direct children are searched; a deeper folder needs the row of its
            // parent, already expanded.
            if (file_at(&iter) == wanted)
                return iter;
        }
        return std::nullopt;
    }

    Ref<KorvelFile> file_at(GtkTreeIter* iter)
    {
        KorvelFile* file = nullptr;
        // The getter hands out a new reference for an object column, which adopt takes over. For a
        // placeholder the pointer stays null.
        gtk_tree_model_get(tree(), iter, KORVEL_TREE_MODEL_COLUMN_FILE, &file, -1);
        return adopt(file);
    }

    std::string name_at(GtkTreeIter* iter)
    {
        gchar* name = nullptr;
        // The getter returns a copy of the string that the caller must free, hence take_string.
        gtk_tree_model_get(tree(), iter, KORVEL_TREE_MODEL_COLUMN_NAME, &name, -1);
        return take_string(name);
    }

    // The names of the rows below one row, or of the top level.
    std::vector<std::string> names(GtkTreeIter* parent = nullptr)
    {
        std::vector<std::string> texts;
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_iter_children(tree(), &iter, parent); valid;
             valid = gtk_tree_model_iter_next(tree(), &iter))
            texts.push_back(name_at(&iter));
        return texts;
    }

    // Expands the row as a click on its expander would, and waits until its folder is listed.
    void expand(GtkTreeIter* iter)
    {
        const TreePath path(gtk_tree_model_get_path(tree(), iter));
        // The false expands this row alone and leaves its descendants unlisted.
        gtk_tree_view_expand_row(view, path.get(), false);
        // The wait ends as soon as the children are anything but the single placeholder. An empty
        // result counts too, so a folder without subfolders does not run into the timeout.
        EXPECT_TRUE(wait_until([&] { return names(iter) != std::vector<std::string>{"Loading..."}; }));
    }

    void collapse(GtkTreeIter* iter)
    {
        const TreePath path(gtk_tree_model_get_path(tree(), iter));
        gtk_tree_view_collapse_row(view, path.get());
    }

    // Home's row, expanded.
    GtkTreeIter open_home()
    {
        std::optional<GtkTreeIter> home = find(home_path());
        EXPECT_TRUE(home);
        expand(&*home);
        // Returning a copy is fine because iterators persist; it stays usable while rows are added
        // or sorted around it.
        return *home;
    }

    // The model's visible function holds the address of this flag. Being declared before the
    // model, it is destroyed after it.
    bool show_hidden = false;
    Ref<KorvelTreeModel> model;
    GtkTreeView* view = nullptr;
    Ref<GtkWidget> window;
};

// "bold", "italic" or "" for a row's text attributes.
std::string attributes_at(GtkTreeModel* model, GtkTreeIter* iter)
{
    PangoAttrList* attributes = nullptr;
    gtk_tree_model_get(model, iter, KORVEL_TREE_MODEL_COLUMN_ATTR, &attributes, -1);
    if (!attributes)
        return "";
    // The iterator starts at the first range of the list, and that range alone is examined. Weight
    // is tested first, so text both bold and italic would count as "bold".
    PangoAttrIterator* each = pango_attr_list_get_iterator(attributes);
    const std::string style = pango_attr_iterator_get(each, PANGO_ATTR_WEIGHT)  ? "bold"
                              : pango_attr_iterator_get(each, PANGO_ATTR_STYLE) ? "italic"
                                                                                : "other";
    pango_attr_iterator_destroy(each);
    pango_attr_list_unref(attributes);
    return style;
}

} // namespace

TEST_F(TreeModel, TheTopLevelIsHomeTrashAndFileSystemInBoldEachWaitingToLoad)
{
    const std::vector<std::string> top = names();
    // Stops the test here on a short list, since front and back need an entry to read.
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top.front(), korvel_file_get_display_name(file_of(home_path()).get()));
    EXPECT_EQ(top.back(), "File System");
    EXPECT_EQ(top.size(), 3u) << "Home, Trash and File System";

    GtkTreeIter entry;
    for (bool valid = gtk_tree_model_get_iter_first(tree(), &entry); valid;
         valid = gtk_tree_model_iter_next(tree(), &entry)) {
        EXPECT_EQ(attributes_at(tree(), &entry), "bold");
        GtkTreeIter parent;
        EXPECT_FALSE(gtk_tree_model_iter_parent(tree(), &parent, &entry));
        GtkTreeIter child;
        // The placeholder child is what gives an unlisted row its expander, so it must exist
        // before anything is expanded.
        ASSERT_TRUE(gtk_tree_model_iter_children(tree(), &child, &entry));
        EXPECT_EQ(name_at(&child), "Loading...");
        EXPECT_EQ(attributes_at(tree(), &child), "italic");
        EXPECT_EQ(file_at(&child), nullptr);
    }
    EXPECT_TRUE(gtk_tree_model_get_flags(tree()) & GTK_TREE_MODEL_ITERS_PERSIST);
    save_screenshot("tree-model-top-level");

    // The empty trash loses its expander once it is listed.
    GtkTreeIter trash;
    // Index 1 is the second top-level row, between Home at 0 and File System at 2.
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(tree(), &trash, nullptr, 1));
    expand(&trash);
    EXPECT_TRUE(wait_until([&] { return !gtk_tree_model_iter_has_child(tree(), &trash); }));
}

TEST_F(TreeModel, ARowShowsItsSubfoldersSortedAndFollowsTheDisk)
{
    // "a/inner" also creates "a", so these five paths give five folders directly in home.
    for (const char* folder : {"b", "a/inner", "Foo", "foo", "c"})
        make_folder(folder);
    write_file("plain");
    make_link("linked", home_path("c"));
    GtkTreeIter home = open_home();
    // Links and files have no row; names that differ in case alone have one each.
    EXPECT_THAT(names(&home), ElementsAre("Foo", "a", "b", "c", "foo"));
    GtkTreeIter a = *find(home_path("a"), &home);
    EXPECT_EQ(attributes_at(tree(), &a), "");

    // A folder without subfolders loses its expander once listed.
    GtkTreeIter b = *find(home_path("b"), &home);
    expand(&b);
    EXPECT_TRUE(wait_until([&] { return !gtk_tree_model_iter_has_child(tree(), &b); }));
    expand(&a);
    EXPECT_THAT(names(&a), ElementsAre("inner"));

    // Made and deleted from outside.
    std::filesystem::create_directory(home_path("bb"));
    EXPECT_TRUE(wait_until([&] { return names(&home).size() == 6; }));
    EXPECT_THAT(names(&home), ElementsAre("Foo", "a", "b", "bb", "c", "foo"));
    // This removes a row that is expanded and has a child, so the whole branch must go. The
    // iterator to "a" must not be used afterwards.
    std::filesystem::remove_all(home_path("a"));
    EXPECT_TRUE(wait_until([&] { return names(&home).size() == 5; }));
    EXPECT_THAT(names(&home), ElementsAre("Foo", "b", "bb", "c", "foo"));

    // The same folder below the file system root.
    GtkTreeIter iter = *find("/");
    std::filesystem::path walked = "/";
    // The relative path drops the leading "/", which is the starting row itself. A home of /x/y
    // would give "x" and then "y", each found below the row before it. Every part needs a row of
    // its own, so a hidden folder or a link on the way would end the test.
    for (const std::filesystem::path& part : std::filesystem::path(home_path()).relative_path()) {
        expand(&iter);
        walked /= part;
        std::optional<GtkTreeIter> next = find(walked.string(), &iter);
        ASSERT_TRUE(next) << walked;
        iter = *next;
    }
    expand(&iter);
    // Home now has two rows in the tree, one at the top level and one down here, and both must
    // show the same changes.
    EXPECT_THAT(names(&iter), ElementsAre("Foo", "b", "bb", "c", "foo"));
    save_screenshot("tree-model-home");
}

TEST_F(TreeModel, SwitchingCaseSensitivityResortsListedRowsButNotTheTopLevel)
{
    for (const char* folder : {"a", "B", "c", "a/y", "a/X"})
        make_folder(folder);
    GtkTreeIter home = open_home();
    GtkTreeIter a = *find(home_path("a"), &home);
    expand(&a);
    const std::vector<std::string> top = names();
    EXPECT_THAT(names(&home), ElementsAre("B", "a", "c"));
    EXPECT_THAT(names(&a), ElementsAre("X", "y"));

    // Counts the announcements for the switch below. Home goes from B, a, c to a, B, c and is
    // announced once; X, y has the same order either way and is not announced.
    int reorders = 0;
    const Connection reordered =
        connect_signal(tree(), "rows-reordered", [&](GtkTreePath*, GtkTreeIter*, gpointer) { ++reorders; });
    g_object_set(model.get(), "case-sensitive", FALSE, nullptr);
    EXPECT_THAT(names(&home), ElementsAre("a", "B", "c"));
    EXPECT_THAT(names(&a), ElementsAre("X", "y"));
    EXPECT_EQ(names(), top);
    // Only the rows that moved are announced.
    EXPECT_EQ(reorders, 1);

    // The shared model follows the preference.
    g_object_set(korvel_preferences_get().get(), "misc-case-sensitive", TRUE, nullptr);
    // The model was switched to false above, so true here shows that the preference reached it.
    EXPECT_TRUE(korvel_tree_model_get_case_sensitive(model.get()));
    EXPECT_THAT(names(&home), ElementsAre("B", "a", "c"));
}

TEST_F(TreeModel, ARefilterShowsRememberedFoldersInPlaceAndHidesRejectedOnes)
{
    for (const char* folder : {"a", ".hidden/inner", "z"})
        make_folder(folder);
    GtkTreeIter home = open_home();
    EXPECT_THAT(names(&home), ElementsAre("a", "z"));

    // Folders that the test rejects are remembered once, whatever changes them.
    const Ref<KorvelFile> hidden = file_of(home_path(".hidden"));
    // The same file is listed twice on purpose: a duplicate report must not lead to two rows once
    // hidden folders are shown. The temporary list lives until the end of this statement, which
    // covers the call.
    korvel_file_monitor_files_changed(borrow_list(std::vector{hidden.get(), hidden.get()}).get());
    EXPECT_THAT(names(&home), ElementsAre("a", "z"));

    show_hidden = true;
    korvel_tree_model_refilter(model.get());
    // A superset is enough because home may hold other hidden folders. The order of the full list
    // is therefore checked below with the comparison function instead of fixed names.
    EXPECT_THAT(names(&home), testing::IsSupersetOf({".hidden", "a", "z"}));
    std::vector<std::string> shown = names(&home);
    EXPECT_TRUE(std::ranges::is_sorted(shown, [](const std::string& x, const std::string& y) {
        return korvel_file_compare_names(x.c_str(), y.c_str(), true) < 0;
    }));
    GtkTreeIter row = *find(home_path(".hidden"), &home);
    expand(&row);
    EXPECT_THAT(names(&row), ElementsAre("inner"));

    // The hidden row is expanded and listed at this point, so the refilter has to take away a
    // whole branch and the next one has to bring the folder back.
    show_hidden = false;
    korvel_tree_model_refilter(model.get());
    EXPECT_THAT(names(&home), ElementsAre("a", "z"));
    show_hidden = true;
    korvel_tree_model_refilter(model.get());
    EXPECT_TRUE(find(home_path(".hidden"), &home));
}

TEST_F(TreeModel, CollapsedRowsReleaseTheirListingsAtTheCleanUpAndShownOnesKeepThem)
{
    for (const char* folder : {"first/deep", "second"})
        make_folder(folder);
    GtkTreeIter home = open_home();
    // The first subfolder took the row of the placeholder, which the view had referenced already.
    GtkTreeIter first = *find(home_path("first"), &home);
    expand(&first);
    GtkTreeIter deep = *find(home_path("first/deep"), &first);
    expand(&deep);
    // The placeholder of "deep" must be gone first; otherwise its return after the clean-up would
    // prove nothing.
    EXPECT_TRUE(wait_until([&] { return !gtk_tree_model_iter_has_child(tree(), &deep); }));

    // A row that is no longer shown loses its listing; a shown one keeps it.
    collapse(&first);
    korvel_tree_model_cleanup(model.get());
    EXPECT_TRUE(wait_until([&] { return names(&deep) == std::vector<std::string>{"Loading..."}; }));
    // Although collapsed, "first" is still a visible row below home and keeps its children. What
    // counts is whether the row itself is shown, not whether it is expanded.
    EXPECT_THAT(names(&first), ElementsAre("deep"));
    EXPECT_THAT(names(&home), ElementsAre("first", "second"));

    collapse(&home);
    korvel_tree_model_cleanup(model.get());
    EXPECT_TRUE(wait_until([&] { return names(&first) == std::vector<std::string>{"Loading..."}; }));
    // Expanding again lists anew.
    expand(&home);
    expand(&first);
    EXPECT_THAT(names(&first), ElementsAre("deep"));
}

TEST_F(TreeModel, ARenamedFolderKeepsItsOneRowAndMovesToItsPlace)
{
    for (const char* folder : {"alpha", "beta", "gamma"})
        make_folder(folder);
    GtkTreeIter home = open_home();
    const Ref<KorvelFile> alpha = file_of(home_path("alpha"));
    Error error;
    ASSERT_TRUE(korvel_file_rename(alpha.get(), "omega", error.out())) << error.message();
    // Checked before the main loop runs again: the rename itself moves the row from first to last
    // place. The later checks make sure that change reports arriving afterwards neither add a
    // second row nor bring "alpha" back.
    EXPECT_THAT(names(&home), ElementsAre("beta", "gamma", "omega"));
    settle();
    EXPECT_TRUE(wait_until([&] {
        return names(&home) == std::vector<std::string>{"beta", "gamma", "omega"};
    }));
    run_pending();
    EXPECT_THAT(names(&home), ElementsAre("beta", "gamma", "omega"));
}

TEST_F(TreeModel, AVolumeGetsAnEntryBeforeTheFileSystemAndListsItsMountPoint)
{
    make_folder("media/stick/photos");
    const Ref<KorvelVfsVolumeManager> manager = korvel_vfs_volume_manager_get_default();
    const Ref<TestVolume> volume =
        test_volume_new(KORVEL_VFS_VOLUME_KIND_USBSTICK, KORVEL_VFS_VOLUME_STATUS_PRESENT, "Stick");
    KorvelVfsVolume* const stick = as_volume(volume);
    korvel_vfs_volume_manager_add(manager.get(), stick);

    std::vector<std::string> top = names();
    ASSERT_GE(top.size(), 3u);
    // The volume sits just before the last entry. With Home, Trash, Stick and File System the size
    // is 4, so the index is 2.
    EXPECT_EQ(top[top.size() - 2], "Stick");
    GtkTreeIter entry;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(tree(), &entry, nullptr, gint(top.size() - 2)));
    EXPECT_EQ(file_at(&entry), nullptr);
    KorvelVfsVolume* shown = nullptr;
    gtk_tree_model_get(tree(), &entry, KORVEL_TREE_MODEL_COLUMN_VOLUME, &shown, -1);
    EXPECT_EQ(adopt(shown).get(), stick);

    // Mounted, it shows the folders of its mount point.
    volume->state.status |= KORVEL_VFS_VOLUME_STATUS_MOUNTED;
    volume->state.mount_point = path_of(home_path("media/stick"));
    _korvel_vfs_volume_changed(stick);
    EXPECT_EQ(file_at(&entry), file_of(home_path("media/stick")));
    expand(&entry);
    EXPECT_THAT(names(&entry), ElementsAre("photos"));

    // Before it is unmounted, nothing of it stays open.
    g_signal_emit_by_name(stick, "pre-unmount");
    EXPECT_EQ(file_at(&entry), nullptr);
    EXPECT_THAT(names(&entry), ElementsAre("Loading..."));

    // Neither present nor mounted, the volume loses its entry while the manager still holds it.
    // The iterator to that entry is not used again.
    volume->state.status = 0;
    _korvel_vfs_volume_changed(stick);
    EXPECT_EQ(names().size(), top.size() - 1);
    volume->state.status = KORVEL_VFS_VOLUME_STATUS_PRESENT;
    _korvel_vfs_volume_changed(stick);
    // Compares the whole list, so the entry must return to its old place and not merely exist.
    EXPECT_EQ(names(), top);
    // The manager is the shared default one, so the volume is taken out again, which also has to
    // remove its entry.
    korvel_vfs_volume_manager_remove(manager.get(), stick);
    EXPECT_EQ(names().size(), top.size() - 1);
}
