// Tables keyed by text that are searched with a plain C string or a string_view, without making a copy.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>()(text);
    }
};

template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// The value for a key, or `fallback`.
template <typename Value>
Value find_or(const TextMap<Value>& map, std::string_view key, Value fallback)
{
    const auto found = map.find(key);
    return found == map.end() ? fallback : found->second;
}
