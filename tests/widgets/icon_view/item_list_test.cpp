/*
 * Applies the same random inserts and removals to an ItemList and a plain vector and compares the
 * two, then checks bulk filling and reordering against written-out orders. Contents are read back
 * through snapshot, while at and index_of are checked as inverses of each other.
 */
#include "widgets/icon_view/item_list.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace {

struct Numbered : ListNode {
    explicit Numbered(int value) : value(value) {}
    int value;
};

std::vector<int> values(const ItemList<Numbered>& list)
{
    std::vector<int> result;
    for (const Numbered* item : list.snapshot())
        result.push_back(item->value);
    return result;
}

} // namespace

TEST(ItemList, follows_random_inserts_and_removals_like_a_vector)
{
    ItemList<Numbered> list;
    std::vector<int> expected;
    // The fixed seed repeats the same edits on each run, so a failing step can be reproduced.
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        // Two draws in three insert, so the list grows to roughly a thousand items while removals
        // keep hitting random places.
        if (expected.empty() || random() % 3 != 0) {
            // The extra one lets the index equal the size, which appends.
            const int index = random() % (expected.size() + 1);
            list.insert(index, std::make_unique<Numbered>(step));
            expected.insert(expected.begin() + index, step);
        } else {
            const int index = random() % expected.size();
            Numbered* item = list.at(index);
            ASSERT_EQ(ItemList<Numbered>::index_of(item), index);
            EXPECT_EQ(list.remove(item)->value, expected[index]);
            expected.erase(expected.begin() + index);
        }
    }
    ASSERT_EQ(values(list), expected);
    ASSERT_EQ(list.size(), int(expected.size()));
    for (int index = 0; index < list.size(); index += 97) {
        EXPECT_EQ(list.at(index)->value, expected[index]);
        EXPECT_EQ(ItemList<Numbered>::index_of(list.at(index)), index);
    }
    EXPECT_EQ(list.at(list.size()), nullptr);
    EXPECT_EQ(ItemList<Numbered>::previous(list.first()), nullptr);
    EXPECT_EQ(ItemList<Numbered>::next(list.last()), nullptr);
}

TEST(ItemList, reorders_and_rebuilds_in_the_given_order)
{
    ItemList<Numbered> list;
    std::vector<std::unique_ptr<Numbered>> items;
    for (int value = 0; value < 5; ++value)
        items.push_back(std::make_unique<Numbered>(value));
    list.assign(std::move(items));
    EXPECT_THAT(values(list), testing::ElementsAre(0, 1, 2, 3, 4));

    // Each entry names the old position of the item that goes there: new_order[0] is 4, so the
    // item from position 4 comes first.
    const int new_order[] = {4, 2, 0, 1, 3};
    list.reorder(new_order);
    EXPECT_THAT(values(list), testing::ElementsAre(4, 2, 0, 1, 3));
    EXPECT_EQ(ItemList<Numbered>::index_of(list.at(3)), 3);
    list.insert(5, std::make_unique<Numbered>(9));
    EXPECT_THAT(values(list), testing::ElementsAre(4, 2, 0, 1, 3, 9));
}
