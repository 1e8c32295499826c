// A module of extension types that is compiled into the program. It registers its types through the
// plug-in interface when it is first used, and stays loaded. Main thread only.
#pragma once

#include "base/ref.h"
#include "extensions/provider_plugin.h"

#include <span>

// The three functions by which a module is known.
struct KorvelxModuleEntryPoints {
    // Registers the module's types.
    void (*initialize)(KorvelxProviderPlugin* plugin);
    void (*shutdown)();
    // The provider types among them.
    void (*list_types)(const GType** types, gint* n_types);
};

#define KORVELX_TYPE_PROVIDER_MODULE (korvelx_provider_module_get_type())
DECLARE_TYPE(KorvelxProviderModule, korvelx_provider_module, KORVELX, PROVIDER_MODULE)

Ref<KorvelxProviderModule> korvelx_provider_module_new_static(const KorvelxModuleEntryPoints& entry_points);

std::span<const GType> korvelx_provider_module_list_types(KorvelxProviderModule* module);
