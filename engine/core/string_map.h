#pragma once
// StringMap: a hash map keyed by std::string that finds by std::string_view without making a
// string, for large indexes by name (sprites, picture templates) whose inserts and lookups
// should cost the same however many names there are. Iteration order is unspecified.
// Thread safety: that of std::unordered_map.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

/// Hashes std::string, std::string_view and C strings alike (transparent lookups).
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

template <class Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

}  // namespace Engine
