// compare and value: version texts by their digit values, as the checks compare them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimsel::report {

enum class CompareOperator { kLess, kLessOrEqual, kEqual, kNotEqual, kGreaterOrEqual, kGreater };

// lt le eq ne ge gt.
std::optional<CompareOperator> OperatorOf(std::string_view word) noexcept;

// Whether the digit value of a stands in the relation to that of b.
bool CompareVersions(std::string_view a, CompareOperator relation, std::string_view b) noexcept;

// The digit value of a version text, with a note when it has no digits or stands at the cap.
std::string DescribeValue(std::string_view version);

}  // namespace brimsel::report
