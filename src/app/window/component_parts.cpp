#include "app/window/component_parts.h"

#include "app/core/toolkit.h"
#include "base/i18n.h"

Property korvel_navigator_directory_property()
{
    return property<korvel_navigator_get_current_directory, korvel_navigator_set_current_directory>(
        "current-directory");
}

Property korvel_component_selection_property()
{
    return property<korvel_component_get_selected_files, korvel_component_set_selected_files>(
        "selected-files");
}

Property korvel_component_ui_manager_property()
{
    return property<korvel_component_get_ui_manager, korvel_component_set_ui_manager>("ui-manager");
}

void korvel_component_clear(KorvelComponent* component)
{
    korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(component), nullptr);
    korvel_component_set_selected_files(component, nullptr);
    if (korvel_component_get_ui_manager(component))
        korvel_component_set_ui_manager(component, nullptr);
}

void korvel_component_init_empty(KorvelComponentInterface* iface)
{
    iface->get_selected_files = [](KorvelComponent*) -> GList* { return nullptr; };
    iface->set_selected_files = [](KorvelComponent*, GList*) {};
    iface->get_ui_manager = [](KorvelComponent*) -> GtkUIManager* { return nullptr; };
    iface->set_ui_manager = [](KorvelComponent*, GtkUIManager*) {};
}

MergedActions::MergedActions(const char* name, const char* description)
    : name_(name), description_(description), group_(adopt(gtk_action_group_new(name)))
{
    gtk_action_group_set_translation_domain(group_.get(), GETTEXT_PACKAGE);
}

void MergedActions::merge_into(GtkUIManager* manager)
{
    if (manager_) {
        gtk_ui_manager_remove_ui(manager_.get(), merge_id_);
        gtk_ui_manager_remove_action_group(manager_.get(), group_.get());
        merge_id_ = 0;
    }
    manager_ = retain(manager);
    if (manager) {
        gtk_ui_manager_insert_action_group(manager, group_.get(), -1);
        merge_id_ = korvel_gtk_ui_manager_merge_embedded(manager, description_, name_);
    }
}
