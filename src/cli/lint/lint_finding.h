// Finding: one hazard that lint found, and its two forms of output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/words/messages.h"

namespace brimsel::cli {

struct Finding {
    Finding() = default;
    Finding(std::uint64_t line_, std::uint64_t column_, Hazard hazard_, std::string message_)
        : line(line_), column(column_), hazard(hazard_), message(std::move(message_)) {}

    std::uint64_t line = 0;
    std::uint64_t column = 0;  // of the byte concerned, from 1
    Hazard hazard = Hazard::kMalformedText;
    std::string message;
    // A fix-it note, in the manner of a compiler's: the column to edit and what to do there.
    std::uint64_t noteColumn = 0;
    std::string note;
    // The answer of the line's call, when the message states it: always the library's for that call.
    std::optional<int> callAnswer;
};

// FILE:LINE:COLUMN: warning: MESSAGE [NAME], the form compilers use, and FILE:LINE:COLUMN: note: NOTE after it.
void AppendPlainFinding(std::string& out, std::string_view file, const Finding& finding);

// {"file":...,"line":N,"column":N,"name":...,"message":...} and, with a note, "note":{"column":N,"message":...};
// then a newline.
void AppendJsonFinding(std::string& out, std::string_view file, const Finding& finding);

}  // namespace brimsel::cli
