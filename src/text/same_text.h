// SameText: byte-for-byte equality of two texts, without a library call for the short names that versions carry.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/byte_marks.h"

namespace brimsel {

inline bool SameText(std::string_view a, std::string_view b) noexcept {
    using byte_marks_detail::LoadShort;
    using byte_marks_detail::LoadWord;
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size < 8) return LoadShort(a.data(), size) == LoadShort(b.data(), size);
    // Up to sixteen bytes as two words that may overlap; neither reaches past the texts.
    if (size <= 16)
        return LoadWord(a.data()) == LoadWord(b.data()) && LoadWord(a.data() + size - 8) == LoadWord(b.data() + size - 8);
    return std::memcmp(a.data(), b.data(), size) == 0;
}

}  // namespace brimsel
