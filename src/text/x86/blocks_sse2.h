// The byte scan's blocks with SSE2: sixteen bytes a step.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "text/byte_set.h"
#include "text/mask.h"

namespace brimsel {

struct Sse2Blocks {
    using Block = __m128i;
    static constexpr std::size_t kWidth = 16;
    static constexpr Mask kLanes = 0xFFFFu;

    static Mask Lanes(__m128i bytes) noexcept {
        return static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
    }

    template <char Byte>
    static Mask EqualTo(Block block) noexcept {
        return Lanes(_mm_cmpeq_epi8(block, _mm_set1_epi8(Byte)));
    }

    static Mask EqualTo(Block block, char byte) noexcept { return Lanes(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))); }

    template <const ByteSet& Set, std::size_t... K>
    [[gnu::always_inline]] static __m128i PunctuationLanes(__m128i block, std::index_sequence<K...>) noexcept {
        __m128i lanes = _mm_setzero_si128();
        ((lanes = _mm_or_si128(lanes, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set.Punctuation(K))))), ...);
        return lanes;
    }

    // The set is a constant, so are its bytes.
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

    // The length of a zero-terminated text. An aligned block never crosses a page, so no load reaches a page
    // that holds no byte of the text; the lanes before the text and past its zero are not looked at.
    static std::size_t Length(const char* text) noexcept {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(text);
        const char* block = text - (address & 15u);
        auto zeros = [](const char* at) noexcept {
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(at)),
                                                 _mm_setzero_si128())));
        };
        if (const unsigned first = zeros(block) >> (address & 15u); first != 0)
            return static_cast<std::size_t>(std::countr_zero(first));
        for (;;) {
            block += 16;
            if (const unsigned found = zeros(block); found != 0)
                return static_cast<std::size_t>(block - text) + static_cast<std::size_t>(std::countr_zero(found));
        }
    }

    static __m128i Load4(const char* at) noexcept {
        int bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        return _mm_cvtsi32_si128(bytes);
    }

    static __m128i Load8(const char* at) noexcept { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); }

    // Calls visit(block, where) for sixteen-byte blocks that cover a text of at most kWindowBytes bytes,
    // loading no byte outside it; where(lanes) places a block's lane bits at the text's positions.
    template <class Visit>
    [[gnu::always_inline]] static void VisitBlocks(std::string_view text, Visit visit) noexcept {
        const char* const at = text.data();
        const std::size_t size = text.size();
        if (size < 4) {
            int bytes = 0;
            for (std::size_t i = 0; i < size; ++i) bytes |= static_cast<unsigned char>(at[i]) << (8 * i);
            visit(_mm_cvtsi32_si128(bytes), [size](Mask lanes) noexcept { return lanes & LowBits(size); });
            return;
        }
        if (size < 8) {
            // Two overlapping four-byte halves: the high half's lanes belong from size - 4 on.
            visit(_mm_unpacklo_epi32(Load4(at), Load4(at + size - 4)),
                  [size](Mask lanes) noexcept { return (lanes & 0xFu) | ((lanes >> 4) & 0xFu) << (size - 4); });
            return;
        }
        if (size < 16) {
            visit(_mm_unpacklo_epi64(Load8(at), Load8(at + size - 8)),
                  [size](Mask lanes) noexcept { return (lanes & 0xFFu) | (lanes >> 8) << (size - 8); });
            return;
        }
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16)
            visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)),
                  [i](Mask lanes) noexcept { return lanes << i; });
        if (i < size) {
            // The last sixteen bytes, of which the first seen were visited already.
            const std::size_t seen = 16 - (size - i);
            visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + size - 16)),
                  [i, seen](Mask lanes) noexcept { return (lanes >> seen) << i; });
        }
    }
};

}  // namespace brimsel
