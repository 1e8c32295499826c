// How the folder view's selection and file actions grow with the number of files.

#include "app/core/model/value_transforms.h"
#include "app/views/icon_view.h"
#include "base/list.h"
#include "base/source.h"
#include "measure.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// An icon view of a large folder in a shown window.
struct LargeView {
    // The view joins the window before it gets its folder, and the window is shown before the
    // wait. The constructor returns only when loading has ended and the main loop has settled, so
    // the actions start on a complete list of files.
    explicit LargeView(int count)
    {
        const std::string folder = make_large_folder(count);
        // The struct takes its own reference, so the pointer stays valid for the destructor's
        // destroy call.
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 800, 600);
        view = KORVEL_STANDARD_VIEW(g_object_new(KORVEL_TYPE_ICON_VIEW, nullptr));
        gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
        const Ref<KorvelFile> directory =
            korvel_file_get_for_path(korvel_vfs_path_new(folder.c_str(), nullptr).get(), nullptr);
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(view), directory.get());
        show_and_focus(window.get());
        EXPECT_TRUE(wait_until([&] { return !korvel_view_get_loading(KORVEL_VIEW(view)); }));
        settle();
    }
    ~LargeView() { gtk_widget_destroy(window.get()); }

    void activate(const char* name)
    {
        // The name must be one that the view's action group knows. Activation is a direct call, so
        // the work that the action does before returning falls inside a caller's timing.
        gtk_action_activate(gtk_action_group_get_action(view->state.action_group.get(), name));
    }

    std::size_t selected()
    {
        // Walks the whole list to count it, so it is called between the timed runs and not within
        // them.
        return g_list_length(korvel_component_get_selected_files(KORVEL_COMPONENT(view)));
    }

    // Selects every "Report" file through the dialog, which answers at once.
    void select_by_pattern()
    {
        // Has to be armed before the action is activated below, because it is called from the main
        // loop that runs while the dialog is open. It asks again every millisecond until a dialog
        // is found.
        const Source answer = Source::timeout(1, [] {
            for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
                // Passes over the main window and dialogs not yet on screen; if no other is left,
                // the timer stays on for another try.
                if (!GTK_IS_DIALOG(toplevel) || !gtk_widget_get_mapped(toplevel))
                    continue;
                // The pattern goes into each entry of the dialog before the response, since the
                // answer is read from them. Returning false afterwards ends the timer.
                for (GtkWidget* child : find_entries(toplevel))
                    gtk_entry_set_text(GTK_ENTRY(child), "Report *");
                gtk_dialog_response(GTK_DIALOG(toplevel), GTK_RESPONSE_OK);
                return false;
            }
            return true;
        });
        activate("select-by-pattern");
    }

    // Collects the entries below a widget depth first, with the widget itself included if it is
    // one. The pointers are borrowed and hold only as long as the dialog does.
    static std::vector<GtkWidget*> find_entries(GtkWidget* root)
    {
        std::vector<GtkWidget*> entries;
        if (GTK_IS_ENTRY(root))
            entries.push_back(root);
        if (GTK_IS_CONTAINER(root))
            for (GtkWidget* child :
                 take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(root))))
                for (GtkWidget* entry : find_entries(child))
                    entries.push_back(entry);
        return entries;
    }

    Ref<GtkWidget> window;
    // Borrowed from the window that contains it, so it must not be used once the window is
    // destroyed.
    KorvelStandardView* view = nullptr;
};

// The best times in seconds of the three selection actions at one folder size.
struct Costs {
    double invert;
    double pattern;
    double copy;
};

// Runs the three actions on one view, in an order that matters: each leaves the selection that the
// next one starts from or replaces. The view is closed on return, so the two sizes are never open
// together.
Costs costs(int count)
{
    LargeView large(count);
    Costs result{};
    // Each run takes the selection of every file back to none.
    result.invert = best_seconds([&] { large.activate("invert-selection"); },
                                 [&] { large.activate("invert-selection"); });
    // The timed runs end with nothing selected, so one more inversion selects every file and shows
    // that the action really works.
    large.activate("invert-selection");
    EXPECT_EQ(large.selected(), std::size_t(count));
    result.pattern = best_seconds([&] { large.select_by_pattern(); });
    // One file in six is a "Report" file, rounded up: 10,000 files give 10,005 / 6 = 1667. All
    // files were selected before, so this also shows that the pattern replaces the selection and
    // does not add to it.
    EXPECT_EQ(large.selected(), std::size_t((count + 5) / 6));
    large.activate("select-all-files");
    // Copying needs no preparation between runs, as it starts from the same full selection each
    // time.
    result.copy = best_seconds([&] { large.activate("copy"); });
    return result;
}

// Each run starts from an empty trash, so that the larger one does not also find the names of the smaller
// one taken there.
double delete_seconds(int count)
{
    LargeView large(count);
    large.activate("select-all-files");
    // Timed once and not as a best of several, because the run uses up the folder's files.
    const double result = seconds([&] {
        large.activate("delete");
        // The action may return before the files are gone, so the time runs until the view's model
        // is empty, for at most five minutes.
        EXPECT_TRUE(
            wait_until([&] { return korvel_list_model_get_num_files(large.view->state.model.get()) == 0; },
                       std::chrono::minutes(5)));
    });
    std::filesystem::remove_all(home_path(".local/share/Trash"));
    return result;
}

} // namespace

TEST(ViewActionsBench, selecting_and_copying_grow_as_n_log_n)
{
    // The toolkit, the VFS and the value transforms are all set up before the first view is made.
    // There is no fixture here, so each test does this itself.
    start_toolkit();
    korvel_vfs_init();
    korvel_g_value_register_transforms();
    const Costs small = costs(10000);
    const Costs large = costs(100000);
    report("folder view: invert the selection, 100,000 / 10,000 files", large.invert / small.invert,
           n_log_n_bound);
    report("folder view: select by pattern, 100,000 / 10,000 files", large.pattern / small.pattern,
           n_log_n_bound);
    report("folder view: copy all to the clipboard, 100,000 / 10,000 files", large.copy / small.copy,
           n_log_n_bound);
    // Both views were closed when their functions returned, so none is open at the shutdown.
    korvel_vfs_shutdown();
}

TEST(ViewActionsBench, deleting_a_selection_grows_as_n_log_n)
{
    start_toolkit();
    korvel_vfs_init();
    korvel_g_value_register_transforms();
    // The smaller folder is done, and its trash cleared, before the larger one is made.
    const double small = delete_seconds(10000);
    const double large = delete_seconds(100000);
    report("folder view: trash all files, 100,000 / 10,000 files", large / small, n_log_n_bound);
    korvel_vfs_shutdown();
}
