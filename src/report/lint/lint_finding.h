// Finding: one hazard that lint found, and its two forms of output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "report/words/messages.h"

namespace brimsel::report {

// A warning is a hazard of a text that was read; an error, a line that could not be read.
enum class Severity { kWarning, kError };

// The text of a call that a finding concerns; a line that is no call is read as a whole.
enum class FindingText : std::uint8_t { kCandidate, kInstalled, kKind, kLine };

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
    Severity severity = Severity::kWarning;
    // Where the finding lies in the call: the text, the entry of an installed list (0 for none), and the
    // offset of the byte concerned and of the note's, in that text (an entry's in the whole list).
    FindingText text = FindingText::kLine;
    std::size_t entry = 0;
    std::size_t offset = 0;
    std::size_t noteOffset = 0;
};

// "candidate", "installed", "kind" or "line", as --json names a finding's text.
std::string_view FindingTextName(FindingText text) noexcept;

// The error of a line that cannot be read as a call, at the byte at offset of the line.
Finding LineError(std::uint64_t line, std::size_t offset, Hazard hazard, std::string message);

// FILE:LINE:COLUMN: warning: MESSAGE [NAME], the form compilers use ("error:" for a line that cannot be read),
// and FILE:LINE:COLUMN: note: NOTE after it.
void AppendPlainFinding(std::string& out, std::string_view file, const Finding& finding);

// {"file":...,"line":N,"column":N,"severity":...,"name":...,"role":...,"entry":N|null,"offset":N,"message":...}
// and, with a note, "note":{"column":N,"offset":N,"message":...}; then a newline.
void AppendJsonFinding(std::string& out, std::string_view file, const Finding& finding);

}  // namespace brimsel::report
