// RunLint: each line judged by a traced call of the library, its hazards found in the call's record, and
// each candidate added to the history of its name.
#include "cli/lint/lint.h"

#include <algorithm>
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
            if (!KindLine(line, size, number)) return true;
        } else if (!BatchLine(line, size, number)) {
            return true;
        }
        if (findings_.empty()) return true;
        found_ = true;
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.column < b.column; });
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
    // False when the line is malformed.
    bool BatchLine(char* line, std::size_t size, std::uint64_t number) {
        // Fields are decoded in place; with escapes, the line as written finds the columns.
        const bool escaped = std::memchr(line, '\\', size) != nullptr;
        if (escaped) written_.assign(line, size);
        std::uint64_t column[kBatchFields] = {1, 1, 1};
        std::string_view as[kBatchFields];
        const char* const end = line + size;
        const char* start = line;
        for (std::size_t i = 0; i < kBatchFields && start <= end; ++i) {
            const char* tab = static_cast<const char*>(std::memchr(start, '\t', static_cast<std::size_t>(end - start)));
            const char* fieldEnd = tab == nullptr ? end : tab;
            column[i] = static_cast<std::uint64_t>(start - line) + 1;
            if (escaped) as[i] = std::string_view(written_).substr(column[i] - 1, static_cast<std::size_t>(fieldEnd - start));
            if (tab == nullptr) break;
            start = tab + 1;
        }
        BatchCall call;
        const LineFault fault = ReadBatchLine(line, size, call);
        if (fault.why != nullptr) {
            if (!output_.Flush()) return false;
            ReportLineFault(err_, files_[file_].c_str(), number, fault);
            malformed_ = true;
            return false;
        }
        linter_.Call(call, CallSpots{TextSpot{number, column[0], as[0]}, TextSpot{number, column[1], as[1]},
                                     TextSpot{number, column[2], as[2]}},
                     file_, findings_);
        return true;
    }

    // One candidate text a line; false when the line holds a zero byte, where a text would end.
    bool KindLine(char* line, std::size_t size, std::uint64_t number) {
        if (const void* zero = std::memchr(line, '\0', size); zero != nullptr) {
            if (!output_.Flush()) return false;
            ReportZeroByte(err_, files_[file_].c_str(), number, static_cast<const char*>(zero) - line);
            malformed_ = true;
            return false;
        }
        line[size] = '\0';
        linter_.Candidate(*options_.kind, line, TextSpot{number, 1, {}}, file_, findings_);
        return true;
    }

    Output output_;
    std::FILE* err_;
    const LintOptions& options_;
    const std::vector<std::string>& files_;
    Linter linter_;
    std::size_t file_ = 0;
    std::vector<Finding> findings_;
    std::string written_;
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
