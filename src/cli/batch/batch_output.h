// The two forms of a batch answer: a plain line and a JSON line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/catalogue/batch_line.h"
#include "cli/io/output.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;

// The answer names of a line that holds no call that could be made.
inline constexpr const char* kMalformedLine = "MALFORMED_LINE";
inline constexpr const char* kLineTooLong = "LINE_TOO_LONG";

// VALUE TAB NAME, for example "1\tRESULT_APPLY\n".
void AppendPlainAnswer(std::string& out, int result);

// {"line":N,"candidate":...,"installed":...,"kind":...,"result":VALUE,"name":NAME} and a newline.
void AppendJsonAnswer(std::string& out, std::uint64_t lineNumber, const BatchCall& call, int result);

// The answer of a line without a call: "0 TAB NAME" and a newline, where 0 is no result code; or
// {"line":N,"error":WHY,"result":null,"name":NAME} and a newline.
void AppendRefusal(std::string& out, bool json, std::uint64_t lineNumber, const char* name, std::string_view why);

// As AppendJsonAnswer, written a block at a time, so that a long text is never held twice; false
// once a write has failed.
bool WriteJsonAnswer(Output& output, std::uint64_t lineNumber, const BatchCall& call, int result);

}  // namespace brimsel::cli
