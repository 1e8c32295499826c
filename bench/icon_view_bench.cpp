// How the icon view's costs grow with the number of items.

#include "base/text.h"
#include "measure.h"
#include "support/display.h"
#include "support/wait.h"
#include "widgets/icon_view/icon_view.h"
#include "widgets/icon_view/private.h"

#include <gtest/gtest.h>

namespace {

Ref<GtkListStore> make_store(int count)
{
    Ref<GtkListStore> store = adopt(gtk_list_store_new(1, G_TYPE_STRING));
    GtkTreeIter iter;
    for (int index = 0; index < count; ++index)
        gtk_list_store_insert_with_values(store.get(), &iter, -1, 0, strprintf("File %d.txt", index).c_str(),
                                          -1);
    return store;
}

// A view that is laid out at a fixed size without being shown.
struct Sized {
    // A null model leaves the view empty, so that a caller can change the view before any item is
    // measured.
    explicit Sized(GtkTreeModel* model)
    {
        // A new widget's reference is floating, and no container will claim it here, so this
        // struct takes it and has to destroy the widget itself.
        view = sink(VEK_ICON_VIEW(vek_icon_view_new()));
        vek_icon_view_set_text_column(view.get(), 0);
        vek_icon_view_set_item_width(view.get(), 100);
        vek_icon_view_set_selection_mode(view.get(), GTK_SELECTION_MULTIPLE);
        if (model)
            vek_icon_view_set_model(view.get(), model);
    }
    ~Sized() { gtk_widget_destroy(GTK_WIDGET(view.get())); }

    void allocate(int width, int height)
    {
        GtkAllocation allocation{0, 0, width, height};
        gtk_widget_size_allocate(GTK_WIDGET(view.get()), &allocation);
    }

    Ref<VekIconView> view;
};

double set_model_seconds(int count)
{
    const Ref<GtkListStore> store = make_store(count);
    // The store is filled outside the clock. Each of the two runs makes a new view, since the
    // figure is for a first layout; taking the view down again is timed as well.
    return best_seconds(
        [&] {
            Sized sized(GTK_TREE_MODEL(store.get()));
            sized.allocate(800, 600);
        },
        {}, 2);
}

double select_all_seconds(int count)
{
    const Ref<GtkListStore> store = make_store(count);
    Sized sized(GTK_TREE_MODEL(store.get()));
    sized.allocate(800, 600);
    // The second function runs before each timed run and outside the clock, so every run starts
    // with nothing selected.
    return best_seconds([&] { vek_icon_view_select_all(sized.view.get()); },
                        [&] { vek_icon_view_unselect_all(sized.view.get()); });
}

// Adds a tenth as many rows again at spread places, then lays the view out once.
double insert_seconds(int count)
{
    const Ref<GtkListStore> store = make_store(count);
    Sized sized(GTK_TREE_MODEL(store.get()));
    sized.allocate(800, 600);
    // Timed once only, because the work changes the store and a second run would start from a
    // longer list.
    return seconds([&] {
        GtkTreeIter iter;
        // Each new row is followed by ten old ones: they go in at 0, 11, 22 and so on. With 10,000
        // rows the last goes in at 10,989, when the list holds 10,999, so no place lies past the
        // end.
        for (int index = 0; index < count / 10; ++index)
            gtk_list_store_insert_with_values(store.get(), &iter, index * 11, 0, "New", -1);
        sized.allocate(800, 600);
    });
}

double delete_seconds(int count)
{
    const Ref<GtkListStore> store = make_store(count);
    Sized sized(GTK_TREE_MODEL(store.get()));
    sized.allocate(800, 600);
    return seconds([&] {
        GtkTreeIter iter;
        for (int index = 0; index < count / 10; ++index) {
            // Earlier removals have shifted the rows up, so steps of 9 take every tenth of the
            // original rows: place 9 is old row 10 once row 0 is gone, and place 18 is old row 20.
            gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store.get()), &iter, nullptr, index * 9);
            gtk_list_store_remove(store.get(), &iter);
        }
        sized.allocate(800, 600);
    });
}

// A shown view, for the costs of one redraw, one click and one key.
struct Shown {
    explicit Shown(int count) : store(make_store(count))
    {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(window), scrolled);
        view = VEK_ICON_VIEW(vek_icon_view_new_with_model(GTK_TREE_MODEL(store.get())));
        vek_icon_view_set_text_column(view, 0);
        vek_icon_view_set_item_width(view, 100);
        vek_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
        gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(view));
        show_and_focus(window);
        gtk_widget_grab_focus(GTK_WIDGET(view));
        // The scroll range is right only once the layout is done, and work left pending would fall
        // into the first measured figure.
        EXPECT_TRUE(
            wait_until([&] { return !view->state.layout_timer.pending() && view->state.order_current; }));
        // Halfway down, where a walk from the start would show.
        GtkAdjustment* vertical = view->state.vadjustment.get();
        gtk_adjustment_set_value(vertical, gtk_adjustment_get_upper(vertical) / 2);
        settle();
    }
    ~Shown() { gtk_widget_destroy(window); }

    double redraw()
    {
        return best_seconds(
            [&] {
                for (int repeat = 0; repeat < 20; ++repeat) {
                    gtk_widget_queue_draw(GTK_WIDGET(view));
                    // Queuing only marks the area; this draws it at once. Without it the twenty
                    // requests would merge into a single later redraw.
                    gdk_window_process_updates(view->state.bin_window, TRUE);
                }
            },
            {}, 5);
    }

    double click()
    {
        GdkWindow* bin = view->state.bin_window;
        GdkEventButton press{};
        press.type = GDK_BUTTON_PRESS;
        press.window = bin;
        press.button = 1;
        press.x = 60;
        // Event positions count from the top of the bin window, not of its visible part, so the
        // scroll offset is added: scrolled to 5,000, the click lands at 5,060.
        press.y = gtk_adjustment_get_value(view->state.vadjustment.get()) + 60;
        GdkEventButton release = press;
        release.type = GDK_BUTTON_RELEASE;
        return best_seconds(
            [&] {
                for (int repeat = 0; repeat < 200; ++repeat) {
                    gtk_widget_event(GTK_WIDGET(view), reinterpret_cast<GdkEvent*>(&press));
                    gtk_widget_event(GTK_WIDGET(view), reinterpret_cast<GdkEvent*>(&release));
                }
            },
            {}, 5);
    }

    double arrow_key()
    {
        return best_seconds(
            [&] {
                gboolean handled = FALSE;
                // Moves go down and up by turns, so an even number of them brings the cursor back
                // and each run starts where the last one did.
                for (int repeat = 0; repeat < 100; ++repeat)
                    g_signal_emit_by_name(view, "move-cursor", GTK_MOVEMENT_DISPLAY_LINES,
                                          repeat % 2 ? -1 : 1, &handled);
            },
            {}, 5);
    }

    Ref<GtkListStore> store;
    GtkWidget* window = nullptr;
    VekIconView* view = nullptr;
};

// Never set back to zero, so a later count has to be taken as a difference.
int cell_data_calls = 0;

void count_cell_data(GtkCellLayout*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer)
{
    ++cell_data_calls;
}

} // namespace

TEST(IconViewBench, layout_and_selection_grow_as_n_log_n)
{
    start_toolkit();
    // Work of n log n grows 12.5 times here: ten times the items, each with 5/4 of the logarithm.
    report("icon view: set a model and lay out, 100,000 / 10,000 items",
           set_model_seconds(100000) / set_model_seconds(10000), n_log_n_bound);
    report("icon view: select all, 100,000 / 10,000 items",
           select_all_seconds(100000) / select_all_seconds(10000), n_log_n_bound);
    report("icon view: insert a tenth more rows, 100,000 / 10,000 items",
           insert_seconds(100000) / insert_seconds(10000), n_log_n_bound);
    report("icon view: delete a tenth of the rows, 100,000 / 10,000 items",
           delete_seconds(100000) / delete_seconds(10000), n_log_n_bound);
}

TEST(IconViewBench, one_redraw_click_or_key_costs_the_same_in_a_large_view)
{
    start_toolkit();
    Shown small(1000);
    const double small_redraw = small.redraw();
    const double small_click = small.click();
    const double small_key = small.arrow_key();
    // Made only after the small view's figures are taken, so that its layout and redraws cannot
    // slow them.
    Shown large(100000);
    report("icon view: redraw, 100,000 / 1,000 items", large.redraw() / small_redraw, 2);
    report("icon view: click, 100,000 / 1,000 items", large.click() / small_click, 2);
    report("icon view: arrow key, 100,000 / 1,000 items", large.arrow_key() / small_key, 2);
}

TEST(IconViewBench, a_resize_measures_no_item_again)
{
    start_toolkit();
    const Ref<GtkListStore> store = make_store(100000);
    // Made without a model, so that the counting function is in place before the first item is
    // measured.
    Sized sized(nullptr);
    GtkCellRenderer* text = sized.view->state.text_cell;
    gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(sized.view.get()), text, count_cell_data, nullptr,
                                       nullptr);
    vek_icon_view_set_model(sized.view.get(), GTK_TREE_MODEL(store.get()));
    sized.allocate(800, 600);
    const int first = cell_data_calls;
    // Both new widths differ from the first 800, so the items have to be arranged afresh each
    // time, narrower and then wider.
    sized.allocate(500, 600);
    sized.allocate(1200, 400);
    report("icon view: items measured again by two resizes of 100,000", cell_data_calls - first, 0, "items");
    report("icon view: items measured by the first layout of 100,000", first, 100000, "items");
}
