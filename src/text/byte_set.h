// ByteSet: a table of the bytes that a kind's text may hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brimsel {

// Fills a 256-entry lookup table and a compact list of the extra punctuation from one string, at
// compile time; no method changes either afterwards, so the two stay in agreement.
class ByteSet {
public:
    static constexpr std::size_t kPunctuationMax = 8;

    // ASCII letters and digits, plus the listed punctuation bytes.
    consteval explicit ByteSet(std::string_view punctuation) {
        for (char c = 'A'; c <= 'Z'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (char c = 'a'; c <= 'z'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (char c = '0'; c <= '9'; ++c) allowed_[static_cast<unsigned char>(c)] = true;
        for (const char c : punctuation) {
            // Tested before the table is set, so a letter, digit or repeat is not listed: "-_-"
            // gives a count of 2. A ninth distinct byte would index past the array, which fails to
            // compile.
            if (!allowed_[static_cast<unsigned char>(c)]) punctuation_[punctuationCount_++] = c;
            allowed_[static_cast<unsigned char>(c)] = true;
        }
    }

    // The cast keeps the index in 0 to 255 where char is signed: byte 0xE9 reads entry 233, not
    // -23.
    constexpr bool Holds(char c) const noexcept { return allowed_[static_cast<unsigned char>(c)]; }

    constexpr std::size_t PunctuationCount() const noexcept { return punctuationCount_; }
    // k must be below PunctuationCount(); the slots behind it hold zero bytes, not members.
    constexpr char Punctuation(std::size_t k) const noexcept { return punctuation_[k]; }

private:
    std::array<bool, 256> allowed_{};
    std::array<char, kPunctuationMax> punctuation_{};
    std::size_t punctuationCount_ = 0;
};

}  // namespace brimsel
