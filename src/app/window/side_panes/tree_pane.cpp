/*
 * Wraps the folder tree in a scrolled window and joins the two by property bindings. The folder
 * and the hidden-folder setting are set on the pane, whose change notifications carry them into
 * the view. The other way, the view's "change-directory" signal is raised again as a request of
 * the pane itself, so a listener needs to know the pane alone.
 */
#include "app/window/side_panes/tree_pane.h"

#include "app/window/component_parts.h"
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
        // Not a reference of its own: the container holds the view once it is added.
        GtkWidget* view = nullptr;
    } state;
};

struct KorvelTreePaneClass {
    GtkScrolledWindowClass parent;
};

static void side_pane_init(KorvelSidePaneInterface* iface);

DEFINE_TYPE(KorvelTreePane, korvel_tree_pane, GTK_TYPE_SCROLLED_WINDOW,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR,
                                                 korvel_navigator_init_held<KorvelTreePane>),
            // A component without selection or menus.
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, korvel_component_init_empty),
            implements<KorvelSidePaneInterface>(KORVEL_TYPE_SIDE_PANE, side_pane_init))

// ---- Hidden folders

static gboolean get_show_hidden(KorvelSidePane* side_pane)
{
    return KORVEL_TREE_PANE(side_pane)->state.show_hidden;
}

static void set_show_hidden(KorvelSidePane* side_pane, gboolean show_hidden)
{
    KorvelTreePane* pane = KORVEL_TREE_PANE(side_pane);
    // The conversion makes any nonzero gboolean equal to true, so setting 2 over true counts as no
    // change and notifies nobody.
    if (pane->state.show_hidden == bool(show_hidden))
        return;
    pane->state.show_hidden = show_hidden;
    // The binding to the view listens for this notification; without it the view would keep the
    // old setting.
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
    korvel_component_clear(KORVEL_COMPONENT(object));
    G_OBJECT_CLASS(parent_class<KorvelTreePane>)->dispose(object);
}

static void korvel_tree_pane_class_init(KorvelTreePaneClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    // "show-hidden" is declared by the side pane interface, and a class that implements an
    // interface must provide its properties itself.
    install_properties<KorvelTreePane>(klass, {
                                                  korvel_navigator_directory_property(),
                                                  korvel_component_selection_property(),
                                                  korvel_component_ui_manager_property(),
                                                  property<get_show_hidden, set_show_hidden>("show-hidden"),
                                              });
}

static void change_directory(KorvelTreePane* pane, KorvelFile* directory)
{
    // Raises the view's request again on the pane, which is a navigator too.
    korvel_navigator_change_directory(KORVEL_NAVIGATOR(pane), directory);
}

static void korvel_tree_pane_init(KorvelTreePane* pane)
{
    korvel_side_pane_set_up_scrolling(GTK_SCROLLED_WINDOW(pane), GTK_POLICY_AUTOMATIC);

    GtkWidget* view = korvel_tree_view_new();
    pane->state.view = view;
    // Bound before the view is added and shown, so that it starts with the pane's values.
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
