/*
 * Checks an ordered store of item pointers, and a map keyed by pointers, against plain containers
 * and known numbers. The random series applies each step to the store and to a vector side by
 * side, while a second vector holds the pool's items that are not in the store; expect_same
 * compares the two sides after each round. The later tests fill their containers directly and look
 * at the sorted search, the version number and removals from the map. The pool vectors own the
 * items and are not resized, so the pointers stay valid.
 */
#include "app/views/row_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Item {
    int number;
};

// Every query of the store against the plain vector that it must equal.
void expect_same(const RowStore<Item>& store, const std::vector<Item*>& expected)
{
    ASSERT_EQ(store.size(), expected.size());
    ASSERT_EQ(store.items(), expected);
    // Looks each item up by position and by pointer, so position_of must be the inverse of at.
    // That needs an item to be in the store at most once, which the callers keep.
    for (size_t position = 0; position < expected.size(); ++position) {
        ASSERT_EQ(store.at(position), expected[position]) << position;
        ASSERT_EQ(store.position_of(expected[position]), position) << position;
        ASSERT_TRUE(store.contains(expected[position]));
    }
}

// Small and large series: the large ones split blocks, and their removals merge and drop them.
class RowStoreSeries : public testing::TestWithParam<int> {};

TEST_P(RowStoreSeries, RandomInsertionsRemovalsAndReorderingsMatchAPlainVector)
{
    // The one parameter is the pool size, the steps per round and the random seed, so 3000 gives 8
    // * 3000 = 24000 steps.
    const int count = GetParam();
    std::vector<Item> pool(count);
    for (int index = 0; index < count; ++index)
        pool[index].number = index;
    std::mt19937 random(count);
    RowStore<Item> store;
    std::vector<Item*> expected;
    // An item is either in outside or in expected, so none is inserted twice and the two are never
    // both empty.
    std::vector<Item*> outside;
    for (Item& item : pool)
        outside.push_back(&item);

    for (int round = 0; round < 8; ++round) {
        // Mostly insertions in the early rounds and mostly removals in the later ones.
        const int insert_percent = round < 4 ? 80 : 20;
        for (int step = 0; step < count; ++step) {
            // With nothing left outside the step must remove, and with an empty store it must
            // insert, so no modulo below divides by zero.
            const bool insert =
                !outside.empty() && (expected.empty() || int(random() % 100) < insert_percent);
            if (insert) {
                const size_t taken = random() % outside.size();
                Item* item = outside[taken];
                outside.erase(outside.begin() + ptrdiff_t(taken));
                // Often at the ends, where blocks are appended to and split.
                const size_t choice = random() % 4;
                // A random place may also be the end: with 3 items, % 4 gives 0 to 3.
                const size_t position = choice == 0   ? 0
                                        : choice == 1 ? expected.size()
                                                      : random() % (expected.size() + 1);
                store.insert(position, item);
                expected.insert(expected.begin() + ptrdiff_t(position), item);
            } else if (random() % 2) {
                const size_t position = random() % expected.size();
                ASSERT_EQ(store.erase_at(position), expected[position]);
                outside.push_back(expected[position]);
                expected.erase(expected.begin() + ptrdiff_t(position));
            } else {
                Item* item = expected[random() % expected.size()];
                // The position that erase returns is checked before the vector drops its own
                // entry.
                const size_t position = store.erase(item);
                ASSERT_EQ(expected[position], item);
                outside.push_back(item);
                expected.erase(expected.begin() + ptrdiff_t(position));
                ASSERT_FALSE(store.contains(item));
            }
        }
        expect_same(store, expected);
        for (Item* item : outside)
            ASSERT_FALSE(store.contains(item));
        // Replaces the contents once, at their fullest stage, with the same items in a new order;
        // outside stays right, and the later rounds remove from what assign built.
        if (round == 3) {
            std::shuffle(expected.begin(), expected.end(), random);
            store.assign(expected);
            expect_same(store, expected);
        }
    }
    while (!expected.empty()) {
        ASSERT_EQ(store.erase_at(0), expected.front());
        expected.erase(expected.begin());
    }
    expect_same(store, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RowStoreSeries, testing::Values(5, 300, 3000));

TEST(RowStore, FindsTheSortedPlaceAfterEqualItemsAcrossBlocks)
{
    // Numbers with runs of equals, so that a run spans the boundaries of blocks.
    std::vector<Item> pool(2000);
    std::vector<Item*> sorted;
    // Division by 7 gives runs of seven equal numbers from 0 to 284, and a last run of five for
    // 285 (indices 1995 to 1999).
    for (int index = 0; index < 2000; ++index) {
        pool[index].number = index / 7;
        sorted.push_back(&pool[index]);
    }
    RowStore<Item> store;
    store.assign(sorted);
    // The result is the count of items up to the probe: none for -1, 7 for 0, 14 for 1, 196 for
    // 27, and all 2000 from 285 on.
    for (int probe : {-1, 0, 1, 27, 140, 285, 286, 1000}) {
        const size_t expected =
            size_t(std::partition_point(sorted.begin(), sorted.end(),
                                        [&](Item* item) { return item->number <= probe; }) -
                   sorted.begin());
        EXPECT_EQ(store.partition_point([&](Item* item) { return item->number <= probe; }), expected)
            << probe;
    }
    EXPECT_EQ(RowStore<Item>().partition_point([](Item*) { return true; }), 0u);
}

TEST(RowStore, ChangesItsVersionWithEveryChangeOnly)
{
    std::vector<Item> pool(3);
    RowStore<Item> store;
    store.insert(0, &pool[0]);
    const guint64 after_insert = store.version();
    (void)store.position_of(&pool[0]);
    (void)store.at(0);
    EXPECT_EQ(store.version(), after_insert);
    store.insert(1, &pool[1]);
    EXPECT_GT(store.version(), after_insert);
    const guint64 after_second = store.version();
    store.erase(&pool[0]);
    EXPECT_GT(store.version(), after_second);
}

TEST(PointerMap, KeepsEveryEntryFindableThroughRemovalsInCrowdedRuns)
{
    // Consecutive addresses, many of them, so that probe runs are long and removals shift entries back.
    std::vector<Item> pool(5000);
    PointerMap<Item, int> map;
    for (int index = 0; index < 5000; ++index)
        map.set(&pool[index], index);
    // Removes indices 0, 3, up to 4998, which are 1667 entries. Erasing the first again must
    // report false and leave the size at 3333.
    for (int index = 0; index < 5000; index += 3)
        EXPECT_TRUE(map.erase(&pool[index]));
    EXPECT_FALSE(map.erase(&pool[0]));
    for (int index = 0; index < 5000; ++index) {
        const int* value = map.find(&pool[index]);
        if (index % 3 == 0)
            EXPECT_FALSE(value) << index;
        else
            EXPECT_TRUE(value && *value == index) << index;
    }
    EXPECT_EQ(map.size(), 5000u - 1667u);
}

} // namespace
