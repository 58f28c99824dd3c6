// AppendDecimal: a number's digits straight into the words, with no string of its own.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace brimsel::report {

inline void AppendDecimal(std::string& out, std::uint64_t number, bool negative = false) {
    char digits[21];
    char* at = digits;
    if (negative) *at++ = '-';
    const auto end = std::to_chars(at, digits + sizeof digits, number).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace brimsel::report
