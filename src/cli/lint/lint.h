// RunLint: the hazards of a catalogue that the checks would answer otherwise than its writer meant.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/io/line_reader.h"
#include "entry/kind_table.h"

namespace brimsel::cli {

struct LintOptions {
    bool json = false;
    const KindEntry* kind = nullptr;  // set: one candidate text of this kind a line, as written
    std::size_t chunkSize = 1 << 16;  // bytes read at a time
    std::size_t lineMax = kDefaultLineMax;
    unsigned jobs = 1;                              // threads that lint; 1 lints on the calling thread alone
    std::size_t blockSize = std::size_t{1} << 19;  // bytes of input a block holds, with more than one job
};

// Reads each path in turn ("-" for in) as one history of releases, in the batch format or, with a
// kind, one candidate text a line, and writes each finding on out, a line that cannot be read among
// them as an error (a file ends at a line longer than lineMax). With more than one job, blocks of lines are
// linted at once and their releases filed in the history in the order of the lines: the findings are the
// same, in the same order. Returns 0 without a finding, 1 with
// one, kMalformedInput with an error, kCannotOpenInput when a file cannot be opened,
// kReadOrWriteFailure, or kInternalFailure when memory runs out.
int RunLint(const std::vector<std::string>& paths, std::FILE* in, std::FILE* out, std::FILE* err,
            const LintOptions& options);

}  // namespace brimsel::cli
