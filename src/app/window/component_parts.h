// What the location selectors and the side panes share in implementing the navigator and component
// interfaces: a folder that is only held, a selection and a UI manager that are not kept, and an action group
// that is merged with its menus into the window's UI manager. Main thread only.
#pragma once

#include "app/core/model/component.h"
#include "base/property.h"
#include "base/ref.h"

#include <gtk/gtk.h>

// A navigator that only holds its folder: setting one replaces the reference and notifies
// "current-directory". `Instance` keeps the folder as `state.current_directory`.
template <typename Instance>
void korvel_navigator_init_held(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = [](KorvelNavigator* navigator) {
        return reinterpret_cast<Instance*>(navigator)->state.current_directory.get();
    };
    iface->set_current_directory = [](KorvelNavigator* navigator, KorvelFile* directory) {
        reinterpret_cast<Instance*>(navigator)->state.current_directory = retain(directory);
        g_object_notify(G_OBJECT(navigator), "current-directory");
    };
}

// The properties that the interfaces declare, for a class's table: each is read and written through the
// interface's functions, and so through the class's implementation of them.
Property korvel_navigator_directory_property();
Property korvel_component_selection_property();
Property korvel_component_ui_manager_property();

// What a component lets go when it is disposed: its folder, its selection and its UI manager, each set to
// none as by a caller, so that each is announced where the component announces it.
void korvel_component_clear(KorvelComponent* component);

// A component that keeps neither a selection nor a UI manager: reading them gives none, and setting them
// does nothing. An implementation that keeps one of them sets its own functions for it afterwards.
void korvel_component_init_empty(KorvelComponentInterface* iface);

// An action group and the menu description that comes with it, merged into one UI manager at a time.
class MergedActions {
public:
    // A group of that name, its labels translated in the program's domain, with the menus of the compiled
    // description ("menus/..."). The name also stands in the message should merging fail, which ends the
    // program.
    MergedActions(const char* name, const char* description);
    MergedActions(const MergedActions&) = delete;
    MergedActions& operator=(const MergedActions&) = delete;

    GtkActionGroup* group() const { return group_.get(); }
    // Borrowed; none when merged into none.
    GtkUIManager* manager() const { return manager_.get(); }

    // Takes the group and its menus out of the previous manager, then inserts the group last into the new
    // one and merges the menus; none only takes them out. The caller announces "ui-manager".
    void merge_into(GtkUIManager* manager);

private:
    const char* name_;
    const char* description_;
    Ref<GtkActionGroup> group_;
    Ref<GtkUIManager> manager_;
    guint merge_id_ = 0;
};
