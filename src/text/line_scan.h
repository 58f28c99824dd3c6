// The line scan: 64 bytes at a look, their newlines, and whether a line is plain (two tabs, no backslash or zero byte).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/blocks_scalar.h"
#include "text/line_tabs.h"

#if defined(__SSE2__)
#include "text/x86/blocks_sse2.h"
#endif

namespace brimsel {

// The bytes of one look; a reader that scans in place keeps this many readable bytes past its data.
inline constexpr std::size_t kLineScanBytes = 64;

// The newlines, the tabs, and the backslashes or zero bytes of kLineScanBytes bytes, a bit each, the first byte lowest.
struct LineMasks {
    std::uint64_t newlines = 0;
    std::uint64_t tabs = 0;
    std::uint64_t others = 0;
};

// The masks of at[0, kLineScanBytes), a block of Blocks (Sse2Blocks or ScalarBlocks) at a time.
template <class Blocks>
[[gnu::always_inline]] inline LineMasks LineMasksOf(const char* at) noexcept {
    static_assert(kLineScanBytes % Blocks::kWidth == 0);
    LineMasks masks;
    for (std::size_t k = 0; k < kLineScanBytes; k += Blocks::kWidth) {
        const typename Blocks::Block block = Blocks::LoadBlock(at + k);
        masks.newlines |= static_cast<std::uint64_t>(Blocks::template EqualTo<'\n'>(block)) << k;
        masks.tabs |= static_cast<std::uint64_t>(Blocks::template EqualTo<'\t'>(block)) << k;
        masks.others |= static_cast<std::uint64_t>(Blocks::template EqualToAny<'\\', '\0'>(block)) << k;
    }
    return masks;
}

// SSE2 where the target guarantees it, else plain words.
#if defined(__SSE2__)
using LineScanBlocks = Sse2Blocks;
#else
using LineScanBlocks = ScalarBlocks;
#endif

[[gnu::always_inline]] inline LineMasks LineMasksOf(const char* at) noexcept { return LineMasksOf<LineScanBlocks>(at); }

// The tabs of a line being scanned, as offsets in what is scanned: the first two, and how many up to three;
// whether a backslash or a zero byte was seen; and whether the scan saw the line from its start.
struct SeenTabs {
    std::size_t first = 0;
    std::size_t second = 0;
    unsigned count = 0;
    std::uint64_t others = 0;
    bool whole = true;

    // The tabs and others of the bytes from offset from on; selects, not branches, as the tabs may stand
    // anywhere, and not stores to an array, which a load of both would wait for.
    void Take(std::uint64_t tabs, std::uint64_t otherBytes, std::size_t from) noexcept {
        const std::uint64_t rest = tabs & (tabs - 1);
        const unsigned found = static_cast<unsigned>(tabs != 0) + static_cast<unsigned>(rest != 0) +
                               static_cast<unsigned>((rest & (rest - 1)) != 0);
        const std::size_t lowest = from + static_cast<std::size_t>(std::countr_zero(tabs));
        const std::size_t next = from + static_cast<std::size_t>(std::countr_zero(rest));
        second = count == 0 ? next : count == 1 ? lowest : second;
        first = count == 0 ? lowest : first;
        count = std::min(count + found, 3u);
        others |= otherBytes;
    }

    // The line's tabs, for a line that starts at offset begin.
    LineTabs Of(std::size_t begin) const noexcept {
        if (!whole || count != 2 || others != 0) return LineTabs{};
        return LineTabs{true, first - begin, second - begin};
    }

    void Moved(std::size_t by) noexcept {
        first -= by;
        second -= by;
    }
};

// One look at data[from, from + count) of a scan: each line that ends there is handed its end's offset by
// atEnd(end), with seen holding its tabs, and seen starts afresh after it; false when atEnd returns false.
template <class AtEnd>
[[gnu::always_inline]] inline bool ScanLook(const char* data, std::size_t from, std::size_t count, SeenTabs& seen,
                                            AtEnd&& atEnd) {
    const LineMasks masks = LineMasksOf(data + from);
    const std::uint64_t inside = count == kLineScanBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    std::uint64_t newlines = masks.newlines & inside;
    std::uint64_t tabs = masks.tabs & inside;
    std::uint64_t others = masks.others & inside;
    while (newlines != 0) {
        const int at = std::countr_zero(newlines);
        const std::uint64_t before = (std::uint64_t{1} << at) - 1;
        seen.Take(tabs & before, others & before, from);
        tabs &= ~(before | (before + 1));
        others &= ~(before | (before + 1));
        newlines &= newlines - 1;
        if (!atEnd(from + static_cast<std::size_t>(at))) return false;
        seen = SeenTabs{};
    }
    seen.Take(tabs, others, from);
    return true;
}

// The tabs of line[0, size), which holds no newline, for a caller with no scan of its own: the same looks,
// none past the line's end, the last one reaching back into the bytes already seen or, for a line shorter
// than a look, made on a copy.
template <class Blocks>
LineTabs PlainTabsOf(const char* line, std::size_t size) noexcept {
    SeenTabs seen;
    if (size < kLineScanBytes) {
        char copy[kLineScanBytes] = {};
        if (size > 0) std::memcpy(copy, line, size);
        const LineMasks masks = LineMasksOf<Blocks>(copy);
        const std::uint64_t inside = (std::uint64_t{1} << size) - 1;
        seen.Take(masks.tabs & inside, masks.others & inside, 0);
        return seen.Of(0);
    }
    std::size_t from = 0;
    for (; from + kLineScanBytes <= size; from += kLineScanBytes) {
        const LineMasks masks = LineMasksOf<Blocks>(line + from);
        seen.Take(masks.tabs, masks.others, from);
        if (seen.count > 2 || seen.others != 0) return LineTabs{};
    }
    if (from < size) {
        const std::size_t dropped = kLineScanBytes - (size - from);
        const LineMasks masks = LineMasksOf<Blocks>(line + size - kLineScanBytes);
        seen.Take(masks.tabs >> dropped, masks.others >> dropped, from);
    }
    return seen.Of(0);
}

inline LineTabs PlainTabsOf(const char* line, std::size_t size) noexcept {
    return PlainTabsOf<LineScanBlocks>(line, size);
}

}  // namespace brimsel
