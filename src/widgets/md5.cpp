/*
 * Computes MD5 digests with GChecksum, converts them to and from hexadecimal text, and registers a
 * boxed type for them. The string form is built from the binary one, so both come from the same
 * calculation.
 */
#include "widgets/md5.h"

#include "base/owned.h"

#include <cstring>

GType vek_md5_digest_get_type()
{
    // A type name can be registered once, and the static local sees to that even when threads race
    // here.
    static const GType type =
        g_boxed_type_register_static("VekMd5Digest", reinterpret_cast<GBoxedCopyFunc>(vek_md5_digest_copy),
                                     reinterpret_cast<GBoxedFreeFunc>(vek_md5_digest_free));
    return type;
}

std::optional<VekMd5Digest> vek_str_get_md5_digest(const char* contents)
{
    g_return_val_if_fail(contents != NULL, std::nullopt);

    const Owned<GChecksum, g_checksum_free> checksum(g_checksum_new(G_CHECKSUM_MD5));
    // The length of -1 makes GLib read up to the terminating null.
    g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(contents), -1);

    VekMd5Digest digest;
    // Holds the buffer's capacity on the way in and the number of bytes written on the way out.
    gsize size = digest.bytes.size();
    g_checksum_get_digest(checksum.get(), digest.bytes.data(), &size);
    return digest;
}

std::string vek_str_get_md5_str(const char* contents)
{
    g_return_val_if_fail(contents != NULL, std::string());
    const VekMd5Digest digest = *vek_str_get_md5_digest(contents);
    return vek_md5_digest_to_str(&digest);
}

std::string vek_md5_digest_to_str(const VekMd5Digest* digest)
{
    g_return_val_if_fail(digest != NULL, std::string());

    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // The high half of a byte comes first: 0xab gives 10 and 11, thus "ab".
    for (const guint8 byte : digest->bytes)
        text += {digits[byte / 16], digits[byte % 16]};
    return text;
}

std::optional<VekMd5Digest> vek_md5_str_to_digest(const char* str_digest)
{
    g_return_val_if_fail(str_digest != NULL, std::nullopt);
    // The loop below reads two characters for each of 16 bytes, so a shorter text would be
    // overrun.
    g_return_val_if_fail(strlen(str_digest) == 32, std::nullopt);

    VekMd5Digest digest;
    for (guint8& byte : digest.bytes) {
        const int high = g_ascii_xdigit_value(*str_digest++);
        const int low = g_ascii_xdigit_value(*str_digest++);
        // A character that is no hexadecimal digit has the value -1.
        if (high < 0 || low < 0)
            return std::nullopt;
        byte = high * 16 + low;
    }
    return digest;
}

guint vek_md5_digest_hash(const VekMd5Digest* digest)
{
    // Four bytes of a digest are spread well enough for a hash table. They are taken in the
    // machine's byte order, so the value differs between platforms.
    guint32 hash;
    std::memcpy(&hash, digest->bytes.data(), sizeof hash);
    return hash;
}

bool vek_md5_digest_equal(const VekMd5Digest* a, const VekMd5Digest* b)
{
    return a == b || (a && b && a->bytes == b->bytes);
}

VekMd5Digest* vek_md5_digest_copy(const VekMd5Digest* digest)
{
    // Made with new, so it must be released by vek_md5_digest_free() and not by g_free().
    return digest ? new VekMd5Digest(*digest) : nullptr;
}

void vek_md5_digest_free(VekMd5Digest* digest)
{
    delete digest;
}
