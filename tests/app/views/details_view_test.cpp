/*
 * Puts a details view into a real window, shows it a folder with one subfolder and two files, and
 * works it with clicks and keys. The fixture plays the part of the surrounding program: it
 * supplies the menus and the named actions, and notes the name of each action activated in
 * `opened`. The tests then compare the columns, the model's rows, the context menus, the stored
 * preferences and that list of names. Row 0 is the folder, row 1 the big file and row 2 the small
 * one.
 */
#include "app/views/details_view.h"

#include "app/core/model/value_transforms.h"
#include "app/views/column_model.h"
#include "base/property.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "view_window_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// The window's menus, into which the view merges its own.
constexpr const char* window_menus = R"(
<ui>
  <menubar name="main-menu">
    <menu action="view-menu">
      <placeholder name="placeholder-view-items-actions"/>
    </menu>
  </menubar>
</ui>)";

class DetailsView : public testing::Test {
protected:
    DetailsView()
    {
        start_toolkit();
        korvel_vfs_init();
        // The preferences read their file back through these.
        korvel_g_value_register_transforms();
        make_folder("shown/folder");
        // The sizes, 3000 bytes and 1 byte, put the files in the opposite order to their names
        // when sorted by size ascending.
        write_file("shown/big", std::string(3000, 'x'));
        write_file("shown/small", "x");
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 700, 400);
        view = KORVEL_STANDARD_VIEW(g_object_new(KORVEL_TYPE_DETAILS_VIEW, nullptr));
        gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
        const Ref<KorvelFile> directory =
            korvel_file_get_for_path(korvel_vfs_path_new(home_path("shown").c_str(), nullptr).get(), nullptr);
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(view), directory.get());

        // Stands in for the launcher, whose actions the view asks for by name.
        ui_manager = adopt(gtk_ui_manager_new());
        const Ref<GtkActionGroup> group = adopt(gtk_action_group_new("launcher"));
        for (const char* name : {"open", "open-in-new-window", "view-menu", "file-menu", "edit-menu",
                                 "empty-trash", "zoom-in", "zoom-out", "zoom-reset"}) {
            // The name serves as the label too. It is the name that matters, as the view and the
            // menu description find actions by it.
            GtkAction* action = gtk_action_new(name, name, nullptr, nullptr);
            // The unary plus turns the lambda into a plain function pointer, which a C callback
            // needs. It can capture nothing, so the fixture comes in as the user data.
            g_signal_connect(action, "activate", G_CALLBACK(+[](GtkAction* action, gpointer self) {
                                 static_cast<DetailsView*>(self)->opened.emplace_back(
                                     gtk_action_get_name(action));
                             }),
                             this);
            gtk_action_group_add_action(group.get(), action);
            // The group holds a reference of its own, so the one from creation is given back.
            g_object_unref(action);
        }
        gtk_ui_manager_insert_action_group(ui_manager.get(), group.get(), -1);
        EXPECT_NE(gtk_ui_manager_add_ui_from_string(ui_manager.get(), window_menus, -1, nullptr), 0U);
        // Comes after the actions and the menus have been added, because the view merges its items
        // into a placeholder that has to exist.
        korvel_component_set_ui_manager(KORVEL_COMPONENT(view), ui_manager.get());
        show_and_focus(window.get());
    }
    // Runs before the members are released, so the view goes away while its action manager is
    // still there.
    ~DetailsView() override { gtk_widget_destroy(window.get()); }

    GtkTreeView* tree() { return GTK_TREE_VIEW(korvel_standard_view_get_child(view)); }

    // Titles come in the order of the tree view's columns, with the hidden ones left out, as a
    // user reads the header from left to right.
    std::vector<std::string> shown_titles()
    {
        std::vector<std::string> titles;
        for (auto* column : take_list_items<GtkTreeViewColumn>(gtk_tree_view_get_columns(tree())))
            if (gtk_tree_view_column_get_visible(column))
                titles.emplace_back(gtk_tree_view_column_get_title(column));
        return titles;
    }

    // Reads the names from the model, not from the screen, so a changed sort order shows at once
    // without waiting for a redraw.
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        GtkTreeModel* model = GTK_TREE_MODEL(view->state.model.get());
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
             valid = gtk_tree_model_iter_next(model, &iter))
            result.emplace_back(korvel_file_get_display_name(
                korvel_list_model_get_file(view->state.model.get(), &iter).get()));
        return result;
    }

    // Where a row of the list lies on the screen.
    ScreenPoint row_point(int row)
    {
        // Takes the middle of the row's cell in the first column. GTK gives this area relative to
        // the part below the headers, hence the conversion to widget coordinates: without it the
        // point would lie a header's height too far up.
        GdkRectangle area;
        TreePath path(gtk_tree_path_new_from_indices(row, -1));
        gtk_tree_view_get_cell_area(tree(), path.get(), gtk_tree_view_get_column(tree(), 0), &area);
        int x = 0;
        int y = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(tree(), area.x + area.width / 2,
                                                          area.y + area.height / 2, &x, &y);
        return screen_point(GTK_WIDGET(tree()), x, y);
    }

    void select_all_then_press(const char* key)
    {
        gtk_tree_selection_select_all(gtk_tree_view_get_selection(tree()));
        // Keys go to the widget with the focus, which may not be the list.
        gtk_widget_grab_focus(GTK_WIDGET(tree()));
        press_keys(key);
    }

    Ref<GtkWidget> window;
    KorvelStandardView* view = nullptr;
    Ref<GtkUIManager> ui_manager;
    std::vector<std::string> opened;
};

TEST_F(DetailsView, ShowsTheColumnsOfTheColumnModelInItsOrder)
{
    EXPECT_THAT(shown_titles(), ElementsAre("Name", "Size", "Type", "Date Modified"));
    const Ref<KorvelColumnModel> columns = korvel_column_model_get_default();
    korvel_column_model_set_column_visible(columns.get(), KORVEL_COLUMN_SIZE, false);
    // The view is told nothing directly; it follows the shared model. Permissions comes last
    // because the model's order puts it after the dates and the owner.
    korvel_column_model_set_column_visible(columns.get(), KORVEL_COLUMN_PERMISSIONS, true);
    EXPECT_THAT(shown_titles(), ElementsAre("Name", "Type", "Date Modified", "Permissions"));
    // Finding the action by this path shows that the view's item has been merged into the window's
    // placeholder.
    EXPECT_TRUE(gtk_ui_manager_get_action(
        ui_manager.get(), "/main-menu/view-menu/placeholder-view-items-actions/setup-columns"));
    save_screenshot("details-view-normal");
}

TEST_F(DetailsView, ClickingAHeaderSortsAndIsRemembered)
{
    EXPECT_THAT(names(), ElementsAre("folder", "big", "small"));
    GtkWidget* header = korvel_details_view_get_column(KORVEL_DETAILS_VIEW(view), KORVEL_COLUMN_SIZE)->button;
    // The first click sorts ascending, 1 byte before 3000, and the second reverses it. The folder
    // stays on top both times.
    click(center_of(header));
    EXPECT_THAT(names(), ElementsAre("folder", "small", "big"));
    click(center_of(header));
    EXPECT_THAT(names(), ElementsAre("folder", "big", "small"));
    const Ref<KorvelPreferences> preferences = korvel_preferences_get();
    EXPECT_EQ(get_property<KorvelColumn>(preferences.get(), "last-sort-column"), KORVEL_COLUMN_SIZE);
    EXPECT_EQ(get_property<GtkSortType>(preferences.get(), "last-sort-order"), GTK_SORT_DESCENDING);
}

TEST_F(DetailsView, RightClicksShowTheFileMenuOnARowAndTheFolderMenuBelowTheRows)
{
    // Has to exist before the first click, since it records the menus as they come up.
    const MenuWatch menus(ui_manager.get());
    click(row_point(1), 3);
    ASSERT_TRUE(wait_until([&] { return menus.shown().size() == 1; }));
    EXPECT_EQ(menus.shown()[0].path, "/file-context-menu");
    // The click selected the row beneath it as well, so the file menu has something to act on.
    EXPECT_EQ(view->state.selected_files.size(), 1U);

    GtkWidget* widget = GTK_WIDGET(tree());
    // Three rows fill just the top of a window 400 pixels high, so a point 10 pixels above the
    // bottom edge hits none of them.
    click(screen_point(widget, widget->allocation.width / 2, widget->allocation.height - 10), 3);
    ASSERT_TRUE(wait_until([&] { return menus.shown().size() == 2; }));
    EXPECT_EQ(menus.shown()[1].path, "/folder-context-menu");
    // Clicking the empty part drops the selection made by the click before.
    EXPECT_TRUE(view->state.selected_files.empty());

    select_all_then_press("Menu");
    // The record grows over the whole test, so the wait is for a third entry.
    ASSERT_TRUE(wait_until([&] { return menus.shown().size() == 3; }));
    EXPECT_EQ(menus.shown()[2].path, "/file-context-menu");
}

TEST_F(DetailsView, MiddleClickOpensFoldersInANewWindowAndDoubleClickInTheSame)
{
    // The pointer clicks twice each time, yet each pair leaves one entry. The middle button asks
    // for a new window for the folder, but a file is simply opened.
    click(row_point(0), 2, 2);
    click(row_point(1), 2, 2);
    click(row_point(0), 1, 2);
    EXPECT_THAT(opened, ElementsAre("open-in-new-window", "open", "open"));
    EXPECT_EQ(view->state.selected_files.size(), 1U);
}

TEST_F(DetailsView, FixedColumnsKeepTheirWidths)
{
    GtkTreeViewColumn* name = korvel_details_view_get_column(KORVEL_DETAILS_VIEW(view), KORVEL_COLUMN_NAME);
    korvel_preferences_set_boolean("last-details-view-fixed-columns", true);
    EXPECT_TRUE(get_property<gboolean>(view, "fixed-columns"));
    EXPECT_EQ(gtk_tree_view_column_get_sizing(name), GTK_TREE_VIEW_COLUMN_FIXED);
    // GTK allows this mode only when the columns have fixed sizing, so the two settings have to
    // change together.
    EXPECT_TRUE(gtk_tree_view_get_fixed_height_mode(tree()));
    // Acts as a user dragging the column's edge. The width differs from the default of 200, so
    // finding it in the model shows that it was carried over.
    gtk_tree_view_column_set_fixed_width(name, 321);
    EXPECT_TRUE(wait_until([&] {
        return korvel_column_model_get_column_width(korvel_column_model_get_default().get(),
                                                    KORVEL_COLUMN_NAME) == 321;
    }));
    korvel_preferences_set_boolean("last-details-view-fixed-columns", false);
    EXPECT_EQ(gtk_tree_view_column_get_sizing(name), GTK_TREE_VIEW_COLUMN_GROW_ONLY);
}

TEST_F(DetailsView, ZoomSetsTheFontSize)
{
    for (KorvelZoomLevel level : {KORVEL_ZOOM_LEVEL_SMALLEST, KORVEL_ZOOM_LEVEL_LARGEST}) {
        korvel_view_set_zoom_level(KORVEL_VIEW(view), level);
        settle();
        // Pango counts in fractions of a point, hence the scale. A level with the value 2 would
        // give 2 * 2 + 10 = 14 points.
        EXPECT_EQ(pango_font_description_get_size(GTK_WIDGET(tree())->style->font_desc),
                  (2 * level + 10) * PANGO_SCALE);
        save_screenshot(std::string("details-view-zoom-") + std::to_string(level));
    }
    // The level set last is the one remembered.
    EXPECT_EQ(get_property<KorvelZoomLevel>(korvel_preferences_get().get(), "last-details-view-zoom-level"),
              KORVEL_ZOOM_LEVEL_LARGEST);
}

} // namespace
