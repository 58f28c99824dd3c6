// RunBatchJobs: each block's answers gathered with its reports on the threads of the team, written in order.
#include "cli/batch/batch_jobs.h"

#include <cstdint>
#include <string>

#include "cli/batch/batch_lines.h"
#include "cli/parallel/ordered_writer.h"
#include "cli/parallel/worker_team.h"

namespace brimsel::cli {
namespace {

// A block's sink: its output gathers the answers, and each report stands where it falls among them.
class BlockSink {
public:
    explicit BlockSink(BlockOutput& output) : output_(output) {}
    std::string& Pending() noexcept { return output_.text; }
    bool FlushIfFull() noexcept { return true; }
    bool Flush() noexcept { return true; }
    void Report(std::string message) { output_.notes.push_back(BlockNote{output_.text.size(), std::move(message)}); }
    bool WriteJson(std::uint64_t number, const BatchCall& call, int result) {
        AppendJsonAnswer(output_.text, number, call, result);
        return true;
    }

private:
    BlockOutput& output_;
};

class BatchWork final : public BlockWork {
public:
    BatchWork(Output& output, std::FILE* err, const BatchOptions& options)
        : output_(output), err_(err), options_(options) {}

    void Work(LineBlock& block) noexcept override {
        BlockOutput& output = block.output;
        BlockSink sink(output);
        BatchLines<BlockSink> lines(sink, options_);
        ReadResult read;
#if __cpp_exceptions
        try {
#endif
            if (block.wideEncoding != nullptr) lines.OnWideEncoding(block.wideEncoding);
            read = HandBlockLines(block, options_.lineMax, lines);
#if __cpp_exceptions
        } catch (const std::bad_alloc&) {
            read = ReadResult{ReadEnd::kOutOfMemory, 0, block.firstLine};
        }
#endif
        output.malformed = lines.malformed();
        if (read.end == ReadEnd::kTooLong || read.end == ReadEnd::kOutOfMemory) {
            output.ended = true;
            output.end = read;
        }
    }

    bool Pass(LineBlock& block) noexcept override {
        const BlockOutput& output = block.output;
        malformed_ = malformed_ || output.malformed;
        if (!WriteBlockOutput(output, output_, err_)) {
            end_ = ReadResult{ReadEnd::kStopped, 0, 0};
            return false;
        }
        if (output.ended)
            end_ = output.end;
        else if (block.last)
            end_ = block.end;
        return true;
    }

    BatchEnd End() const noexcept { return BatchEnd{end_, malformed_}; }

private:
    Output& output_;
    std::FILE* err_;
    const BatchOptions& options_;
    ReadResult end_;
    bool malformed_ = false;
};

}  // namespace

int RunBatchJobs(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options) {
    Output output(out);
    BatchWork work(output, err, options);
    WorkerTeam team(options.jobs, options.blockSize);
    const TeamRun run = team.Run(in, options.lineMax, work);
    if (!run.started) return FinishBatch(ReadBatchAlone(in, output, err, options, ReadStart{}), output, err, options);
    BatchEnd end = work.End();
    if (run.longLine) {
        const BatchEnd rest = ReadBatchAlone(in, output, err, options, run.handover);
        end = BatchEnd{rest.read, end.malformed || rest.malformed};
    }
    return FinishBatch(end, output, err, options);
}

}  // namespace brimsel::cli
