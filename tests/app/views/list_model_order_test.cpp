#include "app/views/list_model_order.h"

#include "app/core/model/name_order.h"

#include <gtest/gtest.h>

// The sort compares names from near their first difference; every pair must come out as the name order has
// it from the start, in either case mode: numbers that begin in the common part, leading zeros, bytes that
// are not UTF-8, characters that the locale collates.
TEST(ListModelOrder, NamesCompareAsTheNameOrderHasThem)
{
    const char* names[] = {
        "",
        "file",
        "file9",
        "file10",
        "file010",
        "file1a",
        "File10",
        "file 10",
        "a1b2",
        "a1b10",
        "a1b02",
        "ab12cd",
        "ab12ce",
        "ab012",
        "ab12",
        "Report 12.txt",
        "Report 120.txt",
        "report 12.txt",
        "Ärger",
        "ärger",
        "arger",
        "Zebra",
        "日本1",
        "日本10",
        "日本２",
        "x\xffy",
        "x\xfey",
        "x\xe2\x82",
        "x\xe2\x82"
        "1",
        "x\xe2\x82\xac"
        "1",
        "x\xe2\x82\xac"
        "2",
        "e\xcc\x81t\xc3\xa9",
        "\xc3\xa9t\xc3\xa9",
        "1.5",
        "1.10",
        "01",
        "a19",
        "a1000",
        "a01",
        "a001",
    };
    for (const bool case_sensitive : {true, false}) {
        const ListModelOrder order{.column = KORVEL_COLUMN_NAME, .case_sensitive = case_sensitive};
        for (const char* a : names) {
            for (const char* b : names) {
                const int expected = korvel_file_compare_names(a, b, case_sensitive);
                const int found = list_model_compare(order, ListModelSortKey{nullptr, nullptr, a, false},
                                                     ListModelSortKey{nullptr, nullptr, b, false});
                EXPECT_EQ((found > 0) - (found < 0), (expected > 0) - (expected < 0))
                    << a << " / " << b << (case_sensitive ? "" : " ignoring case");
            }
        }
    }
}
