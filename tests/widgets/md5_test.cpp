/*
 * Hashes texts with known digests and converts the results between hexadecimal text and binary
 * form in both directions. It then checks input validation and the use of the digest as a GLib
 * boxed type.
 */
#include "widgets/md5.h"

#include "support/logs.h"

#include <gmock/gmock.h>

TEST(Md5, MatchesTheReferenceVectorsAcrossBlockBoundaries)
{
    // Padding adds one byte and an eight-byte length: 55 + 9 fills a 64-byte block exactly, 56
    // spills into a second one, and 64 leaves the padding a block of its own.
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(vek_str_get_md5_str(text.c_str()), digest) << text.size();
        const std::optional<VekMd5Digest> bytes = vek_md5_str_to_digest(digest);
        ASSERT_TRUE(bytes);
        const std::optional<VekMd5Digest> computed = vek_str_get_md5_digest(text.c_str());
        EXPECT_TRUE(vek_md5_digest_equal(&*bytes, &*computed));
        EXPECT_EQ(vek_md5_digest_to_str(&*bytes), digest);
    }
}

TEST(Md5, ReadsEitherCaseAndRefusesOtherLengths)
{
    // Upper case is accepted as input, but output is in lower case.
    const auto upper = vek_md5_str_to_digest("900150983CD24FB0D6963F7D28E17F72");
    ASSERT_TRUE(upper);
    EXPECT_EQ(vek_md5_digest_to_str(&*upper), "900150983cd24fb0d6963f7d28e17f72");

    const ExpectLog refused("strlen");
    // A digest has 32 digits, so these are one short and one too long.
    EXPECT_FALSE(vek_md5_str_to_digest(std::string(31, '0').c_str()));
    EXPECT_FALSE(vek_md5_str_to_digest(std::string(33, '0').c_str()));
}

TEST(Md5, IsABoxedType)
{
    const auto digest = vek_str_get_md5_digest("abc");
    // The boxed copy is a separate allocation, released with g_boxed_free below.
    auto* copy = static_cast<VekMd5Digest*>(g_boxed_copy(VEK_TYPE_MD5_DIGEST, &*digest));
    EXPECT_TRUE(vek_md5_digest_equal(copy, &*digest));
    // Equal digests must have equal hashes to work as hash table keys.
    EXPECT_EQ(vek_md5_digest_hash(copy), vek_md5_digest_hash(&*digest));
    EXPECT_TRUE(vek_md5_digest_equal(nullptr, nullptr));
    EXPECT_FALSE(vek_md5_digest_equal(copy, nullptr));
    g_boxed_free(VEK_TYPE_MD5_DIGEST, copy);
    EXPECT_STREQ(g_type_name(VEK_TYPE_MD5_DIGEST), "VekMd5Digest");
}
