// The entry points of the simple renamers' module, which the program hands to the provider factory.
// Main thread only.
#pragma once

#include "extensions/provider_plugin.h"

// Registers the module's enumerations, renamers and provider.
void korvel_sbr_extension_initialize(KorvelxProviderPlugin* plugin);
void korvel_sbr_extension_shutdown();
// The one provider type.
void korvel_sbr_extension_list_types(const GType** types, gint* n_types);
