// The interface of the navigators that hold a selection and contribute actions and menus to their window's
// UI manager: the folder views and the launcher. Main thread only.
//
// Properties: "selected-files" (a KorvelxFileInfoList of KorvelFile objects) and "ui-manager".
#pragma once

#include "app/core/model/navigator.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_COMPONENT (korvel_component_get_type())
DECLARE_TYPE(KorvelComponent, korvel_component, KORVEL, COMPONENT)

struct KorvelComponentInterface {
    GTypeInterface parent;

    // A GList of KorvelFile objects, owned by the component.
    GList* (*get_selected_files)(KorvelComponent* component);
    // Files that the component does not show are passed over.
    void (*set_selected_files)(KorvelComponent* component, GList* files);
    // Borrowed; null when the component is merged into none.
    GtkUIManager* (*get_ui_manager)(KorvelComponent* component);
    // Removes all that was merged into the previous manager first; null only detaches.
    void (*set_ui_manager)(KorvelComponent* component, GtkUIManager* ui_manager);
};

GList* korvel_component_get_selected_files(KorvelComponent* component);
void korvel_component_set_selected_files(KorvelComponent* component, GList* files);
GtkUIManager* korvel_component_get_ui_manager(KorvelComponent* component);
void korvel_component_set_ui_manager(KorvelComponent* component, GtkUIManager* ui_manager);
