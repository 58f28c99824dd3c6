// The byte scan's blocks with SSE2: sixteen bytes a step.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "text/byte_set.h"
#include "text/mask.h"

namespace brimsel {

namespace sse2_detail {

// The letter test of InSet on one byte: OR 0x20 only sets bit 5, which takes each capital to its small letter
// and leaves each small letter as it is, while every other byte stays outside 'a' to 'z' (0x80 and above keep
// their high bit). So one range test takes the 52 ASCII letters and nothing else.
constexpr bool FoldsToLetter(unsigned char byte) noexcept {
    return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
}

constexpr bool FoldTakesTheLettersOnly() noexcept {
    for (int byte = 0; byte < 256; ++byte)
        if (FoldsToLetter(static_cast<unsigned char>(byte)) != ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')))
            return false;
    return true;
}
static_assert(FoldTakesTheLettersOnly());

}  // namespace sse2_detail

struct Sse2Blocks {
    using Block = __m128i;
    static constexpr std::size_t kWidth = 16;
    static constexpr Mask kLanes = 0xFFFFu;
    // The smallest page of any x86 target: a whole number of aligned blocks.
    static constexpr std::size_t kSmallestPage = 4096;
    static_assert(kSmallestPage % kWidth == 0);

    static Mask Lanes(__m128i bytes) noexcept {
        return static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
    }

    template <char Byte>
    static Mask EqualTo(Block block) noexcept {
        return Lanes(_mm_cmpeq_epi8(block, _mm_set1_epi8(Byte)));
    }

    static Mask EqualTo(Block block, char byte) noexcept { return Lanes(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))); }

    // The lanes equal to any of the bytes, gathered once.
    template <char... Bytes>
    static Mask EqualToAny(Block block) noexcept {
        __m128i lanes = _mm_setzero_si128();
        ((lanes = _mm_or_si128(lanes, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
        return Lanes(lanes);
    }

    template <const ByteSet& Set, std::size_t... K>
    [[gnu::always_inline]] static __m128i PunctuationLanes(__m128i block, std::index_sequence<K...>) noexcept {
        __m128i lanes = _mm_setzero_si128();
        ((lanes = _mm_or_si128(lanes, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set.Punctuation(K))))), ...);
        return lanes;
    }

    // The set is a constant, so are its bytes. Letters by the case fold of sse2_detail::FoldsToLetter.
    template <const ByteSet& Set>
    [[gnu::always_inline]] static Mask InSet(Block block) noexcept {
        // Each range is moved to start at 0x80, the least signed byte, so that one signed compare tests it.
        const __m128i letter = _mm_add_epi8(_mm_or_si128(block, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x80 - 'a'));
        const __m128i digit = _mm_add_epi8(block, _mm_set1_epi8(0x80 - '0'));
        const __m128i alphanumeric = _mm_or_si128(_mm_cmplt_epi8(letter, _mm_set1_epi8(-128 + 26)),
                                                  _mm_cmplt_epi8(digit, _mm_set1_epi8(-128 + 10)));
        return Lanes(_mm_or_si128(alphanumeric,
                                  PunctuationLanes<Set>(block, std::make_index_sequence<Set.PunctuationCount()>{})));
    }

    // The length of a zero-terminated text by aligned loads: the one read of the byte engine that goes outside
    // its text. An aligned block lies within one page, as a page is a whole number of them. Each block loaded
    // holds a byte of the text or its zero (the first holds text[0]; the next is loaded only when the last held
    // no zero), so it lies in a page that the text is in, and no load can fault, though the first may read
    // bytes before the text and the last bytes past its zero. Their lanes are dropped.
    static std::size_t OverReadLength(const char* text) noexcept {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(text);
        const char* block = text - (address & (kWidth - 1));
        auto zeros = [](const char* at) noexcept {
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(at)),
                                                 _mm_setzero_si128())));
        };
        if (const unsigned first = zeros(block) >> (address & (kWidth - 1)); first != 0)
            return static_cast<std::size_t>(std::countr_zero(first));
        for (;;) {
            block += kWidth;
            if (const unsigned found = zeros(block); found != 0)
                return static_cast<std::size_t>(block - text) + static_cast<std::size_t>(std::countr_zero(found));
        }
    }

    // Four and eight bytes from any alignment, as the naming note of text/word.h says.
    static __m128i Load4(const char* at) noexcept {
        int bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        return _mm_cvtsi32_si128(bytes);
    }

    static __m128i Load8(const char* at) noexcept { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); }

    // A whole block, sixteen bytes from any alignment.
    static Block LoadBlock(const char* at) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

    // Calls visit(block, where) for sixteen-byte blocks that cover a text of at most a window, loading no byte
    // outside it; where(lanes) places a block's lane bits at the text's positions. One branch a length range,
    // headed by it; the ranges stay branches of one function, which the compiler inlines as the list walk needs.
    template <class Visit>
    [[gnu::always_inline]] static void VisitBlocks(std::string_view text, Visit visit) noexcept {
        const char* const at = text.data();
        const std::size_t size = text.size();
        assert(size <= kWindowBytes);
        if (size < 4) {
            // 0 to 3 bytes, a byte at a time.
            int bytes = 0;
            for (std::size_t i = 0; i < size; ++i) bytes |= static_cast<unsigned char>(at[i]) << (8 * i);
            visit(_mm_cvtsi32_si128(bytes), [size](Mask lanes) noexcept { return lanes & LowBits(size); });
            return;
        }
        if (size < 8) {
            // 4 to 7 bytes: two overlapping four-byte halves; the high half's lanes belong from size - 4 on.
            visit(_mm_unpacklo_epi32(Load4(at), Load4(at + size - 4)),
                  [size](Mask lanes) noexcept { return (lanes & 0xFu) | ((lanes >> 4) & 0xFu) << (size - 4); });
            return;
        }
        if (size < 16) {
            // 8 to 15 bytes: two overlapping eight-byte halves.
            visit(_mm_unpacklo_epi64(Load8(at), Load8(at + size - 8)),
                  [size](Mask lanes) noexcept { return (lanes & 0xFFu) | (lanes >> 8) << (size - 8); });
            return;
        }
        // 16 bytes to a window: whole unaligned blocks, then the last sixteen bytes, of which the first seen
        // were visited already.
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16)
            visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)),
                  [i](Mask lanes) noexcept { return lanes << i; });
        if (i < size) {
            const std::size_t seen = 16 - (size - i);
            visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16)),
                  [i, seen](Mask lanes) noexcept { return (lanes >> seen) << i; });
        }
    }
};

}  // namespace brimsel
