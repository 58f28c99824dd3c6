// Fixed-width rows of at least sixteen bytes or code units read sixteen a step by SSE2, every load inside the row.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>

namespace brimsel::python {

// Lanes a step reads: sixteen bytes, or sixteen code units narrowed to as many bytes.
inline constexpr std::size_t kStepLanes = 16;

// A bit for each lane of bytes that is not zero, the first lane lowest.
inline unsigned NonZeroLanes(__m128i bytes) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) ^ 0xFFFFu;
}

// A row of count lanes, count at least kStepLanes: take(at) stores the row's lanes from at as bytes and gives their
// NonZeroLanes. The text ends at the first zero lane, and the row is refused (false) for a lane after it that is not
// zero. The last step is moved back to end at the row's end, so that it stays inside the row; it repeats lanes that
// an earlier step found, which it stores alike.
template <class Take>
[[gnu::always_inline]] inline bool ScanSteps(std::size_t count, Take take, std::size_t& length) {
    std::size_t at = 0;
    unsigned lanes = take(at);
    while (lanes == 0xFFFFu && at + kStepLanes < count) {
        at = std::min(at + kStepLanes, count - kStepLanes);
        lanes = take(at);
    }
    length = at + static_cast<std::size_t>(std::countr_one(lanes));
    // The lanes that are not zero must lead the step: N & (N + 1) clears only the trailing ones of N.
    if ((lanes & (lanes + 1)) != 0) return false;
    for (std::size_t seen = at + kStepLanes; seen < count;) {
        const std::size_t next = std::min(seen, count - kStepLanes);
        if (take(next) >> (seen - next) != 0) return false;
        seen = next + kStepLanes;
    }
    return true;
}

// An S row of at least kStepLanes bytes copied into buffer, zero-terminated after its text.
inline bool ReadBytesSteps(const char* row, std::size_t width, char* buffer, std::size_t& length) {
    const auto take = [row, buffer](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + at), bytes);
        return NonZeroLanes(bytes);
    };
    if (!ScanSteps(width, take, length)) return false;
    buffer[length] = 0;
    return true;
}

// A U row of at least kStepLanes code units, each cut to a byte into narrow, zero-terminated after its text. wide
// tells of a unit from 0x80 up, whose row's length and bytes here stand for nothing: its UTF-8 is made apart. The
// packs saturate, so that a unit from 0x80 up never narrows to one below, but one from 0x80000000 up, which no
// str holds, narrows to zero; wide tells of it too, and the refusal of its row stands.
inline bool NarrowUcs4Steps(const char* row, std::size_t count, char* narrow, std::size_t& length, bool& wide) {
    __m128i halves = _mm_setzero_si128();  // every unit packed to sixteen bits, ORed
    const auto take = [row, narrow, &halves](std::size_t at) {
        const __m128i* units = reinterpret_cast<const __m128i*>(row + 4 * at);
        const __m128i low = _mm_packs_epi32(_mm_loadu_si128(units), _mm_loadu_si128(units + 1));
        const __m128i high = _mm_packs_epi32(_mm_loadu_si128(units + 2), _mm_loadu_si128(units + 3));
        halves = _mm_or_si128(halves, _mm_or_si128(low, high));
        const __m128i bytes = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(narrow + at), bytes);
        return NonZeroLanes(bytes);
    };
    const bool read = ScanSteps(count, take, length);
    // A unit from 0x80 up packs to a lane above 0x7F, or to a negative one, whose high byte's top bit is set.
    const __m128i above = _mm_cmpgt_epi16(halves, _mm_set1_epi16(0x7F));
    wide = _mm_movemask_epi8(_mm_or_si128(above, halves)) != 0;
    if (read) narrow[length] = 0;
    return read;
}

}  // namespace brimsel::python
