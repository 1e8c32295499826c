/*
 * Drives the shared view code through a minimal concrete view and checks selection, zoom, view
 * flags, keys and the handling of new files. The hooks at the top pass selection, cursor and
 * scrolling calls down to an icon grid, and the grid's "selection-changed" signal goes back up to
 * the base view. The fixture shows a folder of four real files in a focused window; tests then
 * change the disk, a property or the keyboard input and read the selection, status text or focus.
 * The toolkit and the file layer start before the view exists, and the window is destroyed before
 * the file layer shuts down.
 */
#include "app/views/standard_view.h"

#include "app/core/model/value_transforms.h"
#include "app/views/standard_view_private.h"
#include "base/property.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "widgets/icon_view/icon_view.h"

#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <unistd.h>

// The smallest concrete view: an icon grid that shows the names.
struct TestView {
    // Has to stay the first member: GObject casts one pointer between the type and its parents.
    // The same holds for the class structure below.
    KorvelStandardView parent;
};
struct TestViewClass {
    KorvelStandardViewClass parent;
};
DECLARE_TYPE(TestView, test_view, TEST, VIEW)
DEFINE_TYPE(TestView, test_view, KORVEL_TYPE_STANDARD_VIEW)

static VekIconView* grid_of(KorvelStandardView* view)
{
    // The child is the grid that test_view_init adds, so the hooks below work only once the
    // instance has been set up.
    return VEK_ICON_VIEW(korvel_standard_view_get_child(view));
}

static void test_view_class_init(TestViewClass* klass)
{
    KorvelStandardViewClass* view_class = &klass->parent;
    // Names the preference that remembers the zoom level for this view; the wheel test reads it
    // back under the same name.
    view_class->zoom_level_property_name = "last-icon-view-zoom-level";
    // The hooks are plain function pointers, so the lambdas capture nothing and find the grid
    // through the view they are given.
    view_class->get_selected_items = [](KorvelStandardView* view) {
        return vek_icon_view_get_selected_items(grid_of(view));
    };
    view_class->select_all = [](KorvelStandardView* view) { vek_icon_view_select_all(grid_of(view)); };
    view_class->unselect_all = [](KorvelStandardView* view) { vek_icon_view_unselect_all(grid_of(view)); };
    view_class->select_path = [](KorvelStandardView* view, GtkTreePath* path) {
        vek_icon_view_select_path(grid_of(view), path);
    };
    view_class->unselect_path = [](KorvelStandardView* view, GtkTreePath* path) {
        vek_icon_view_unselect_path(grid_of(view), path);
    };
    view_class->path_is_selected = [](KorvelStandardView* view, GtkTreePath* path) -> bool {
        return vek_icon_view_path_is_selected(grid_of(view), path);
    };
    view_class->set_cursor = [](KorvelStandardView* view, GtkTreePath* path, bool editing) {
        vek_icon_view_set_cursor(grid_of(view), path, nullptr, editing);
    };
    view_class->scroll_to_path = [](KorvelStandardView* view, GtkTreePath* path, bool use_align, float row,
                                    float col) {
        vek_icon_view_scroll_to_path(grid_of(view), path, use_align, row, col);
    };
}

static void test_view_init(TestView* self)
{
    KorvelStandardView* view = &self->parent;
    GtkWidget* grid = vek_icon_view_new();
    // Several tests select more than one file, up to all four, which the grid has to allow.
    vek_icon_view_set_selection_mode(VEK_ICON_VIEW(grid), GTK_SELECTION_MULTIPLE);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(grid), view->state.name_renderer.get(), TRUE);
    // Binds the whole file object of the row, not a string, so the renderer itself takes the name
    // from it.
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(grid), view->state.name_renderer.get(), "file",
                                  KORVEL_COLUMN_FILE);
    gtk_container_add(GTK_CONTAINER(view), grid);
    gtk_widget_show(grid);
    // Swapped, so the view arrives as the first argument instead of the grid. This is how the base
    // view hears of a change in the grid, whose paths it can then ask for with get_selected_items.
    g_signal_connect_swapped(grid, "selection-changed", G_CALLBACK(korvel_standard_view_selection_changed),
                             view);
}

namespace {

class StandardView : public testing::Test {
protected:
    StandardView()
    {
        start_toolkit();
        korvel_vfs_init();
        // The preferences read their file back through these.
        korvel_g_value_register_transforms();
        // The files are on disk before the folder is opened, so the names a to d are there when it
        // is first read.
        for (const char* name : {"a", "b", "c", "d"})
            write_file("shown/" + std::string(name));
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 400, 300);
        view = KORVEL_STANDARD_VIEW(g_object_new(test_view_get_type(), nullptr));
        gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
        directory =
            korvel_file_get_for_path(korvel_vfs_path_new(home_path("shown").c_str(), nullptr).get(), nullptr);
        korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(view), directory.get());
        show_and_focus(window.get());
        gtk_widget_grab_focus(GTK_WIDGET(view));
    }
    ~StandardView() override
    {
        // The view goes first, while the file layer that it uses is still running.
        gtk_widget_destroy(window.get());
        // Runs the main loop until the jobs that the view started are done.
        korvel_vfs_shutdown();
    }

    std::vector<std::string> selection()
    {
        // Asks the view through its component interface, not the grid, so it checks what the rest
        // of the program would be told. The names keep the order of that list.
        std::vector<std::string> names;
        for (auto* file : list_items<KorvelFile>(korvel_component_get_selected_files(KORVEL_COMPONENT(view))))
            names.emplace_back(korvel_file_get_display_name(file));
        return names;
    }

    Ref<KorvelFile> file(const char* name)
    {
        return korvel_file_get_for_path(
            korvel_vfs_path_new(home_path(std::string("shown/") + name).c_str(), nullptr).get(), nullptr);
    }

    void select(std::vector<const char*> names)
    {
        // Holds the references while the borrowed list is passed on. An empty list of names clears
        // the selection.
        std::vector<Ref<KorvelFile>> files;
        for (const char* name : names)
            files.push_back(file(name));
        korvel_component_set_selected_files(KORVEL_COMPONENT(view), borrow_list(files).get());
    }

    KorvelZoomLevel zoom() { return korvel_view_get_zoom_level(KORVEL_VIEW(view)); }

    Ref<GtkWidget> window;
    KorvelStandardView* view = nullptr;
    Ref<KorvelFile> directory;
};

TEST_F(StandardView, RemovingTheOnlySelectedFileSelectsItsNeighbour)
{
    // The cases build on each other. Removing c from a, b, c, d selects b, the one before it; then
    // removing a from a, b, d also selects b, because nothing comes before a.
    const struct {
        const char* removed;
        const char* selected_after;
    } cases[] = {{"c", "b"}, {"a", "b"}};
    for (const auto& removal : cases) {
        select({removal.removed});
        ASSERT_THAT(selection(), testing::ElementsAre(removal.removed));
        // Deletes the file behind the view's back, so the view has to notice the change on disk by
        // itself. That takes time, hence the wait below.
        ASSERT_EQ(unlink(home_path(std::string("shown/") + removal.removed).c_str()), 0);
        EXPECT_TRUE(wait_until([&] {
            return selection() == std::vector<std::string>{removal.selected_after};
        })) << removal.removed;
    }
}

TEST_F(StandardView, RemovingSomeSelectedFilesLeavesTheOthersSelectedInOrder)
{
    select({"a", "b", "c", "d"});
    ASSERT_THAT(selection(), testing::ElementsAre("a", "b", "c", "d"));
    for (const char* name : {"b", "d"})
        ASSERT_EQ(unlink(home_path(std::string("shown/") + name).c_str()), 0);
    // Waits until both removals have arrived: four files less b and d. Before that the selection
    // may still be passing through a state with three.
    EXPECT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(view->state.model.get()) == 2; }));
    EXPECT_TRUE(wait_until([&] { return selection() == std::vector<std::string>{"a", "c"}; }));
    EXPECT_THAT(korvel_standard_view_get_selection(view), testing::SizeIs(2));
    EXPECT_STREQ(korvel_view_get_statusbar_text(KORVEL_VIEW(view)), "2 items selected");
}

TEST_F(StandardView, ControlWheelZoomsOneStepAndStopsAtTheEnds)
{
    const ScreenPoint middle = center_of(GTK_WIDGET(view));
    // Wheel events go to the window under the pointer.
    move_pointer(middle);
    // X reports the wheel as buttons, 4 for up and 5 for down. Control is released after the turn,
    // so it does not leak into later input.
    const auto wheel = [&](int button) {
        xdotool({"keydown", "ctrl"});
        click(middle, button);
        xdotool({"keyup", "ctrl"});
    };
    // Without the sane setting the wheel turned up zooms out.
    korvel_view_set_zoom_level(KORVEL_VIEW(view), KORVEL_ZOOM_LEVEL_SMALLER);
    // The first turn goes from SMALLER to SMALLEST; the second finds the end of the range and has
    // to leave the level there, not wrap round.
    wheel(4);
    EXPECT_EQ(zoom(), KORVEL_ZOOM_LEVEL_SMALLEST);
    wheel(4);
    EXPECT_EQ(zoom(), KORVEL_ZOOM_LEVEL_SMALLEST);
    EXPECT_EQ(get_property<KorvelZoomLevel>(korvel_preferences_get().get(), "last-icon-view-zoom-level"),
              KORVEL_ZOOM_LEVEL_SMALLEST);

    korvel_preferences_set_boolean("sane-wheel-zoom", true);
    korvel_view_set_zoom_level(KORVEL_VIEW(view), KORVEL_ZOOM_LEVEL_WAV3);
    // With the setting on, up zooms in: WAV3 becomes WAV4, a second turn stays at that end, and
    // one turn down leads back to WAV3.
    wheel(4);
    EXPECT_EQ(zoom(), KORVEL_ZOOM_LEVEL_WAV4);
    wheel(4);
    EXPECT_EQ(zoom(), KORVEL_ZOOM_LEVEL_WAV4);
    wheel(5);
    EXPECT_EQ(zoom(), KORVEL_ZOOM_LEVEL_WAV3);
}

TEST_F(StandardView, ViewFlagsNeedTheIconOrTheName)
{
    // A value with neither of the two lowest bits is not taken over: 12 gives 3, while 1, 2 and 15
    // come through unchanged.
    const struct {
        int flags;
        int result;
    } cases[] = {{0, 3}, {4, 3}, {8, 3}, {12, 3}, {1, 1}, {2, 2}, {15, 15}, {3, 3}};
    for (const auto& example : cases) {
        // Resets the flags so that no case starts from the result of the one before.
        g_object_set(view, "view-flags", 3, nullptr);
        g_object_set(view, "view-flags", example.flags, nullptr);
        EXPECT_EQ(get_property<int>(view, "view-flags"), example.result) << example.flags;
        // The icon factory and the metadata renderer have to follow the flags that result, not the
        // ones that were asked for.
        EXPECT_EQ(korvel_icon_factory_get_show_thumbnails(view->state.icon_factory.get()),
                  (example.result & KORVEL_VIEW_SHOW_THUMBNAILS) != 0);
        EXPECT_EQ(get_property<gboolean>(view->state.meta_renderer.get(), "visible"),
                  (example.result & KORVEL_VIEW_SHOW_METADATA) != 0);
    }
}

TEST_F(StandardView, TildeAndSlashAskForTheLocationWithTheirText)
{
    std::vector<std::string> asked;
    const Connection handler =
        connect_signal(view, "start-open-location", [&](const char* text) { asked.emplace_back(text); });
    // The first key has Control held and must ask for nothing; the two plain keys give the two
    // entries expected below.
    press_keys("ctrl+slash asciitilde slash");
    EXPECT_THAT(asked, testing::ElementsAre("~", "/"));
}

TEST_F(StandardView, DeleteKeysLeaveAnAcceleratorWithModifiersToItselfUnlessShiftIsHeld)
{
    int deletions = 0;
    // The action works on a selection.
    select({"a"});
    GtkAction* action = gtk_action_group_get_action(view->state.action_group.get(), "delete");
    // Counted, not carried out.
    g_signal_handlers_block_matched(action, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, view);
    // Connected after the view's own handlers are blocked. The block matches handlers whose data
    // is the view, so this one still runs.
    const Connection counter = connect_signal(action, "activate", [&] { ++deletions; });
    // Ties the action to the accelerator map entry that is set further down. As long as that entry
    // has no key, plain Delete activates the action.
    gtk_action_set_accel_path(action, "<Actions>/KorvelStandardView/delete");

    press_keys("Delete");
    EXPECT_EQ(deletions, 1);
    gtk_accel_map_add_entry("<Actions>/KorvelStandardView/delete", GDK_d, GDK_CONTROL_MASK);
    // With Ctrl+D as the accelerator none of these three keys may delete, so the count stays at 1.
    // Shift+Delete still does and makes it 2.
    press_keys("Delete KP_Delete ctrl+BackSpace");
    EXPECT_EQ(deletions, 1);
    press_keys("shift+Delete");
    EXPECT_EQ(deletions, 2);
}

TEST_F(StandardView, ScrollRequestWhileLoadingWaitsForTheEndAndTheLatestWins)
{
    // Set by hand to hold the view in its loading state for as long as the test needs it.
    g_object_set(view, "loading", TRUE, nullptr);
    EXPECT_STREQ(korvel_view_get_statusbar_text(KORVEL_VIEW(view)), "Loading folder contents...");
    // Both requests also ask for the file to be selected, which makes the outcome visible in
    // selection(). The second replaces the first, so a is never selected.
    korvel_view_scroll_to_file(KORVEL_VIEW(view), file("a").get(), true, false, 0, 0);
    korvel_view_scroll_to_file(KORVEL_VIEW(view), file("c").get(), true, false, 0, 0);
    EXPECT_THAT(selection(), testing::IsEmpty());
    g_object_set(view, "loading", FALSE, nullptr);
    // Needs no wait: the kept request is carried out while the property is being set.
    EXPECT_THAT(selection(), testing::ElementsAre("c"));
}

TEST_F(StandardView, NewFilesAreSelectedByTheLatestClosureOnly)
{
    const KorvelVfsPathList paths_a = {retain(korvel_file_get_path(file("a").get()))};
    const KorvelVfsPathList paths_b = {retain(korvel_file_get_path(file("b").get())),
                                       retain(korvel_file_get_path(file("d").get()))};
    // Making the newer closure is enough to outdate the older one. The older is called first and
    // still selects nothing.
    const KorvelNewFilesClosure older = korvel_standard_view_new_files_closure(view);
    const KorvelNewFilesClosure newer = korvel_standard_view_new_files_closure(view);
    older(paths_a);
    EXPECT_THAT(selection(), testing::IsEmpty());

    // While the folder loads the closure waits for its end.
    g_object_set(view, "loading", TRUE, nullptr);
    newer(paths_b);
    EXPECT_THAT(selection(), testing::IsEmpty());
    g_object_set(view, "loading", FALSE, nullptr);
    EXPECT_THAT(selection(), testing::ElementsAre("b", "d"));
    EXPECT_TRUE(gtk_widget_has_focus(korvel_standard_view_get_child(view)));
}

TEST_F(StandardView, NewFilesTakeTheFocusOnlyFromTheViewItselfOrFromNowhere)
{
    // The view beside an entry, as the window has it beside the location entry.
    const Ref<GtkWidget> held = retain(GTK_WIDGET(view));
    // Removal drops the window's reference to the view; the one in held keeps it alive until the
    // box takes it in.
    gtk_container_remove(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window.get()), box);
    gtk_widget_show_all(box);
    GtkWidget* child = korvel_standard_view_get_child(view);
    const KorvelVfsPathList paths = {retain(korvel_file_get_path(file("b").get()))};

    // Someone typing elsewhere keeps the keys; the new files are selected all the same.
    gtk_widget_grab_focus(entry);
    korvel_standard_view_new_files_closure(view)(paths);
    EXPECT_THAT(selection(), testing::ElementsAre("b"));
    EXPECT_TRUE(gtk_widget_has_focus(entry));

    // Leaves no widget of the window with the focus. This is the second case in which the new
    // files may take it.
    gtk_window_set_focus(GTK_WINDOW(window.get()), nullptr);
    korvel_standard_view_new_files_closure(view)(paths);
    EXPECT_TRUE(gtk_widget_has_focus(child));
}

} // namespace
