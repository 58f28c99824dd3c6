// StackBytesUsed: runs the call on a stack of its own, painted first, and finds the lowest byte touched.
#include "stack_use.h"

#include <ucontext.h>

#include <cstdlib>
#include <vector>

namespace brimsel_bench {
namespace {

constexpr std::size_t kStackBytes = 1 << 20;
constexpr unsigned char kPaint = 0xA5;

struct Job {
    void (*call)(const void*);
    const void* context;
};

// makecontext hands the entry function only int arguments, so the job travels beside it.
thread_local const Job* currentJob = nullptr;

void RunCurrentJob() { currentJob->call(currentJob->context); }

}  // namespace

std::size_t StackBytesUsed(void (*call)(const void* context), const void* context) {
    std::vector<unsigned char> stack(kStackBytes, kPaint);
    ucontext_t caller;
    ucontext_t callee;
    if (getcontext(&callee) != 0) std::abort();
    callee.uc_stack.ss_sp = stack.data();
    callee.uc_stack.ss_size = stack.size();
    callee.uc_link = &caller;
    const Job job{call, context};
    currentJob = &job;
    makecontext(&callee, RunCurrentJob, 0);
    if (swapcontext(&caller, &callee) != 0) std::abort();
    currentJob = nullptr;
    // The stack grows down from the end of the buffer.
    std::size_t untouched = 0;
    while (untouched < stack.size() && stack[untouched] == kPaint) ++untouched;
    return stack.size() - untouched;
}

}  // namespace brimsel_bench
