// Heap use of whole calls: none untraced, malformed texts included, and every failed allocation of a traced call's record answered right.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "case_file_fixture.h"
#include "brimsel.h"
#include "entry/judge.h"
#include "cli/io/exit_status.h"
#include "cli/lint/lint.h"
#include "report/call/call_record.h"
#include "support/counting_heap.h"

namespace brimsel {
namespace {

using testing_support::HeapTally;
using testing_support::HeapWatch;

struct Call {
    const char* candidate;
    const char* installed;
    const char* kind;
    int expected;
    std::string label;
};

// Calls of every kind whose texts lack a piece that their parser needs.
const Call kMalformedCalls[] = {
    {"&", "CORE 1.0", "SYSTEM", RESULT_INVALID, "SYSTEM candidate of only \"&\""},
    {"CORE 1.2", "&&", "SYSTEM_UPDATESCHECK", RESULT_INVALID, "SYSTEM installed text of only \"&\""},
    {"CORE 1.2& ", "CORE 1.0", "SYSTEM", RESULT_INVALID, "SYSTEM requirement of only a space"},
    {"   ", "CORE 1.0", "SYSTEM", RESULT_INVALID, "SYSTEM main part of only spaces"},
    {"&", "OPTA-1.10", "OPTION", RESULT_INVALID, "OPTION candidate of only \"&\""},
    {"=", "OPTA-1.10", "OPTION_UPDATESCHECK", RESULT_INVALID, "OPTION main part of only \"=\""},
    {"OPTA-1.20& ", "OPTA-1.10", "OPTION", RESULT_INVALID, "OPTION requirement of only a space"},
    {"OPTA-1.20", "OPTB-1.00,&", "OPTION", RESULT_INVALID, "OPTION entry of only \"&\""},
    {"&", "Foo-1.1", "ADD-IN", RESULT_INVALID, "ADD-IN candidate of only \"&\""},
    {"Foo-1.2& ", "Foo-1.1", "ADD-IN_UPDATESCHECK", RESULT_INVALID, "ADD-IN requirement of only a space"},
    {"Foo-1.2", "Bar-1.0,&", "ADD-IN", RESULT_INVALID, "ADD-IN entry of only \"&\""},
};

std::vector<Call> CallsOf(const brimsel_case_set& set) {
    std::vector<Call> calls;
    for (std::size_t i = 0; i < set.count; ++i) {
        const brimsel_case& c = set.cases[i];
        char place[512];
        brimsel_case_place(&c, place, sizeof place);
        calls.push_back({c.candidate, c.installed, c.kind, c.expected, std::string("case file ") + place});
    }
    for (const Call& call : kMalformedCalls) calls.push_back(call);
    return calls;
}

// Whether the call ends because a text is malformed, as its record says.
bool IsMalformed(const Call& call) {
    report::CallRecord record;
    Judge(call.candidate, call.installed, call.kind, &record);
    const TracedAnswer* answer = record.answer();
    return answer != nullptr && answer->rule == Rule::kMalformed;
}

HeapTally Untraced(const Call& call, long failAt, int& result) {
    HeapWatch watch(failAt);
    result = Versioncheck(call.candidate, call.installed, call.kind);
    return watch.Tally();
}

HeapTally Traced(const Call& call, long failAt, int& result) {
    HeapWatch watch(failAt);
    {
        report::CallRecord record;
        result = Judge(call.candidate, call.installed, call.kind, &record);
    }
    return watch.Tally();
}

using Run = HeapTally (*)(const Call&, long, int&);

// Fails each failable allocation that the call reaches, one per run, and checks every run.
void FailEachAllocation(const Call& call, Run run) {
    int result = 0;
    const HeapTally whole = run(call, 0, result);
    ASSERT_EQ(result, call.expected);
    for (long n = 1; n <= whole.failable + 1; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(whole.failable) + " fails");
        const HeapTally tally = run(call, n, result);
        EXPECT_EQ(tally.failed, n <= whole.failable);
        // The library takes no heap: only the record's own steps can fail, and they never reach the answer.
        EXPECT_EQ(result, call.expected);
        EXPECT_EQ(tally.allocations, tally.releases) << "blocks left behind";
    }
}

// Called through pointers, so that the compiler cannot drop a pair of allocation and release.
void* (*volatile gNew)(std::size_t) = static_cast<void* (*)(std::size_t)>(::operator new);
void (*volatile gDelete)(void*) noexcept = static_cast<void (*)(void*) noexcept>(::operator delete);
void* (*volatile gMalloc)(std::size_t) = std::malloc;
void (*volatile gFree)(void*) = std::free;

TEST(HeapWatchTest, CountsAndFailsTheAllocationsOfItsThread) {
    HeapTally tally;
    {
        HeapWatch watch;
        gDelete(gNew(8));
        std::string text(100, 'x');
        gFree(gMalloc(16));
        try {
            throw std::out_of_range("a message long enough to need the heap");
        } catch (const std::out_of_range&) {
        }
        tally = watch.Tally();
    }
    EXPECT_GE(tally.allocations, 5);
    EXPECT_EQ(tally.releases, tally.allocations - 1) << "only the string is still alive";
    EXPECT_FALSE(tally.failed);

    {
        HeapWatch failing(1);
        EXPECT_THROW(static_cast<void>(std::string(100, 'y')), std::bad_alloc);
        EXPECT_TRUE(failing.Tally().failed);
        EXPECT_EQ(failing.Tally().allocations, failing.Tally().releases);
    }
    if (testing_support::MallocIsFailable()) {
        HeapWatch failing(1);
        EXPECT_EQ(gMalloc(16), nullptr);
        EXPECT_TRUE(failing.Tally().failed);
    }
}

using AllocationFailure = testing_support::CaseFile;

TEST_F(AllocationFailure, NoUntracedCallTouchesTheHeap) {
    for (const Call& call : CallsOf(set_)) {
        SCOPED_TRACE(call.label);
        int result = 0;
        const HeapTally tally = Untraced(call, 0, result);
        EXPECT_EQ(result, call.expected);
        EXPECT_EQ(tally.allocations, 0);
        EXPECT_EQ(tally.releases, 0);
    }
}

TEST_F(AllocationFailure, TracedCallsAnswerRightWhicheverAllocationFails) {
    for (const Call& call : CallsOf(set_)) {
        SCOPED_TRACE(call.label);
        FailEachAllocation(call, Traced);
    }
}

// What lint wrote and answered over a catalogue, with the nth failable allocation failing (0: none).
struct LintRun {
    int status = 0;
    std::string out;
    std::string err;
    HeapTally tally;
};

std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

LintRun LintFailing(const std::string& catalogue, long n) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(catalogue.data(), 1, catalogue.size(), in);
    std::rewind(in);
    // Each stream's buffer is taken before the watch, so that only lint's own allocations can fail.
    std::fputc('\n', out);
    std::fputc('\n', err);
    std::rewind(out);
    std::rewind(err);
    LintRun run;
    {
        HeapWatch watch(n);
        // Outside the lines, memory running out reaches main, which says so and exits 70.
        try {
            run.status = cli::RunLint({}, in, out, err, cli::LintOptions{});
        } catch (const std::bad_alloc&) {
            run.status = cli::kInternalFailure;
            std::fputs("out of memory, as main says\n", err);
        }
        std::fflush(out);
        std::fflush(err);
        run.tally = watch.Tally();
    }
    run.out = Contents(out);
    run.err = Contents(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return run;
}

// A line whose findings cannot be kept is never called clean: lint says so and exits 70, or finds all; and
// it writes no part of a finding.
TEST(LintAllocationFailure, ALineIsNeverCalledCleanWhenMemoryRunsOut) {
    const std::string catalogue =
        "Foo-1.2&Base 3\tBar-1.0,Foo 1.0,Foo-1.1&Base 99999999999\tADD-IN\nOPTA-1.0=on\t\tOPTION\n"
        "CORE 2.10.3\tCORE 1.0\tSYSTEM\nCORE 2.9.12\tCORE 1.0\tSYSTEM\n";
    const LintRun whole = LintFailing(catalogue, 0);
    ASSERT_EQ(whole.status, 1) << whole.out;
    ASSERT_GT(whole.tally.failable, 0);
    for (long n = 1; n <= whole.tally.failable; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(whole.tally.failable) + " fails");
        const LintRun run = LintFailing(catalogue, n);
        if (!run.tally.failed) continue;
        if (run.status != cli::kInternalFailure) {
            // A failure that loses nothing, as of a stream's own buffer, may pass unseen.
            EXPECT_EQ(run.status, whole.status);
            EXPECT_EQ(run.out, whole.out);
            continue;
        }
        EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
        // What was written before is whole: the first lines of what lint writes in full, none cut short. A
        // stream that lint wrote nothing to holds the newline that took its buffer.
        if (run.out == "\n") continue;
        EXPECT_EQ(whole.out.compare(0, run.out.size(), run.out), 0) << run.out;
        EXPECT_EQ(run.out.back(), '\n') << run.out;
    }
}

TEST(AllocationFailureTable, EveryMalformedCallOfTheTableIsMalformed) {
    for (const Call& call : kMalformedCalls) {
        SCOPED_TRACE(call.label);
        EXPECT_TRUE(IsMalformed(call));
    }
}

}  // namespace
}  // namespace brimsel
