// Zero bytes found a word at a time: in a text, and at the end of a fixed-width row copied into a padded buffer.
#pragma once
#include <bit>
#include <cstddef>
#include <cstring>

#include "text/word.h"

namespace brimsel::python {

// Room a buffer needs past a row's width for the padding and the last word read.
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

// Zeros the padding after a row of width bytes already in buffer.
inline void PadRow(char* buffer, std::size_t width) {
    std::memset(buffer + width, 0, kRowPadding);
}

// Copies width bytes of a row into buffer, by whole words (the last overlapping the one before), and pads it.
inline void CopyRow(const char* row, std::size_t width, char* buffer) {
    if (width >= kWordBytes) {
        for (std::size_t at = 0; at + kWordBytes <= width; at += kWordBytes)
            std::memcpy(buffer + at, row + at, kWordBytes);
        std::memcpy(buffer + width - kWordBytes, row + width - kWordBytes, kWordBytes);
    } else {
        for (std::size_t at = 0; at < width; ++at) buffer[at] = row[at];
    }
    PadRow(buffer, width);
}

// The length of the text of a padded row of width bytes, up to its first zero byte; false when a byte other
// than zero follows that zero (NumPy drops zero bytes at the end of a row only).
inline bool PaddedLength(const char* buffer, std::size_t width, std::size_t& length) {
    std::size_t at = 0;
    Word word = LoadWordLe(buffer);
    Word zeros = ZeroLanes(word);
    while (zeros == 0) {
        at += kWordBytes;
        word = LoadWordLe(buffer + at);
        zeros = ZeroLanes(word);
    }
    const std::size_t lane = static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    length = at + lane;
    Word rest = word >> (8 * lane);
    for (at += kWordBytes; at < width; at += kWordBytes) rest |= LoadWordLe(buffer + at);
    return rest == 0;
}

}  // namespace brimsel::python
