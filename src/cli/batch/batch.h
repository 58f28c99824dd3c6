// RunBatch: answers a stream of batch lines, one answer a line, in constant memory.
#pragma once

#include <cstddef>
#include <cstdio>

namespace brimsel::cli {

struct BatchOptions {
    bool json = false;
    const char* inputName = "<stdin>";  // names the input in reports
    std::size_t chunkSize = 1 << 16;    // bytes read at a time; only a longer line grows the buffer
};

// Answers every line of in on out and reports each malformed line on err with its number; from a
// pipe or a terminal each line is answered as soon as it arrives. Stops at the first failed write.
// Returns 0, kMalformedInput when a line was malformed, kReadOrWriteFailure, or kInternalFailure
// when memory runs out.
int RunBatch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options);

}  // namespace brimsel::cli
