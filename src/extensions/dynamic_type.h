// Classes that a plug-in registers through its type module, when the module is loaded:
//
//     DEFINE_DYNAMIC_TYPE(KorvelAprProvider, korvel_apr_provider, G_TYPE_OBJECT,
//                         implements(KORVELX_TYPE_PROPERTY_PAGE_PROVIDER, provider_iface_init))
//
// defines korvel_apr_provider_get_type(), which answers 0 until the module's initialize entry point has
// called korvel_apr_provider_register_type(plugin), which returns the type. The file then defines the class
// and instance initialisers as for DEFINE_TYPE.
#pragma once

#include "base/object.h"
#include "extensions/provider_plugin.h"

inline GType register_dynamic_type(KorvelxProviderPlugin* plugin, GType parent, const char* name,
                                   const GTypeInfo& info, GTypeFlags flags,
                                   std::initializer_list<Implementation> interfaces)
{
    const GType type = korvelx_provider_plugin_register_type(plugin, parent, name, &info, flags);
    for (const Implementation& implementation : interfaces)
        korvelx_provider_plugin_add_interface(plugin, type, implementation.interface, &implementation.info);
    return type;
}

#define DEFINE_DYNAMIC_TYPE_WITH_FLAGS(Type, prefix, parent, flags, ...) \
    static void prefix##_class_init(Type##Class*); \
    static void prefix##_init(Type*); \
    static GType prefix##_type = G_TYPE_INVALID; \
    GType prefix##_get_type() \
    { \
        return prefix##_type; \
    } \
    GType prefix##_register_type(KorvelxProviderPlugin* plugin) \
    { \
        prefix##_type = register_dynamic_type( \
            plugin, parent, #Type, type_info<Type, Type##Class, prefix##_class_init, prefix##_init>(), \
            flags, {__VA_ARGS__}); \
        return prefix##_type; \
    }

#define DEFINE_DYNAMIC_TYPE(Type, prefix, parent, ...) \
    DEFINE_DYNAMIC_TYPE_WITH_FLAGS(Type, prefix, parent, GTypeFlags(), __VA_ARGS__)
#define DEFINE_DYNAMIC_ABSTRACT_TYPE(Type, prefix, parent, ...) \
    DEFINE_DYNAMIC_TYPE_WITH_FLAGS(Type, prefix, parent, G_TYPE_FLAG_ABSTRACT, __VA_ARGS__)
