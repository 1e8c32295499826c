#include "app/dialogs/bulk_rename/pair.h"

KorvelRenamerPair* korvel_renamer_pair_new(KorvelFile* file, const char* name)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    g_return_val_if_fail(name != nullptr, nullptr);
    return new KorvelRenamerPair{retain(file), name};
}

KorvelRenamerPair* korvel_renamer_pair_copy(const KorvelRenamerPair* pair)
{
    g_return_val_if_fail(pair != nullptr, nullptr);
    return new KorvelRenamerPair(*pair);
}

void korvel_renamer_pair_free(KorvelRenamerPair* pair)
{
    delete pair;
}

GType korvel_renamer_pair_get_type()
{
    static const GType type = g_boxed_type_register_static(
        "KorvelRenamerPair",
        [](gpointer pair) -> gpointer {
            return korvel_renamer_pair_copy(static_cast<KorvelRenamerPair*>(pair));
        },
        [](gpointer pair) { korvel_renamer_pair_free(static_cast<KorvelRenamerPair*>(pair)); });
    return type;
}
