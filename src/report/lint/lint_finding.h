// Finding: one hazard that lint found, and its two forms of output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/words/messages.h"

namespace brimsel::report {

// A warning is a hazard of a text that was read; an error, a line that could not be read.
enum class Severity { kWarning, kError };

// The text of a call that a finding concerns; a line that is no call is read as a whole.
enum class FindingText : std::uint8_t { kCandidate, kInstalled, kKind, kLine };

// A finding but for its words: where it lies in its line and in its call, and what it is.
struct FoundAt {
    std::uint64_t line = 0;
    std::uint64_t column = 0;  // of the byte concerned, from 1
    Hazard hazard = Hazard::kMalformedText;
    // The answer of the line's call, when the message states it: always the library's for that call.
    std::optional<int> callAnswer;
    // Where the finding lies in the call: the text, the entry of an installed list (0 for none), and the
    // offset of the byte concerned in that text (an entry's in the whole list).
    FindingText text = FindingText::kLine;
    std::size_t entry = 0;
    std::size_t offset = 0;
};

// A fix-it note, in the manner of a compiler's: what to do, at the column to edit.
struct FoundNote {
    Fix fix = Fix::kRemoveSpace;
    std::uint64_t column = 0;
    std::size_t offset = 0;  // in the finding's text, as its offset
};

struct Finding : FoundAt {
    Finding() = default;
    Finding(std::uint64_t line_, std::uint64_t column_, Hazard hazard_, std::string message_)
        : FoundAt{line_, column_, hazard_, std::nullopt, FindingText::kLine, 0, 0}, message(std::move(message_)) {}

    std::string message;
    // The note, when there is one: the column to edit and what to do there.
    std::uint64_t noteColumn = 0;
    std::string note;
    Severity severity = Severity::kWarning;
    std::size_t noteOffset = 0;
};

// Where a call's findings go as they are found, each a warning: Begin gives the text that its message's words
// are appended to, and End closes it with its note, if any.
class FindingSink {
public:
    virtual std::string& Begin(const FoundAt& at) = 0;
    virtual void End(const FoundNote* note) = 0;

protected:
    ~FindingSink() = default;
};

// Each finding as a record, appended to a list.
class FindingList final : public FindingSink {
public:
    explicit FindingList(std::vector<Finding>& findings) noexcept : findings_(findings) {}

    std::string& Begin(const FoundAt& at) override;
    void End(const FoundNote* note) override;

private:
    std::vector<Finding>& findings_;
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

// The two forms in their parts, for a finding whose words are written between them: what goes before the
// message, and what after it (an empty note for none).
void AppendPlainHead(std::string& out, std::string_view file, const FoundAt& at, Severity severity);
void AppendPlainTail(std::string& out, std::string_view file, const FoundAt& at, std::uint64_t noteColumn,
                     std::string_view note);
void AppendJsonHead(std::string& out, std::string_view file, const FoundAt& at, Severity severity);
void AppendJsonTail(std::string& out, std::string_view message, std::uint64_t noteColumn, std::size_t noteOffset,
                    std::string_view note);

}  // namespace brimsel::report
