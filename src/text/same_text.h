// SameText: byte-for-byte equality of two texts, without a library call for the short names that versions carry.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/word.h"

namespace brimsel {

inline bool SameText(std::string_view a, std::string_view b) noexcept {
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size < kWordBytes) return LoadUnderWordLe(a.data(), size) == LoadUnderWordLe(b.data(), size);
    // Up to two words that may overlap; neither reaches past the texts.
    if (size <= 2 * kWordBytes)
        return LoadWordLe(a.data()) == LoadWordLe(b.data()) &&
               LoadWordLe(a.data() + size - kWordBytes) == LoadWordLe(b.data() + size - kWordBytes);
    // Up to eight words, the last overlapping: a library call costs more than the compare.
    if (size <= 8 * kWordBytes) {
        Word differ = LoadWordLe(a.data() + size - kWordBytes) ^ LoadWordLe(b.data() + size - kWordBytes);
        for (std::size_t at = 0; at + kWordBytes < size; at += kWordBytes)
            differ |= LoadWordLe(a.data() + at) ^ LoadWordLe(b.data() + at);
        return differ == 0;
    }
    return std::memcmp(a.data(), b.data(), size) == 0;
}

}  // namespace brimsel
