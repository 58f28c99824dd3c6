// RunLint: the hazards of a catalogue that the checks would answer otherwise than its writer meant.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "entry/kind_table.h"

namespace brimsel::cli {

struct LintOptions {
    bool json = false;
    const KindEntry* kind = nullptr;  // set: one candidate text of this kind a line, as written
    std::size_t chunkSize = 1 << 16;  // bytes read at a time
};

// Reads each path in turn ("-" for in) as one history of releases, in the batch format or, with a
// kind, one candidate text a line, and writes each finding on out. Returns 0 without a finding, 1
// with one, kMalformedInput when a line was malformed, kCannotOpenInput when a file cannot be
// opened, kReadOrWriteFailure, or kInternalFailure when memory runs out.
int RunLint(const std::vector<std::string>& paths, std::FILE* in, std::FILE* out, std::FILE* err,
            const LintOptions& options);

}  // namespace brimsel::cli
