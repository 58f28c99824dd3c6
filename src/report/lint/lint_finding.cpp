// The two forms of a lint finding.
#include "report/lint/lint_finding.h"

#include <charconv>

#include "report/words/json.h"
#include "report/words/words.h"

namespace brimsel::report {
namespace {

// Digits straight into the output: a finding writes its place twice with a note.
void AppendNumber(std::string& out, std::uint64_t number) {
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendPlace(std::string& out, std::string_view file, std::uint64_t line, std::uint64_t column) {
    out += file;
    out += ':';
    AppendNumber(out, line);
    out += ':';
    AppendNumber(out, column);
}

}  // namespace

std::string_view FindingTextName(FindingText text) noexcept {
    switch (text) {
        case FindingText::kCandidate: return "candidate";
        case FindingText::kInstalled: return "installed";
        case FindingText::kKind: return "kind";
        case FindingText::kLine: return "line";
    }
    return "line";
}

Finding LineError(std::uint64_t line, std::size_t offset, Hazard hazard, std::string message) {
    Finding finding(line, static_cast<std::uint64_t>(offset) + 1, hazard, std::move(message));
    finding.severity = Severity::kError;
    finding.offset = offset;
    return finding;
}

void AppendPlainFinding(std::string& out, std::string_view file, const Finding& finding) {
    AppendPlace(out, file, finding.line, finding.column);
    out += finding.severity == Severity::kError ? ": error: " : ": warning: ";
    out += finding.message;
    out += " [";
    out += HazardName(finding.hazard);
    out += "]\n";
    if (finding.note.empty()) return;
    AppendPlace(out, file, finding.line, finding.noteColumn);
    out += ": note: ";
    out += finding.note;
    out += '\n';
}

void AppendJsonFinding(std::string& out, std::string_view file, const Finding& finding) {
    out += "{\"file\":";
    AppendJsonString(out, file);
    out += ",\"line\":";
    AppendNumber(out, finding.line);
    out += ",\"column\":";
    AppendNumber(out, finding.column);
    out += finding.severity == Severity::kError ? ",\"severity\":\"error\"" : ",\"severity\":\"warning\"";
    out += ",\"name\":";
    AppendJsonString(out, HazardName(finding.hazard));
    out += ",\"role\":";
    AppendJsonString(out, FindingTextName(finding.text));
    out += ",\"entry\":";
    if (finding.entry == 0)
        out += "null";
    else
        AppendNumber(out, finding.entry);
    out += ",\"offset\":";
    AppendNumber(out, finding.offset);
    out += ",\"message\":";
    AppendJsonString(out, finding.message);
    if (!finding.note.empty()) {
        out += ",\"note\":{\"column\":";
        AppendNumber(out, finding.noteColumn);
        out += ",\"offset\":";
        AppendNumber(out, finding.noteOffset);
        out += ",\"message\":";
        AppendJsonString(out, finding.note);
        out += '}';
    }
    out += "}\n";
}

}  // namespace brimsel::report
