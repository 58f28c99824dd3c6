// StackBytesUsed: runs the call on painted stack and finds the lowest byte touched.
#include "stack_use.h"

#ifndef _WIN32
#include <ucontext.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace brimsel_bench {
namespace {

constexpr unsigned char kPaint = 0xA5;

#ifdef _WIN32
// Windows has no ucontext: the call runs on this thread's stack, in a region painted just before it.
constexpr std::size_t kPaintedBytes = 1 << 16;

// Paints the region below the caller's frame, which the next call from that frame then occupies;
// its address goes out as a number, since the frame is gone when it is read.
[[gnu::noinline]] std::uintptr_t PaintBelow() {
    volatile unsigned char region[kPaintedBytes];
    for (volatile unsigned char& byte : region) byte = kPaint;
    return reinterpret_cast<std::uintptr_t>(&region[0]);
}

}  // namespace

std::size_t StackBytesUsed(void (*call)(const void* context), const void* context) {
    const auto low = reinterpret_cast<const volatile unsigned char*>(PaintBelow());
    call(context);
    std::size_t untouched = 0;
    while (untouched < kPaintedBytes && low[untouched] == kPaint) ++untouched;
    return kPaintedBytes - untouched;
}

#else

constexpr std::size_t kStackBytes = 1 << 20;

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

#endif

}  // namespace brimsel_bench
