// HandBlockLines: the per-line rules of ReadLines over the lines of one block.
#include "cli/parallel/line_block.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace brimsel::cli {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

void BlockOutput::Clear() noexcept {
    text.clear();
    notes.clear();
    malformed = false;
    ended = false;
    end = ReadResult{};
}

ReadResult HandBlockLines(LineBlock& block, std::size_t lineMax, LineHandler& handler) {
    char* line = block.data;
    char* const end = block.data + block.size;
    std::uint64_t number = block.firstLine;
#if __cpp_exceptions
    try {
#endif
    for (; line < end; ++number) {
        char* newline = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        char* const stop = newline == nullptr ? end : newline;
        std::size_t size = static_cast<std::size_t>(stop - line);
        char* shown = line;
        line = stop + 1;
        if (size > lineMax) {
            std::size_t held = std::min(size, lineMax);
            if (number == 1 && held >= 3 && std::memcmp(shown, kByteOrderMark, 3) == 0) {
                shown += 3;
                held -= 3;
            }
            const bool comment = held > 0 && shown[0] == '#';
            if (!comment) handler.RefusesBegun(shown, held, number);
            return handler.OnTooLong(number, lineMax, !comment) ? ReadResult{ReadEnd::kTooLong, 0, number}
                                                               : ReadResult{ReadEnd::kStopped, 0, number - 1};
        }
        if (number == 1 && size >= 3 && std::memcmp(shown, kByteOrderMark, 3) == 0) {
            shown += 3;
            size -= 3;
        }
        if (size > 0 && shown[size - 1] == '\r') --size;
        if (size == 0 || shown[0] == '#') continue;
        if (!handler.OnLine(shown, size, number, LineTabs{})) return ReadResult{ReadEnd::kStopped, 0, number};
    }
#if __cpp_exceptions
    } catch (const std::bad_alloc&) {
        return ReadResult{ReadEnd::kOutOfMemory, 0, number};
    }
#endif
    return ReadResult{ReadEnd::kEnd, 0, number - 1};
}

void WorkOnLines(LineBlock& block, std::size_t lineMax, LineHandler& handler) noexcept {
    ReadResult read;
#if __cpp_exceptions
    try {
#endif
        if (block.wideEncoding != nullptr) handler.OnWideEncoding(block.wideEncoding);
        read = HandBlockLines(block, lineMax, handler);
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

void TakeBlockEnd(const LineBlock& block, ReadResult& end) noexcept {
    if (block.output.ended)
        end = block.output.end;
    else if (block.last)
        end = block.end;
}

}  // namespace brimsel::cli
