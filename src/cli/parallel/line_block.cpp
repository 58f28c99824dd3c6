// HandBlockLines and WorkOnLines: the walk of line_block_loop.h over any handler, and a block's output and end.
#include "cli/parallel/line_block.h"

#include "cli/parallel/line_block_loop.h"

namespace brimsel::cli {

void BlockOutput::Clear() noexcept {
    text.clear();
    notes.clear();
    malformed = false;
    ended = false;
    end = ReadResult{};
}

ReadResult HandBlockLines(LineBlock& block, std::size_t lineMax, LineHandler& handler) {
    return HandBlockLinesWith(block, lineMax, handler);
}

void WorkOnLines(LineBlock& block, std::size_t lineMax, LineHandler& handler) noexcept {
    WorkOnLinesWith(block, lineMax, handler);
}

void TakeBlockEnd(const LineBlock& block, ReadResult& end) noexcept {
    if (block.output.ended)
        end = block.output.end;
    else if (block.last)
        end = block.end;
}

}  // namespace brimsel::cli
