// A sequence that finds an element by its index and an element's index in logarithmic time, so that a
// model's rows can come and go one at a time in a view of many. It is a treap ordered by position, whose
// nodes count their subtrees. Elements derive from ListNode and are owned by the list. Any one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ListNode {
    ListNode* left = nullptr;
    ListNode* right = nullptr;
    ListNode* parent = nullptr;
    int size = 1;
    std::uint32_t priority = 0;
};

namespace detail {

class NodeTree {
public:
    int size() const { return root_ ? root_->size : 0; }
    ListNode* at(int index) const;
    static int index_of(const ListNode* node);
    static ListNode* next(const ListNode* node);
    static ListNode* previous(const ListNode* node);
    ListNode* first() const;
    ListNode* last() const;

    void insert(int index, ListNode* node);
    void remove(ListNode* node);
    // Makes a balanced tree of the nodes in this order; the list must be empty.
    void build(std::span<ListNode* const> nodes);
    // Forgets every node and returns them in order.
    std::vector<ListNode*> take_all();

private:
    std::uint32_t random();

    ListNode* root_ = nullptr;
    std::uint32_t seed_ = 0x9e3779b9;
};

} // namespace detail

template <typename T>
class ItemList {
public:
    ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ~ItemList() { clear(); }

    int size() const { return tree_.size(); }
    bool empty() const { return size() == 0; }
    // Null when the index has no element.
    T* at(int index) const { return index >= 0 && index < size() ? cast(tree_.at(index)) : nullptr; }
    static int index_of(const T* item) { return detail::NodeTree::index_of(item); }
    static T* next(const T* item) { return cast(detail::NodeTree::next(item)); }
    static T* previous(const T* item) { return cast(detail::NodeTree::previous(item)); }
    T* first() const { return cast(tree_.first()); }
    T* last() const { return cast(tree_.last()); }

    T* insert(int index, std::unique_ptr<T> item)
    {
        T* raw = item.release();
        tree_.insert(index, raw);
        return raw;
    }
    std::unique_ptr<T> remove(T* item)
    {
        tree_.remove(item);
        return std::unique_ptr<T>(item);
    }
    void clear()
    {
        for (ListNode* node : tree_.take_all())
            delete cast(node);
    }
    void assign(std::vector<std::unique_ptr<T>> items)
    {
        clear();
        std::vector<ListNode*> nodes;
        nodes.reserve(items.size());
        for (auto& item : items)
            nodes.push_back(item.release());
        tree_.build(nodes);
    }
    // The elements in order, for the passes that visit them all.
    std::vector<T*> snapshot() const
    {
        std::vector<T*> items;
        items.reserve(size());
        for (T* item = first(); item; item = next(item))
            items.push_back(item);
        return items;
    }
    // Puts the elements into a new order: `new_order[i]` is the old index of the element now at i.
    void reorder(std::span<const int> new_order)
    {
        std::vector<ListNode*> old = tree_.take_all();
        std::vector<ListNode*> nodes;
        nodes.reserve(old.size());
        for (int index : new_order)
            nodes.push_back(old[index]);
        tree_.build(nodes);
    }

private:
    static T* cast(ListNode* node) { return static_cast<T*>(node); }

    detail::NodeTree tree_;
};
