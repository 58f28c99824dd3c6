// RunBatchJobs: each block's answers gathered with its reports on the threads of the team, written in order.
#include "cli/batch/batch_jobs.h"

#include <cstdint>
#include <string>

#include "cli/batch/batch_lines.h"
#include "cli/parallel/line_block_loop.h"
#include "cli/parallel/ordered_writer.h"
#include "cli/parallel/worker_team.h"

namespace brimsel::cli {
namespace {

// A block's sink: its output gathers the answers, and each report stands where it falls among them.
class BlockSink {
public:
    explicit BlockSink(BlockOutput& output) : output_(output) {}
    std::string& Pending() noexcept { return output_.text; }
    // Text gathered in memory meets no write failure, so the sink answers true throughout; a
    // failed write first shows in BatchWork::Pass.
    bool PlainAnswer(int result) {
        AppendPlainAnswer(output_.text, result);
        return true;
    }
    bool FlushIfFull() noexcept { return true; }
    bool Flush() noexcept { return true; }
    // The text's size is the report's place. Refuse appends the answer first, so when a block's
    // first line is refused in plain form the note stands at 17, just behind
    // "0\tMALFORMED_LINE\n".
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

    // Changes nothing but its own block: malformed_ and end_ are left to Pass, so that threads
    // working on different blocks share only the options.
    void Work(LineBlock& block) noexcept override {
        BlockOutput& output = block.output;
        BlockSink sink(output);
        BatchLines<BlockSink> lines(sink, options_);
        WorkOnLinesWith(block, options_.lineMax, lines);
        output.malformed = lines.malformed();
    }

    // Must be called in input order, since it appends to the one output and end_ keeps what the
    // latest block left there.
    bool Pass(LineBlock& block) noexcept override {
        const BlockOutput& output = block.output;
        malformed_ = malformed_ || output.malformed;
        // The malformed flag is merged before this write, so that a failure here does not lose it.
        if (!WriteBlockOutput(output, output_, err_)) {
            end_ = ReadResult{ReadEnd::kStopped, 0, 0};
            return false;
        }
        TakeBlockEnd(block, end_);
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
    // The default ReadStart makes the single job begin with nothing carried over from the team.
    if (!run.started) return FinishBatch(ReadBatchAlone(in, output, err, options, ReadStart{}), output, err, options);
    BatchEnd end = work.End();
    if (run.longLine) {
        // Goes on through the same Output, so these answers land behind those of the blocks. How
        // reading ended comes from this second part alone, while a malformed line in either part
        // counts for the exit status.
        const BatchEnd rest = ReadBatchAlone(in, output, err, options, run.handover);
        end = BatchEnd{rest.read, end.malformed || rest.malformed};
    }
    return FinishBatch(end, output, err, options);
}

}  // namespace brimsel::cli
