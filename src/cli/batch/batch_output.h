// The two forms of a batch answer: a plain line and a JSON line.
#pragma once

#include <cstdint>
#include <string>

#include "cli/io/batch_line.h"
#include "cli/io/output.h"

namespace brimsel::cli {

// VALUE TAB NAME, for example "1\tRESULT_APPLY\n".
void AppendPlainAnswer(std::string& out, int result);

// {"line":N,"candidate":...,"installed":...,"kind":...,"result":VALUE,"name":NAME} and a newline.
void AppendJsonAnswer(std::string& out, std::uint64_t lineNumber, const BatchCall& call, int result);

// As AppendJsonAnswer, written a block at a time, so that a long text is never held twice; false
// once a write has failed.
bool WriteJsonAnswer(Output& output, std::uint64_t lineNumber, const BatchCall& call, int result);

}  // namespace brimsel::cli
