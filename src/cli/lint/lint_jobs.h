// LintJobs: blocks of a catalogue linted on a team of threads, their releases filed in the order of the lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "cli/io/line_reader.h"
#include "cli/io/output.h"
#include "cli/lint/lint.h"
#include "cli/lint/lint_lines.h"
#include "report/lint/lint_history.h"

namespace brimsel::cli {

class LintJobs {
public:
    struct Run {
        bool started = false;   // false when the team could not start: nothing was read
        bool longLine = false;  // a line longer than a block is left to the calling thread, from handover
        ReadStart handover;
        ReadResult read;        // how reading ended otherwise
    };

    // Findings go to output, counted in tally; releases to history, which the calling thread's own lines share.
    LintJobs(Output& output, LintTally& tally, report::ReleaseHistory& history, const LintOptions& options,
             const LintNames& names);
    ~LintJobs();
    LintJobs(const LintJobs&) = delete;
    LintJobs& operator=(const LintJobs&) = delete;

    // Lints input, file `file` of names, to its end, to a failed write, or to a line longer than a block.
    Run Lint(std::FILE* input, std::size_t file);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace brimsel::cli
