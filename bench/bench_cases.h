// BenchCase: one call that the benchmarks time, with what the floor and the peer read of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brimsel_bench {

struct BenchCase {
    std::string kind;
    std::string label;
    std::string candidate;
    std::string installed;
    int expected = 0;
    // The two version fields that the peer compares; empty where the case has no peer row.
    std::string candidateVersion;
    std::string installedVersion;
    // Punctuation allowed besides letters and digits, for the floor's tables.
    std::string_view candidatePunctuation;
    std::string_view installedPunctuation;
    std::size_t entries = 1;
};

// The list sizes of the walk cases.
inline constexpr std::size_t kWalkSizes[] = {10, 1000, 100000, 1000000};

// Per kind: a typical match, a refused requirement, a malformed text, a byte outside the set,
// and the walk of a long installed text with the deciding entry last.
std::vector<BenchCase> BenchCases();

}  // namespace brimsel_bench
