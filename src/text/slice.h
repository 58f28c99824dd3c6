// Slice: the bytes [begin, end) of a text, taken without a bounds test where the caller's positions hold.
#pragma once

#include <cstddef>
#include <string_view>

namespace brimsel {

// For begin <= end <= text.size(): no check, and so nothing that raises.
constexpr std::string_view Slice(std::string_view text, std::size_t begin, std::size_t end) noexcept {
    return {text.data() + begin, end - begin};
}

}  // namespace brimsel
