/*
 * Checks the string helpers on their edge cases and the allocation helpers on sizes whose product
 * does not fit in gsize. Calls that should warn run inside a scope with their own ExpectLog.
 */
#include "widgets/strings.h"

#include "support/logs.h"
#include "widgets/memory.h"

#include <gmock/gmock.h>

#include <limits>

TEST(Strings, ReplaceElideAndCompare)
{
    // Matches are taken from the left and do not overlap: "aa" is found at index 0 and the last
    // "a" is left over.
    EXPECT_EQ(vek_str_replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(vek_str_replace("a.b.c", ".", "::"), "a::b::c");
    // An empty search text replaces nothing.
    EXPECT_EQ(vek_str_replace("same", "", "x"), "same");
    EXPECT_EQ(vek_str_elide_underscores("a___b"), "a_b");
    EXPECT_EQ(vek_str_elide_underscores("_Open_"), "Open");
    EXPECT_FALSE(vek_str_is_equal(nullptr, ""));
    EXPECT_TRUE(vek_str_is_equal(nullptr, nullptr));
    EXPECT_TRUE(vek_str_is_equal("x", "x"));
    const char* texts[] = {"one", "two", "three", nullptr};
    EXPECT_THAT(vek_strndupv(texts, 2), testing::ElementsAre("one", "two"));
}

TEST(Strings, StrftimeDropsOrPadsLeadingZerosOfNumbers)
{
    std::tm time{};
    // tm_year counts from 1900. The weekday is set by hand because strftime reads tm_wday and does
    // not work it out from the date.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_wday = 1;
    EXPECT_EQ(vek_strdup_strftime("%d|%-d|%_d|%-H|%%", &time), "05|5| 5|7|%");
    EXPECT_EQ(vek_strdup_strftime("%-M", &time), "0");
    {
        const ExpectLog warning("does not support modifier for non-numeric escape code %-A");
        EXPECT_EQ(vek_strdup_strftime("%-A", &time), "Monday");
    }
    {
        const ExpectLog warning("Trailing % passed to vek_strdup_strftime");
        EXPECT_EQ(vek_strdup_strftime("100%", &time), "100%");
    }
    {
        const ExpectLog warning("Unfinished %E modifier passed to vek_strdup_strftime");
        EXPECT_EQ(vek_strdup_strftime("day %E", &time), "day ");
    }
    {
        const ExpectLog warning("does not support non-standard escape code %e");
        EXPECT_EQ(vek_strdup_strftime("%e", &time), " 5");
    }
}

TEST(GuardedAllocation, RefusesSizesThatOverflow)
{
    const gsize most = std::numeric_limits<gsize>::max();
    // Zero objects of the largest size is no overflow, since the product is 0.
    g_free(vek_malloc_n(0, most));
    g_free(vek_malloc0_n(4, 16));
    // With a 64-bit gsize, most / 4 + 1 is 2^62, and four times that wraps round to 0. An
    // unchecked multiplication would ask for no memory and seem to succeed.
    EXPECT_DEATH(vek_malloc_n(4, most / 4 + 1), "vek_malloc_n: OOM: Allocation of too many objects");
    EXPECT_DEATH(vek_realloc_n(nullptr, most / 2, 3), "vek_realloc_n: OOM");
}
