// A window with an icon view over a list of named icons, driven with real input.
#pragma once

#include "base/ref.h"
#include "support/display.h"
#include "support/wait.h"
#include "widgets/icon_names.h"
#include "widgets/icon_view/icon_view.h"
#include "widgets/icon_view/private.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

// SetUp builds the widgets but leaves the view without a model. A test first fills the store and
// then calls show, or attaches the model itself when it needs to act before the first layout.
class IconViewFixture : public testing::Test {
protected:
    // The order must match the column types given to gtk_list_store_new.
    enum Column { PIXBUF, NAME, NUMBER };

    void SetUp() override
    {
        start_toolkit();
        store = adopt(gtk_list_store_new(3, GDK_TYPE_PIXBUF, G_TYPE_STRING, G_TYPE_INT));
        icon = vek_icon_theme_load_icon(nullptr, "gnome-fs-directory", 48);
        window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(window, 420, 300);
        scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC,
                                       GTK_POLICY_AUTOMATIC);
        gtk_container_add(GTK_CONTAINER(window), scrolled);
        view = VEK_ICON_VIEW(vek_icon_view_new());
        vek_icon_view_set_pixbuf_column(view, PIXBUF);
        vek_icon_view_set_text_column(view, NAME);
        // A fixed width makes the number of columns depend on the window and not on the names.
        vek_icon_view_set_item_width(view, 90);
        gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(view));
    }

    // Destroying the window takes the scrolled window and the view with it. The store and the icon
    // are released afterwards with the fixture's own references.
    void TearDown() override { gtk_widget_destroy(GTK_WIDGET(window)); }

    void append(const std::string& name)
    {
        GtkTreeIter iter;
        // Counted before the insertion, so the number equals the index that the new row gets.
        const int number = gtk_tree_model_iter_n_children(model(), nullptr);
        gtk_list_store_insert_with_values(store.get(), &iter, -1, PIXBUF, icon.get(), NAME, name.c_str(),
                                          NUMBER, number, -1);
    }

    void fill(int count)
    {
        for (int index = 0; index < count; ++index)
            append("Item " + std::to_string(index));
    }

    GtkTreeModel* model() { return GTK_TREE_MODEL(store.get()); }

    // Shows the window with the view on the model, once its layout is done.
    void show()
    {
        vek_icon_view_set_model(view, model());
        show_and_focus(GTK_WIDGET(window));
        gtk_widget_grab_focus(GTK_WIDGET(view));
        settle_layout();
    }

    // A layout counts as done when no timer is pending and the order is current. If both already
    // hold, this does not wait for a change that has yet to arrive.
    void settle_layout()
    {
        EXPECT_TRUE(
            wait_until([&] { return !view->state.layout_timer.pending() && view->state.order_current; }));
        settle();
    }

    // The index must be below the item count, since the list's at gives null at the end. The
    // reference is good until the row is removed.
    const IconViewItem& item(int index) { return *view->state.items.at(index); }

    // The middle of an item's cell on the screen: of its text, the last cell, unless told otherwise.
    ScreenPoint point_of(int index, int cell = -1)
    {
        const IconViewItem& target = item(index);
        // With two cells, -1 picks index 1, the text, and 0 picks the icon.
        const grid::Rect& box = target.cells[cell < 0 ? target.cells.size() - 1 : cell].box;
        int x = 0;
        int y = 0;
        // Item boxes are in the coordinates of the scrolled content, so they pass through widget
        // coordinates before they become a screen point.
        vek_icon_view_icon_to_widget_coords(view, box.x + box.width / 2, box.y + box.height / 2, &x, &y);
        return screen_point(GTK_WIDGET(view), x, y);
    }

    // The view returns a list and paths that the caller owns; the row numbers are copied out
    // before both are freed.
    std::vector<int> selection()
    {
        std::vector<int> indices;
        GList* paths = vek_icon_view_get_selected_items(view);
        for (GList* link = paths; link; link = link->next)
            indices.push_back(gtk_tree_path_get_indices(static_cast<GtkTreePath*>(link->data))[0]);
        g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
        return indices;
    }

    // Gives -1 when there is no cursor.
    int cursor()
    {
        GtkTreePath* path = nullptr;
        vek_icon_view_get_cursor(view, &path, nullptr);
        const int index = path ? gtk_tree_path_get_indices(path)[0] : -1;
        if (path)
            gtk_tree_path_free(path);
        return index;
    }

    // Comes from the computed grid, so it is read after a layout.
    int columns() { return view->state.grid.first_line_count; }

    Ref<GtkListStore> store;
    Ref<GdkPixbuf> icon;
    GtkWindow* window = nullptr;
    GtkWidget* scrolled = nullptr;
    VekIconView* view = nullptr;
};
