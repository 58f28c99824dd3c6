// RunLint: each line judged by a traced call of the library, its hazards found in the call's record, and
// each candidate added to the history of its name; a line that cannot be read is an error in the same form.
#include "cli/lint/lint.h"

#include <string_view>

#include "report/catalogue/batch_line.h"
#include "cli/io/exit_status.h"
#include "cli/io/input.h"
#include "cli/io/input_report.h"
#include "cli/io/line_reader.h"
#include "cli/io/output.h"
#include "report/words/shown_text.h"
#include "report/lint/lint_call.h"
#include "report/lint/lint_finding.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

class LintRun final : public LineHandler {
public:
    LintRun(std::FILE* out, const LintOptions& options, const std::vector<std::string>& files,
            const std::vector<std::string>& shown)
        : output_(out), options_(options), files_(files), shown_(shown), linter_(shown) {}

    void Start(std::size_t file) noexcept { file_ = file; }

    bool OnLine(char* line, std::size_t size, std::uint64_t number) override {
        findings_.clear();
        if (options_.kind != nullptr) {
            std::size_t zeroAt = 0;
            if (!linter_.KindLine(*options_.kind, line, size, number, file_, findings_, zeroAt))
                findings_.push_back(ZeroByteError(number, zeroAt));
        } else if (const LineFault fault = linter_.BatchLine(line, size, number, file_, findings_); fault.why != nullptr) {
            findings_.push_back(report::Unreadable(number, fault));
        }
        for (const Finding& finding : findings_) Append(finding);
        return output_.FlushIfFull();
    }

    bool RefusesBegun(const char* begun, std::size_t size, std::uint64_t number) override {
        if (options_.kind != nullptr) return false;
        const LineFault fault = ScreenBatchBytes(begun, size);
        if (fault.why == nullptr) return false;
        Append(report::Unreadable(number, fault));
        output_.FlushIfFull();
        return true;
    }

    bool OnTooLong(std::uint64_t number, std::size_t limit, bool) override {
        Append(LineError(number, limit, Hazard::kLineTooLong, LineTooLongWords(limit)));
        return output_.FlushIfFull();
    }

    void OnWideEncoding(const char* encoding) override {
        Append(LineError(1, 0, Hazard::kWideEncoding, WideEncodingWords(encoding)));
    }

    bool OnIdle() override { return output_.Flush(); }

    Output& output() noexcept { return output_; }
    bool found() const noexcept { return found_; }
    bool malformed() const noexcept { return malformed_; }

private:

    // The finding in the form asked for; the plain form names the file as a terminal shows it safely.
    void Append(const Finding& finding) {
        found_ = true;
        if (finding.severity == Severity::kError) malformed_ = true;
        if (options_.json)
            AppendJsonFinding(output_.Pending(), files_[file_], finding);
        else
            AppendPlainFinding(output_.Pending(), shown_[file_], finding);
    }

    Output output_;
    const LintOptions& options_;
    const std::vector<std::string>& files_;
    const std::vector<std::string>& shown_;
    Linter linter_;
    std::size_t file_ = 0;
    std::vector<Finding> findings_;
    bool found_ = false;
    bool malformed_ = false;
};

}  // namespace

int RunLint(const std::vector<std::string>& paths, std::FILE* in, std::FILE* out, std::FILE* err,
            const LintOptions& options) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(path == "-" ? "<stdin>" : path);
    if (names.empty()) names.push_back("<stdin>");
    std::vector<std::string> shown;
    for (const std::string& name : names) shown.push_back(ShownName(name));
    LintRun run(out, options, names, shown);
    int failure = 0;
    for (std::size_t file = 0; file < names.size(); ++file) {
        const bool fromIn = paths.empty() || paths[file] == "-";
        int error = 0;
        std::FILE* input = fromIn ? in : OpenInput(paths[file].c_str(), error);
        if (input == nullptr) {
            ReportCannotOpen(err, paths[file], error);
            failure = kCannotOpenInput;
            continue;
        }
        run.Start(file);
        const ReadResult read = ReadLines(input, ReadLimits{options.chunkSize, options.lineMax}, run);
        if (!fromIn) std::fclose(input);
        if (run.output().Failed()) break;
        if (read.end == ReadEnd::kReadFailure || read.end == ReadEnd::kOutOfMemory) {
            if (!run.output().Flush()) break;
            failure = ReportReadEnd(err, names[file], read);
            if (read.end == ReadEnd::kOutOfMemory) break;
        }
    }
    if (!run.output().Flush()) {
        ReportWriteFailure(err, "the findings", run.output().Error());
        return kReadOrWriteFailure;
    }
    if (failure != 0) return failure;
    if (run.malformed()) return kMalformedInput;
    return run.found() ? 1 : 0;
}

}  // namespace brimsel::cli
