#include "extensions/provider_factory.h"

#include <utility>

namespace {

struct Provider {
    Ref<GObject> instance;
    GType type;
};

} // namespace

struct KorvelxProviderFactory {
    GObject parent;

    struct State {
        std::vector<Provider> providers;
    } state;
};

struct KorvelxProviderFactoryClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelxProviderFactory, korvelx_provider_factory, G_TYPE_OBJECT)

static std::span<const KorvelxModuleEntryPoints> builtin_modules;
// Registered once per process; a module is used for as long as the process lives, so the list is never
// destroyed: a type module in use must not be finalized, not even when the program exits.
static std::vector<Ref<KorvelxProviderModule>>& loaded_modules = *new std::vector<Ref<KorvelxProviderModule>>;
static bool modules_registered = false;

static KorvelxProviderFactory* default_factory = nullptr;
// The factory's own reference, which it takes when it is made.
static Ref<KorvelxProviderFactory> own_reference;

static void korvelx_provider_factory_class_init(KorvelxProviderFactoryClass*) {}
static void korvelx_provider_factory_init(KorvelxProviderFactory*) {}

void korvelx_provider_factory_set_builtin_modules(std::span<const KorvelxModuleEntryPoints> modules)
{
    builtin_modules = modules;
}

Ref<KorvelxProviderFactory> korvelx_provider_factory_get_default()
{
    if (!default_factory) {
        own_reference = adopt(KORVELX_PROVIDER_FACTORY(g_object_new(KORVELX_TYPE_PROVIDER_FACTORY, nullptr)));
        default_factory = own_reference.get();
        g_object_add_weak_pointer(G_OBJECT(default_factory), reinterpret_cast<gpointer*>(&default_factory));
    }
    return retain(default_factory);
}

void korvelx_provider_factory_release_default()
{
    own_reference.reset();
}

static void register_modules(KorvelxProviderFactory* factory)
{
    for (const KorvelxModuleEntryPoints& entry_points : builtin_modules) {
        Ref<KorvelxProviderModule> module = korvelx_provider_module_new_static(entry_points);
        if (!g_type_module_use(G_TYPE_MODULE(module.get())))
            continue;
        for (const GType type : korvelx_provider_module_list_types(module.get()))
            factory->state.providers.push_back({nullptr, type});
        loaded_modules.push_back(std::move(module));
    }
}

static bool provides(GType type, GType interface)
{
    return type == interface || g_type_is_a(type, interface);
}

std::vector<Ref<GObject>> korvelx_provider_factory_list_providers(KorvelxProviderFactory* factory, GType type)
{
    g_return_val_if_fail(KORVELX_IS_PROVIDER_FACTORY(factory), std::vector<Ref<GObject>>());

    if (!std::exchange(modules_registered, true))
        register_modules(factory);

    std::vector<Ref<GObject>> providers;
    for (Provider& provider : factory->state.providers) {
        if (!provides(provider.type, type))
            continue;
        if (!provider.instance)
            provider.instance = adopt(G_OBJECT(g_object_new(provider.type, nullptr)));
        if (provider.instance)
            providers.push_back(provider.instance);
    }
    return providers;
}
