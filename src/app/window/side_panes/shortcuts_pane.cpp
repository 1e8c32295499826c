/*
 * Joins the shortcuts view to the window through the navigator, component and side pane
 * interfaces. A folder set from outside is kept and selected in the view; a place activated in the
 * view goes the other way, as a request to change directory, and the pane's own folder stays as it
 * is until the setter is called. A new selection is copied, then decides whether the send-to
 * action shows, how it is labelled and whether it can be used. Activating that action appends the
 * folders to the default shortcuts model, which the view shows as well.
 */
#include "app/window/side_panes/shortcuts_pane.h"

#include "app/core/model/shortcuts_model.h"
#include "app/core/toolkit.h"
#include "app/window/component_parts.h"
#include "app/window/side_panes/shortcuts_view.h"
#include "app/window/side_panes/side_pane.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "extensions/file_info.h"

#include <string>

struct KorvelShortcutsPane {
    GtkScrolledWindow parent;

    struct State {
        Ref<KorvelFile> current_directory;
        // A copied list of KorvelFile objects.
        GList* selected_files = nullptr;
        MergedActions actions{"KorvelShortcutsPane", "menus/shortcuts-pane-ui.xml"};
        // Borrowed: the scrolled window owns the view as its child. It is set in init, before a
        // property setter can reach it.
        KorvelShortcutsView* view = nullptr;
    } state;
};

struct KorvelShortcutsPaneClass {
    GtkScrolledWindowClass parent;
};

static void navigator_init(KorvelNavigatorInterface* iface);
static void component_init(KorvelComponentInterface* iface);
static void side_pane_init(KorvelSidePaneInterface* iface);

DEFINE_TYPE(KorvelShortcutsPane, korvel_shortcuts_pane, GTK_TYPE_SCROLLED_WINDOW,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init),
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, component_init),
            implements<KorvelSidePaneInterface>(KORVEL_TYPE_SIDE_PANE, side_pane_init))

// ---- The current folder

static KorvelFile* get_current_directory(KorvelNavigator* navigator)
{
    return KORVEL_SHORTCUTS_PANE(navigator)->state.current_directory.get();
}

static void set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    KorvelShortcutsPane* pane = KORVEL_SHORTCUTS_PANE(navigator);
    pane->state.current_directory = retain(directory);
    // Without a folder the view's selection is left alone. Selecting a row does not activate it,
    // so no request to change directory comes back from here.
    if (directory)
        korvel_shortcuts_view_select_by_file(pane->state.view, directory);
    g_object_notify(G_OBJECT(pane), "current-directory");
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = get_current_directory;
    iface->set_current_directory = set_current_directory;
}

// ---- The selection and "Send To"

// The selected folders, or none when any selected file is not a folder.
static std::vector<KorvelFile*> selected_folders(KorvelShortcutsPane* pane)
{
    std::vector<KorvelFile*> folders;
    // One file that is not a folder empties the whole result, so the action does not offer to add
    // a part of the selection. The pointers are borrowed from selected_files and last until the
    // selection is replaced.
    for (GList* node = pane->state.selected_files; node; node = node->next) {
        auto* file = static_cast<KorvelFile*>(node->data);
        if (!korvel_file_is_directory(file))
            return {};
        folders.push_back(file);
    }
    return folders;
}

static void update_sendto(KorvelShortcutsPane* pane)
{
    GtkAction* action = gtk_action_group_get_action(pane->state.actions.group(), "sendto-shortcuts");
    const std::vector<KorvelFile*> folders = selected_folders(pane);
    if (folders.empty()) {
        gtk_action_set_visible(action, FALSE);
        return;
    }
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    bool any_new = false;
    // One folder without a row is enough: with two selected and one of them in the model already,
    // the action is sensitive. Once all have rows it stays visible but greyed out.
    for (KorvelFile* folder : folders) {
        GtkTreeIter iter;
        any_new = any_new || !korvel_shortcuts_model_iter_for_file(model.get(), folder, &iter);
    }
    const gulong n = folders.size();
    g_object_set(action, "label", P_("Side Pane (Create Shortcut)", "Side Pane (Create Shortcuts)", n),
                 "tooltip",
                 P_("Add the selected folder to the shortcuts side pane",
                    "Add the selected folders to the shortcuts side pane", n),
                 "visible", TRUE, "sensitive", gboolean(any_new), nullptr);
}

static GList* get_selected_files(KorvelComponent* component)
{
    return KORVEL_SHORTCUTS_PANE(component)->state.selected_files;
}

static void set_selected_files(KorvelComponent* component, GList* files)
{
    KorvelShortcutsPane* pane = KORVEL_SHORTCUTS_PANE(component);
    // The new list is copied before the old one is freed, so the caller may pass the pane's own
    // list. The action is updated before the notification, so that listeners find both in step.
    GList* old = std::exchange(pane->state.selected_files, korvelx_file_info_list_copy(files));
    korvelx_file_info_list_free(old);
    update_sendto(pane);
    g_object_notify(G_OBJECT(pane), "selected-files");
}

static void sendto_shortcuts(KorvelShortcutsPane* pane)
{
    const Ref<KorvelShortcutsModel> model = korvel_shortcuts_model_get_default();
    for (KorvelFile* folder : selected_folders(pane)) {
        // The count is read again for each folder, so that it names the place after the last row:
        // with 7 rows the first folder goes to index 7, and the next to 8 if that one was added.
        const int count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model.get()), nullptr);
        const TreePath end(gtk_tree_path_new_from_indices(count, -1));
        korvel_shortcuts_model_add(model.get(), end.get(), folder);
    }
    // Looks the folders up again, which greys the action out once all of them have rows.
    update_sendto(pane);
}

// ---- The UI manager

static GtkUIManager* get_ui_manager(KorvelComponent* component)
{
    return KORVEL_SHORTCUTS_PANE(component)->state.actions.manager();
}

static void set_ui_manager(KorvelComponent* component, GtkUIManager* ui_manager)
{
    KORVEL_SHORTCUTS_PANE(component)->state.actions.merge_into(ui_manager);
    g_object_notify(G_OBJECT(component), "ui-manager");
}

static void component_init(KorvelComponentInterface* iface)
{
    iface->get_selected_files = get_selected_files;
    iface->set_selected_files = set_selected_files;
    iface->get_ui_manager = get_ui_manager;
    iface->set_ui_manager = set_ui_manager;
}

// ---- Hidden folders, which the shortcuts do not have

static gboolean get_show_hidden(KorvelSidePane*)
{
    // The interface has this pair of functions, so the getter gives a constant and the setter
    // drops its value.
    return FALSE;
}

static void set_show_hidden(KorvelSidePane*, gboolean) {}

static void side_pane_init(KorvelSidePaneInterface* iface)
{
    iface->get_show_hidden = get_show_hidden;
    iface->set_show_hidden = set_show_hidden;
}

// ---- The class

static void shortcut_activated(KorvelShortcutsPane* pane, KorvelFile* file)
{
    korvel_navigator_change_directory(KORVEL_NAVIGATOR(pane), file);
}

static void dispose(GObject* object)
{
    // Comes before the parent's dispose, while the child view is still in place.
    korvel_component_clear(KORVEL_COMPONENT(object));
    G_OBJECT_CLASS(parent_class<KorvelShortcutsPane>)->dispose(object);
}

static void korvel_shortcuts_pane_class_init(KorvelShortcutsPaneClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    install_properties<KorvelShortcutsPane>(klass,
                                            {
                                                korvel_navigator_directory_property(),
                                                korvel_component_selection_property(),
                                                korvel_component_ui_manager_property(),
                                                property<get_show_hidden, set_show_hidden>("show-hidden"),
                                            });
}

static void korvel_shortcuts_pane_init(KorvelShortcutsPane* pane)
{
    KorvelShortcutsPane::State& state = pane->state;
    // The label starts empty, since update_sendto writes label and tooltip to suit the number of
    // folders.
    const GtkActionEntry entry{"sendto-shortcuts", "korvel-shortcuts", "", nullptr, nullptr, nullptr};
    gtk_action_group_add_actions(state.actions.group(), &entry, 1, nullptr);
    connect_object(gtk_action_group_get_action(state.actions.group(), "sendto-shortcuts"), "activate",
                   sendto_shortcuts, pane);

    korvel_side_pane_set_up_scrolling(GTK_SCROLLED_WINDOW(pane), GTK_POLICY_NEVER);

    GtkWidget* view = korvel_shortcuts_view_new();
    state.view = KORVEL_SHORTCUTS_VIEW(view);
    connect_object(view, "shortcut-activated", shortcut_activated, pane);
    gtk_container_add(GTK_CONTAINER(pane), view);
    gtk_widget_show(view);
}

GtkWidget* korvel_shortcuts_pane_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_SHORTCUTS_PANE, nullptr));
}
