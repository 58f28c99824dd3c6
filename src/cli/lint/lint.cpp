// RunLint: each line linted by a traced call of the library, its release filed in the history of its name in the
// order of the lines, and its findings written; a line that cannot be read is an error in the same form.
#include "cli/lint/lint.h"

#include <string_view>

#include "cli/io/exit_status.h"
#include "cli/io/input.h"
#include "cli/io/input_report.h"
#include "cli/io/line_reader.h"
#include "cli/io/line_reader_loop.h"
#include "cli/io/output.h"
#include "cli/lint/lint_jobs.h"
#include "cli/lint/lint_lines.h"
#include "report/lint/lint_history.h"
#include "report/words/shown_text.h"

namespace brimsel::cli {
namespace {

// One job's sink: each line's release filed as the line is read, its findings written to the stream.
class StreamSink {
public:
    StreamSink(Output& output, LintTally& tally, report::ReleaseHistory& history, const LintOptions& options,
               const LintNames& names)
        : output_(output), tally_(tally), history_(history), options_(options), names_(names),
          writer_(output.Pending(), options.json) {}

    void Start(std::size_t file) noexcept { writer_.SetFile(FindingFileName(options_, names_, file)); }

    report::FindingWriter& Writer() noexcept { return writer_; }

    bool Line(const std::optional<report::MetRelease>& release) {
        if (release) report::FileRelease(history_, *release, added_, writer_);
        writer_.EndLine();
        tally_.Count(writer_);
        return output_.FlushIfFull();
    }

    bool Flush() { return output_.Flush(); }

private:
    Output& output_;
    LintTally& tally_;
    report::ReleaseHistory& history_;
    const LintOptions& options_;
    const LintNames& names_;
    report::FindingWriter writer_;
    std::vector<report::Finding> added_;  // by the history, reused line after line
};

// One input on the calling thread alone, from where reading starts.
ReadResult LintAlone(std::FILE* input, StreamSink& sink, const LintOptions& options, std::size_t file,
                     const ReadStart& start) {
    sink.Start(file);
    LintLines<StreamSink> lines(sink, options, file);
    return ReadLinesWith(input, ReadLimits{options.chunkSize, options.lineMax}, lines, start);
}

}  // namespace

int RunLint(const std::vector<std::string>& paths, std::FILE* in, std::FILE* out, std::FILE* err,
            const LintOptions& options) {
    LintNames names;
    for (const std::string& path : paths) names.files.push_back(path == "-" ? "<stdin>" : path);
    if (names.files.empty()) names.files.push_back("<stdin>");
    for (const std::string& name : names.files) names.shown.push_back(report::ShownName(name));
    Output output(out);
    LintTally tally;
    report::ReleaseHistory history(names.files);
    StreamSink sink(output, tally, history, options, names);
    std::optional<LintJobs> jobs;
    if (options.jobs > 1) jobs.emplace(output, tally, history, options, names);
    int failure = 0;
    for (std::size_t file = 0; file < names.files.size(); ++file) {
        const bool fromIn = paths.empty() || paths[file] == "-";
        int error = 0;
        std::FILE* input = fromIn ? in : OpenInput(paths[file].c_str(), error);
        if (input == nullptr) {
            ReportCannotOpen(err, paths[file], error);
            failure = kCannotOpenInput;
            continue;
        }
        ReadResult read;
        const LintJobs::Run run = jobs ? jobs->Lint(input, file) : LintJobs::Run{};
        if (!run.started)
            read = LintAlone(input, sink, options, file, ReadStart{});
        else if (run.longLine)
            read = LintAlone(input, sink, options, file, run.handover);
        else
            read = run.read;
        if (!fromIn) std::fclose(input);
        if (output.Failed()) break;
        if (read.end == ReadEnd::kReadFailure || read.end == ReadEnd::kOutOfMemory) {
            if (!output.Flush()) break;
            failure = ReportReadEnd(err, names.files[file], read);
            if (read.end == ReadEnd::kOutOfMemory) break;
        }
    }
    if (!output.Flush()) {
        ReportWriteFailure(err, "the findings", output.Error());
        return kReadOrWriteFailure;
    }
    if (failure != 0) return failure;
    if (tally.malformed) return kMalformedInput;
    return tally.found ? 1 : 0;
}

}  // namespace brimsel::cli
