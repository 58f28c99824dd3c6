// HandBlockLinesWith and WorkOnLinesWith: HandBlockLines and WorkOnLines for a handler of a known type, whose calls
// need no look-up and may be inlined.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "cli/io/line_reader.h"
#include "cli/parallel/line_block.h"
#include "text/line_scan.h"

namespace brimsel::cli {
namespace block_scan {

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace block_scan

// HandBlockLines, as line_block.h tells it: one scan of the block, 64 bytes a look.
template <class Handler>
ReadResult HandBlockLinesWith(LineBlock& block, std::size_t lineMax, Handler& handler) {
    char* const data = block.data;
    const std::size_t size = block.size;
    std::uint64_t number = block.firstLine;  // of the line at begin
    std::size_t begin = 0;
    SeenTabs seen;
    ReadResult ended;
    // The line [begin, begin + lineSize): false when it ends the walk, as ended says.
    const auto hand = [&](std::size_t lineSize, LineTabs tabs) {
        char* shown = data + begin;
        if (lineSize > lineMax) {
            std::size_t held = lineMax;
            if (number == 1 && held >= 3 && std::memcmp(shown, block_scan::kByteOrderMark, 3) == 0) {
                shown += 3;
                held -= 3;
            }
            const bool comment = held > 0 && shown[0] == '#';
            if (!comment) handler.RefusesBegun(shown, held, number);
            ended = handler.OnTooLong(number, lineMax, !comment) ? ReadResult{ReadEnd::kTooLong, 0, number}
                                                                  : ReadResult{ReadEnd::kStopped, 0, number - 1};
            return false;
        }
        if (number == 1 && lineSize >= 3 && std::memcmp(shown, block_scan::kByteOrderMark, 3) == 0) {
            shown += 3;
            lineSize -= 3;
            if (tabs.plain) {
                tabs.first -= 3;
                tabs.second -= 3;
            }
        }
        if (lineSize > 0 && shown[lineSize - 1] == '\r') --lineSize;
        if (lineSize == 0 || shown[0] == '#') return true;
        if (handler.OnLine(shown, lineSize, number, tabs)) return true;
        ended = ReadResult{ReadEnd::kStopped, 0, number};
        return false;
    };
#if __cpp_exceptions
    try {
#endif
        for (std::size_t from = 0; from < size; from += kLineScanBytes) {
            // As the line reader's scan: 64 bytes at once, the bits past the block's end dropped.
            const bool going = ScanLook(data, from, std::min(size - from, kLineScanBytes), seen, [&](std::size_t lineEnd) {
                if (!hand(lineEnd - begin, seen.Of(begin))) return false;
                ++number;
                begin = lineEnd + 1;
                return true;
            });
            if (!going) return ended;
        }
        // The input's last line, without a newline.
        if (begin < size) {
            if (!hand(size - begin, seen.Of(begin))) return ended;
            ++number;
        }
#if __cpp_exceptions
    } catch (const std::bad_alloc&) {
        return ReadResult{ReadEnd::kOutOfMemory, 0, number};
    }
#endif
    return ReadResult{ReadEnd::kEnd, 0, number - 1};
}

// WorkOnLines, as line_block.h tells it.
template <class Handler>
void WorkOnLinesWith(LineBlock& block, std::size_t lineMax, Handler& handler) noexcept {
    ReadResult read;
#if __cpp_exceptions
    try {
#endif
        if (block.wideEncoding != nullptr) handler.OnWideEncoding(block.wideEncoding);
        read = HandBlockLinesWith(block, lineMax, handler);
#if __cpp_exceptions
    } catch (const std::bad_alloc&) {
        read = ReadResult{ReadEnd::kOutOfMemory, 0, block.firstLine};
    }
#endif
    if (read.end == ReadEnd::kTooLong || read.end == ReadEnd::kOutOfMemory) {
        block.output.ended = true;
        block.output.end = read;
    }
}

}  // namespace brimsel::cli
