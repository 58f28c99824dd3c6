// RunBatch: answers each whole line where it lies, and writes in blocks, or at once when the input waits.
#include "cli/batch/batch.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "cli/batch/batch_jobs.h"
#include "cli/batch/batch_lines.h"
#include "cli/io/exit_status.h"
#include "cli/io/line_reader_loop.h"
#include "cli/io/output.h"
#include "cli/io/input_report.h"

namespace brimsel::cli {
namespace {

// One job's sink: the pending text of the output, written a block at a time. Plain answers gather in a
// block of their own, each copied whole from its table, and go ahead of any other text appended.
class StreamSink {
public:
    StreamSink(Output& output, std::FILE* err) : output_(output), err_(err) {}
    std::string& Pending() {
        TakeAnswers();
        return output_.Pending();
    }
    bool PlainAnswer(int result) {
        const PlainAnswerBytes* line = PlainAnswerOf(result);
        if (line == nullptr) {
            AppendPlainAnswer(Pending(), result);
            return output_.FlushIfFull();
        }
        std::memcpy(answers_ + held_, line->bytes, kPlainAnswerRoom);
        held_ += line->size;
        return held_ < Output::kBlock || output_.Write(answers_, std::exchange(held_, 0));
    }
    bool FlushIfFull() { return output_.FlushIfFull(); }
    bool Flush() {
        TakeAnswers();
        return output_.Flush();
    }
    void Report(const std::string& message) { std::fputs(message.c_str(), err_); }
    bool WriteJson(std::uint64_t number, const BatchCall& call, int result) {
        TakeAnswers();
        return WriteJsonAnswer(output_, number, call, result);
    }

    // The answers held go to the output's pending text, for FinishBatch to write.
    void TakeAnswers() {
        if (held_ > 0) output_.Pending().append(answers_, std::exchange(held_, 0));
    }

private:
    Output& output_;
    std::FILE* err_;
    std::size_t held_ = 0;  // answers_[0, held_) is not yet written
    char answers_[Output::kBlock + kPlainAnswerRoom];
};

}  // namespace

BatchEnd ReadBatchAlone(std::FILE* in, Output& output, std::FILE* err, const BatchOptions& options,
                        const ReadStart& start) {
    StreamSink sink(output, err);
    BatchLines<StreamSink> lines(sink, options);
    const ReadResult read = ReadLinesWith(in, ReadLimits{options.chunkSize, options.lineMax}, lines, start);
    sink.TakeAnswers();
    return BatchEnd{read, lines.malformed()};
}

int FinishBatch(const BatchEnd& end, Output& output, std::FILE* err, const BatchOptions& options) {
    if (!output.Flush()) {
        ReportWriteFailure(err, "the answers", output.Error());
        return kReadOrWriteFailure;
    }
    switch (end.read.end) {
        case ReadEnd::kReadFailure:
        case ReadEnd::kOutOfMemory: return ReportReadEnd(err, options.inputName, end.read);
        case ReadEnd::kTooLong: return kMalformedInput;
        case ReadEnd::kEnd:
        case ReadEnd::kStopped: break;
    }
    return end.malformed ? kMalformedInput : 0;
}

int RunBatch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options) {
    if (options.jobs > 1) return RunBatchJobs(in, out, err, options);
    Output output(out);
    return FinishBatch(ReadBatchAlone(in, output, err, options, ReadStart{}), output, err, options);
}

}  // namespace brimsel::cli
