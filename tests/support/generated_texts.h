// Texts made for the tests: every text of a length over an alphabet, and a byte's marks found byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/mask.h"

namespace brimsel {

// Every text of the given length over the alphabet, in counting order.
inline std::vector<std::string> AllTexts(std::string_view alphabet, std::size_t length) {
    std::size_t total = 1;
    for (std::size_t i = 0; i < length; ++i) total *= alphabet.size();
    std::vector<std::string> texts;
    texts.reserve(total);
    for (std::size_t n = 0; n < total; ++n) {
        std::string text(length, ' ');
        std::size_t rest = n;
        for (char& c : text) {
            c = alphabet[rest % alphabet.size()];
            rest /= alphabet.size();
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// Bit i set where text[i] is the byte, for the first kWindowBytes bytes.
inline Mask ReferenceMarks(std::string_view text, char byte) {
    Mask marks = 0;
    for (std::size_t i = 0; i < text.size() && i < kWindowBytes; ++i)
        if (text[i] == byte) marks |= Mask{1} << i;
    return marks;
}

}  // namespace brimsel
