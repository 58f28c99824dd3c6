// RunLint: each line judged by a traced call of the library, its hazards found in the call's record, and
// each candidate added to the history of its name.
#include "cli/lint/lint.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string_view>

#include "cli/io/batch_line.h"
#include "cli/io/exit_status.h"
#include "cli/io/input.h"
#include "cli/io/line_reader.h"
#include "cli/lint/lint_finding.h"
#include "cli/lint/lint_call.h"
#include "cli/io/output.h"

namespace brimsel::cli {
namespace {

class LintRun final : public LineHandler {
public:
    LintRun(std::FILE* out, std::FILE* err, const LintOptions& options, const std::vector<std::string>& files)
        : output_(out), err_(err), options_(options), files_(files), linter_(files) {}

    void Start(std::size_t file) noexcept { file_ = file; }

    bool OnLine(char* line, std::size_t size, std::uint64_t number) override {
        findings_.clear();
        if (options_.kind != nullptr) {
            std::size_t zeroAt = 0;
            if (!linter_.KindLine(*options_.kind, line, size, number, file_, findings_, zeroAt)) {
                if (!output_.Flush()) return false;
                ReportZeroByte(err_, files_[file_].c_str(), number, zeroAt);
                malformed_ = true;
                return true;
            }
        } else if (const LineFault fault = linter_.BatchLine(line, size, number, file_, findings_); fault.why != nullptr) {
            if (!output_.Flush()) return false;
            ReportLineFault(err_, files_[file_].c_str(), number, fault);
            malformed_ = true;
            return true;
        }
        if (findings_.empty()) return true;
        found_ = true;
        for (const Finding& finding : findings_) {
            if (options_.json)
                AppendJsonFinding(output_.Pending(), files_[file_], finding);
            else
                AppendPlainFinding(output_.Pending(), files_[file_], finding);
        }
        return output_.FlushIfFull();
    }

    bool OnIdle() override { return output_.Flush(); }

    Output& output() noexcept { return output_; }
    bool found() const noexcept { return found_; }
    bool malformed() const noexcept { return malformed_; }

private:
    Output output_;
    std::FILE* err_;
    const LintOptions& options_;
    const std::vector<std::string>& files_;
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
    LintRun run(out, err, options, names);
    int failure = 0;
    for (std::size_t file = 0; file < names.size(); ++file) {
        const bool fromIn = paths.empty() || paths[file] == "-";
        int error = 0;
        std::FILE* input = fromIn ? in : OpenInput(paths[file].c_str(), error);
        if (input == nullptr) {
            std::fprintf(err, "brimsel: cannot open %s: %s\n", paths[file].c_str(), std::strerror(error));
            failure = kCannotOpenInput;
            continue;
        }
        run.Start(file);
        const ReadResult read = ReadLines(input, options.chunkSize, run);
        if (!fromIn) std::fclose(input);
        if (run.output().Failed()) break;
        if (read.end == ReadEnd::kReadFailure) {
            std::fprintf(err, "brimsel: %s: read failure after line %" PRIu64 ": %s\n", names[file].c_str(), read.line,
                         std::strerror(read.error));
            failure = kReadOrWriteFailure;
        } else if (read.end == ReadEnd::kOutOfMemory) {
            std::fprintf(err, "brimsel: %s:%" PRIu64 ": out of memory for the line: %s\n", names[file].c_str(),
                         read.line, std::strerror(ENOMEM));
            failure = kInternalFailure;
            break;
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
