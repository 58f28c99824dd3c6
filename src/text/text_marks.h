// MarkText: in one scan of a short text, where its delimiters stand and whether any byte is outside a set.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_marks.h"
#include "text/byte_set.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brimsel {

// Bit i of marks[k] is set when byte i is the k-th delimiter; bit i of outside when it is outside the set.
template <std::size_t N>
struct TextMarks {
    std::uint64_t outside = 0;
    std::array<std::uint64_t, N> marks{};
};

// One byte a step: the reference, and the scan on hosts without SSE2. text.size() <= kMarkedTextMax.
template <const ByteSet& Set, char... Delimiters>
TextMarks<sizeof...(Delimiters)> MarkTextByBytes(std::string_view text) noexcept {
    TextMarks<sizeof...(Delimiters)> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (!Set.Holds(c)) out.outside |= bit;
        std::size_t k = 0;
        ((out.marks[k++] |= c == Delimiters ? bit : 0), ...);
    }
    return out;
}

// As MarkTextByBytes; sixteen bytes a step where the host has SSE2, loading no byte outside the text.
template <const ByteSet& Set, char... Delimiters>
TextMarks<sizeof...(Delimiters)> MarkText(std::string_view text) noexcept {
#if defined(__SSE2__)
    using byte_marks_detail::BlockMarks;
    TextMarks<sizeof...(Delimiters)> out;
    byte_marks_detail::VisitBlocks(text, [&out](__m128i block, auto where) noexcept {
        out.outside |= where(~static_cast<std::uint64_t>(_mm_movemask_epi8(BlockHolds<Set>(block))) & 0xFFFFu);
        std::size_t k = 0;
        ((out.marks[k++] |= where(BlockMarks<Delimiters>(block))), ...);
    });
    return out;
#else
    return MarkTextByBytes<Set, Delimiters...>(text);
#endif
}

// A text's byte test and, for a text of at most kMarkedTextMax bytes, its marks, from one scan.
template <std::size_t N>
struct TestedText {
    // The position of the first byte outside the set, or npos.
    std::size_t firstOutside;
    std::array<std::uint64_t, N> marks;
    // False for a longer text, which was only tested and is left to be cut another way.
    bool marked;
};

template <const ByteSet& Set, char... Delimiters>
TestedText<sizeof...(Delimiters)> TestAndMark(std::string_view text) noexcept {
    if (text.size() > kMarkedTextMax)
        return {HoldsAll<Set>(text) ? std::string_view::npos : Set.FirstOutside(text), {}, false};
    const auto scan = MarkText<Set, Delimiters...>(text);
    return {scan.outside == 0 ? std::string_view::npos : static_cast<std::size_t>(std::countr_zero(scan.outside)),
            scan.marks, true};
}

}  // namespace brimsel
