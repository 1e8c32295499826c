/*
 * Defines the component interface and passes calls on to its implementations. Each wrapper looks
 * up the interface table of the object it is given and calls the matching slot in it.
 */
#include "app/core/model/component.h"

DEFINE_INTERFACE(KorvelComponent, korvel_component, KORVEL_TYPE_NAVIGATOR)

static void korvel_component_default_init(KorvelComponentInterface* iface)
{
    // An implementing class must override both properties, since GObject stores no value for a
    // property installed on an interface.
    g_object_interface_install_property(
        iface, g_param_spec_boxed("selected-files", "selected-files", "selected-files",
                                  KORVELX_TYPE_FILE_INFO_LIST, G_PARAM_READWRITE));
    g_object_interface_install_property(iface, g_param_spec_object("ui-manager", "ui-manager", "ui-manager",
                                                                   GTK_TYPE_UI_MANAGER, G_PARAM_READWRITE));
}

static KorvelComponentInterface* implementation(KorvelComponent* component)
{
    // No slot gets a default here, so a class must fill all four before a wrapper is called.
    return interface_of<KorvelComponentInterface>(component, KORVEL_TYPE_COMPONENT);
}

GList* korvel_component_get_selected_files(KorvelComponent* component)
{
    return implementation(component)->get_selected_files(component);
}

void korvel_component_set_selected_files(KorvelComponent* component, GList* files)
{
    implementation(component)->set_selected_files(component, files);
}

GtkUIManager* korvel_component_get_ui_manager(KorvelComponent* component)
{
    return implementation(component)->get_ui_manager(component);
}

void korvel_component_set_ui_manager(KorvelComponent* component, GtkUIManager* ui_manager)
{
    implementation(component)->set_ui_manager(component, ui_manager);
}
