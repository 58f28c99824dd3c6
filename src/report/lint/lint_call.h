// Linter: the hazards of each call as the library judged it, from a traced call's record; lint reads no text
// with rules of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/catalogue/batch_line.h"
#include "report/lint/finding_writer.h"
#include "report/lint/lint_finding.h"
#include "report/lint/lint_history.h"
#include "report/call/call_report.h"
#include "entry/kind_table.h"

namespace brimsel::report {

// Where a text lies in its line: the column of its first byte and, when the field was written with
// escapes, the field as written, so that an offset in the decoded text finds its column.
struct TextSpot {
    std::uint64_t line = 0;
    std::uint64_t column = 1;
    std::string_view written;  // empty when the text is written as it reads
};

std::uint64_t ColumnOf(const TextSpot& spot, std::size_t offset) noexcept;

// Where the three texts of a batch line lie.
struct CallSpots {
    TextSpot candidate;
    TextSpot installed;
    TextSpot kind;
};

// A call that does not read its candidate, as nothing is installed: what a call that reads it answers
// (`read`), and what the call at hand answers, and why.
struct NotRead {
    int read = 0;
    Rule rule = Rule::kNothingInstalled;
    Mode mode = Mode::kInstall;
    int result = 0;
};

// A candidate's release as a line's call read it, to be filed in the release history in the order of the
// lines, with where it stands in its line.
struct MetRelease : Release {
    // Field by field: a line makes one, where clearing a whole record first costs more than its fields.
    MetRelease(Family kind_, std::string_view name_, std::string_view version_, std::int32_t value_, std::string_view text_,
               Place place_, std::size_t offset_, const std::optional<NotRead>& notRead_) noexcept
        : Release{kind_, name_, version_, value_, text_, place_, offset_}, notRead(notRead_) {}

    std::uint64_t column = 0;  // of the version in the line
    // When the call at hand does not read the candidate: what it answers, and why.
    std::optional<NotRead> notRead;
};

// The findings of each line that depend on that line alone: a line's call and the hazards it shows.
// Lines may be linted in any order, each by a CallLinter of its own thread; their releases are then filed
// in the order of the lines.
class CallLinter {
public:
    // A batch line, decoded in place (line[size] may be written): its findings in the order of their columns,
    // or the fault that makes it no call. Every answer a finding states is that call's. Read by the full rules,
    // with no look for the plain shape, which the scan for the line's end has made.
    LineFault BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                        FindingSink& findings, std::optional<MetRelease>& release);

    // The same for a line known to hold exactly two tabs, at these offsets, and neither a backslash nor a zero
    // byte, as the scan for its end saw: cut there, and read as it is written.
    void PlainLine(char* line, std::size_t size, std::size_t firstTab, std::size_t secondTab, std::uint64_t number,
                   std::size_t file, FindingSink& findings, std::optional<MetRelease>& release);

    // A batch line whose tabs the scan for its end has told: PlainLine for a plain one, else BatchLine.
    LineFault Line(char* line, std::size_t size, const LineTabs& tabs, std::uint64_t number, std::size_t file,
                   FindingSink& findings, std::optional<MetRelease>& release) {
        if (!tabs.plain) return BatchLine(line, size, number, file, findings, release);
        PlainLine(line, size, tabs.first, tabs.second, number, file, findings, release);
        LineFault fault;
        fault.fieldCount = kBatchFields;
        return fault;
    }

    // A line of one candidate text of a kind (lint --kind), read as a call that reads it reads it; false for a
    // line that holds a zero byte, at zeroAt, where a text would end.
    bool KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                  FindingSink& findings, std::optional<MetRelease>& release, std::size_t& zeroAt);

    // The findings of a call whose texts lie in its line as spots say.
    void Call(const BatchCall& call, const CallSpots& spots, std::size_t file, FindingSink& findings,
              std::optional<MetRelease>& release);

private:
    // Call over the lengths that the call holds, as ReadBatchLine gives them.
    void Measured(const BatchCall& call, const CallSpots& spots, std::size_t file, FindingSink& findings,
                  std::optional<MetRelease>& release);

    std::string written_;
    CallReport report_;  // each line's, kept: a report holds texts that need not be cleared for each
};

// The findings from `added` on, which filing the release added to a line's, placed at its version and said as the
// call at hand answers; the line's findings from lineFindings on then stand in the order of their columns.
void PlaceAdded(const MetRelease& release, std::vector<Finding>& findings, std::size_t added, std::size_t lineFindings);
// The findings that filing the release added, placed so, written after the line's own.
void WriteAdded(const MetRelease& release, std::vector<Finding>& added, FindingWriter& writer);

// Files a line's release in the history: the findings it adds, placed at the version, join the line's
// findings, which then stand in the order of their columns. Inline, as most lines add none.
inline void FileRelease(ReleaseHistory& history, const MetRelease& release, std::vector<Finding>& findings,
                        std::size_t lineFindings) {
    const std::size_t before = findings.size();
    history.Add(release, findings);
    if (findings.size() != before) PlaceAdded(release, findings, before, lineFindings);
}
// The same for findings written as they are found: those that filing adds, made in added, written after the
// line's own, which the writer's end of the line then puts in order.
inline void FileRelease(ReleaseHistory& history, const MetRelease& release, std::vector<Finding>& added,
                        FindingWriter& writer) {
    added.clear();
    history.Add(release, added);
    if (!added.empty()) WriteAdded(release, added, writer);
}

// CallLinter and the release history in one, for lines linted in their order.
class Linter {
public:
    // files names the inputs by index, for the messages that point to an earlier line.
    explicit Linter(const std::vector<std::string>& files) : history_(files) {}

    // Any batch line, as CallLinter reads it; a plain one found so by the line scan and cut at its tabs.
    LineFault BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                        std::vector<Finding>& findings);
    bool KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                  std::vector<Finding>& findings, std::size_t& zeroAt);
    void Call(const BatchCall& call, const CallSpots& spots, std::size_t file, std::vector<Finding>& findings);

private:
    CallLinter calls_;
    ReleaseHistory history_;
    std::optional<MetRelease> release_;
};

// A line of LintLines that is no call, and why.
struct UnreadLine {
    std::uint64_t number = 0;
    LineFault fault;           // for a batch line
    std::size_t zeroAt = 0;    // for a line of one candidate text: where its zero byte stands
};

struct LintedLines {
    std::vector<Finding> findings;  // in the order of the lines, then of the columns
    std::vector<UnreadLine> unread;
};

// lint over lines held in memory, as one file of that name: the batch format, or with a kind one candidate text
// a line.
// Lines end at "\n" (a carriage return before it is dropped); empty lines, lines that begin with "#" and a
// UTF-8 byte order mark at the start are no calls, and count in the line numbers.
// The errors of a line that is no call: a batch line's fault, or a zero byte in a line of one text.
Finding Unreadable(std::uint64_t number, const LineFault& fault);
Finding ZeroByteError(std::uint64_t number, std::size_t zeroAt);

LintedLines LintLines(std::string_view lines, const KindEntry* kind = nullptr, std::string file = "<input>");

}  // namespace brimsel::report
