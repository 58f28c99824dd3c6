// compare and value on the digit value that the checks use.
#include "report/compare/version_compare.h"

#include <array>
#include <utility>

#include "text/digit_value.h"

namespace brimsel::report {
namespace {

// Reduces each version text to one 32-bit number with DigitValue and works on those numbers alone,
// so texts that differ but share a digit value are equal here. A two-letter word is looked up in
// this table to get a relation, which CompareVersions then applies to the two numbers. No state is
// kept between calls.
constexpr std::array<std::pair<std::string_view, CompareOperator>, 6> kOperators{{
    {"lt", CompareOperator::kLess},
    {"le", CompareOperator::kLessOrEqual},
    {"eq", CompareOperator::kEqual},
    {"ne", CompareOperator::kNotEqual},
    {"ge", CompareOperator::kGreaterOrEqual},
    {"gt", CompareOperator::kGreater},
}};

}  // namespace

// The match is exact and case-sensitive: "LT" or an empty word gives nullopt, which the caller
// must rule out before it has a relation to compare with.
std::optional<CompareOperator> OperatorOf(std::string_view word) noexcept {
    for (const auto& [name, relation] : kOperators)
        if (name == word) return relation;
    return std::nullopt;
}

bool CompareVersions(std::string_view a, CompareOperator relation, std::string_view b) noexcept {
    const std::int32_t left = DigitValue(a);
    const std::int32_t right = DigitValue(b);
    switch (relation) {
        case CompareOperator::kLess: return left < right;
        case CompareOperator::kLessOrEqual: return left <= right;
        case CompareOperator::kEqual: return left == right;
        case CompareOperator::kNotEqual: return left != right;
        case CompareOperator::kGreaterOrEqual: return left >= right;
        case CompareOperator::kGreater: return left > right;
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here.
    return false;
}

std::string DescribeValue(std::string_view version) {
    const std::int32_t value = DigitValue(version);
    std::string line = std::to_string(value);
    // The number alone cannot tell a text without digits from one whose digits count 0, so the
    // text itself is searched.
    if (value == kDigitValueMax)
        line += " (the cap: more digits count the same, and no version counts above it)";
    else if (version.find_first_of("0123456789") == std::string_view::npos)
        line += " (no digits)";
    return line + "\n";
}

}  // namespace brimsel::report
