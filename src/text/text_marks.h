// TestAndMark: a text's byte test and, for a text of at most kMarkedTextMax bytes, its marks, from one scan.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/mask.h"

namespace brimsel {

template <std::size_t N>
struct TestedText {
    // The position of the first byte outside the set, or npos.
    std::size_t firstOutside;
    std::array<Mask, N> marks;
    // False for a longer text, which was only tested and is left to be cut another way.
    bool marked;
};

template <const ByteSet& Set, char... Delimiters>
[[gnu::always_inline]] inline TestedText<sizeof...(Delimiters)> TestAndMark(std::string_view text) noexcept {
    if (text.size() > kMarkedTextMax) return {FirstOutside<Set>(text), {}, false};
    const auto scan = MarkText<Set, Delimiters...>(text);
    return {scan.outside == 0 ? std::string_view::npos : static_cast<std::size_t>(std::countr_zero(scan.outside)),
            scan.marks, true};
}

}  // namespace brimsel
