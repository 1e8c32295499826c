/*
 * Changes the sequence by cutting a tree at an index and joining the pieces: an insertion splits
 * once and merges twice, and a removal merges the node's two subtrees into its place. Lookups go
 * down by subtree sizes or up by parent links, so a change has to leave both correct. Bulk work
 * goes through a vector instead, with the tree taken apart and rebuilt in linear time. Nodes are
 * neither allocated nor freed here.
 */
#include "widgets/icon_view/item_list.h"

namespace detail {

static int size_of(const ListNode* node)
{
    return node ? node->size : 0;
}

// The children's sizes must already be right. The node's own parent link is left to the caller.
static void update(ListNode* node)
{
    node->size = 1 + size_of(node->left) + size_of(node->right);
    if (node->left)
        node->left->parent = node;
    if (node->right)
        node->right->parent = node;
}

// The first `index` nodes and the rest.
static std::pair<ListNode*, ListNode*> split(ListNode* node, int index)
{
    if (!node)
        return {nullptr, nullptr};
    // With 3 nodes on the left and an index of 2 or 3, the cut lies within or just after the left
    // subtree, so this node belongs to the rest.
    if (size_of(node->left) >= index) {
        auto [left, right] = split(node->left, index);
        node->left = right;
        update(node);
        if (left)
            left->parent = nullptr;
        node->parent = nullptr;
        return {left, node};
    }
    // The node and its left subtree use up part of the index: 5 with 3 nodes on the left leaves 1
    // to take from the right subtree.
    auto [left, right] = split(node->right, index - size_of(node->left) - 1);
    node->right = left;
    update(node);
    if (right)
        right->parent = nullptr;
    node->parent = nullptr;
    return {node, right};
}

// Everything in left must precede everything in right. The root with the higher priority stays on
// top, which keeps the expected depth logarithmic.
static ListNode* merge(ListNode* left, ListNode* right)
{
    if (!left || !right) {
        ListNode* node = left ? left : right;
        if (node)
            node->parent = nullptr;
        return node;
    }
    if (left->priority > right->priority) {
        left->right = merge(left->right, right);
        update(left);
        left->parent = nullptr;
        return left;
    }
    right->left = merge(left, right->left);
    update(right);
    right->parent = nullptr;
    return right;
}

// The state must not be zero, because xorshift would then return zero for good.
std::uint32_t NodeTree::random()
{
    // xorshift: the priorities need only be spread, not secret.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
}

ListNode* NodeTree::at(int index) const
{
    ListNode* node = root_;
    while (node) {
        const int left = size_of(node->left);
        if (index < left) {
            node = node->left;
        } else if (index == left) {
            return node;
        } else {
            index -= left + 1;
            node = node->right;
        }
    }
    return nullptr;
}

// A node with 1 node on its left, as the right child of a root with 3 on its left, has index 1 + 3
// + 1 = 5. The climb needs a null parent at the root.
int NodeTree::index_of(const ListNode* node)
{
    int index = size_of(node->left);
    for (; node->parent; node = node->parent) {
        if (node->parent->right == node)
            index += size_of(node->parent->left) + 1;
    }
    return index;
}

ListNode* NodeTree::next(const ListNode* node)
{
    if (node->right) {
        ListNode* child = node->right;
        while (child->left)
            child = child->left;
        return child;
    }
    while (node->parent && node->parent->right == node)
        node = node->parent;
    return node->parent;
}

ListNode* NodeTree::previous(const ListNode* node)
{
    if (node->left) {
        ListNode* child = node->left;
        while (child->right)
            child = child->right;
        return child;
    }
    while (node->parent && node->parent->left == node)
        node = node->parent;
    return node->parent;
}

ListNode* NodeTree::first() const
{
    ListNode* node = root_;
    while (node && node->left)
        node = node->left;
    return node;
}

ListNode* NodeTree::last() const
{
    ListNode* node = root_;
    while (node && node->right)
        node = node->right;
    return node;
}

void NodeTree::insert(int index, ListNode* node)
{
    *node = ListNode{};
    node->priority = random();
    auto [left, right] = split(root_, index);
    root_ = merge(merge(left, node), right);
}

void NodeTree::remove(ListNode* node)
{
    ListNode* parent = node->parent;
    ListNode* replacement = merge(node->left, node->right);
    if (!parent) {
        root_ = replacement;
    } else if (parent->left == node) {
        parent->left = replacement;
    } else {
        parent->right = replacement;
    }
    // merge cleared this link, as it does for any root it returns.
    if (replacement)
        replacement->parent = parent;
    for (; parent; parent = parent->parent)
        parent->size = 1 + size_of(parent->left) + size_of(parent->right);
    *node = ListNode{};
}

void NodeTree::build(std::span<ListNode* const> nodes)
{
    // A Cartesian tree of fresh priorities, built left to right on the stack of its right spine.
    std::vector<ListNode*> spine;
    // Nodes from take_all still carry old links. A node is reset before anything is linked to it,
    // so no new link is lost.
    for (ListNode* node : nodes) {
        *node = ListNode{};
        node->priority = random();
        ListNode* popped = nullptr;
        while (!spine.empty() && spine.back()->priority < node->priority) {
            popped = spine.back();
            spine.pop_back();
        }
        // The last node popped heads the whole popped run. Priorities 5, 3, 8 put 3 to the right
        // of 5, then 8 pops both and takes 5 as its left child.
        node->left = popped;
        if (popped)
            popped->parent = node;
        if (!spine.empty()) {
            spine.back()->right = node;
            node->parent = spine.back();
        }
        spine.push_back(node);
    }
    root_ = spine.empty() ? nullptr : spine.front();
    // Sizes last, children before parents: in reverse of a preorder walk.
    std::vector<ListNode*> order;
    order.reserve(nodes.size());
    std::vector<ListNode*> stack;
    if (root_)
        stack.push_back(root_);
    while (!stack.empty()) {
        ListNode* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        if (node->left)
            stack.push_back(node->left);
        if (node->right)
            stack.push_back(node->right);
    }
    for (auto node = order.rbegin(); node != order.rend(); ++node)
        (*node)->size = 1 + size_of((*node)->left) + size_of((*node)->right);
}

std::vector<ListNode*> NodeTree::take_all()
{
    std::vector<ListNode*> nodes;
    nodes.reserve(size());
    // The walk reads the nodes' links, so the caller may delete nodes only after it ends.
    for (ListNode* node = first(); node; node = next(node))
        nodes.push_back(node);
    root_ = nullptr;
    return nodes;
}

} // namespace detail
