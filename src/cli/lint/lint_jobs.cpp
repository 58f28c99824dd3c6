// LintJobs: a block's lines linted on any thread of the team, their findings written into the block's text; the
// pass files each line's release in order and writes the findings the history adds where they belong.
#include "cli/lint/lint_jobs.h"

#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/parallel/line_block_loop.h"
#include "cli/parallel/worker_team.h"
#include "report/lint/lint_call.h"

namespace brimsel::cli {
namespace {

// A line's release, and the place in the block's text of the findings that filing it may add.
struct PendingRelease {
    report::MetRelease release;
    std::size_t at = 0;
};

// What the work on a block keeps for its pass.
struct LintBlock {
    std::vector<PendingRelease> releases;
    LintTally tally;
};

// A block's sink: the findings of each line go into the block's text, a release's place among them kept.
class BlockSink {
public:
    BlockSink(std::string& text, LintBlock& kept, const LintOptions& options, const LintNames& names, std::size_t file)
        : kept_(kept), writer_(text, options.json) {
        writer_.SetFile(FindingFileName(options, names, file));
    }

    report::FindingWriter& Writer() noexcept { return writer_; }

    bool Line(const std::optional<report::MetRelease>& release) {
        // The history's findings stand at the release's column, after the line's own there.
        const std::size_t at = writer_.EndLine(release ? release->column : 0);
        if (release) kept_.releases.push_back(PendingRelease{*release, at});
        kept_.tally.Count(writer_);
        return true;
    }

    bool Flush() noexcept { return true; }

private:
    LintBlock& kept_;
    report::FindingWriter writer_;
};

}  // namespace

struct LintJobs::State final : BlockWork {
    State(Output& output_, LintTally& tally_, report::ReleaseHistory& history_, const LintOptions& options_,
          const LintNames& names_)
        : output(output_), tally(tally_), history(history_), options(options_), names(names_),
          team(options_.jobs, options_.blockSize) {}

    // The team holds a few blocks and reuses them: each keeps its releases here from its work to its pass;
    // null when memory ran out for it.
    LintBlock* KeptFor(const LineBlock& block) noexcept {
        const std::lock_guard<std::mutex> held(keptLock);
#if __cpp_exceptions
        try {
#endif
            return &kept[&block];
#if __cpp_exceptions
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
#endif
    }

    void Work(LineBlock& block) noexcept override {
        LintBlock* mine = KeptFor(block);
        if (mine == nullptr) {
            block.output.ended = true;
            block.output.end = ReadResult{ReadEnd::kOutOfMemory, 0, block.firstLine};
            return;
        }
        mine->releases.clear();
        mine->tally = LintTally{};
        BlockSink sink(block.output.text, *mine, options, names, file);
        LintLines<BlockSink> lines(sink, options, file);
        WorkOnLinesWith(block, options.lineMax, lines);
    }

    bool Pass(LineBlock& block) noexcept override {
        LintBlock* mine = KeptFor(block);
        if (mine == nullptr) {
            end = ReadResult{ReadEnd::kOutOfMemory, 0, block.firstLine};
            return false;
        }
        tally.found = tally.found || mine->tally.found;
        tally.malformed = tally.malformed || mine->tally.malformed;
#if __cpp_exceptions
        try {
#endif
            if (!Write(block.output.text, *mine)) {
                end = ReadResult{ReadEnd::kStopped, 0, 0};
                return false;
            }
#if __cpp_exceptions
        } catch (const std::bad_alloc&) {
            end = ReadResult{ReadEnd::kOutOfMemory, 0, block.firstLine};
            return false;
        }
#endif
        TakeBlockEnd(block, end);
        return true;
    }

    // The block's text, with the findings that filing its releases adds, each at its place; flushed, so that
    // lines from a pipe are answered as they arrive.
    bool Write(const std::string& text, const LintBlock& mine) {
        std::string& pending = output.Pending();
        std::size_t from = 0;
        for (const PendingRelease& release : mine.releases) {
            added.clear();
            report::FileRelease(history, release.release, added, 0);
            if (added.empty()) continue;
            pending.append(text, from, release.at - from);
            from = release.at;
            for (const report::Finding& finding : added) {
                tally.Count(finding);
                AppendFinding(pending, options, names, file, finding);
            }
        }
        if (from == 0) return output.Write(text.data(), text.size());
        pending.append(text, from);
        return output.Flush();
    }

    Output& output;
    LintTally& tally;
    report::ReleaseHistory& history;
    const LintOptions& options;
    const LintNames& names;
    WorkerTeam team;
    std::size_t file = 0;
    ReadResult end;
    std::mutex keptLock;
    std::unordered_map<const LineBlock*, LintBlock> kept;
    std::vector<report::Finding> added;
};

LintJobs::LintJobs(Output& output, LintTally& tally, report::ReleaseHistory& history, const LintOptions& options,
                   const LintNames& names)
    : state_(std::make_unique<State>(output, tally, history, options, names)) {}

LintJobs::~LintJobs() = default;

LintJobs::Run LintJobs::Lint(std::FILE* input, std::size_t file) {
    state_->file = file;
    state_->end = ReadResult{};
    const TeamRun run = state_->team.Run(input, state_->options.lineMax, *state_);
    return Run{run.started, run.longLine, run.handover, state_->end};
}

}  // namespace brimsel::cli
