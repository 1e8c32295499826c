/*
 * Checks which byte sequences count as text.
 */
#include "vfs/mime/text.h"

#include <gmock/gmock.h>

#include <string>

using namespace std::string_literals;

TEST(MimeText, TextIsUtf8OrPrintableInTheLocaleAndNeverHoldsNul)
{
    // A UTF-8 character cut off by the end of the data is accepted, but one broken off before
    // further bytes is not, nor is any NUL.
    const struct {
        std::string data;
        bool text;
    } cases[] = {
        {"", true},
        {"plain words\n\ttabbed\r\n", true},
        {"caf\xc3\xa9", true},
        {"caf\xc3", true},
        {"ends in the middle \xe2\x82", true},
        {"a\0b"s, false},
        {"\xc3\0"s, false},
        {"\xff\xfe binary", false},
        {"\xc3\xa9\xc3(", false},
    };
    for (const auto& [data, text] : cases)
        EXPECT_EQ(_korvel_vfs_mime_check_text(data.data(), data.size()), text) << data;
}
