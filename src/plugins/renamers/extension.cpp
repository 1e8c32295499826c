/*
 * Registers all the module's types with the plug-in it is given, but reports only the provider to
 * the caller. Listing makes sense only after initialisation, which stores the provider's id.
 */
#include "plugins/renamers/extension.h"

#include "plugins/renamers/case_renamer.h"
#include "plugins/renamers/date_renamer.h"
#include "plugins/renamers/enums.h"
#include "plugins/renamers/insert_renamer.h"
#include "plugins/renamers/number_renamer.h"
#include "plugins/renamers/provider.h"
#include "plugins/renamers/remove_renamer.h"
#include "plugins/renamers/replace_renamer.h"

// Static, because callers receive a pointer to it; it holds 0 until initialisation.
static GType provider_types[1];

void korvel_sbr_extension_initialize(KorvelxProviderPlugin* plugin)
{
    // The renamers' class set-ups pass these type ids to their enumeration properties, so the ids
    // must exist before any renamer class is used.
    korvel_sbr_register_enums(plugin);
    korvel_sbr_case_renamer_register_type(plugin);
    korvel_sbr_insert_renamer_register_type(plugin);
    korvel_sbr_number_renamer_register_type(plugin);
    provider_types[0] = korvel_sbr_provider_register_type(plugin);
    korvel_sbr_remove_renamer_register_type(plugin);
    korvel_sbr_replace_renamer_register_type(plugin);
    korvel_sbr_date_renamer_register_type(plugin);
}

void korvel_sbr_extension_shutdown() {}

void korvel_sbr_extension_list_types(const GType** types, gint* n_types)
{
    *types = provider_types;
    *n_types = G_N_ELEMENTS(provider_types);
}
