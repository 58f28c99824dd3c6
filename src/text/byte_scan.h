// The one byte scan: a text's delimiter marks and its bytes outside a set, or a byte's first place, by blocks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/blocks_scalar.h"
#include "text/byte_set.h"
#include "text/mask.h"
#include "text/slice.h"
#include "text/text_marks.h"

#if defined(__SSE2__)
#include "text/x86/blocks_sse2.h"
#endif

#if defined(__has_feature)
#define BRIMSEL_HAS_FEATURE(x) __has_feature(x)
#else
#define BRIMSEL_HAS_FEATURE(x) 0
#endif

namespace brimsel {

// The scans over one kind of block: Sse2Blocks or ScalarBlocks.
template <class Blocks>
struct ByteScan {
    // A text of at most kWindowBytes bytes in one scan.
    template <const ByteSet& Set, char... Delimiters>
    [[gnu::always_inline]] static TextMarks<sizeof...(Delimiters)> Mark(std::string_view text) noexcept {
        TextMarks<sizeof...(Delimiters)> out;
        // Always inlined, so that a text of a known size folds into straight code; the attribute stands
        // where both GCC and Clang take it on a lambda, which leaves no room for noexcept.
        Blocks::VisitBlocks(text, [&out](const typename Blocks::Block& block, auto where)
                                      __attribute__((always_inline)) {
            out.outside |= where(~Blocks::template InSet<Set>(block) & Blocks::kLanes);
            std::size_t k = 0;
            ((out.marks[k++] |= where(Blocks::template EqualTo<Delimiters>(block))), ...);
        });
        return out;
    }

    // The position of the first byte for which lanes(block) has a bit, in a text of any length, or npos.
    template <class Lanes>
    static std::size_t First(std::string_view text, Lanes lanes) noexcept {
        for (std::size_t start = 0; start < text.size(); start += kWindowBytes) {
            Mask found = 0;
            Blocks::VisitBlocks(Slice(text, start, start + kWindowBytes < text.size() ? start + kWindowBytes : text.size()),
                                [&found, &lanes](const typename Blocks::Block& block, auto where) noexcept {
                                    found |= where(lanes(block));
                                });
            if (found != 0) return start + static_cast<std::size_t>(std::countr_zero(found));
        }
        return std::string_view::npos;
    }

    template <const ByteSet& Set>
    static std::size_t FirstOutside(std::string_view text) noexcept {
        return First(text, [](const typename Blocks::Block& block) noexcept {
            return ~Blocks::template InSet<Set>(block) & Blocks::kLanes;
        });
    }

    static std::size_t FindByte(std::string_view text, char byte) noexcept {
        return First(text, [byte](const typename Blocks::Block& block) noexcept { return Blocks::EqualTo(block, byte); });
    }
};

// SSE2 where the target guarantees it, else plain words.
#if defined(__SSE2__)
using NativeScan = ByteScan<Sse2Blocks>;
#else
using NativeScan = ByteScan<ScalarBlocks>;
#endif

// Where each delimiter stands in a text of at most kWindowBytes bytes, and which bytes lie outside the set.
template <const ByteSet& Set, char... Delimiters>
[[gnu::always_inline]] inline TextMarks<sizeof...(Delimiters)> MarkText(std::string_view text) noexcept {
    return NativeScan::Mark<Set, Delimiters...>(text);
}

// Position of the first byte outside the set, or npos; any length.
template <const ByteSet& Set>
std::size_t FirstOutside(std::string_view text) noexcept {
    return NativeScan::FirstOutside<Set>(text);
}

template <const ByteSet& Set>
bool HoldsAll(std::string_view text) noexcept {
    return FirstOutside<Set>(text) == std::string_view::npos;
}

// The length of a zero-terminated text. Address-sanitized builds take the C library's, which the sanitizer
// knows: the SSE2 one reads whole aligned blocks, past the zero.
inline std::size_t TextLength(const char* text) noexcept {
#if defined(__SSE2__) && !defined(__SANITIZE_ADDRESS__) && !BRIMSEL_HAS_FEATURE(address_sanitizer)
    return Sse2Blocks::Length(text);
#else
    return std::strlen(text);
#endif
}

// Position of the first byte equal to the given one, or npos; any length.
inline std::size_t FindByte(std::string_view text, char byte) noexcept { return NativeScan::FindByte(text, byte); }

}  // namespace brimsel
