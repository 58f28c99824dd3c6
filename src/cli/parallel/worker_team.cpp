// WorkerTeam: a ring of blocks, each free, queued, at work or done; one lock, and plain threads with small stacks.
#include "cli/parallel/worker_team.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "cli/parallel/block_reader.h"
#include "text/line_scan.h"

namespace brimsel::cli {
namespace {

enum class Stage { kFree, kQueued, kWorking, kDone };

struct Slot {
    LineBlock block;
    Stage stage = Stage::kFree;
};

// The team's threads run little more than the library's call, which takes under 2 KiB of stack.
constexpr std::size_t kThreadStack = std::size_t{1} << 20;

}  // namespace

struct WorkerTeam::State {
    unsigned jobs;
    std::size_t blockBytes;
    std::vector<Slot> slots;
    BlockWork* work = nullptr;
    std::mutex lock;
    std::condition_variable slotFreed, blockQueued, blockDone;
    std::uint64_t queued = 0;  // blocks queued so far; block n lies in slot n % slots.size()
    std::uint64_t taken = 0;   // blocks taken to work
    std::uint64_t passed = 0;  // blocks passed
    bool closing = false;      // no block comes after those queued
    bool ended = false;        // a Pass ended the run

    Slot& SlotOf(std::uint64_t n) { return slots[n % slots.size()]; }

    static void* Worker(void* state) {
        static_cast<State*>(state)->WorkLoop();
        return nullptr;
    }
    static void* Passer(void* state) {
        static_cast<State*>(state)->PassLoop();
        return nullptr;
    }

    void WorkLoop() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            blockQueued.wait(held, [this] { return ended || taken < queued || closing; });
            if (ended || taken == queued) return;
            Slot& slot = SlotOf(taken++);
            slot.stage = Stage::kWorking;
            held.unlock();
            work->Work(slot.block);
            held.lock();
            slot.stage = Stage::kDone;
            blockDone.notify_one();
        }
    }

    void PassLoop() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            blockDone.wait(held, [this] {
                return ended || (passed < queued && SlotOf(passed).stage == Stage::kDone) || (closing && passed == queued);
            });
            if (ended || passed == queued) return;
            Slot& slot = SlotOf(passed);
            held.unlock();
            const bool go = work->Pass(slot.block) && !slot.block.last && !slot.block.output.ended;
            held.lock();
            slot.stage = Stage::kFree;
            ++passed;
            if (!go) {
                ended = true;
                blockQueued.notify_all();
            }
            slotFreed.notify_one();
        }
    }
};

WorkerTeam::WorkerTeam(unsigned jobs, std::size_t blockBytes) : state_(std::make_unique<State>()) {
    state_->jobs = jobs < 1 ? 1 : jobs;
    state_->blockBytes = blockBytes < 1 ? 1 : blockBytes;
    state_->slots.resize(state_->jobs + 2);
}

WorkerTeam::~WorkerTeam() {
    for (Slot& slot : state_->slots) std::free(slot.block.data);
}

TeamRun WorkerTeam::Run(std::FILE* in, std::size_t lineMax, BlockWork& work) {
    State& state = *state_;
    TeamRun run;
    for (Slot& slot : state.slots) {
        if (slot.block.data == nullptr) {
            // Spare bytes: one so that the last line of an input may be ended in place, and the reach of the
            // line scan's last look past the block's end.
            slot.block.data = static_cast<char*>(std::malloc(state.blockBytes + kLineScanBytes));
            if (slot.block.data == nullptr) return run;
            slot.block.capacity = state.blockBytes;
            // Taken here, so that the threads that work need no memory of their own for the usual answers.
            slot.block.output.text.reserve(state.blockBytes);
        }
    }
    state.work = &work;
    state.queued = state.taken = state.passed = 0;
    state.closing = state.ended = false;
    for (Slot& slot : state.slots) slot.stage = Stage::kFree;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return run;
    pthread_attr_setstacksize(&attributes, kThreadStack);
    std::vector<pthread_t> threads;
    const auto start = [&](void* (*loop)(void*)) {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, loop, &state) != 0) return false;
        threads.push_back(thread);
        return true;
    };
    const bool passing = start(&State::Passer);
    unsigned workers = 0;
    while (passing && workers < state.jobs && start(&State::Worker)) ++workers;
    pthread_attr_destroy(&attributes);
    const auto stop = [&] {
        {
            std::lock_guard<std::mutex> held(state.lock);
            state.closing = true;
        }
        state.blockQueued.notify_all();
        state.blockDone.notify_all();
        for (pthread_t thread : threads) pthread_join(thread, nullptr);
    };
    if (!passing || workers == 0) {
        stop();
        return run;
    }
    run.started = true;

    BlockReader reader(in, lineMax);
    for (std::uint64_t n = 0;; ++n) {
        Slot& slot = state.SlotOf(n);
        {
            std::unique_lock<std::mutex> held(state.lock);
            state.slotFreed.wait(held, [&] { return state.ended || slot.stage == Stage::kFree; });
            if (state.ended) break;
        }
        slot.block.output.Clear();
        if (reader.Next(slot.block) == BlockReader::Fill::kLongLine) {
            run.longLine = true;
            run.handover = reader.Handover(slot.block);
            break;
        }
        {
            std::lock_guard<std::mutex> held(state.lock);
            slot.stage = Stage::kQueued;
            ++state.queued;
        }
        state.blockQueued.notify_one();
        if (slot.block.last) break;
    }
    {
        std::unique_lock<std::mutex> held(state.lock);
        state.closing = true;
        state.blockQueued.notify_all();
        state.blockDone.notify_all();
        // Every block read is passed first, as one reader would have handed on its lines before the long one.
        state.slotFreed.wait(held, [&] { return state.ended || state.passed == state.queued; });
        run.longLine = run.longLine && !state.ended;
    }
    stop();
    return run;
}

}  // namespace brimsel::cli
