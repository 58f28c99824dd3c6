// RunBatch: answers each whole line where it lies, and writes in blocks, or at once when the input waits.
#include "cli/batch/batch.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstring>

#include "cli/io/batch_line.h"
#include "cli/batch/batch_output.h"
#include "cli/io/exit_status.h"
#include "cli/io/line_reader.h"
#include "cli/io/output.h"
#include "brimsel.h"

namespace brimsel::cli {
namespace {

class BatchRun final : public LineHandler {
public:
    BatchRun(std::FILE* out, std::FILE* err, const BatchOptions& options) : output_(out), err_(err), options_(options) {}

    bool OnLine(char* line, std::size_t size, std::uint64_t number) override {
        BatchCall call;
        const LineFault fault = ReadBatchLine(line, size, call);
        if (fault.why != nullptr) {
            // Answers before the report reach the stream first, so a shared terminal keeps the order.
            if (!output_.Flush()) return false;
            ReportLineFault(err_, options_.inputName, number, fault);
            malformed_ = true;
            return true;
        }
        const int result = Versioncheck(call.candidate, call.installed, call.kind);
        if (!options_.json) {
            AppendPlainAnswer(output_.Pending(), result);
            return output_.FlushIfFull();
        }
        if (size < Output::kBlock) {
            AppendJsonAnswer(output_.Pending(), number, call, result);
            return output_.FlushIfFull();
        }
        return WriteJsonAnswer(output_, number, call, result);
    }

    bool OnIdle() override { return output_.Flush(); }

    Output& output() noexcept { return output_; }
    bool malformed() const noexcept { return malformed_; }

private:
    Output output_;
    std::FILE* err_;
    const BatchOptions& options_;
    bool malformed_ = false;
};

}  // namespace

int RunBatch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options) {
    BatchRun run(out, err, options);
    const ReadResult read = ReadLines(in, options.chunkSize, run);
    if (!run.output().Flush()) {
        ReportWriteFailure(err, "the answers", run.output().Error());
        return kReadOrWriteFailure;
    }
    switch (read.end) {
        case ReadEnd::kReadFailure:
            std::fprintf(err, "brimsel: %s: read failure after line %" PRIu64 ": %s\n", options.inputName, read.line,
                         std::strerror(read.error));
            return kReadOrWriteFailure;
        case ReadEnd::kOutOfMemory:
            std::fprintf(err, "brimsel: %s:%" PRIu64 ": out of memory for the line: %s\n", options.inputName,
                         read.line, std::strerror(ENOMEM));
            return kInternalFailure;
        case ReadEnd::kEnd:
        case ReadEnd::kStopped:
            break;
    }
    return run.malformed() ? kMalformedInput : 0;
}

}  // namespace brimsel::cli
