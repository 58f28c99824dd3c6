// Explain: one call's result with the reasoning of the check that gave it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace brimsel::cli {

struct Explanation {
    int result = 0;
    std::vector<std::string> lines;  // the checks' own trace, the rule last
};

// Judges the call as Versioncheck does, with a trace.
Explanation Explain(const char* candidate, const char* installed, const char* kind);

// The result line as `check` prints it, then each trace line indented by two spaces.
void WriteExplanation(std::FILE* out, const Explanation& explanation);

}  // namespace brimsel::cli
