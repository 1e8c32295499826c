#include "plugins/custom_actions/module.h"

#include "plugins/custom_actions/chooser.h"
#include "plugins/custom_actions/editor.h"
#include "plugins/custom_actions/model.h"
#include "plugins/custom_actions/provider.h"

static GType provider_types[1];

void korvel_uca_extension_initialize(KorvelxProviderPlugin* plugin)
{
    korvel_uca_chooser_register_type(plugin);
    korvel_uca_editor_register_type(plugin);
    korvel_uca_model_register_type(plugin);
    korvel_uca_provider_register_type(plugin);
    provider_types[0] = korvel_uca_provider_get_type();
}

void korvel_uca_extension_shutdown() {}

void korvel_uca_extension_list_types(const GType** types, gint* n_types)
{
    *types = provider_types;
    *n_types = G_N_ELEMENTS(provider_types);
}
