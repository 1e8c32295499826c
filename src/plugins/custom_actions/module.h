// The entry points by which the program knows the custom actions module. Main thread only.
#pragma once

#include "extensions/provider_plugin.h"

// Registers the module's classes: the chooser and editor dialogs, the model and the provider.
void korvel_uca_extension_initialize(KorvelxProviderPlugin* plugin);
void korvel_uca_extension_shutdown();
// The provider class, the one type that the module offers the provider factory.
void korvel_uca_extension_list_types(const GType** types, gint* n_types);
