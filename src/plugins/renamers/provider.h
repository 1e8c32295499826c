// The provider of the six simple renamers. It has no state: every request gets new renamers, so that no two
// dialogs share a page. Main thread only.
#pragma once

#include "extensions/provider_plugin.h"

#define KORVEL_SBR_TYPE_PROVIDER (korvel_sbr_provider_get_type())
DECLARE_TYPE(KorvelSbrProvider, korvel_sbr_provider, KORVEL_SBR, PROVIDER)

// Registers the type with its renamer provider interface.
GType korvel_sbr_provider_register_type(KorvelxProviderPlugin* plugin);
