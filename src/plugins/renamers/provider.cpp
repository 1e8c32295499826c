/*
 * Makes one object of each of the six simple renamers whenever the provider is asked for them. The
 * interface initialiser installs get_renamers, which walks a constant table of types and names. A
 * further renamer needs a row in that table, and its type has to be registered before get_renamers
 * runs.
 */
#include "plugins/renamers/provider.h"

#include "base/i18n.h"
#include "extensions/dynamic_type.h"
#include "extensions/renamer.h"
#include "plugins/renamers/case_renamer.h"
#include "plugins/renamers/date_renamer.h"
#include "plugins/renamers/insert_renamer.h"
#include "plugins/renamers/number_renamer.h"
#include "plugins/renamers/remove_renamer.h"
#include "plugins/renamers/replace_renamer.h"

struct KorvelSbrProvider {
    GObject parent;
};

struct KorvelSbrProviderClass {
    GObjectClass parent;
};

static void renamer_provider_init(KorvelxRenamerProviderInterface* iface);

DEFINE_DYNAMIC_TYPE(KorvelSbrProvider, korvel_sbr_provider, G_TYPE_OBJECT,
                    implements(KORVELX_TYPE_RENAMER_PROVIDER, renamer_provider_init))

static void korvel_sbr_provider_class_init(KorvelSbrProviderClass*) {}
static void korvel_sbr_provider_init(KorvelSbrProvider*) {}

namespace {

// Holds the function and not its result: a type's number is assigned on registration at run time,
// so it cannot stand in a constant table.
struct Renamer {
    GType (*type)();
    const char* name;
};

// In the order in which they are handed out; the dialog sorts them by name.
const Renamer renamers[] = {
    {korvel_sbr_date_renamer_get_type, N_("Insert Date / Time")},
    {korvel_sbr_case_renamer_get_type, N_("Uppercase / Lowercase")},
    {korvel_sbr_insert_renamer_get_type, N_("Insert / Overwrite")},
    {korvel_sbr_number_renamer_get_type, N_("Numbering")},
    {korvel_sbr_remove_renamer_get_type, N_("Remove Characters")},
    {korvel_sbr_replace_renamer_get_type, N_("Search & Replace")},
};

} // namespace

static std::vector<KorvelxRenamer*> get_renamers(KorvelxRenamerProvider*)
{
    std::vector<KorvelxRenamer*> made;
    // The table only marks the names for translation; they are translated here, at each request.
    for (const Renamer& renamer : renamers)
        made.push_back(KORVELX_RENAMER(g_object_new(renamer.type(), "name", _(renamer.name), nullptr)));
    return made;
}

static void renamer_provider_init(KorvelxRenamerProviderInterface* iface)
{
    iface->get_renamers = get_renamers;
}
