// BlockReader: an input read into blocks of whole lines, each cut at its last line end, the lines counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cli/io/line_reader.h"
#include "cli/parallel/line_block.h"

namespace brimsel::cli {

class BlockReader {
public:
    enum class Fill {
        kBlock,     // the block holds whole lines, or is the last
        kLongLine,  // the block holds only the start of a line longer than the block or the limit
    };

    BlockReader(std::FILE* in, std::size_t lineMax) noexcept;

    // Fills the block: first the bytes of the line the last block ended in the middle of, which must not
    // have been handed on since, then what the input gives. From a file the block is filled; from a pipe
    // or a terminal it is handed on as soon as a read brings a line end and nothing more is waiting.
    Fill Next(LineBlock& block) noexcept;

    // After kLongLine: how ReadLines takes over, from the bytes of that block.
    ReadStart Handover(const LineBlock& block) const noexcept;

private:
    std::FILE* in_;
    std::size_t lineMax_;
    bool streamed_;
    const char* tail_ = nullptr;  // the start of a line, left behind the last block's end
    std::size_t tailSize_ = 0;
    std::uint64_t linesEnded_ = 0;
    std::uint64_t seen_ = 0;  // bytes read so far
    bool encodingSeen_ = false;
};

// The newlines in [data, data + size).
std::size_t CountNewlines(const char* data, std::size_t size) noexcept;

}  // namespace brimsel::cli
