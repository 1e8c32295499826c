// Hands out the providers of the built-in extension modules: one shared instance of each provider type,
// made on the first request that asks for an interface the type implements. Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "extensions/provider_module.h"

#include <span>
#include <vector>

#define KORVELX_TYPE_PROVIDER_FACTORY (korvelx_provider_factory_get_type())
DECLARE_TYPE(KorvelxProviderFactory, korvelx_provider_factory, KORVELX, PROVIDER_FACTORY)

// The modules that the program carries, in the order in which their providers are listed. Start-up calls
// this before anything asks for a provider; the table must stay valid.
void korvelx_provider_factory_set_builtin_modules(std::span<const KorvelxModuleEntryPoints> modules);

// The factory keeps a reference of its own until the program ends and releases it.
Ref<KorvelxProviderFactory> korvelx_provider_factory_get_default();
void korvelx_provider_factory_release_default();

// The providers whose types implement, or derive from, `type`, in the modules' order.
std::vector<Ref<GObject>> korvelx_provider_factory_list_providers(KorvelxProviderFactory* factory,
                                                                  GType type);

// The same, cast to the interface that was asked for.
template <typename Provider>
std::vector<Ref<Provider>> korvelx_provider_factory_list(KorvelxProviderFactory* factory, GType type)
{
    std::vector<Ref<Provider>> providers;
    for (Ref<GObject>& provider : korvelx_provider_factory_list_providers(factory, type))
        providers.push_back(adopt(reinterpret_cast<Provider*>(provider.release())));
    return providers;
}
