// DigitValue: the integer formed by all the ASCII digits of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brimsel {

// The cap is a rule of the comparison, not a guard against overflow: a version whose digits read above it
// counts as the cap itself, so that every such version counts the same and none is newer than another.
inline constexpr std::int32_t kDigitValueMax = 2147483647;

// Digits read in order as one number, other bytes dropped; no digits give 0; above kDigitValueMax, the cap.
constexpr std::int32_t DigitValue(std::string_view text) noexcept {
    // 32-bit steps on every target: up to kLastSafe, value * 10 + 9 fits in 32 unsigned bits. A number that
    // passes the cap stays past it whatever digits follow, so the first step past it gives the answer.
    constexpr std::uint32_t kLastSafe = kDigitValueMax / 10;
    static_assert(std::uint64_t{kLastSafe} * 10 + 9 <= UINT32_MAX);
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        if (value > kLastSafe) return kDigitValueMax;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > static_cast<std::uint32_t>(kDigitValueMax)) return kDigitValueMax;
    }
    return static_cast<std::int32_t>(value);
}

// DigitValue, with no test against the cap for a text too short to reach it, as most fields are.
constexpr std::int32_t ShortDigitValue(std::string_view text) noexcept {
    constexpr std::size_t kUncapped = 9;  // nine digits stay below kDigitValueMax
    if (text.size() > kUncapped) return DigitValue(text);
    std::uint32_t value = 0;
    for (const char c : text) {
        const std::uint32_t digit = static_cast<unsigned char>(c) - std::uint32_t{'0'};
        if (digit <= 9) value = value * 10 + digit;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace brimsel
