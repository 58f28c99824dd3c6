// DigitValue: the integer formed by all the ASCII digits of a text.
#pragma once

#include <cstdint>
#include <string_view>

namespace brimsel {

inline constexpr std::int32_t kDigitValueMax = 2147483647;

// Digits read in order as one number, other bytes dropped; no digits give 0; saturates.
constexpr std::int32_t DigitValue(std::string_view text) noexcept {
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + (c - '0');
        if (value > kDigitValueMax) return kDigitValueMax;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace brimsel
