// The provider of the advanced pages: a launcher or link page for a desktop entry, an image page for an
// image that the image loader knows. The plug-in's entry points register it. Main thread only.
#pragma once

#include "extensions/dynamic_type.h"

#define KORVEL_APR_TYPE_PROVIDER (korvel_apr_provider_get_type())
DECLARE_TYPE(KorvelAprProvider, korvel_apr_provider, KORVEL_APR, PROVIDER)

GType korvel_apr_provider_register_type(KorvelxProviderPlugin* plugin);

void korvel_apr_extension_initialize(KorvelxProviderPlugin* plugin);
void korvel_apr_extension_shutdown();
void korvel_apr_extension_list_types(const GType** types, gint* n_types);
