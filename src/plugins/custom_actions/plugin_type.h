// The classes of this plug-in belong to its type module: each is registered through the plug-in when the
// module is loaded, and its get_type() answers what that registration gave (0 before it).
//
//     DEFINE_PLUGIN_TYPE(KorvelUcaModel, korvel_uca_model, G_TYPE_OBJECT, implements(GTK_TYPE_TREE_MODEL,
//     ...))
//
// declares korvel_uca_model_class_init() and korvel_uca_model_init() as DEFINE_TYPE does, and defines
// korvel_uca_model_get_type() and korvel_uca_model_register_type(plugin).
#pragma once

#include "base/object.h"
#include "extensions/provider_plugin.h"

template <typename Instance, typename Class, void (*ClassInit)(Class*), void (*Init)(Instance*)>
GType register_plugin_type(KorvelxProviderPlugin* plugin, GType parent, const char* name,
                           std::initializer_list<Implementation> interfaces)
{
    const GTypeInfo info = type_info<Instance, Class, ClassInit, Init>();
    const GType type = korvelx_provider_plugin_register_type(plugin, parent, name, &info, GTypeFlags());
    for (const Implementation& implementation : interfaces)
        korvelx_provider_plugin_add_interface(plugin, type, implementation.interface, &implementation.info);
    return type;
}

#define DEFINE_PLUGIN_TYPE(Type, prefix, parent, ...) \
    static void prefix##_class_init(Type##Class*); \
    static void prefix##_init(Type*); \
    static GType prefix##_type = 0; \
    GType prefix##_get_type() \
    { \
        return prefix##_type; \
    } \
    void prefix##_register_type(KorvelxProviderPlugin* plugin) \
    { \
        prefix##_type = register_plugin_type<Type, Type##Class, prefix##_class_init, prefix##_init>( \
            plugin, parent, #Type, {__VA_ARGS__}); \
    }
