// Lists on their way between std::vector and the GList that a signal, a property or the toolkit needs.
#pragma once

#include "base/owned.h"
#include "base/ref.h"

#include <iterator>
#include <span>
#include <vector>

// A list that the caller lends, with its elements, for the length of a call.
template <typename T>
using RefSpan = std::span<const Ref<T>>;

// Owns the links of a list, but not the elements.
using ListLinks = Owned<GList, g_list_free>;

// The elements of a GList or GSList, all borrowed.
template <typename T, typename Link>
std::vector<T*> list_items(const Link* list)
{
    std::vector<T*> items;
    for (; list; list = list->next)
        items.push_back(static_cast<T*>(list->data));
    return items;
}

// The same for a list whose links are the caller's to free, as from gtk_container_get_children().
template <typename T>
std::vector<T*> take_list_items(GList* list)
{
    return list_items<T>(ListLinks(list).get());
}

// A new reference to each element of a borrowed list.
template <typename T>
std::vector<Ref<T>> retain_list(const GList* list)
{
    std::vector<Ref<T>> items;
    for (; list; list = list->next)
        items.push_back(retain(static_cast<T*>(list->data)));
    return items;
}

// A GList that borrows the elements of a sequence of references or pointers.
template <typename Sequence>
ListLinks borrow_list(const Sequence& items)
{
    GList* list = nullptr;
    for (auto item = std::rbegin(items); item != std::rend(items); ++item)
        list = g_list_prepend(list, std::to_address(*item));
    return ListLinks(list);
}
