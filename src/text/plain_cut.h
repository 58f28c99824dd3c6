// The plain shape: a span of a marked text whose SplitText pieces can be read straight off its marks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/mask.h"
#include "text/slice.h"
#include "text/split_text.h"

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

// For 1 <= end <= kWindowBytes: true when the head [0, end) of a marked text holds no delimiter (cut = end), or
// exactly one with bytes on both sides of it (cut = its position). Then SplitText gives the head whole, or
// the bytes before and behind the delimiter; any other shape is left to the full rules.
inline bool PlainCut(Mask marks, std::size_t end, std::size_t& cut) noexcept {
    // Bits 0 to end - 1 without a branch, as end is never 0.
    return plain_cut_detail::CutAtMostOnce(marks & ((Mask{2} << (end - 1)) - 1), 0, end, cut);
}

// As PlainCut for the tail [begin, size) of a text, begin < size <= kWindowBytes, whose marks have no bit at or past
// its end (as MarkText and MarkedList give them), so that they need no cut there.
inline bool PlainCutToEnd(Mask marks, std::size_t begin, std::size_t size, std::size_t& cut) noexcept {
    return plain_cut_detail::CutAtMostOnce(marks & (~Mask{0} << begin), begin, size, cut);
}

// The pieces that SplitText gives a span [begin, end) of plain shape: the whole span when cut == end,
// else the bytes before and behind the delimiter at cut.
constexpr LeadingPieces<2> PlainPieces(std::string_view text, std::size_t begin, std::size_t cut,
                                       std::size_t end) noexcept {
    if (cut == end) return {{Slice(text, begin, end), {}}, 1};
    return {{Slice(text, begin, cut), Slice(text, cut + 1, end)}, 2};
}

// Whether a text of 1 to kWindowBytes bytes has the plain shape up to its requirement: no "&" (amp = size), or one
// with bytes on both sides, behind which the requirement part holds no space or one (at space) with
// bytes on both sides. marks hold no bit past the text's end, as MarkText gives them.
inline bool PlainRequirementCut(Mask ampMarks, Mask spaceMarks, std::size_t size,
                                std::size_t& amp, std::size_t& space) noexcept {
    return size > 0 && PlainCutToEnd(ampMarks, 0, size, amp) &&
           (amp == size || PlainCutToEnd(spaceMarks, amp + 1, size, space));
}

}  // namespace brimsel
