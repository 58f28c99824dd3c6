// RunBatch: answers each whole line where it lies, and writes in blocks, or at once when the input waits.
#include "cli/batch/batch.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "brimsel.h"
#include "cli/batch/batch_output.h"
#include "report/catalogue/batch_line.h"
#include "cli/io/exit_status.h"
#include "cli/io/output.h"
#include "cli/io/input_report.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

class BatchRun final : public LineHandler {
public:
    BatchRun(std::FILE* out, std::FILE* err, const BatchOptions& options) : output_(out), err_(err), options_(options) {}

    bool OnLine(char* line, std::size_t size, std::uint64_t number) override {
        BatchCall call;
        const LineFault fault = ReadBatchLine(line, size, call);
        if (fault.why != nullptr) return Refuse(number, fault);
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

    bool RefusesBegun(const char* begun, std::size_t size, std::uint64_t number) override {
        const LineFault fault = ScreenBatchBytes(begun, size);
        if (fault.why == nullptr) return false;
        // A failed write shows at the next line, which stops the run.
        Refuse(number, fault);
        return true;
    }

    bool OnTooLong(std::uint64_t number, std::size_t limit, bool isCall) override {
        const std::string why = LineTooLongWords(limit);
        if (isCall && number != refused_) AppendRefusal(output_.Pending(), options_.json, number, kLineTooLong, why);
        if (!output_.Flush()) return false;
        ReportLine(err_, options_.inputName, number, why);
        tooLong_ = true;
        return true;
    }

    void OnWideEncoding(const char* encoding) override {
        if (output_.Flush()) ReportWideEncoding(err_, options_.inputName, encoding);
    }

    bool OnIdle() override { return output_.Flush(); }

    Output& output() noexcept { return output_; }
    bool malformed() const noexcept { return refused_ != 0 || tooLong_; }

private:
    // One answer for the line, and the report after it, so that a shared terminal keeps the order.
    bool Refuse(std::uint64_t number, const LineFault& fault) {
        const std::string why = LineFaultWords(fault);
        AppendRefusal(output_.Pending(), options_.json, number, kMalformedLine, why);
        refused_ = number;
        if (!output_.Flush()) return false;
        ReportLine(err_, options_.inputName, number, why);
        return true;
    }

    Output output_;
    std::FILE* err_;
    const BatchOptions& options_;
    std::uint64_t refused_ = 0;  // the last line refused
    bool tooLong_ = false;
};

}  // namespace

int RunBatch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options) {
    BatchRun run(out, err, options);
    const ReadResult read = ReadLines(in, ReadLimits{options.chunkSize, options.lineMax}, run);
    if (!run.output().Flush()) {
        ReportWriteFailure(err, "the answers", run.output().Error());
        return kReadOrWriteFailure;
    }
    switch (read.end) {
        case ReadEnd::kReadFailure:
        case ReadEnd::kOutOfMemory: return ReportReadEnd(err, options.inputName, read);
        case ReadEnd::kTooLong: return kMalformedInput;
        case ReadEnd::kEnd:
        case ReadEnd::kStopped: break;
    }
    return run.malformed() ? kMalformedInput : 0;
}

}  // namespace brimsel::cli
