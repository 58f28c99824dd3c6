// The batch answers, appended to the pending output.
#include "cli/batch_output.h"

#include <charconv>
#include <string_view>

#include "cli/json.h"
#include "shared/result_name.h"

namespace brimsel::cli {
namespace {

// Appends a batch answer to the caller's string, either as value, tab and name or as one JSON
// object. Both forms end in a newline and write numbers through the same helper, and nothing is
// flushed here.
template <class Number>
void AppendNumber(std::string& out, Number number) {
    // Room for the 20 characters a 64-bit number can need, so to_chars does not fail.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

}  // namespace

void AppendPlainAnswer(std::string& out, int result) {
    AppendNumber(out, result);
    out += '\t';
    out += ResultName(result);
    out += '\n';
}

void AppendJsonAnswer(std::string& out, std::uint64_t lineNumber, const BatchCall& call, int result) {
    out += "{\"line\":";
    AppendNumber(out, lineNumber);
    out += ",\"candidate\":";
    // AppendJsonText supplies the quotes itself, which is why the pieces around it carry none.
    AppendJsonText(out, call.candidate);
    out += ",\"installed\":";
    AppendJsonText(out, call.installed);
    out += ",\"kind\":";
    AppendJsonText(out, call.kind);
    out += ",\"result\":";
    AppendNumber(out, result);
    out += ",\"name\":\"";
    out += ResultName(result);
    out += "\"}\n";
}

}  // namespace brimsel::cli
