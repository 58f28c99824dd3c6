// PlainCut: whether a span of a marked text has the plain shape whose SplitText pieces can be read off its marks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/mask.h"

namespace brimsel {

namespace plain_cut_detail {

// The delimiters inside a span [begin, end): none (cut = end), or one with bytes on both sides of it.
inline bool CutAtMostOnce(Mask inside, std::size_t begin, std::size_t end, std::size_t& cut) noexcept {
    if (inside == 0) {
        cut = end;
        return true;
    }
    if ((inside & (inside - 1)) != 0) return false;
    cut = static_cast<std::size_t>(std::countr_zero(inside));
    return cut > begin && cut + 1 < end;
}

}  // namespace plain_cut_detail

// For 1 <= end <= kMarkedTextMax: true when the head [0, end) of a marked text holds no delimiter (cut = end), or
// exactly one with bytes on both sides of it (cut = its position). Then SplitText gives the head whole, or
// the bytes before and behind the delimiter; any other shape is left to the full rules.
inline bool PlainCut(Mask marks, std::size_t end, std::size_t& cut) noexcept {
    // Bits 0 to end - 1 without a branch, as end is never 0.
    return plain_cut_detail::CutAtMostOnce(marks & ((Mask{2} << (end - 1)) - 1), 0, end, cut);
}

// As PlainCut for the tail [begin, size) of a text, begin < size <= kMarkedTextMax, whose marks have no bit at or past
// its end (as MarkText and MarkedList give them), so that they need no cut there.
inline bool PlainCutToEnd(Mask marks, std::size_t begin, std::size_t size, std::size_t& cut) noexcept {
    return plain_cut_detail::CutAtMostOnce(marks & (~Mask{0} << begin), begin, size, cut);
}

}  // namespace brimsel
