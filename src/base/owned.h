#pragma once

#include <memory>

template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* pointer) const
    {
        Free(pointer);
    }
};

// Sole ownership of a C structure that has a function to free it: `Owned<GKeyFile, g_key_file_free>`.
template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;
