// MD5 digests of texts, after which thumbnails are named. Any thread.
#pragma once

#include <glib-object.h>

#include <array>
#include <optional>
#include <string>

struct VekMd5Digest {
    std::array<guint8, 16> bytes;
};

#define VEK_TYPE_MD5_DIGEST (vek_md5_digest_get_type())
GType vek_md5_digest_get_type();

std::optional<VekMd5Digest> vek_str_get_md5_digest(const char* contents);

// The text form is 32 hexadecimal digits, written in lower case and read in either.
std::string vek_str_get_md5_str(const char* contents);
std::string vek_md5_digest_to_str(const VekMd5Digest* digest);
std::optional<VekMd5Digest> vek_md5_str_to_digest(const char* str_digest);

guint vek_md5_digest_hash(const VekMd5Digest* digest);
bool vek_md5_digest_equal(const VekMd5Digest* a, const VekMd5Digest* b);

// The boxed type's functions.
VekMd5Digest* vek_md5_digest_copy(const VekMd5Digest* digest);
void vek_md5_digest_free(VekMd5Digest* digest);
