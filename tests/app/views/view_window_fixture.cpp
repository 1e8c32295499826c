#include "view_window_fixture.h"

#include "app/core/model/value_transforms.h"
#include "app/views/icon_view.h"
#include "app/views/standard_view_private.h"
#include "base/list.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "widgets/icon_view/icon_view.h"

// ---- An extension with one action for the selected files and one for a folder

namespace {

struct ViewTestMenuProvider {
    GObject parent;
};

struct ViewTestMenuProviderClass {
    GObjectClass parent;
};

} // namespace

#define VIEW_TEST_TYPE_MENU_PROVIDER (view_test_menu_provider_get_type())
GType view_test_menu_provider_get_type();

static void view_test_menu_provider_iface_init(KorvelxMenuProviderInterface* iface)
{
    iface->get_file_actions = [](KorvelxMenuProvider*, GtkWindow*, FileInfoSpan files) {
        ActionList actions;
        const std::string label = "Count " + std::to_string(files.size());
        actions.push_back(adopt(gtk_action_new("test-count-files", label.c_str(), nullptr, nullptr)));
        return actions;
    };
    iface->get_folder_actions = [](KorvelxMenuProvider*, GtkWindow*, KorvelxFileInfo*) {
        ActionList actions;
        actions.push_back(adopt(gtk_action_new("test-folder-action", "Here", nullptr, nullptr)));
        return actions;
    };
}

DEFINE_TYPE(ViewTestMenuProvider, view_test_menu_provider, G_TYPE_OBJECT,
            implements(KORVELX_TYPE_MENU_PROVIDER, view_test_menu_provider_iface_init))
static void view_test_menu_provider_class_init(ViewTestMenuProviderClass*) {}
static void view_test_menu_provider_init(ViewTestMenuProvider*) {}

static const KorvelxModuleEntryPoints test_modules[] = {
    {[](KorvelxProviderPlugin*) {}, nullptr,
     [](const GType** types, gint* n_types) {
         static const GType provided[] = {VIEW_TEST_TYPE_MENU_PROVIDER};
         *types = provided;
         *n_types = 1;
     }},
};

// ---- Watching menus and dialogs

MenuWatch::MenuWatch(GtkUIManager* manager, std::function<void()> on_shown)
    : manager_(manager), on_shown_(std::move(on_shown)), poll_(Source::timeout(10, [this] { return poll(); }))
{}

static std::vector<std::string> visible_labels(GtkWidget* menu)
{
    std::vector<std::string> labels;
    for (GtkWidget* item : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
        if (!gtk_widget_get_visible(item))
            continue;
        if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
            labels.emplace_back("-");
            continue;
        }
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        if (GTK_IS_LABEL(label))
            labels.emplace_back(gtk_label_get_label(GTK_LABEL(label)));
    }
    return labels;
}

bool MenuWatch::poll()
{
    for (const char* path : {"/file-context-menu", "/folder-context-menu"}) {
        GtkWidget* menu = gtk_ui_manager_get_widget(manager_, path);
        if (!GTK_IS_MENU(menu) || !gtk_widget_get_mapped(menu))
            continue;
        shown_.push_back({path, visible_labels(menu)});
        if (on_shown_)
            on_shown_();
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    }
    return true;
}

// ---- The window

// What a browser window adds: its menus, with the places where the view merges its own, and its actions.
constexpr const char* window_menus = R"(
<ui>
  <menubar name="main-menu">
    <menu action="file-menu">
      <placeholder name="placeholder-create-actions"/>
    </menu>
    <menu action="edit-menu">
      <placeholder name="placeholder-edit-clipboard-actions"/>
      <separator/>
      <placeholder name="placeholder-edit-select-actions"/>
      <separator/>
      <placeholder name="placeholder-edit-alter-actions"/>
    </menu>
    <menu action="view-menu">
      <placeholder name="placeholder-view-items-actions"/>
    </menu>
  </menubar>
  <popup action="file-context-menu">
    <placeholder name="placeholder-clipboard-actions"/>
    <separator/>
    <placeholder name="placeholder-edit-actions"/>
    <separator/>
    <placeholder name="placeholder-custom-actions"/>
    <separator/>
    <placeholder name="placeholder-file-actions"/>
  </popup>
</ui>)";

ViewWindow::ViewWindow()
{
    start_toolkit();
    korvel_vfs_init();
    korvel_g_value_register_transforms();
    korvelx_provider_factory_set_builtin_modules(test_modules);

    window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), 600, 400);
    ui_manager = adopt(gtk_ui_manager_new());
    const Ref<GtkActionGroup> group = adopt(gtk_action_group_new("TestWindow"));
    for (const char* name :
         {"file-menu", "edit-menu", "view-menu", "empty-trash", "zoom-in", "zoom-out", "zoom-reset"}) {
        const Ref<GtkAction> window_action = adopt(gtk_action_new(name, name, nullptr, nullptr));
        gtk_action_group_add_action(group.get(), window_action.get());
    }
    gtk_ui_manager_insert_action_group(ui_manager.get(), group.get(), -1);
    EXPECT_NE(gtk_ui_manager_add_ui_from_string(ui_manager.get(), window_menus, -1, nullptr), 0U);
    gtk_window_add_accel_group(GTK_WINDOW(window.get()), gtk_ui_manager_get_accel_group(ui_manager.get()));

    view = KORVEL_STANDARD_VIEW(g_object_new(KORVEL_TYPE_ICON_VIEW, nullptr));
    gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
    korvel_component_set_ui_manager(KORVEL_COMPONENT(view), ui_manager.get());
}

ViewWindow::~ViewWindow()
{
    gtk_widget_destroy(window.get());
    korvelx_provider_factory_release_default();
    // Runs the main loop until the jobs that the test started are done.
    korvel_vfs_shutdown();
}

void ViewWindow::show_directory(KorvelFile* directory)
{
    korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(view), directory);
    show_and_focus(window.get());
    gtk_widget_grab_focus(GTK_WIDGET(view));
    ASSERT_TRUE(wait_until([&] { return !korvel_view_get_loading(KORVEL_VIEW(view)); }));
}

void ViewWindow::show_folder(const std::string& name)
{
    folder = name;
    show_directory(file(name).get());
}

Ref<KorvelFile> ViewWindow::file(const std::string& path)
{
    const std::string absolute = path.starts_with("trash:") || path.starts_with("/") ? path : home_path(path);
    return korvel_file_get_for_path(korvel_vfs_path_new(absolute.c_str(), nullptr).get(), nullptr);
}

void ViewWindow::select(const std::vector<std::string>& names)
{
    std::vector<Ref<KorvelFile>> files;
    for (const std::string& name : names)
        files.push_back(file(folder + "/" + name));
    korvel_component_set_selected_files(KORVEL_COMPONENT(view), borrow_list(files).get());
}

std::vector<std::string> ViewWindow::selection()
{
    std::vector<std::string> names;
    for (auto* selected : list_items<KorvelFile>(korvel_component_get_selected_files(KORVEL_COMPONENT(view))))
        names.emplace_back(korvel_file_get_display_name(selected));
    return names;
}

ScreenPoint ViewWindow::item_point(const std::string& name)
{
    VekIconView* grid = VEK_ICON_VIEW(korvel_standard_view_get_child(view));
    GtkWidget* widget = GTK_WIDGET(grid);
    std::optional<ScreenPoint> found;
    EXPECT_TRUE(wait_until([&] {
        for (int y = 2; y < widget->allocation.height && !found; y += 4)
            for (int x = 2; x < widget->allocation.width && !found; x += 4)
                if (const TreePath hit{vek_icon_view_get_path_at_pos(grid, x, y)}) {
                    GtkTreeIter iter;
                    gtk_tree_model_get_iter(GTK_TREE_MODEL(view->state.model.get()), &iter, hit.get());
                    const Ref<KorvelFile> shown = korvel_list_model_get_file(view->state.model.get(), &iter);
                    if (korvel_file_get_display_name(shown.get()) == name)
                        found = screen_point(widget, x + 6, y + 6);
                }
        return found.has_value();
    })) << name;
    return found.value_or(ScreenPoint{0, 0});
}

ScreenPoint ViewWindow::empty_point()
{
    // Near the lower right corner, where the grid has no item: a drop there goes to the folder itself. The
    // grid is measured once the scroll bar that its items call for has taken its room.
    GtkWidget* widget = korvel_standard_view_get_child(view);
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(view);
    EXPECT_TRUE(wait_until([&] {
        GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(scrolled);
        GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled);
        const bool needed = gtk_adjustment_get_upper(vertical) > gtk_adjustment_get_page_size(vertical);
        return needed == bool(gtk_widget_get_visible(bar)) &&
               (!needed || widget->allocation.x + widget->allocation.width <= bar->allocation.x);
    }));
    for (int y = widget->allocation.height - 10; y > 0; y -= 8) {
        for (int x = widget->allocation.width - 10; x > 0; x -= 8) {
            if (!TreePath(korvel_standard_view_class(view)->get_path_at_pos(view, x, y)))
                return screen_point(widget, x, y);
        }
    }
    ADD_FAILURE() << "the view has no empty place";
    return screen_point(widget, widget->allocation.width - 10, widget->allocation.height - 10);
}

GtkAction* ViewWindow::action(const char* name)
{
    return gtk_action_group_get_action(view->state.action_group.get(), name);
}
