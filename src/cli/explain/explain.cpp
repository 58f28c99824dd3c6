// Explain: Judge with a trace, so the explanation is the decision itself.
#include "cli/explain/explain.h"

#include <string_view>

#include "entry/judge.h"
#include "shared/result_name.h"
#include "cli/explain/trace_lines.h"

namespace brimsel::cli {

// Runs one call through Judge with a trace attached, then prints the result with the lines
// gathered on the way, so the reasoning comes from the same pass as the result.
Explanation Explain(const char* candidate, const char* installed, const char* kind) {
    TraceLines trace;
    Explanation explanation;
    explanation.result = Judge(candidate, installed, kind, &trace);
    explanation.lines = std::move(trace.lines);
    return explanation;
}

void WriteExplanation(std::FILE* out, const Explanation& explanation) {
    const std::string_view name = ResultName(explanation.result);
    // A string_view need not end in a zero byte, so its length goes along as the int that "%.*s"
    // expects.
    std::fprintf(out, "%.*s %d\n", static_cast<int>(name.size()), name.data(), explanation.result);
    for (const std::string& line : explanation.lines)
        std::fprintf(out, "  %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace brimsel::cli
