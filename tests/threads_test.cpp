// Whole calls from many threads at once, every answer checked: the case file, and long texts on the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "case_file_fixture.h"
#include "brimsel.h"
#include "reference/reference.h"
#include "support/long_texts.h"

namespace brimsel {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 400;

struct Mismatch {
    std::size_t index;
    int got;
};

using ThreadedCases = testing_support::CaseFile;

// Runs body(thread, mismatches) on kThreads threads released at once; gives each thread's mismatches.
template <class Body>
std::vector<std::vector<Mismatch>> OnThreadsAtOnce(Body body) {
    std::vector<std::vector<Mismatch>> mismatches(kThreads);
    std::latch start(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                body(t, mismatches[t]);
            });
    }
    return mismatches;
}

TEST_F(ThreadedCases, SixteenThreadsAtOnceGetEveryExpectedAnswer) {
    ASSERT_GT(set_.count, 0u);
    std::vector<long> calls(kThreads, 0);
    const auto mismatches = OnThreadsAtOnce([&](int t, std::vector<Mismatch>& found) {
        // Each thread starts at another case, so that different kinds run side by side.
        for (int round = 0; round < kRounds; ++round) {
            for (std::size_t k = 0; k < set_.count; ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(t) * 7) % set_.count;
                const brimsel_case& c = set_.cases[i];
                const int got = Versioncheck(c.candidate, c.installed, c.kind);
                ++calls[t];
                if (got != c.expected) found.push_back({i, got});
            }
        }
    });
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

// One call's texts (nullopt for a null text) and its expected answer.
struct HeapCall {
    std::optional<std::string> candidate;
    std::optional<std::string> installed;
    std::optional<std::string> kind;
    int expected;
};

std::optional<std::string> TextOrNull(const char* text) {
    return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

// A fresh heap block of exactly the text's size and its zero, so that the block behind it may be another
// thread's, just freed.
char* HeapCopy(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    char* copy = new char[text->size() + 1];
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}

// Every case of the file, then long texts of each kind in both modes with the answers of the rules.
std::vector<HeapCall> HeapCalls(const brimsel_case_set& set) {
    std::vector<HeapCall> calls;
    for (std::size_t i = 0; i < set.count; ++i) {
        const brimsel_case& c = set.cases[i];
        calls.push_back({TextOrNull(c.candidate), TextOrNull(c.installed), TextOrNull(c.kind), c.expected});
    }
    LongTexts texts(21);
    const auto add = [&calls](const std::string& candidate, const std::string& installed, const char* kind) {
        calls.push_back({candidate, installed, kind,
                         reference::Versioncheck(candidate.c_str(), installed.c_str(), kind)});
    };
    for (int round = 0; round < 40; ++round) {
        texts.NewNames(round % 2 == 1);
        const std::string system = texts.SystemText();
        const std::string installedSystem = texts.SystemText();
        const std::string option = texts.OptionText();
        const std::string options = texts.Join(texts.Entries([&] { return texts.OptionText(); }));
        const std::string addin = texts.AddinText();
        const std::string addins = texts.Join(texts.Entries([&] { return texts.AddinText(); }));
        for (const char* kind : {"SYSTEM", "SYSTEM_UPDATESCHECK"}) add(system, installedSystem, kind);
        for (const char* kind : {"OPTION", "OPTION_UPDATESCHECK"}) add(option, options, kind);
        for (const char* kind : {"ADD-IN", "ADD-IN_UPDATESCHECK"}) add(addin, addins, kind);
    }
    return calls;
}

// Each call reads texts copied to the heap just before it and freed just after it, while the other threads
// allocate and free theirs: a read past a text's zero would touch their blocks.
TEST_F(ThreadedCases, SixteenThreadsOnHeapTextsFreedAfterEachCallGetEveryExpectedAnswer) {
    ASSERT_GT(set_.count, 0u);
    const std::vector<HeapCall> calls = HeapCalls(set_);
    // Lists longer than a window of 64 bytes, where the marks are made a window at a time.
    ASSERT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const HeapCall& call) { return call.installed && call.installed->size() > 1000; }));
    constexpr int kHeapRounds = 20;
    const auto mismatches = OnThreadsAtOnce([&calls](int t, std::vector<Mismatch>& found) {
        for (int round = 0; round < kHeapRounds; ++round) {
            for (std::size_t k = 0; k < calls.size(); ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(t) * 13) % calls.size();
                const HeapCall& call = calls[i];
                char* const candidate = HeapCopy(call.candidate);
                char* const installed = HeapCopy(call.installed);
                char* const kind = HeapCopy(call.kind);
                const int got = Versioncheck(candidate, installed, kind);
                delete[] candidate;
                delete[] installed;
                delete[] kind;
                if (got != call.expected) found.push_back({i, got});
            }
        }
    });
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        for (const Mismatch& m : mismatches[t]) {
            const HeapCall& call = calls[m.index];
            const auto show = [](const std::optional<std::string>& text) { return text ? "[" + *text + "]" : "(null)"; };
            ADD_FAILURE() << show(call.candidate) << " " << show(call.installed) << " " << show(call.kind) << ": got "
                          << brimsel_case_result_name(m.got) << ", expected "
                          << brimsel_case_result_name(call.expected);
        }
    }
}

}  // namespace
}  // namespace brimsel
