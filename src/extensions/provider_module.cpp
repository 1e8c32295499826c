#include "extensions/provider_module.h"

#include "base/property.h"

struct KorvelxProviderModule {
    GTypeModule parent;

    struct State {
        bool resident = false;
        bool builtin = false;
        // Cleared when the module is unloaded.
        KorvelxModuleEntryPoints entry_points{};
    } state;
};

struct KorvelxProviderModuleClass {
    GTypeModuleClass parent;
};

static void korvelx_provider_module_plugin_init(KorvelxProviderPluginInterface* iface);

DEFINE_TYPE(KorvelxProviderModule, korvelx_provider_module, G_TYPE_TYPE_MODULE,
            implements(KORVELX_TYPE_PROVIDER_PLUGIN, korvelx_provider_module_plugin_init))

static gboolean get_resident(const KorvelxProviderPlugin* plugin)
{
    return reinterpret_cast<const KorvelxProviderModule*>(plugin)->state.resident;
}

static void set_resident(KorvelxProviderPlugin* plugin, gboolean resident)
{
    auto* module = KORVELX_PROVIDER_MODULE(plugin);
    // What is compiled in cannot be unloaded.
    if (module->state.builtin && !resident)
        return;
    update_property(module, "resident", module->state.resident, bool(resident));
}

static gboolean load(GTypeModule* type_module)
{
    auto* module = KORVELX_PROVIDER_MODULE(type_module);
    module->state.entry_points.initialize(KORVELX_PROVIDER_PLUGIN(module));
    korvelx_provider_plugin_set_resident(KORVELX_PROVIDER_PLUGIN(module), true);
    return TRUE;
}

static void unload(GTypeModule* type_module)
{
    auto* module = KORVELX_PROVIDER_MODULE(type_module);
    if (module->state.entry_points.shutdown)
        module->state.entry_points.shutdown();
    module->state.entry_points = {};
}

static bool resident_of(KorvelxProviderModule* module)
{
    return module->state.resident;
}

static void korvelx_provider_module_class_init(KorvelxProviderModuleClass* klass)
{
    G_TYPE_MODULE_CLASS(klass)->load = load;
    G_TYPE_MODULE_CLASS(klass)->unload = unload;
    install_properties<KorvelxProviderModule>(
        klass, {
                   property<resident_of, korvelx_provider_plugin_set_resident>("resident"),
               });
}

static void korvelx_provider_module_init(KorvelxProviderModule*) {}

static void korvelx_provider_module_plugin_init(KorvelxProviderPluginInterface* iface)
{
    iface->get_resident = get_resident;
    iface->set_resident = set_resident;
    iface->register_type = [](KorvelxProviderPlugin* plugin, GType parent, const gchar* name,
                              const GTypeInfo* info, GTypeFlags flags) {
        return g_type_module_register_type(G_TYPE_MODULE(plugin), parent, name, info, flags);
    };
    iface->add_interface = [](KorvelxProviderPlugin* plugin, GType instance_type, GType interface_type,
                              const GInterfaceInfo* info) {
        g_type_module_add_interface(G_TYPE_MODULE(plugin), instance_type, interface_type, info);
    };
    iface->register_enum = [](KorvelxProviderPlugin* plugin, const gchar* name, const GEnumValue* values) {
        return g_type_module_register_enum(G_TYPE_MODULE(plugin), name, values);
    };
    iface->register_flags = [](KorvelxProviderPlugin* plugin, const gchar* name, const GFlagsValue* values) {
        return g_type_module_register_flags(G_TYPE_MODULE(plugin), name, values);
    };
}

Ref<KorvelxProviderModule> korvelx_provider_module_new_static(const KorvelxModuleEntryPoints& entry_points)
{
    g_return_val_if_fail(entry_points.initialize != NULL, nullptr);
    auto module = adopt(KORVELX_PROVIDER_MODULE(g_object_new(KORVELX_TYPE_PROVIDER_MODULE, nullptr)));
    module->state.entry_points = entry_points;
    module->state.builtin = true;
    module->state.resident = true;
    return module;
}

std::span<const GType> korvelx_provider_module_list_types(KorvelxProviderModule* module)
{
    g_return_val_if_fail(KORVELX_IS_PROVIDER_MODULE(module), std::span<const GType>());
    g_return_val_if_fail(module->state.entry_points.list_types != NULL, std::span<const GType>());
    const GType* types = nullptr;
    gint n_types = 0;
    module->state.entry_points.list_types(&types, &n_types);
    return {types, static_cast<size_t>(std::max(n_types, 0))};
}
