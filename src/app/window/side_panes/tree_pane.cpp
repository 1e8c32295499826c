#include "app/window/side_panes/tree_pane.h"

#include "app/window/side_panes/side_pane.h"
#include "app/window/side_panes/tree_view.h"
#include "base/property.h"
#include "base/signal.h"
#include "widgets/binding.h"

struct KorvelTreePane {
    GtkScrolledWindow parent;

    struct State {
        Ref<KorvelFile> current_directory;
        bool show_hidden = false;
        GtkWidget* view = nullptr;
    } state;
};

struct KorvelTreePaneClass {
    GtkScrolledWindowClass parent;
};

static void navigator_init(KorvelNavigatorInterface* iface);
static void component_init(KorvelComponentInterface* iface);
static void side_pane_init(KorvelSidePaneInterface* iface);

DEFINE_TYPE(KorvelTreePane, korvel_tree_pane, GTK_TYPE_SCROLLED_WINDOW,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init),
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, component_init),
            implements<KorvelSidePaneInterface>(KORVEL_TYPE_SIDE_PANE, side_pane_init))

// ---- The current folder

static KorvelFile* get_current_directory(KorvelNavigator* navigator)
{
    return KORVEL_TREE_PANE(navigator)->state.current_directory.get();
}

static void set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    KorvelTreePane* pane = KORVEL_TREE_PANE(navigator);
    pane->state.current_directory = retain(directory);
    g_object_notify(G_OBJECT(pane), "current-directory");
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = get_current_directory;
    iface->set_current_directory = set_current_directory;
}

// ---- A component without selection or menus

static GList* get_selected_files(KorvelComponent*)
{
    return nullptr;
}

static void set_selected_files(KorvelComponent*, GList*) {}

static GtkUIManager* get_ui_manager(KorvelComponent*)
{
    return nullptr;
}

static void set_ui_manager(KorvelComponent*, GtkUIManager*) {}

static void component_init(KorvelComponentInterface* iface)
{
    iface->get_selected_files = get_selected_files;
    iface->set_selected_files = set_selected_files;
    iface->get_ui_manager = get_ui_manager;
    iface->set_ui_manager = set_ui_manager;
}

// ---- Hidden folders

static gboolean get_show_hidden(KorvelSidePane* side_pane)
{
    return KORVEL_TREE_PANE(side_pane)->state.show_hidden;
}

static void set_show_hidden(KorvelSidePane* side_pane, gboolean show_hidden)
{
    KorvelTreePane* pane = KORVEL_TREE_PANE(side_pane);
    if (pane->state.show_hidden == bool(show_hidden))
        return;
    pane->state.show_hidden = show_hidden;
    g_object_notify(G_OBJECT(pane), "show-hidden");
}

static void side_pane_init(KorvelSidePaneInterface* iface)
{
    iface->get_show_hidden = get_show_hidden;
    iface->set_show_hidden = set_show_hidden;
}

// ---- The class

static void dispose(GObject* object)
{
    KorvelTreePane* pane = KORVEL_TREE_PANE(object);
    set_current_directory(KORVEL_NAVIGATOR(pane), nullptr);
    set_selected_files(KORVEL_COMPONENT(pane), nullptr);
    set_ui_manager(KORVEL_COMPONENT(pane), nullptr);
    G_OBJECT_CLASS(parent_class<KorvelTreePane>)->dispose(object);
}

static KorvelFile* current_directory(KorvelTreePane* pane)
{
    return get_current_directory(KORVEL_NAVIGATOR(pane));
}

static void change_current_directory(KorvelTreePane* pane, KorvelFile* directory)
{
    set_current_directory(KORVEL_NAVIGATOR(pane), directory);
}

static GList* selected_files(KorvelTreePane* pane)
{
    return get_selected_files(KORVEL_COMPONENT(pane));
}

static void change_selected_files(KorvelTreePane* pane, GList* files)
{
    set_selected_files(KORVEL_COMPONENT(pane), files);
}

static GtkUIManager* ui_manager(KorvelTreePane* pane)
{
    return get_ui_manager(KORVEL_COMPONENT(pane));
}

static void change_ui_manager(KorvelTreePane* pane, GtkUIManager* manager)
{
    set_ui_manager(KORVEL_COMPONENT(pane), manager);
}

static gboolean show_hidden(KorvelTreePane* pane)
{
    return get_show_hidden(KORVEL_SIDE_PANE(pane));
}

static void change_show_hidden(KorvelTreePane* pane, gboolean show_hidden)
{
    set_show_hidden(KORVEL_SIDE_PANE(pane), show_hidden);
}

static void korvel_tree_pane_class_init(KorvelTreePaneClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    install_properties<KorvelTreePane>(
        klass, {
                   property<current_directory, change_current_directory>("current-directory"),
                   property<selected_files, change_selected_files>("selected-files"),
                   property<ui_manager, change_ui_manager>("ui-manager"),
                   property<show_hidden, change_show_hidden>("show-hidden"),
               });
}

static void change_directory(KorvelTreePane* pane, KorvelFile* directory)
{
    korvel_navigator_change_directory(KORVEL_NAVIGATOR(pane), directory);
}

static void korvel_tree_pane_init(KorvelTreePane* pane)
{
    GtkScrolledWindow* window = GTK_SCROLLED_WINDOW(pane);
    gtk_scrolled_window_set_hadjustment(window, nullptr);
    gtk_scrolled_window_set_vadjustment(window, nullptr);
    gtk_scrolled_window_set_shadow_type(window, GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(window, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);

    GtkWidget* view = korvel_tree_view_new();
    pane->state.view = view;
    vek_binding_new(pane, "show-hidden", view, "show-hidden");
    vek_binding_new(pane, "current-directory", view, "current-directory");
    connect_object(view, "change-directory", change_directory, pane);
    gtk_container_add(GTK_CONTAINER(pane), view);
    gtk_widget_show(view);
}

GtkWidget* korvel_tree_pane_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_TREE_PANE, nullptr));
}
