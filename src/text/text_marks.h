// MarkText: in one scan of a short text, where its delimiters stand and whether any byte is outside a set.
#pragma once

#include <array>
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
    using byte_marks_detail::LoadShort;
    using byte_marks_detail::LoadWord;
    TextMarks<sizeof...(Delimiters)> out;
    const char* const at = text.data();
    const std::size_t size = text.size();
    // Adds one block's bits, placed by where: lane bits to text positions.
    const auto add = [&out](__m128i block, auto where) noexcept {
        out.outside |= where(~static_cast<std::uint64_t>(_mm_movemask_epi8(BlockHolds<Set>(block))) & 0xFFFFu);
        std::size_t k = 0;
        ((out.marks[k++] |=
          where(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(Delimiters)))))),
         ...);
    };
    if (size < 8) {
        add(_mm_set_epi64x(0, static_cast<long long>(LoadShort(at, size))),
            [size](std::uint64_t bits) noexcept { return bits & LowBits(size); });
        return out;
    }
    if (size < 16) {
        // Two overlapping eight-byte halves: the high half's bits belong from size - 8 on.
        add(_mm_set_epi64x(static_cast<long long>(LoadWord(at + size - 8)), static_cast<long long>(LoadWord(at))),
            [size](std::uint64_t bits) noexcept { return (bits & 0xFFu) | (bits >> 8) << (size - 8); });
        return out;
    }
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16)
        add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)),
            [i](std::uint64_t bits) noexcept { return bits << i; });
    if (i < size) {
        // The last sixteen bytes, of which the first seen were marked already.
        const std::size_t seen = 16 - (size - i);
        add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16)),
            [i, seen](std::uint64_t bits) noexcept { return (bits >> seen) << i; });
    }
    return out;
#else
    return MarkTextByBytes<Set, Delimiters...>(text);
#endif
}

}  // namespace brimsel
