// TestedText and TestAndMark: a text's byte test and, for a text of at most a window, its marks, from one scan.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/mask.h"
#include "text/text_marks.h"

namespace brimsel {

template <std::size_t N>
struct TestedText {
    // The scan's marks, made in place: a copy of them would be read back in wider loads than it was stored.
    TextMarks<N> scan;
    // False for a longer text, which was only tested and is left to be cut another way.
    bool marked;
    // The position of the first byte outside the set, or npos.
    std::size_t firstOutside;
};

template <const ByteSet& Set, char... Delimiters>
[[gnu::always_inline]] inline TestedText<sizeof...(Delimiters)> TestAndMark(std::string_view text) noexcept {
    // One object, returned from one place, so that it is built where the caller keeps it.
    TestedText<sizeof...(Delimiters)> tested;
    tested.marked = text.size() <= kWindowBytes;
    if (tested.marked) {
        tested.scan = MarkText<Set, Delimiters...>(text);
        tested.firstOutside = tested.scan.outside == 0 ? std::string_view::npos
                                                       : static_cast<std::size_t>(std::countr_zero(tested.scan.outside));
    } else {
        tested.firstOutside = FirstOutside<Set>(text);
    }
    return tested;
}

}  // namespace brimsel
