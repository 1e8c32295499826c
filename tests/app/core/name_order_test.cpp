/*
 * Checks the comparison used for sorting file names, first against a table of pairs with known
 * results and then for the properties a sort needs. Only the sign of the comparison counts in
 * either test, and both cover case-sensitive and case-insensitive comparison.
 */
#include "app/core/model/name_order.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NameOrder, CountsNumbersByTheirValue)
{
    const struct {
        const char* a;
        const char* b;
        bool case_sensitive;
        int expected;
    } cases[] = {
        {"file9", "file10", true, -1},
        {"a2b", "a12b", true, -1},
        {"a01", "a1", true, 1},
        {"a001", "a01", true, 1},
        {"a100", "a1000", true, -1},
        {"a1000", "a100", true, 1},
        {"x99999999999999999999999", "x100000000000000000000000", true, -1},
        {"v1.10", "v1.9", true, 1},
        {"same", "same", true, 0},
        {"abc", "abcd", true, -1},
        {"README", "readme", false, 0},
        {"README", "readme", true, -1},
        {"Zebra", "apple", false, 1},
        {"a1b", "a12", true, -1},
        {"1", "a", true, -1},
    };
    for (const auto& each : cases) {
        // Reduces the result to -1, 0 or 1, as the size of a non-zero result carries no meaning
        // here. Digit runs compare as numbers, so "a1b" precedes "a12" because 1 < 12, and the
        // long runs of nines and zeros exceed 64 bits. Equal numbers are told apart by leading
        // zeros: "a01" follows "a1".
        const int order = korvel_file_compare_names(each.a, each.b, each.case_sensitive);
        EXPECT_EQ((order > 0) - (order < 0), each.expected) << each.a << " against " << each.b;
    }
}

// A sort trusts its comparison: any two names must have one order, and any three a consistent one.
TEST(NameOrder, IsAnOrder)
{
    const std::vector<const char*> names = {"a",     "a0", "a00", "a01", "a1",  "a1b", "a10", "a100",
                                            "a1000", "a9", "A2",  "b",   "B10", "ä3",  "é",   "e",
                                            "z",     "01", "1",   "10x", "10",  "a 2", "a-2", "a.10"};
    for (const bool case_sensitive : {true, false}) {
        const auto compare = [&](const char* a, const char* b) {
            return korvel_file_compare_names(a, b, case_sensitive);
        };
        for (const char* a : names) {
            for (const char* b : names) {
                // Swapping the names must swap the sign. When both are the same name, this holds
                // only if the result is 0.
                EXPECT_EQ(compare(a, b) > 0, compare(b, a) < 0) << a << " and " << b;
                for (const char* c : names) {
                    if (compare(a, b) < 0 && compare(b, c) < 0) {
                        EXPECT_LT(compare(a, c), 0) << a << " < " << b << " < " << c;
                    }
                }
            }
        }
    }
}
