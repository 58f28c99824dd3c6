// TextMarks: where each delimiter stands in a window of text, and which of its bytes lie outside a set.
#pragma once

#include <array>
#include <cstddef>

#include "text/mask.h"

namespace brimsel {

// Bit i of marks[k] is set when byte i is the k-th delimiter; bit i of outside when it is outside the set.
template <std::size_t N>
struct TextMarks {
    Mask outside = 0;
    std::array<Mask, N> marks{};
};

}  // namespace brimsel
