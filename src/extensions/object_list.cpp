#include "extensions/object_list.h"

void korvelx_object_take_reference(gpointer object, gpointer provider)
{
    g_object_set_data_full(G_OBJECT(object), "korvelx-object-list", g_object_ref(provider), g_object_unref);
}
