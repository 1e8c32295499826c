// What the fuzz targets share: a throw-away home for the readers that look into it, and small file
// helpers. A target that finds its property broken calls fail(), which aborts, so that the fuzzer keeps
// the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Makes a fresh home folder, points HOME and the XDG folders into it and returns it. Call once, from
// LLVMFuzzerInitialize.
std::string fuzz_home();

void write_bytes(const std::string& path, std::string_view bytes);
void make_folders(const std::string& path);

[[noreturn]] void fail(const char* what);

inline std::string_view as_text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}
