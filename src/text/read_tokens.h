// ReadTokens: the first two space-cut tokens of a part, as name and version.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/plain_cut.h"

namespace brimsel {

// Two or more tokens give first and second; a lone token gives second only; none gives false.
template <class Cut>
[[nodiscard]] bool ReadTokens(std::string_view part, std::string_view& first, std::string_view& second,
                              const Cut& cut) noexcept {
    const auto tokens = cut(part, ' ');
    if (tokens.count == 0) return false;
    if (tokens.count >= 2) {
        first = tokens.piece[0];
        second = tokens.piece[1];
    } else {
        second = tokens.piece[0];
    }
    return true;
}

// The plain shape of the part [begin, end) of a text: no space in it (cut == end) gives second only, one
// space with bytes on both sides of it (at cut) gives both.
inline void ReadPlainTokens(std::string_view text, std::size_t begin, std::size_t cut, std::size_t end,
                            std::string_view& first, std::string_view& second) noexcept {
    if (cut == end) {
        second = Piece(text, begin, end);
        return;
    }
    first = Piece(text, begin, cut);
    second = Piece(text, cut + 1, end);
}

}  // namespace brimsel
