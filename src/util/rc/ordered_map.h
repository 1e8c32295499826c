/*
 * Keeps the items in a linked list and finds them through a hash table of iterators into that
 * list. The table's keys are views of the names stored in the list, so an index entry must not
 * outlive its list node. Nodes stay put, which lets callers keep a pointer to a value until it is
 * erased.
 */
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Values by name, in the order in which the names were first used. A value never moves.
template <typename T>
class OrderedMap {
public:
    using Item = std::pair<const std::string, T>;

    OrderedMap() = default;
    // A copied index would still point into the other map's list.
    OrderedMap(const OrderedMap&) = delete;

    T* find(std::string_view name) const
    {
        const auto found = index_.find(name);
        return found == index_.end() ? nullptr : &found->second->second;
    }

    T& operator[](std::string_view name)
    {
        if (T* value = find(name))
            return *value;
        Item& item = items_.emplace_back(std::piecewise_construct, std::tuple(name), std::tuple());
        // Keyed by the stored name, since the argument may not outlive the call.
        index_.emplace(item.first, std::prev(items_.end()));
        return item.second;
    }

    bool erase(std::string_view name)
    {
        // The index entry goes first, while the name it views still exists.
        const auto node = index_.extract(name);
        if (node)
            items_.erase(node.mapped());
        return !node.empty();
    }

    void clear()
    {
        index_.clear();
        items_.clear();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const Item& item : items_)
            names.push_back(item.first);
        return names;
    }

    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::list<Item> items_;
    std::unordered_map<std::string_view, typename std::list<Item>::iterator> index_;
};
