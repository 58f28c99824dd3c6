// ByteSet: a table of the bytes that a kind's text may hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "text/byte_marks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brimsel {

class ByteSet {
public:
    static constexpr std::size_t kPunctuationMax = 8;

    // ASCII letters and digits, plus the listed punctuation bytes.
    consteval explicit ByteSet(std::string_view punctuation) {
        for (char c = 'A'; c <= 'Z'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (char c = 'a'; c <= 'z'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (char c = '0'; c <= '9'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (const char c : punctuation) {
            if (!allowed_[static_cast<unsigned char>(c)]) punctuation_[punctuationCount_++] = c;
            allowed_[static_cast<unsigned char>(c)] = true;
        }
    }

    constexpr bool Holds(char c) const noexcept { return allowed_[static_cast<unsigned char>(c)]; }

    // Position of the first byte outside the set, or npos.
    constexpr std::size_t FirstOutside(std::string_view text) const noexcept {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!Holds(text[i])) return i;
        return std::string_view::npos;
    }

    constexpr std::size_t PunctuationCount() const noexcept { return punctuationCount_; }
    constexpr char Punctuation(std::size_t k) const noexcept { return punctuation_[k]; }

private:
    std::array<bool, 256> allowed_{};
    std::array<char, kPunctuationMax> punctuation_{};
    std::size_t punctuationCount_ = 0;
};

#if defined(__SSE2__)
namespace byte_set_detail {

template <const ByteSet& Set, std::size_t... K>
[[gnu::always_inline]] inline __m128i PunctuationLanes(__m128i block, std::index_sequence<K...>) noexcept {
    __m128i lanes = _mm_setzero_si128();
    ((lanes = _mm_or_si128(lanes, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set.Punctuation(K))))), ...);
    return lanes;
}

}  // namespace byte_set_detail

// Lane i is all ones where byte i of the block is in the set; the set is a constant, so are its bytes.
template <const ByteSet& Set>
[[gnu::always_inline]] inline __m128i BlockHolds(__m128i block) noexcept {
    // Each range is moved to start at 0x80, the least signed byte, so that one signed compare tests it.
    const __m128i letter = _mm_add_epi8(_mm_or_si128(block, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x80 - 'a'));
    const __m128i digit = _mm_add_epi8(block, _mm_set1_epi8(0x80 - '0'));
    const __m128i alphanumeric = _mm_or_si128(_mm_cmplt_epi8(letter, _mm_set1_epi8(-128 + 26)),
                                              _mm_cmplt_epi8(digit, _mm_set1_epi8(-128 + 10)));
    return _mm_or_si128(alphanumeric, byte_set_detail::PunctuationLanes<Set>(
                                          block, std::make_index_sequence<Set.PunctuationCount()>{}));
}

// Sixteen bytes a test; the last block overlaps bytes already tested, short texts load in halves.
template <const ByteSet& Set>
bool HoldsAllByBlocks(std::string_view text) noexcept {
    const char* const at = text.data();
    const std::size_t size = text.size();
    if (size < 16) {
        // Two overlapping eight-byte halves, or the few bytes of a shorter text with zero lanes above them.
        const bool halves = size >= 8;
        const std::uint64_t low = halves ? byte_marks_detail::LoadWord(at) : byte_marks_detail::LoadShort(at, size);
        const std::uint64_t high = halves ? byte_marks_detail::LoadWord(at + size - 8) : 0;
        const unsigned lanes = halves ? 0xFFFFu : static_cast<unsigned>(LowBits(size));
        const __m128i block = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
        return (static_cast<unsigned>(_mm_movemask_epi8(BlockHolds<Set>(block))) & lanes) == lanes;
    }
    __m128i all = _mm_set1_epi8(-1);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        all = _mm_and_si128(all, BlockHolds<Set>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i))));
        if (i % 64 == 48 && _mm_movemask_epi8(all) != 0xFFFF) return false;
    }
    if (i < size)
        all = _mm_and_si128(all, BlockHolds<Set>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16))));
    return _mm_movemask_epi8(all) == 0xFFFF;
}
#endif

// Whether every byte of the text is in the set.
template <const ByteSet& Set>
bool HoldsAll(std::string_view text) noexcept {
#if defined(__SSE2__)
    return HoldsAllByBlocks<Set>(text);
#else
    // Eight lookups before each test keep the loads independent and the branches few.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        bool all = true;
        for (std::size_t j = 0; j < 8; ++j) all &= Set.Holds(text[i + j]);
        if (!all) return false;
    }
    bool all = true;
    for (; i < text.size(); ++i) all &= Set.Holds(text[i]);
    return all;
#endif
}

}  // namespace brimsel
