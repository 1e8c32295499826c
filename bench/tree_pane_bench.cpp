// The folder tree pane in large folders: following the current folder into a row with many subfolders.

#include "app/core/model/navigator.h"
#include "app/core/toolkit.h"
#include "app/views/tree_model.h"
#include "app/window/side_panes/tree_pane.h"
#include "app/window/side_panes/tree_view.h"
#include "base/text.h"
#include "measure.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Times how long the tree pane takes to move its cursor to a newly set current folder, when that
// folder is one of 1,000 or of 10,000 siblings. following_seconds puts a pane in a shown window,
// sets the last subfolder as current and runs the main loop until cursor_path gives that folder's
// path. The pane does the expanding and scrolling itself; the benchmark watches only the cursor.
// The VFS and the toolkit must be running before a pane is made, which the fixture sees to.
class TreePaneBench : public testing::Test {
protected:
    TreePaneBench()
    {
        korvel_vfs_init();
        start_toolkit();
    }
    ~TreePaneBench() override { korvel_vfs_shutdown(); }
};

// The numbers start at 0, so the last subfolder of 1,000 is "Folder 999". The names must be new to
// the folder, as each mkdir is expected to succeed.
std::string make_subfolders(int count)
{
    const std::string folder = make_folder(home_path(strprintf("%d folders", count)));
    for (int index = 0; index < count; ++index)
        EXPECT_EQ(mkdir(strprintf("%s/Folder %d", folder.c_str(), index).c_str(), 0755), 0);
    return folder;
}

Ref<KorvelFile> file_of(const std::string& path)
{
    const Ref<KorvelVfsPath> vfs_path = korvel_vfs_path_new(path.c_str(), nullptr);
    return korvel_file_get_for_path(vfs_path.get(), nullptr);
}

// Gives an empty text while there is no cursor, no row at its path or no file in the row, so it
// can be asked again and again while the tree is still filling.
std::string cursor_path(GtkTreeView* view)
{
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_cursor(view, &path, nullptr);
    // The view hands out a path that the caller must free. It is wrapped before the checks, so the
    // early return frees it as well.
    const TreePath owned(path);
    GtkTreeIter iter;
    if (!path || !gtk_tree_model_get_iter(gtk_tree_view_get_model(view), &iter, path))
        return "";
    KorvelFile* file = nullptr;
    gtk_tree_model_get(gtk_tree_view_get_model(view), &iter, KORVEL_TREE_MODEL_COLUMN_FILE, &file, -1);
    // Reading an object column adds a reference, and adopting it releases it when the function
    // returns.
    const Ref<KorvelFile> held = adopt(file);
    return file ? korvel_vfs_path_dup_string(korvel_file_get_path(file)) : "";
}

// Shows the last subfolder of the folder in a new pane, until the cursor is on it.
double following_seconds(const std::string& folder, int count)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* pane = korvel_tree_pane_new();
    gtk_container_add(GTK_CONTAINER(window), pane);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 600);
    show_and_focus(window);
    // Throws if the pane holds no tree view, rather than going on with a null one.
    auto* view = GTK_TREE_VIEW(find_widgets(pane, KORVEL_TYPE_TREE_VIEW).at(0));

    const std::string target = strprintf("%s/Folder %d", folder.c_str(), count - 1);
    // Made before the clock starts and held until the end, so the timing begins with the pane's
    // own work.
    const Ref<KorvelFile> file = file_of(target);
    const double taken = seconds([&] {
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(pane), file.get());
        // Compares whole paths, because rows elsewhere in the tree may have the same name as the
        // target.
        EXPECT_TRUE(wait_until([&] { return cursor_path(view) == target; }));
        settle();
    });
    // Nothing is left to do once the cursor is there.
    int dispatched = 0;
    // Runs whatever is ready without blocking and stops at the first idle pass, or near 1000
    // dispatches if the loop never gets idle.
    while (g_main_context_iteration(nullptr, false) && dispatched < 1000)
        ++dispatched;
    report(strprintf("tree pane: main loop dispatches left after following into %d subfolders", count),
           dispatched, 2, "");
    gtk_widget_destroy(window);
    return taken;
}

} // namespace

TEST_F(TreePaneBench, FollowingTheCurrentFolderIntoARowWithTenThousandSubfolders)
{
    // Both trees are on disk before the first pane opens, so the two timings meet the same
    // siblings higher up.
    const std::string small_folder = make_subfolders(1000);
    const std::string large_folder = make_subfolders(10000);
    const double small = following_seconds(small_folder, 1000);
    const double large = following_seconds(large_folder, 10000);
    report("tree pane: following into a row of 10,000 subfolders over one of 1,000", large / small,
           n_log_n_bound);
}
