#include "extensions/provider_plugin.h"

#include "base/i18n.h"

DEFINE_INTERFACE(KorvelxProviderPlugin, korvelx_provider_plugin, G_TYPE_OBJECT)

static void korvelx_provider_plugin_default_init(KorvelxProviderPluginInterface* iface)
{
    g_object_interface_install_property(iface, g_param_spec_boolean("resident", _("Resident"),
                                                                    _("Don't unload the plugin from memory"),
                                                                    FALSE, G_PARAM_READWRITE));
}

static KorvelxProviderPluginInterface* implementation(const KorvelxProviderPlugin* plugin)
{
    return interface_of<KorvelxProviderPluginInterface>(plugin, KORVELX_TYPE_PROVIDER_PLUGIN);
}

bool korvelx_provider_plugin_get_resident(const KorvelxProviderPlugin* plugin)
{
    g_return_val_if_fail(KORVELX_IS_PROVIDER_PLUGIN(plugin), false);
    return implementation(plugin)->get_resident(plugin);
}

void korvelx_provider_plugin_set_resident(KorvelxProviderPlugin* plugin, bool resident)
{
    g_return_if_fail(KORVELX_IS_PROVIDER_PLUGIN(plugin));
    implementation(plugin)->set_resident(plugin, resident);
}

GType korvelx_provider_plugin_register_type(KorvelxProviderPlugin* plugin, GType type_parent,
                                            const gchar* type_name, const GTypeInfo* type_info,
                                            GTypeFlags type_flags)
{
    g_return_val_if_fail(KORVELX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
    g_return_val_if_fail(G_TYPE_IS_DERIVABLE(type_parent), G_TYPE_INVALID);
    g_return_val_if_fail(type_name != NULL && *type_name != '\0', G_TYPE_INVALID);
    g_return_val_if_fail(type_info != NULL, G_TYPE_INVALID);
    return implementation(plugin)->register_type(plugin, type_parent, type_name, type_info, type_flags);
}

void korvelx_provider_plugin_add_interface(KorvelxProviderPlugin* plugin, GType instance_type,
                                           GType interface_type, const GInterfaceInfo* interface_info)
{
    g_return_if_fail(KORVELX_IS_PROVIDER_PLUGIN(plugin));
    g_return_if_fail(G_TYPE_IS_INTERFACE(interface_type));
    g_return_if_fail(interface_info != NULL);
    implementation(plugin)->add_interface(plugin, instance_type, interface_type, interface_info);
}

GType korvelx_provider_plugin_register_enum(KorvelxProviderPlugin* plugin, const gchar* name,
                                            const GEnumValue* const_static_values)
{
    g_return_val_if_fail(KORVELX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
    g_return_val_if_fail(name != NULL && *name != '\0', G_TYPE_INVALID);
    g_return_val_if_fail(const_static_values != NULL, G_TYPE_INVALID);
    return implementation(plugin)->register_enum(plugin, name, const_static_values);
}

GType korvelx_provider_plugin_register_flags(KorvelxProviderPlugin* plugin, const gchar* name,
                                             const GFlagsValue* const_static_values)
{
    g_return_val_if_fail(KORVELX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
    g_return_val_if_fail(name != NULL && *name != '\0', G_TYPE_INVALID);
    g_return_val_if_fail(const_static_values != NULL, G_TYPE_INVALID);
    return implementation(plugin)->register_flags(plugin, name, const_static_values);
}
