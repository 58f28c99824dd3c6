// The two forms of a lint finding.
#include "cli/lint/lint_finding.h"

#include "cli/io/json.h"

namespace brimsel::cli {

// Adds to the end of out and keeps what is there, so findings can gather in one string; file and
// message are copied byte for byte.
void AppendPlainFinding(std::string& out, std::string_view file, const Finding& finding) {
    out += file;
    out += ':';
    out += std::to_string(finding.line);
    out += ':';
    out += std::to_string(finding.column);
    out += ": warning: ";
    out += finding.message;
    out += " [";
    out += finding.name;
    out += "]\n";
}

void AppendJsonFinding(std::string& out, std::string_view file, const Finding& finding) {
    out += "{\"file\":";
    // File, name and message go through AppendJsonString because they are text; line and column
    // are appended as bare digits.
    AppendJsonString(out, file);
    out += ",\"line\":";
    out += std::to_string(finding.line);
    out += ",\"column\":";
    out += std::to_string(finding.column);
    out += ",\"name\":";
    AppendJsonString(out, finding.name);
    out += ",\"message\":";
    AppendJsonString(out, finding.message);
    out += "}\n";
}

}  // namespace brimsel::cli
