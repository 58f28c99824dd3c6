// SameText: byte-for-byte equality of two texts, without a library call for the short names that versions carry.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace brimsel {

inline bool SameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    if (a.size() > 16) return std::memcmp(a.data(), b.data(), a.size()) == 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace brimsel
