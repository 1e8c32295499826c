// What a provider hands out keeps the provider alive for as long as it lives itself.
#pragma once

#include "base/ref.h"

#include <glib-object.h>

#include <vector>

// Gives the object a reference to the provider, dropped when the object is finalized.
void korvelx_object_take_reference(gpointer object, gpointer provider);

template <typename T>
void korvelx_object_list_take_reference(const std::vector<Ref<T>>& objects, gpointer provider)
{
    for (const Ref<T>& object : objects)
        korvelx_object_take_reference(object.get(), provider);
}
