// Classes that belong to the plug-in module rather than to the program: each is registered through the
// plug-in interface when the module is loaded, and its type is known from then on.
//
//     // remove_renamer.h
//     #define KORVEL_SBR_TYPE_REMOVE_RENAMER (korvel_sbr_remove_renamer_get_type())
//     DECLARE_TYPE(KorvelSbrRemoveRenamer, korvel_sbr_remove_renamer, KORVEL_SBR, REMOVE_RENAMER)
//     GType korvel_sbr_remove_renamer_register_type(KorvelxProviderPlugin* plugin);
//
//     // remove_renamer.cpp
//     DEFINE_MODULE_TYPE(KorvelSbrRemoveRenamer, korvel_sbr_remove_renamer, KORVELX_TYPE_RENAMER)
//
// The class and instance initialisers, and the interfaces after the parent, are written as for DEFINE_TYPE.
// Main thread only.
#pragma once

#include "base/object.h"
#include "extensions/provider_plugin.h"

inline GType register_module_type(KorvelxProviderPlugin* plugin, GType parent, const char* name,
                                  const GTypeInfo& info, std::initializer_list<Implementation> interfaces)
{
    const GType type = korvelx_provider_plugin_register_type(plugin, parent, name, &info, GTypeFlags());
    for (const Implementation& implementation : interfaces)
        korvelx_provider_plugin_add_interface(plugin, type, implementation.interface, &implementation.info);
    return type;
}

#define DEFINE_MODULE_TYPE(Type, prefix, parent, ...) \
    static void prefix##_class_init(Type##Class*); \
    static void prefix##_init(Type*); \
    static GType prefix##_type = G_TYPE_INVALID; \
    GType prefix##_get_type() \
    { \
        return prefix##_type; \
    } \
    GType prefix##_register_type(KorvelxProviderPlugin* plugin) \
    { \
        prefix##_type = register_module_type( \
            plugin, parent, #Type, type_info<Type, Type##Class, prefix##_class_init, prefix##_init>(), \
            {__VA_ARGS__}); \
        return prefix##_type; \
    }
