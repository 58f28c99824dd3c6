// FindingWriter: the plain form's words go straight into the output, --json's by way of one reused text.
#include "report/lint/finding_writer.h"

#include "report/words/words.h"

namespace brimsel::report {

// Writes findings straight into the output and notes in line_ where each one of the current line
// starts. Begin opens a finding, the caller appends words to the string it returns, and End must
// close it before the next Begin; Write adds a finished one. Ending the line sorts its text by
// column, while DropLine cuts it off again. JSON words gather in words_ first, because they are
// escaped when End appends them.
std::string& FindingWriter::Begin(const FoundAt& at) {
    line_.push_back(Written{at.column, out_.size(), 0});
    found_ = true;
    at_ = at;
    if (!json_) {
        AppendPlainHead(out_, file_, at, Severity::kWarning);
        return out_;
    }
    AppendJsonHead(out_, file_, at, Severity::kWarning);
    words_.clear();
    return words_;
}

void FindingWriter::End(const FoundNote* note) {
    const std::string_view noteWords = note == nullptr ? std::string_view() : FixWords(note->fix);
    if (json_)
        AppendJsonTail(out_, words_, note == nullptr ? 0 : note->column, note == nullptr ? 0 : note->offset, noteWords);
    else
        AppendPlainTail(out_, file_, at_, note == nullptr ? 0 : note->column, noteWords);
}

void FindingWriter::Write(const Finding& finding) {
    line_.push_back(Written{finding.column, out_.size(), 0});
    found_ = true;
    if (finding.severity == Severity::kError) malformed_ = true;
    if (json_)
        AppendJsonFinding(out_, file_, finding);
    else
        AppendPlainFinding(out_, file_, finding);
}

void FindingWriter::DropLine() noexcept {
    // Starts are noted in writing order, so the first one marks where the line's text begins.
    if (!line_.empty()) out_.resize(line_.front().at);
    line_.clear();
}

std::size_t FindingWriter::EndFindings(std::uint64_t column) {
    bool ordered = true;
    for (std::size_t i = 0; i < line_.size(); ++i) {
        // A finding reaches to the start of the next, the last to the end of the output: starts
        // 100, 140, 190 and an end at 250 give sizes 40, 50, 60. Text appended by others in
        // between would be moved along with a finding.
        line_[i].size = (i + 1 < line_.size() ? line_[i + 1].at : out_.size()) - line_[i].at;
        if (i > 0 && line_[i].column < line_[i - 1].column) ordered = false;
    }
    if (!ordered) {
        // A line holds a few findings: sorted by insertion, which keeps those at one column in their order.
        const std::size_t from = line_.front().at;
        // Copied before the cut below, since the pieces are read back from here by their old
        // starts.
        moved_.assign(out_, from);
        for (std::size_t i = 1; i < line_.size(); ++i)
            for (std::size_t j = i; j > 0 && line_[j].column < line_[j - 1].column; --j) std::swap(line_[j], line_[j - 1]);
        out_.resize(from);
        for (Written& written : line_) {
            const std::size_t at = out_.size();
            out_.append(moved_, written.at - from, written.size);
            written.at = at;
        }
    }
    // With findings at columns 3, 7 and 7, column 5 gives the start of the first 7, and column 7
    // gives the end of the output.
    std::size_t after = out_.size();
    for (const Written& written : line_)
        if (written.column > column) {
            after = written.at;
            break;
        }
    line_.clear();
    return after;
}

}  // namespace brimsel::report
