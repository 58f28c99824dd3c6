// UCS-4 code units cut to their low bytes, a word of them at a time: by SSE2 where the target has it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/word.h"

namespace brimsel::python {

// Up to kWordBytes code units from at, each cut to its low byte, as a word; all gathers every unit's bits.
inline Word NarrowUnits(const char* at, std::size_t count, std::uint32_t& all) {
    Word word = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::uint32_t unit;
        std::memcpy(&unit, at + 4 * k, 4);
        all |= unit;
        word |= Word{unit & 0xFF} << (8 * k);
    }
    return word;
}

#if defined(__SSE2__) && UINTPTR_MAX > 0xFFFFFFFFu
// Eight units at once. The packs saturate, so a unit from 0x80 up may narrow to another byte; all tells.
struct NarrowEights {
    __m128i all = _mm_setzero_si128();

    Word Take(const char* at) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
        all = _mm_or_si128(all, _mm_or_si128(low, high));
        const __m128i halves = _mm_packs_epi32(low, high);
        return static_cast<Word>(_mm_cvtsi128_si64(_mm_packus_epi16(halves, halves)));
    }

    std::uint32_t Bits() const {
        const __m128i pairs = _mm_or_si128(all, _mm_shuffle_epi32(all, _MM_SHUFFLE(1, 0, 3, 2)));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(pairs, _mm_shuffle_epi32(pairs, 1))));
    }
};
#else
struct NarrowEights {
    std::uint32_t all = 0;
    Word Take(const char* at) { return NarrowUnits(at, kWordBytes, all); }
    std::uint32_t Bits() const { return all; }
};
#endif

}  // namespace brimsel::python
