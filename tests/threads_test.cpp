// The whole-call case file from many threads at once, every answer checked.
#include <gtest/gtest.h>

#include <cstddef>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "case_file_fixture.h"
#include "brimsel.h"

namespace brimsel {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 400;

struct Mismatch {
    std::size_t index;
    int got;
};

using ThreadedCases = testing_support::CaseFile;

TEST_F(ThreadedCases, SixteenThreadsAtOnceGetEveryExpectedAnswer) {
    ASSERT_GT(set_.count, 0u);
    std::vector<std::vector<Mismatch>> mismatches(kThreads);
    std::vector<long> calls(kThreads, 0);
    std::latch start(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Each thread starts at another case, so that different kinds run side by side.
                for (int round = 0; round < kRounds; ++round) {
                    for (std::size_t k = 0; k < set_.count; ++k) {
                        const std::size_t i = (k + static_cast<std::size_t>(t) * 7) % set_.count;
                        const brimsel_case& c = set_.cases[i];
                        const int got = Versioncheck(c.candidate, c.installed, c.kind);
                        ++calls[t];
                        if (got != c.expected) mismatches[t].push_back({i, got});
                    }
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        EXPECT_EQ(calls[t], static_cast<long>(kRounds * set_.count));
        for (const Mismatch& m : mismatches[t]) {
            const brimsel_case& c = set_.cases[m.index];
            ADD_FAILURE() << Describe(c) << ": got " << brimsel_case_result_name(m.got) << ", expected "
                          << brimsel_case_result_name(c.expected);
        }
    }
}

}  // namespace
}  // namespace brimsel
