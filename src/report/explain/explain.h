// Explain: one call's result with the reasoning of the check that gave it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "report/call/call_record.h"
#include "report/call/call_report.h"

namespace brimsel::report {

struct Explanation {
    int result = 0;
    std::vector<std::string> lines;  // the checks' own steps, worded, the rule last
};

// Judges the call as Versioncheck does, worded step by step as the call takes it; memory for the lines
// running out throws std::bad_alloc.
Explanation Explain(const char* candidate, const char* installed, const char* kind);
// The same, with the report of the call left in report, for a face that shows its records too; a reader
// attached to the report reads each step as well.
Explanation Explain(const char* candidate, const char* installed, const char* kind, CallReport& report);

// Each step of a record as a line of words.
std::vector<std::string> ExplanationLines(const CallRecord& record);

// The result line as `check` prints it, then each line indented by two spaces.
void WriteExplanation(std::FILE* out, const Explanation& explanation);

}  // namespace brimsel::report
