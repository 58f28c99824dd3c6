// The benchmarks: each case timed through the library's Versioncheck and VersioncheckW, the floor and, when present, rpmvercmp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench_cases.h"
#include "bound_library.h"
#include "brimsel.h"
#include "floor_scan.h"
#include "stack_use.h"
#include "text/digit_value.h"

#if BRIMSEL_BENCH_COUNTS_HEAP
#include "heap_count.h"
#endif

#if BRIMSEL_BENCH_HAVE_RPM
#include <rpm/rpmver.h>
#endif

namespace brimsel_bench {
namespace {

// The library's exports, bound once before any benchmark runs.
VersioncheckFunction versioncheck = nullptr;
VersioncheckWFunction versioncheckW = nullptr;

// The wide entry's room for candidate and installed text together, each with its zero (brimsel.h).
constexpr std::size_t kWideRoom = 16384;

// A case's texts as UTF-16, unit for unit: a byte from 0x80 up as U+00E9, which no kind allows either.
struct WideTexts {
    std::basic_string<BRIMSEL_CHAR16> candidate, installed, kind;
};

std::basic_string<BRIMSEL_CHAR16> Widened(const std::string& text) {
    std::basic_string<BRIMSEL_CHAR16> wide;
    for (const char c : text)
        wide += static_cast<unsigned char>(c) < 0x80 ? static_cast<BRIMSEL_CHAR16>(c) : static_cast<BRIMSEL_CHAR16>(0xE9);
    return wide;
}

void CallVersioncheckW(const void* context) {
    const auto& w = *static_cast<const WideTexts*>(context);
    benchmark::DoNotOptimize(versioncheckW(w.candidate.c_str(), w.installed.c_str(), w.kind.c_str()));
}

void CallVersioncheck(const void* context) {
    const auto& c = *static_cast<const BenchCase*>(context);
    benchmark::DoNotOptimize(versioncheck(c.candidate.c_str(), c.installed.c_str(), c.kind.c_str()));
}

// Runs the timed loop of one subject and adds the allocation counter where this program can count.
template <class Call>
void TimeCalls(benchmark::State& state, const BenchCase& c, Call call) {
#if BRIMSEL_BENCH_COUNTS_HEAP
    const unsigned long long before = HeapAllocations();
#endif
    for (auto _ : state) benchmark::DoNotOptimize(call());
#if BRIMSEL_BENCH_COUNTS_HEAP
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(HeapAllocations() - before), benchmark::Counter::kAvgIterations);
#endif
    state.counters["entries"] = static_cast<double>(c.entries);
}

void BenchBrimsel(benchmark::State& state, const BenchCase& c) {
    const int result = versioncheck(c.candidate.c_str(), c.installed.c_str(), c.kind.c_str());
    if (result != c.expected) {
        state.SkipWithError(("Versioncheck answered " + std::to_string(result) + ", not " +
                             std::to_string(c.expected)).c_str());
        return;
    }
    const char* candidate = c.candidate.c_str();
    const char* installed = c.installed.c_str();
    const char* kind = c.kind.c_str();
    TimeCalls(state, c, [&] {
        benchmark::DoNotOptimize(candidate);
        benchmark::DoNotOptimize(installed);
        return versioncheck(candidate, installed, kind);
    });
    state.counters["answer"] = result;
    state.counters["stack"] = static_cast<double>(StackBytesUsed(CallVersioncheck, &c));
}

// VersioncheckW on the same texts as Versioncheck, widened.
void BenchWide(benchmark::State& state, const BenchCase& c) {
    const WideTexts w{Widened(c.candidate), Widened(c.installed), Widened(c.kind)};
    const int result = versioncheckW(w.candidate.c_str(), w.installed.c_str(), w.kind.c_str());
    if (result != c.expected) {
        state.SkipWithError(("VersioncheckW answered " + std::to_string(result) + ", not " +
                             std::to_string(c.expected)).c_str());
        return;
    }
    const BRIMSEL_CHAR16* candidate = w.candidate.c_str();
    const BRIMSEL_CHAR16* installed = w.installed.c_str();
    const BRIMSEL_CHAR16* kind = w.kind.c_str();
    TimeCalls(state, c, [&] {
        benchmark::DoNotOptimize(candidate);
        benchmark::DoNotOptimize(installed);
        return versioncheckW(candidate, installed, kind);
    });
    state.counters["answer"] = result;
    state.counters["stack"] = static_cast<double>(StackBytesUsed(CallVersioncheckW, &w));
}

void BenchFloor(benchmark::State& state, const BenchCase& c) {
    const AllowedBytes candidateBytes = MakeAllowedBytes(c.candidatePunctuation);
    const AllowedBytes installedBytes = MakeAllowedBytes(c.installedPunctuation);
    const char* candidate = c.candidate.c_str();
    const char* installed = c.installed.c_str();
    TimeCalls(state, c, [&] {
        benchmark::DoNotOptimize(candidate);
        benchmark::DoNotOptimize(installed);
        return FloorScan(candidate, candidateBytes, installed, installedBytes);
    });
}

// The library's version rule alone, on the same two fields as rpmvercmp, answered as rpmvercmp answers.
void BenchRule(benchmark::State& state, const BenchCase& c) {
    const std::string_view candidate = c.candidateVersion;
    const std::string_view installed = c.installedVersion;
    TimeCalls(state, c, [&] {
        benchmark::DoNotOptimize(candidate);
        benchmark::DoNotOptimize(installed);
        const int a = brimsel::DigitValue(candidate);
        const int b = brimsel::DigitValue(installed);
        return (a > b) - (a < b);
    });
    state.SetLabel(c.candidateVersion + " against " + c.installedVersion);
}

#if BRIMSEL_BENCH_HAVE_RPM
void BenchRpmvercmp(benchmark::State& state, const BenchCase& c) {
    const char* candidate = c.candidateVersion.c_str();
    const char* installed = c.installedVersion.c_str();
    TimeCalls(state, c, [&] {
        benchmark::DoNotOptimize(candidate);
        benchmark::DoNotOptimize(installed);
        return rpmvercmp(candidate, installed);
    });
}
#endif

// The least of the repetitions: on a shared machine, the run that other work disturbed least.
double Least(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void Register(const std::vector<BenchCase>& cases) {
    for (const BenchCase& c : cases) {
        const std::string name = c.kind + "/" + c.label + "/";
        benchmark::RegisterBenchmark((name + "brimsel").c_str(), BenchBrimsel, c)->ComputeStatistics("min", Least);
        benchmark::RegisterBenchmark((name + "floor").c_str(), BenchFloor, c)->ComputeStatistics("min", Least);
        if (c.candidate.size() + c.installed.size() + 2 <= kWideRoom)
            benchmark::RegisterBenchmark((name + "wide").c_str(), BenchWide, c)->ComputeStatistics("min", Least);
        if (c.candidateVersion.empty()) continue;
        benchmark::RegisterBenchmark((name + "rule").c_str(), BenchRule, c)->ComputeStatistics("min", Least);
#if BRIMSEL_BENCH_HAVE_RPM
        benchmark::RegisterBenchmark((name + "rpmvercmp").c_str(), BenchRpmvercmp, c)->ComputeStatistics("min", Least);
#endif
    }
}

}  // namespace
}  // namespace brimsel_bench

int main(int argc, char** argv) {
    std::string why;
    brimsel_bench::versioncheck = brimsel_bench::BindVersioncheck(why);
    if (brimsel_bench::versioncheck != nullptr) brimsel_bench::versioncheckW = brimsel_bench::BindVersioncheckW(why);
    if (brimsel_bench::versioncheck == nullptr || brimsel_bench::versioncheckW == nullptr) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    // Kept alive for the whole run: every registered benchmark reads its case from here.
    const std::vector<brimsel_bench::BenchCase> cases = brimsel_bench::BenchCases();
    brimsel_bench::Register(cases);
    benchmark::AddCustomContext("compiler", BRIMSEL_BENCH_COMPILER);
    benchmark::AddCustomContext("target", BRIMSEL_BENCH_TARGET);
    benchmark::AddCustomContext("library", BRIMSEL_BENCH_LIBRARY_NAME);
#if BRIMSEL_BENCH_HAVE_RPM
    benchmark::AddCustomContext("peer", "rpmvercmp of librpm " BRIMSEL_BENCH_RPM_VERSION);
#else
    benchmark::AddCustomContext("peer", "absent");
    std::fprintf(stderr, "librpm was not found when the benchmarks were configured: the rpmvercmp rows are skipped\n");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
