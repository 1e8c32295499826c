// The folder tree in large folders: expanding a row with many subfolders in a tree view.

#include "app/core/toolkit.h"
#include "app/views/tree_model.h"
#include "base/text.h"
#include "measure.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Times how long a tree view takes to expand a row, for 1,000 and for 10,000 subfolders, and
// reports the ratio. make_subfolders prepares the folders on disk, and expanding_seconds builds a
// window around the default tree model, finds the folder's row below Home and times its expansion.
// Rows arrive while the main loop runs, so each step waits for its rows before the next one uses
// them. The VFS and the toolkit are started before any test body runs.
class TreeModelBench : public testing::Test {
protected:
    TreeModelBench()
    {
        korvel_vfs_init();
        start_toolkit();
    }
    ~TreeModelBench() override { korvel_vfs_shutdown(); }
};

// Each mkdir is expected to succeed, so the folder must not hold these names yet. The count is
// part of the folder's name, which keeps the two sizes apart and is the text that the row is found
// by.
std::string make_subfolders(int count)
{
    const std::string folder = make_folder(home_path(strprintf("%d folders", count)));
    for (int index = 0; index < count; ++index)
        EXPECT_EQ(mkdir(strprintf("%s/Folder %d", folder.c_str(), index).c_str(), 0755), 0);
    return folder;
}

// Expands Home and then the folder in a tree view of a new model, until the folder's rows are listed.
double expanding_seconds(const std::string& name, int count)
{
    const Ref<KorvelTreeModel> model = korvel_tree_model_get_default();
    GtkTreeModel* tree = GTK_TREE_MODEL(model.get());
    GtkWidget* view = gtk_tree_view_new_with_model(tree);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(),
                                                "text", KORVEL_TREE_MODEL_COLUMN_NAME, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 600);
    show_and_focus(window);

    // Home is taken to be the first top-level row of the model.
    const TreePath home(gtk_tree_path_new_first());
    gtk_tree_view_expand_row(GTK_TREE_VIEW(view), home.get(), false);
    GtkTreeIter home_iter;
    EXPECT_TRUE(gtk_tree_model_get_iter(tree, &home_iter, home.get()));
    GtkTreeIter folder;
    // The children of Home may not be there yet, so each attempt walks them again from the first.
    // On success the iterator stays on the matching row, and the path and the child count below
    // depend on that.
    EXPECT_TRUE(wait_until([&] {
        for (bool valid = gtk_tree_model_iter_children(tree, &folder, &home_iter); valid;
             valid = gtk_tree_model_iter_next(tree, &folder)) {
            gchar* text = nullptr;
            gtk_tree_model_get(tree, &folder, KORVEL_TREE_MODEL_COLUMN_NAME, &text, -1);
            // The model hands out a copy of the text, which take_string takes over, so no attempt
            // leaks it.
            if (take_string(text) == name)
                return true;
        }
        return false;
    }));
    const TreePath path(gtk_tree_model_get_path(tree, &folder));
    const double taken = seconds([&] {
        gtk_tree_view_expand_row(GTK_TREE_VIEW(view), path.get(), false);
        // The row is done when it has exactly as many children as there are subfolders. The time
        // also includes settle, so work that follows the listing is counted too.
        EXPECT_TRUE(wait_until([&] { return gtk_tree_model_iter_n_children(tree, &folder) == count; }));
        settle();
    });
    // Nothing is left to do once the rows are shown.
    int dispatched = 0;
    // The call does not block and returns false once nothing was ready, which ends the loop. The
    // cap of 1000 keeps a source that is always ready from holding the benchmark forever.
    while (g_main_context_iteration(nullptr, false) && dispatched < 1000)
        ++dispatched;
    report(strprintf("tree: main loop dispatches left after expanding %d subfolders", count), dispatched, 2,
           "");
    // Destroying the window takes the scrolled window and the view with it, before the model's
    // reference goes at the end of the function.
    gtk_widget_destroy(window);
    return taken;
}

} // namespace

TEST_F(TreeModelBench, ExpandingARowWithTenThousandSubfolders)
{
    // Both folders exist before either timing, so Home has the same rows in both.
    make_subfolders(1000);
    make_subfolders(10000);
    const double small = expanding_seconds("1000 folders", 1000);
    const double large = expanding_seconds("10000 folders", 10000);
    report("tree: expanding a row of 10,000 subfolders over one of 1,000", large / small, n_log_n_bound);
}
