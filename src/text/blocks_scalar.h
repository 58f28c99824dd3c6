// The byte scan's blocks in plain integer code: one word of bytes a step, for targets without SIMD.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

#include "text/byte_set.h"
#include "text/word.h"
#include "text/mask.h"

namespace brimsel {

struct ScalarBlocks {
    using Block = Word;
    static constexpr std::size_t kWidth = kWordBytes;
    static constexpr Mask kLanes = LowBits(kWidth);

    // Lane bit i set where byte i of the word equals the pattern's byte; exact in every byte.
    static Mask Equal(Word word, Word pattern) noexcept {
        constexpr Word kLow7 = ~Word{0} / 0xFF * 0x7F;
        constexpr Word kHighs = ~Word{0} / 0xFF * 0x80;
        // A byte's low seven bits plus 0x7F stay below 0x80 only when they are zero, and no carry leaves a byte.
        const Word differences = word ^ pattern;
        const Word differs = ((differences & kLow7) + kLow7) | differences;
        const Word highs = ~differs & kHighs;
        // Gathers the high bits into the top lanes of the word, byte i to bit i.
        if constexpr (kWordBytes == 8)
            return static_cast<Mask>(((highs >> 7) * static_cast<Word>(0x0102040810204080u)) >> (kWordBytes * 8 - 8));
        else
            return static_cast<Mask>(((highs >> 7) * static_cast<Word>(0x10204080u)) >> 28);
    }

    static Word Pattern(char byte) noexcept { return ~Word{0} / 0xFF * static_cast<unsigned char>(byte); }

    template <char Byte>
    static Mask EqualTo(Block block) noexcept {
        return Equal(block, Pattern(Byte));
    }

    static Mask EqualTo(Block block, char byte) noexcept { return Equal(block, Pattern(byte)); }

    template <char... Bytes>
    static Mask EqualToAny(Block block) noexcept {
        return (Equal(block, Pattern(Bytes)) | ...);
    }

    // A whole block: one word, kWordBytes bytes from any alignment.
    static Block LoadBlock(const char* at) noexcept { return LoadWordLe(at); }

    // Lane bit i set where byte i is in the set, by the set's table.
    template <const ByteSet& Set>
    static Mask InSet(Block block) noexcept {
        Mask lanes = 0;
        for (std::size_t i = 0; i < kWidth; ++i) lanes |= Mask{Set.Holds(static_cast<char>(block >> (8 * i)))} << i;
        return lanes;
    }

    // Calls visit(block, where) for words that cover a text of at most a window, loading no byte outside it;
    // where(lanes) places a word's lane bits at the text's positions.
    template <class Visit>
    [[gnu::always_inline]] static void VisitBlocks(std::string_view text, Visit visit) noexcept {
        const char* const at = text.data();
        const std::size_t size = text.size();
        assert(size <= kWindowBytes);
        if (size < kWidth) {
            visit(LoadUnderWordLe(at, size), [size](Mask lanes) noexcept { return lanes & LowBits(size); });
            return;
        }
        std::size_t i = 0;
        for (; i + kWidth <= size; i += kWidth)
            visit(LoadWordLe(at + i), [i](Mask lanes) noexcept { return lanes << i; });
        if (i < size) {
            // The last word, of which the first seen bytes were visited already.
            const std::size_t seen = kWidth - (size - i);
            visit(LoadWordLe(at + size - kWidth), [i, seen](Mask lanes) noexcept { return (lanes >> seen) << i; });
        }
    }
};

}  // namespace brimsel
