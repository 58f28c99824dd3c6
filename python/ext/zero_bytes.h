// Zero bytes found a word at a time, or sixteen a step by SSE2: in a text, and at the end of a fixed-width row.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/word.h"

// Rows of sixteen lanes or more are read sixteen a step by SSE2 where the words are 64-bit, a word at a time elsewhere.
#if defined(__SSE2__) && UINTPTR_MAX > 0xFFFFFFFFu
#define BRIMSEL_ROWS_SSE2 1
#include "x86/rows_sse2.h"
#endif

namespace brimsel::python {

// Room a buffer needs past a row's width: the copy's last word, which holds its zero.
inline constexpr std::size_t kRowPadding = kWordBytes;

// The byte 0x80 in each lane of word that holds a zero byte, and nothing else.
inline Word ZeroLanes(Word word) {
    constexpr Word kLow7 = ~Word{0} / 0xFF * 0x7F;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Whether size bytes hold a zero byte; reads only those bytes.
inline bool HasZeroByte(const char* bytes, std::size_t size) {
    std::size_t at = 0;
    for (; at + kWordBytes <= size; at += kWordBytes)
        if (ZeroLanes(LoadWordLe(bytes + at)) != 0) return true;
    const std::size_t rest = size - at;
    return rest > 0 && ZeroLanes(LoadUnderWordLe(bytes + at, rest) | ~Word{0} << (8 * rest)) != 0;
}

// Writes a word's lanes as the bytes they were loaded from by LoadWordLe, the lowest first.
inline void StoreWordLe(char* at, Word word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &word, sizeof word);
    } else {
        for (std::size_t i = 0; i < kWordBytes; ++i) at[i] = static_cast<char>(word >> (8 * i));
    }
}

// A fixed-width row's bytes, given a word at a time, zero above the last, into a buffer of the row's width and
// kRowPadding: the words are stored up to the one with the first zero, which ends the text, and the rest only
// tested, for NumPy drops zero bytes at the end of a row only. Each word is stored where it lies, whole and
// never read back, so no load waits on stores that it straddles.
class RowScan {
public:
    explicit RowScan(char* buffer) : buffer_(buffer) {}

    void Take(Word word) {
        if (length_ == kOpen) {
            StoreWordLe(buffer_ + at_, word);
            const Word zeros = ZeroLanes(word);
            if (zeros != 0) {
                const std::size_t lane = static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
                length_ = at_ + lane;
                rest_ = word >> (8 * lane);
            }
            at_ += kWordBytes;
        } else {
            rest_ |= word;
        }
    }

    // The text's length, once every word of the row and then End's are taken; false for a byte other than zero
    // after the first zero.
    bool End(std::size_t& length) {
        if (length_ == kOpen) Take(0);
        length = length_;
        return rest_ == 0;
    }

private:
    static constexpr std::size_t kOpen = ~std::size_t{0};
    char* buffer_;
    std::size_t at_ = 0;
    std::size_t length_ = kOpen;
    Word rest_ = 0;
};

// An S row: its words as they lie, the last one cut to the width; a long one in sixteen-byte steps where SSE2 has them.
inline bool ReadBytesRow(const char* row, std::size_t width, char* buffer, std::size_t& length) {
#if defined(BRIMSEL_ROWS_SSE2)
    if (width >= kStepLanes) return ReadBytesSteps(row, width, buffer, length);
#endif
    RowScan scan(buffer);
    std::size_t at = 0;
    for (; at + kWordBytes <= width; at += kWordBytes) scan.Take(LoadWordLe(row + at));
    if (at < width) scan.Take(LoadUnderWordLe(row + at, width - at));
    return scan.End(length);
}

}  // namespace brimsel::python
