// WorkerTeam: blocks of an input read on the calling thread, worked on by a team of threads, passed in order.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "cli/io/line_reader.h"
#include "cli/parallel/line_block.h"

namespace brimsel::cli {

// What a command does with the blocks of its input.
class BlockWork {
public:
    virtual ~BlockWork() = default;
    // On any thread of the team, on many blocks at once: what needs no line of another block.
    virtual void Work(LineBlock& block) noexcept = 0;
    // On one thread, one block at a time, in input order, after its Work: what depends on the lines
    // before it, and the writing. False ends the run after this block.
    virtual bool Pass(LineBlock& block) noexcept = 0;
};

struct TeamRun {
    bool started = false;   // false when no thread could be started or no memory held the blocks: nothing was read
    bool longLine = false;  // reading stopped at the start of a line longer than a block or the limit
    ReadStart handover;     // then: where ReadLines takes over, from bytes the team holds until it is gone
};

class WorkerTeam {
public:
    // Bytes of input a block holds.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 19;

    // jobs threads work while the calling thread reads and one more passes; jobs + 2 blocks are held,
    // each of blockBytes of input and its output.
    explicit WorkerTeam(unsigned jobs, std::size_t blockBytes = kBlockBytes);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // Reads in to its end, to a block whose Pass ends the run, or to a line longer than a block or
    // lineMax, which is left to ReadLines. Every block read is passed before it returns, but for blocks
    // read behind one that ended the run. Several inputs in a row are each one run, their lines
    // numbered from 1, the blocks held once for all.
    TeamRun Run(std::FILE* in, std::size_t lineMax, BlockWork& work);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace brimsel::cli
