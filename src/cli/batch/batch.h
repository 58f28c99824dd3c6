// RunBatch: answers a stream of batch lines, one answer a line, in constant memory.
#pragma once

#include <cstddef>
#include <cstdio>

#include "cli/io/line_reader.h"
#include "cli/io/output.h"

namespace brimsel::cli {

struct BatchOptions {
    bool json = false;
    const char* inputName = "<stdin>";  // names the input in reports
    std::size_t chunkSize = 1 << 18;    // bytes read at a time; only a longer line grows the buffer
    std::size_t lineMax = kDefaultLineMax;
    unsigned jobs = 1;                  // threads that answer; 1 answers on the calling thread alone
    std::size_t blockSize = std::size_t{1} << 19;  // bytes of input a block holds, with more than one job
};

// Answers every line of in on out, in order, one answer a line: a malformed line gets the answer
// MALFORMED_LINE and a report on err with its number, and a line longer than lineMax the answer
// LINE_TOO_LONG, a report, and no line after it. From a pipe or a terminal each line is answered as
// soon as it arrives. Stops at the first failed write. Returns 0, kMalformedInput when a line was
// malformed or too long, kReadOrWriteFailure, or kInternalFailure when memory runs out. With more
// than one job the output, the reports and the status are the same, byte for byte.
int RunBatch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options);

// How reading ended, and whether a line was malformed or too long.
struct BatchEnd {
    ReadResult read;
    bool malformed = false;
};

// One job's answers to the lines of in from start on, written through output.
BatchEnd ReadBatchAlone(std::FILE* in, Output& output, std::FILE* err, const BatchOptions& options,
                        const ReadStart& start);

// Writes what is pending, reports how reading ended, and returns the exit status.
int FinishBatch(const BatchEnd& end, Output& output, std::FILE* err, const BatchOptions& options);

}  // namespace brimsel::cli
