// FindingWriter: each finding's words written straight into the output in its form, a line's findings in the
// order of their columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/lint/lint_finding.h"

namespace brimsel::report {

class FindingWriter final : public FindingSink {
public:
    // The --json form, or the plain one, appended to out.
    FindingWriter(std::string& out, bool json) noexcept : out_(out), json_(json) {}

    // The file the findings lie in, as the form names it: whole for --json, shown safely for the plain form.
    void SetFile(std::string_view file) noexcept { file_ = file; }

    std::string& Begin(const FoundAt& at) override;
    void End(const FoundNote* note) override;

    // A finding made whole elsewhere: an error, or one that the release history adds.
    void Write(const Finding& finding);

    // Ends a line: its findings put in the order of their columns, those at one column in the order written.
    // Returns where in out a finding at column would stand after the line's own there.
    std::size_t EndLine(std::uint64_t column = 0) { return line_.empty() ? out_.size() : EndFindings(column); }

    // Takes back what the line has written, when its findings cannot all be written.
    void DropLine() noexcept;

    bool found() const noexcept { return found_; }
    bool malformed() const noexcept { return malformed_; }

private:
    std::size_t EndFindings(std::uint64_t column);

    struct Written {
        std::uint64_t column = 0;
        std::size_t at = 0;  // in out
        std::size_t size = 0;
    };

    std::string& out_;
    bool json_;
    std::string_view file_;
    FoundAt at_;          // of the finding begun
    std::string words_;   // its message, which --json escapes
    std::vector<Written> line_;
    std::string moved_;   // a line's findings, while they are put in order
    bool found_ = false;
    bool malformed_ = false;
};

}  // namespace brimsel::report
