// ByteSet: a table of the bytes that a kind's text may hold.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brimsel {

class ByteSet {
public:
    // ASCII letters and digits, plus the listed punctuation bytes.
    consteval explicit ByteSet(std::string_view punctuation) {
        for (char c = 'A'; c <= 'Z'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (char c = 'a'; c <= 'z'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (char c = '0'; c <= '9'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (const char c : punctuation) allowed_[static_cast<unsigned char>(c)] = true;
    }

    constexpr bool Holds(char c) const noexcept { return allowed_[static_cast<unsigned char>(c)]; }

    // Position of the first byte outside the set, or npos.
    constexpr std::size_t FirstOutside(std::string_view text) const noexcept {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!Holds(text[i])) return i;
        return std::string_view::npos;
    }

    constexpr bool HoldsAll(std::string_view text) const noexcept {
        // Eight lookups before each test keep the loads independent and the branches few.
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            bool all = true;
            for (std::size_t j = 0; j < 8; ++j) all &= Holds(text[i + j]);
            if (!all) return false;
        }
        bool all = true;
        for (; i < text.size(); ++i) all &= Holds(text[i]);
        return all;
    }

private:
    std::array<bool, 256> allowed_{};
};

}  // namespace brimsel
