// Word, LoadWordLe and LoadUnderWordLe: the scanning word, and a text's bytes read into one, first byte lowest.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/mask.h"

// Naming note: every load of the byte engine reads exactly the bytes that its name and arguments give, from any
// alignment, and none outside them: LoadWordLe kWordBytes bytes, LoadUnderWordLe fewer, Sse2Blocks::Load4 and Load8
// four and eight, each kind of block's LoadBlock one block, and the unaligned sixteen-byte loads of
// Sse2Blocks::VisitBlocks sixteen. The caller keeps
// each inside its text. The one read that may go past a text is named for it: Sse2Blocks::OverReadLength.
// A word load's name ends in Le: its first byte lands in the lowest lane, little-endian, on every target,
// big-endian ones included, so that a lane's mask bit is its byte's offset wherever the code runs.

namespace brimsel {

// The scanning word: as wide as a mask, so as wide as the target's registers.
using Word = Mask;
inline constexpr std::size_t kWordBytes = sizeof(Word);

inline Word LoadWordLe(const char* at) noexcept {
    Word word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, at, sizeof word);
    } else {
        for (std::size_t i = 0; i < kWordBytes; ++i) word |= Word{static_cast<unsigned char>(at[i])} << (8 * i);
    }
    return word;
}

// Fewer than kWordBytes bytes laid out as LoadWordLe does, zero above them.
inline Word LoadUnderWordLe(const char* at, std::size_t count) noexcept {
    assert(count < kWordBytes);
    if constexpr (std::endian::native == std::endian::little) {
        // Two overlapping loads of the widest size that fits; the shared bytes are equal in both, so OR keeps them.
        const auto pair = [at, count]<class Part>(Part low, Part high) noexcept {
            std::memcpy(&low, at, sizeof low);
            std::memcpy(&high, at + count - sizeof(Part), sizeof high);
            return Word{low} | Word{high} << (8 * (count - sizeof(Part)));
        };
        if (kWordBytes == 8 && count >= 4) return pair(std::uint32_t{}, std::uint32_t{});
        if (count >= 2) return pair(std::uint16_t{}, std::uint16_t{});
        return count == 0 ? Word{0} : Word{static_cast<unsigned char>(at[0])};
    }
    Word word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= Word{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
}

}  // namespace brimsel
