// LineBlock: a run of whole lines of an input, cut at a line end, and the walk that hands them on one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/io/line_reader.h"
#include "text/line_scan.h"

namespace brimsel::cli {

// A message for standard error, to be written once the block's text up to `at` has been written.
struct BlockNote {
    std::size_t at;
    std::string text;
};

// What the work on a block gives, written in input order: text for standard output with its notes
// between, whether a line was malformed, and the end of the run when a line ends it.
struct BlockOutput {
    std::string text;
    std::vector<BlockNote> notes;
    bool malformed = false;
    bool ended = false;  // the run ends with this block, as end says
    ReadResult end;

    void Clear() noexcept;
};

struct LineBlock {
    char* data = nullptr;     // whole lines, each ending in '\n' but the last one of an input's last block
    std::size_t size = 0;
    std::size_t capacity = 0;  // data[size] may be written, and data[0, capacity + kLineScanBytes) read by the scan
    std::uint64_t firstLine = 1;
    const char* wideEncoding = nullptr;  // the input begins as text of this wide encoding does
    bool last = false;                   // the input's last block: end says how reading ended
    ReadResult end;
    BlockOutput output;
};

// Hands the block's lines to the handler as ReadLines would: a line longer than lineMax ends the walk
// after OnTooLong, a BOM on line 1 is dropped, and empty lines and comments are passed over; each line's
// tabs are told as the line reader tells them, by one scan of the block (see LineBlock for the bytes
// it may look at past the block's end). Returns
// kStopped when the handler stops, kTooLong at a line too long, kOutOfMemory at the line that memory
// ran out on, or kEnd.
ReadResult HandBlockLines(LineBlock& block, std::size_t lineMax, LineHandler& handler);

// A block's work: its wide encoding told, then its lines handed on by HandBlockLines; a line too long or
// memory running out ends the run with this block (output.ended and output.end).
void WorkOnLines(LineBlock& block, std::size_t lineMax, LineHandler& handler) noexcept;

// After a block is passed: end set to how reading ended with it, when it did.
void TakeBlockEnd(const LineBlock& block, ReadResult& end) noexcept;

}  // namespace brimsel::cli
