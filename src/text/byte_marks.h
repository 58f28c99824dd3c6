// MarkBytes: where each of a few delimiter bytes stands in a short text, one bit mask per byte.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brimsel {

// The longest text that one 64-bit mask covers.
inline constexpr std::size_t kMarkedTextMax = 64;

// Bits 0 to count - 1; count <= 64.
constexpr std::uint64_t LowBits(std::size_t count) noexcept {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

namespace byte_marks_detail {

// Eight bytes with byte i in bits 8i to 8i + 7, whatever the host's byte order.
inline std::uint64_t LoadWord(const char* at) noexcept {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, at, sizeof word);
    } else {
        for (std::size_t i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    }
    return word;
}

// Fewer than eight bytes laid out as LoadWord does, zero above them; reads no byte past the end.
inline std::uint64_t LoadShort(const char* at, std::size_t count) noexcept {
    if (count >= 4 && std::endian::native == std::endian::little) {
        // Two overlapping four-byte halves; the shared bytes are equal in both, so OR keeps them.
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, at, sizeof low);
        std::memcpy(&high, at + count - 4, sizeof high);
        return std::uint64_t{low} | std::uint64_t{high} << (8 * (count - 4));
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
}

// Bit i set where byte i of the word is the byte; exact in every byte (no borrow crosses bytes).
template <char Byte>
std::uint64_t WordMarks(std::uint64_t word, std::uint64_t low7) noexcept {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kPattern = 0x0101010101010101u * static_cast<unsigned char>(Byte);
    // A byte's low seven bits plus 0x7F stay below 0x80 only when they equal the delimiter's.
    const std::uint64_t differs = ((low7 ^ kPattern) + kLow7) | word;
    const std::uint64_t highs = ~differs & kHighs;
    // Gathers the eight high bits into the low byte, byte i to bit i.
    return ((highs >> 7) * 0x0102040810204080u) >> 56;
}

}  // namespace byte_marks_detail

// For each delimiter, bit i of its mask is set when text[i] is that byte; text.size() <= kMarkedTextMax.
// Eight bytes a step in plain integer code, for hosts without SSE2 (and as the one to test against it).
template <char... Delimiters>
std::array<std::uint64_t, sizeof...(Delimiters)> MarkBytesByWords(std::string_view text) noexcept {
    static_assert(((Delimiters != 0 && static_cast<unsigned char>(Delimiters) < 0x80) && ...),
                  "the marks are exact for ASCII delimiters other than zero");
    using byte_marks_detail::WordMarks;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    std::array<std::uint64_t, sizeof...(Delimiters)> marks{};
    const auto add = [&marks](std::uint64_t word, std::size_t offset) noexcept {
        const std::uint64_t low7 = word & kLow7;
        std::size_t k = 0;
        ((marks[k++] |= WordMarks<Delimiters>(word, low7) << offset), ...);
    };
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) add(byte_marks_detail::LoadWord(text.data() + i), i);
    if (i == size) return marks;
    const std::size_t rest = size - i;
    if (size >= 8) {
        // The last eight bytes, shifted so that the ones not yet seen come first; zero fills in above.
        add(byte_marks_detail::LoadWord(text.data() + size - 8) >> (8 * (8 - rest)), i);
    } else {
        add(byte_marks_detail::LoadShort(text.data(), rest), 0);
    }
    return marks;
}

#if defined(__SSE2__)
namespace byte_marks_detail {

// Bit i set where byte i of the block is the byte.
template <char Byte>
std::uint64_t BlockMarks(__m128i block) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(Byte))));
}

// Calls visit(block, where) for sixteen-byte blocks that cover a text of at most kMarkedTextMax bytes,
// loading no byte outside it; where(bits) places a block's sixteen lane bits at the text's positions.
// Inlined, so that the visitor's marks stay in registers.
template <class Visit>
[[gnu::always_inline]] inline void VisitBlocks(std::string_view text, Visit visit) noexcept {
    const char* const at = text.data();
    const std::size_t size = text.size();
    if (size < 8) {
        visit(_mm_set_epi64x(0, static_cast<long long>(LoadShort(at, size))),
              [size](std::uint64_t bits) noexcept { return bits & LowBits(size); });
        return;
    }
    if (size < 16) {
        // Two overlapping eight-byte halves: the high half's bits belong from size - 8 on.
        visit(_mm_set_epi64x(static_cast<long long>(LoadWord(at + size - 8)), static_cast<long long>(LoadWord(at))),
              [size](std::uint64_t bits) noexcept { return (bits & 0xFFu) | (bits >> 8) << (size - 8); });
        return;
    }
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16)
        visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)),
              [i](std::uint64_t bits) noexcept { return bits << i; });
    if (i < size) {
        // The last sixteen bytes, of which the first seen were visited already.
        const std::size_t seen = 16 - (size - i);
        visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16)),
              [i, seen](std::uint64_t bits) noexcept { return (bits >> seen) << i; });
    }
}

}  // namespace byte_marks_detail
#endif

// As MarkBytesByWords; sixteen bytes a step where the host has SSE2.
template <char... Delimiters>
std::array<std::uint64_t, sizeof...(Delimiters)> MarkBytes(std::string_view text) noexcept {
#if defined(__SSE2__)
    using byte_marks_detail::BlockMarks;
    std::array<std::uint64_t, sizeof...(Delimiters)> marks{};
    byte_marks_detail::VisitBlocks(text, [&marks](__m128i block, auto where) noexcept {
        std::size_t k = 0;
        ((marks[k++] |= where(BlockMarks<Delimiters>(block))), ...);
    });
    return marks;
#else
    return MarkBytesByWords<Delimiters...>(text);
#endif
}

}  // namespace brimsel
