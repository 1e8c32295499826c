// What an extension module sees of itself: the registration of its own types, and whether it stays loaded.
// Main thread only.
#pragma once

#include "base/object.h"

#define KORVELX_TYPE_PROVIDER_PLUGIN (korvelx_provider_plugin_get_type())
DECLARE_TYPE(KorvelxProviderPlugin, korvelx_provider_plugin, KORVELX, PROVIDER_PLUGIN)

struct KorvelxProviderPluginInterface {
    GTypeInterface parent;

    gboolean (*get_resident)(const KorvelxProviderPlugin* plugin);
    void (*set_resident)(KorvelxProviderPlugin* plugin, gboolean resident);
    GType (*register_type)(KorvelxProviderPlugin* plugin, GType type_parent, const gchar* type_name,
                           const GTypeInfo* type_info, GTypeFlags type_flags);
    void (*add_interface)(KorvelxProviderPlugin* plugin, GType instance_type, GType interface_type,
                          const GInterfaceInfo* interface_info);
    GType (*register_enum)(KorvelxProviderPlugin* plugin, const gchar* name,
                           const GEnumValue* const_static_values);
    GType (*register_flags)(KorvelxProviderPlugin* plugin, const gchar* name,
                            const GFlagsValue* const_static_values);
};

bool korvelx_provider_plugin_get_resident(const KorvelxProviderPlugin* plugin);
// A built-in module stays resident whatever it is told.
void korvelx_provider_plugin_set_resident(KorvelxProviderPlugin* plugin, bool resident);

// A type that belongs to the plug-in; 0 when an argument is wrong.
GType korvelx_provider_plugin_register_type(KorvelxProviderPlugin* plugin, GType type_parent,
                                            const gchar* type_name, const GTypeInfo* type_info,
                                            GTypeFlags type_flags);
void korvelx_provider_plugin_add_interface(KorvelxProviderPlugin* plugin, GType instance_type,
                                           GType interface_type, const GInterfaceInfo* interface_info);
GType korvelx_provider_plugin_register_enum(KorvelxProviderPlugin* plugin, const gchar* name,
                                            const GEnumValue* const_static_values);
GType korvelx_provider_plugin_register_flags(KorvelxProviderPlugin* plugin, const gchar* name,
                                             const GFlagsValue* const_static_values);
