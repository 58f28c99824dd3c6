// BlockReader: reads as ReadLines does, but hands on whole blocks; each byte is read once and counted once.
#include "cli/parallel/block_reader.h"

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/io/input.h"

namespace brimsel::cli {
namespace {

// The end of the last line in [data, data + size), or 0 when none ends there.
std::size_t LastLineEnd(const char* data, std::size_t size) noexcept {
    for (std::size_t at = size; at > 0; --at)
        if (data[at - 1] == '\n') return at;
    return 0;
}

}  // namespace

std::size_t CountNewlines(const char* data, std::size_t size) noexcept {
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    while (size - at >= 16 * 255) {
        // Each lane counts down once a newline, at most 255 times between sums.
        __m128i lanes = _mm_setzero_si128();
        for (const std::size_t stop = at + 16 * 255; at < stop; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, newline));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; at < size; ++at) count += data[at] == '\n';
    return count;
}

BlockReader::BlockReader(std::FILE* in, std::size_t lineMax) noexcept
    : in_(in), lineMax_(lineMax), streamed_(IsStreamed(in)) {}

BlockReader::Fill BlockReader::Next(LineBlock& block) noexcept {
    block.firstLine = linesEnded_ + 1;
    block.wideEncoding = nullptr;
    block.last = false;
    block.end = ReadResult{};
    std::size_t filled = tailSize_;
    if (filled > 0) std::memmove(block.data, tail_, filled);
    tail_ = nullptr;
    tailSize_ = 0;
    // The bytes already held of one line: a line of more than the limit or the block is read as ReadLines reads it.
    if (filled > lineMax_ || filled == block.capacity) {
        block.size = filled;
        return Fill::kLongLine;
    }
    // Hands on the whole lines of [0, filled), and keeps the rest for the next block.
    const auto cut = [&](std::size_t end) {
        block.size = end;
        linesEnded_ += CountNewlines(block.data, end);
        tail_ = block.data + end;
        tailSize_ = filled - end;
        return Fill::kBlock;
    };
    for (;;) {
        const long got = ReadSome(in_, block.data + filled, block.capacity - filled);
        if (got < 0) {
            const int error = errno;
            block.last = true;
            cut(LastLineEnd(block.data, filled));
            tail_ = nullptr;
            tailSize_ = 0;
            block.end = ReadResult{ReadEnd::kReadFailure, error, linesEnded_};
            return Fill::kBlock;
        }
        if (got == 0) {
            if (!encodingSeen_ && filled > 0 && linesEnded_ == 0 && std::memchr(block.data, '\n', filled) == nullptr)
                block.wideEncoding = WideEncodingOf(block.data, filled);
            block.last = true;
            cut(filled);
            tail_ = nullptr;
            tailSize_ = 0;
            linesEnded_ += filled > 0 && block.data[filled - 1] != '\n';
            block.end = ReadResult{ReadEnd::kEnd, 0, linesEnded_};
            return Fill::kBlock;
        }
        const std::size_t before = filled;
        filled += static_cast<std::size_t>(got);
        seen_ += static_cast<std::uint64_t>(got);
        // As ReadLines: the first bytes tell, once there are four of them or a line has ended before them.
        if (!encodingSeen_ && (seen_ >= 4 || linesEnded_ > 0)) {
            encodingSeen_ = true;
            if (linesEnded_ == 0 && std::memchr(block.data, '\n', before) == nullptr)
                block.wideEncoding = WideEncodingOf(block.data, filled);
        }
        if (filled < block.capacity && (!streamed_ || InputWaiting(in_))) continue;
        const std::size_t end = LastLineEnd(block.data, filled);
        if (end > 0) return cut(end);
        if (filled > lineMax_ || filled == block.capacity) {
            // A hint found in these bytes goes ahead of the long line, in a block of no lines.
            if (block.wideEncoding != nullptr) return cut(0);
            block.size = filled;
            return Fill::kLongLine;
        }
    }
}

ReadStart BlockReader::Handover(const LineBlock& block) const noexcept {
    return ReadStart{block.data, block.size, linesEnded_, encodingSeen_};
}

}  // namespace brimsel::cli
