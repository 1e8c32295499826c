// An ordered list of distinct items, as a list model keeps its rows: it finds an item's position, the item at
// a position and a sorted place each in logarithmic time, and takes insertions and removals anywhere.
//
// The items are pointers held in contiguous blocks of a few hundred, with a Fenwick tree over the blocks'
// counts for positions and a table from each item to its block, so that a lookup reads a few cache lines
// instead of chasing a path of separately allocated nodes. The item itself is its stable handle: it stays
// what it is while others come, go or move. The store holds no references; its owner does. Not thread-safe.
#pragma once

#include <glib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// A table from pointers to small values, in one array with open addressing: no allocation for each entry,
// and a lookup mostly reads one cache line.
template <typename Key, typename Value>
class PointerMap {
public:
    size_t size() const { return size_; }

    // The value of the key, or none.
    const Value* find(const Key* key) const
    {
        if (slots_.empty())
            return nullptr;
        for (size_t slot = home(key);; slot = (slot + 1) & mask()) {
            if (slots_[slot].key == key)
                return &slots_[slot].value;
            if (!slots_[slot].key)
                return nullptr;
        }
    }
    bool contains(const Key* key) const { return find(key); }

    // Asks for the memory that a lookup of the key will read, ahead of it.
    void prefetch(const Key* key) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[home(key)]);
    }

    // Adds the key or sets its value; true when it was not there.
    bool set(const Key* key, Value value)
    {
        g_assert(key);
        if ((size_ + 1) * 2 > slots_.size())
            grow();
        size_t slot = home(key);
        while (slots_[slot].key && slots_[slot].key != key)
            slot = (slot + 1) & mask();
        const bool added = !slots_[slot].key;
        size_ += added;
        slots_[slot] = {key, value};
        return added;
    }

    // False when the key is not there.
    bool erase(const Key* key)
    {
        if (slots_.empty())
            return false;
        size_t slot = home(key);
        while (slots_[slot].key != key) {
            if (!slots_[slot].key)
                return false;
            slot = (slot + 1) & mask();
        }
        // Shifts back the entries after it that would no longer be found, instead of leaving a tombstone.
        for (size_t next = (slot + 1) & mask(); slots_[next].key; next = (next + 1) & mask()) {
            const size_t wanted = home(slots_[next].key);
            if (((next - wanted) & mask()) >= ((next - slot) & mask())) {
                slots_[slot] = slots_[next];
                slot = next;
            }
        }
        slots_[slot] = {};
        --size_;
        return true;
    }

    void clear()
    {
        slots_.clear();
        size_ = 0;
        shift_ = 64;
    }

    // Makes room for this many entries at once.
    void reserve(size_t count)
    {
        if (count * 2 > slots_.size())
            rehash(std::max<size_t>(16, std::bit_ceil(count * 2 + 1)));
    }

private:
    struct Slot {
        const Key* key = nullptr;
        Value value{};
    };

    size_t mask() const { return slots_.size() - 1; }
    size_t home(const Key* key) const
    {
        // The multiplication spreads every bit of the address into the high bits, which choose the slot.
        const auto bits = static_cast<guint64>(reinterpret_cast<std::uintptr_t>(key));
        return size_t((bits * UINT64_C(0x9E3779B97F4A7C15)) >> shift_);
    }
    void grow() { rehash(std::max<size_t>(16, slots_.size() * 2)); }
    void rehash(size_t capacity)
    {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
        shift_ = 64 - std::countr_zero(capacity);
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.key)
                set(slot.key, slot.value);
        }
    }

    // Kept at most half full, so that a probe rarely reads past the line that it starts on.
    std::vector<Slot> slots_;
    size_t size_ = 0;
    int shift_ = 64;
};

template <typename T>
class RowStore {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(const T* item) const { return blocks_of_.contains(item); }

    // Asks for the memory that inserting or taking out the item will read in the table of blocks, ahead of
    // it: in a large store each lookup there would otherwise wait for memory.
    void prefetch(const T* item) const { blocks_of_.prefetch(item); }

    // Grows with every change, so that a position remembered at one value is known to hold while it stays.
    guint64 version() const { return version_; }

    // The item must be there.
    size_t position_of(const T* item) const
    {
        Block* const* found = blocks_of_.find(item);
        g_assert(found);
        const Block& block = **found;
        const auto offset = std::find(block.items.begin(), block.items.begin() + block.count, item);
        g_assert(offset != block.items.begin() + block.count);
        return start_of(block.ordinal) + size_t(offset - block.items.begin());
    }

    T* at(size_t position) const
    {
        g_assert(position < size_);
        const auto [ordinal, offset] = locate(position);
        return blocks_[ordinal]->items[offset];
    }

    // Calls `visit(item)` for every item in order. The visitor must not change the store.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        for (const std::unique_ptr<Block>& block : blocks_) {
            for (size_t offset = 0; offset < block->count; ++offset)
                visit(block->items[offset]);
        }
    }

    std::vector<T*> items() const
    {
        std::vector<T*> result;
        result.reserve(size_);
        for_each([&](T* item) { result.push_back(item); });
        return result;
    }

    // The first position whose item is not `before` it, where every item that is comes first: the place
    // after the items that sort equal, given "sorts before or equal".
    template <typename Before>
    size_t partition_point(Before before) const
    {
        // The first block whose last item is not before, then the place within it.
        const auto block =
            std::partition_point(blocks_.begin(), blocks_.end(), [&](const std::unique_ptr<Block>& block) {
                return before(block->items[block->count - 1]);
            });
        if (block == blocks_.end())
            return size_;
        const auto first = (*block)->items.begin();
        const auto offset = std::partition_point(first, first + (*block)->count, before);
        return start_of((*block)->ordinal) + size_t(offset - first);
    }

    // The item must not be there yet; the position is at most the size.
    void insert(size_t position, T* item)
    {
        g_assert(position <= size_);
        if (blocks_.empty()) {
            blocks_.push_back(std::make_unique<Block>());
            renumber(0);
        }
        auto [ordinal, offset] = position == size_ ? end_place() : locate(position);
        Block* block = blocks_[ordinal].get();
        if (block->count == block_capacity) {
            split(ordinal);
            if (offset > block->count) {
                offset -= block->count;
                block = blocks_[++ordinal].get();
            }
        }
        std::move_backward(block->items.begin() + offset, block->items.begin() + block->count,
                           block->items.begin() + block->count + 1);
        block->items[offset] = item;
        ++block->count;
        if (!blocks_of_.set(item, block))
            g_error("An item was inserted into a row store twice");
        add_to_count(ordinal, 1);
        ++size_;
        ++version_;
    }

    // Takes out the item at the position and returns it.
    T* erase_at(size_t position)
    {
        g_assert(position < size_);
        const auto [ordinal, offset] = locate(position);
        Block* block = blocks_[ordinal].get();
        T* item = block->items[offset];
        std::move(block->items.begin() + offset + 1, block->items.begin() + block->count,
                  block->items.begin() + offset);
        --block->count;
        blocks_of_.erase(item);
        add_to_count(ordinal, -1);
        --size_;
        ++version_;
        if (block->count < block_capacity / 4)
            merge_or_drop(ordinal);
        return item;
    }

    // Takes out the item, which must be there, and returns where it was.
    size_t erase(const T* item)
    {
        const size_t position = position_of(item);
        erase_at(position);
        return position;
    }

    // Replaces every item with these, in this order; they must be distinct.
    void assign(std::span<T* const> items)
    {
        blocks_.clear();
        blocks_of_.clear();
        blocks_of_.reserve(items.size());
        // Room in each block, so that the next insertions there do not split it at once.
        constexpr size_t filled = block_capacity * 3 / 4;
        for (size_t start = 0; start < items.size(); start += filled) {
            auto block = std::make_unique<Block>();
            block->count = std::min(filled, items.size() - start);
            std::copy_n(items.begin() + start, block->count, block->items.begin());
            for (size_t offset = 0; offset < block->count; ++offset)
                blocks_of_.set(block->items[offset], block.get());
            blocks_.push_back(std::move(block));
        }
        g_assert(blocks_of_.size() == items.size());
        size_ = items.size();
        ++version_;
        renumber(0);
    }

    void clear() { assign({}); }

private:
    static constexpr size_t block_capacity = 256;

    struct Block {
        std::array<T*, block_capacity> items;
        size_t count = 0;
        // Its index among the blocks.
        size_t ordinal = 0;
    };

    // The block and offset of a position below the size.
    std::pair<size_t, size_t> locate(size_t position) const
    {
        // Descends the Fenwick tree: the last block whose start is at most the position.
        size_t ordinal = 0;
        size_t rest = position;
        for (size_t step = std::bit_floor(counts_.size()); step; step /= 2) {
            if (ordinal + step <= counts_.size() && counts_[ordinal + step - 1] <= rest) {
                ordinal += step;
                rest -= counts_[ordinal - 1];
            }
        }
        return {ordinal, rest};
    }

    std::pair<size_t, size_t> end_place() const { return {blocks_.size() - 1, blocks_.back()->count}; }

    // The number of items in the blocks before this one.
    size_t start_of(size_t ordinal) const
    {
        size_t start = 0;
        for (size_t index = ordinal; index; index &= index - 1)
            start += counts_[index - 1];
        return start;
    }

    void add_to_count(size_t ordinal, ptrdiff_t change)
    {
        for (size_t index = ordinal + 1; index <= counts_.size(); index += index & -index)
            counts_[index - 1] += change;
    }

    // The blocks from this one on were added, taken out or moved: their ordinals and the tree are made anew.
    void renumber(size_t from)
    {
        for (size_t ordinal = from; ordinal < blocks_.size(); ++ordinal)
            blocks_[ordinal]->ordinal = ordinal;
        counts_.assign(blocks_.size(), 0);
        for (size_t index = 1; index <= counts_.size(); ++index) {
            counts_[index - 1] += blocks_[index - 1]->count;
            if (const size_t parent = index + (index & -index); parent <= counts_.size())
                counts_[parent - 1] += counts_[index - 1];
        }
    }

    // Moves the second half of a full block into a new block after it.
    void split(size_t ordinal)
    {
        Block* block = blocks_[ordinal].get();
        auto second = std::make_unique<Block>();
        second->count = block->count / 2;
        block->count -= second->count;
        std::copy_n(block->items.begin() + block->count, second->count, second->items.begin());
        for (size_t offset = 0; offset < second->count; ++offset)
            blocks_of_.set(second->items[offset], second.get());
        blocks_.insert(blocks_.begin() + ptrdiff_t(ordinal) + 1, std::move(second));
        renumber(ordinal);
    }

    // A block that has become small joins a neighbour that has room for it, or goes when it is empty.
    void merge_or_drop(size_t ordinal)
    {
        Block* block = blocks_[ordinal].get();
        const auto fits = [&](size_t other) {
            return other < blocks_.size() && blocks_[other]->count + block->count <= block_capacity / 2;
        };
        size_t into = fits(ordinal + 1)                  ? ordinal + 1
                      : ordinal > 0 && fits(ordinal - 1) ? ordinal - 1
                                                         : ordinal;
        if (into == ordinal && block->count > 0)
            return;
        if (into != ordinal) {
            Block* target = blocks_[into].get();
            if (into > ordinal) {
                std::move_backward(target->items.begin(), target->items.begin() + target->count,
                                   target->items.begin() + target->count + block->count);
                std::copy_n(block->items.begin(), block->count, target->items.begin());
            } else {
                std::copy_n(block->items.begin(), block->count, target->items.begin() + target->count);
            }
            target->count += block->count;
            for (size_t offset = 0; offset < block->count; ++offset)
                blocks_of_.set(block->items[offset], target);
        }
        blocks_.erase(blocks_.begin() + ptrdiff_t(ordinal));
        renumber(ordinal > 0 ? ordinal - 1 : 0);
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    // The Fenwick tree of the blocks' counts.
    std::vector<size_t> counts_;
    PointerMap<T, Block*> blocks_of_;
    size_t size_ = 0;
    guint64 version_ = 0;
};
