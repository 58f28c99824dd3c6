// The field rules that every kind's parser shares: a pair of tokens, and the requirement part.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/load.h"
#include "text/mask.h"
#include "text/plain_cut.h"
#include "text/split_text.h"

namespace brimsel {

// The pieces that SplitText gives a span [begin, end) of plain shape: the whole span when cut == end,
// else the bytes before and behind the delimiter at cut.
constexpr LeadingPieces<2> PlainPieces(std::string_view text, std::size_t begin, std::size_t cut,
                                       std::size_t end) noexcept {
    if (cut == end) return {{Piece(text, begin, end), {}}, 1};
    return {{Piece(text, begin, cut), Piece(text, cut + 1, end)}, 2};
}

// Two or more tokens give first and second; a lone token gives second only; none gives false.
[[nodiscard]] constexpr bool AssignPair(const LeadingPieces<2>& tokens, std::string_view& first,
                                        std::string_view& second) noexcept {
    if (tokens.count == 0) return false;
    // Constant indices only: an index chosen at run time puts the pieces on the stack, to be read back
    // with 16-byte loads from 8-byte stores, which stall the store forwarding.
    if (tokens.count >= 2) {
        first = tokens.piece[0];
        second = tokens.piece[1];
    } else {
        second = tokens.piece[0];
    }
    return true;
}

// With a requirement part, its words as a pair; without one, no name and version "0".
[[nodiscard]] constexpr bool AssignRequirement(bool present, const LeadingPieces<2>& words,
                                               std::string_view& requiredName,
                                               std::string_view& requiredVersion) noexcept {
    if (present) return AssignPair(words, requiredName, requiredVersion);
    requiredName = "";
    requiredVersion = "0";
    return true;
}

// The words of the requirement part among the "&" parts, cut by SplitText.
inline LeadingPieces<2> RequirementWords(const LeadingPieces<2>& parts) noexcept {
    return parts.count >= 2 ? FirstTwo(parts.piece[1], ' ') : LeadingPieces<2>{};
}

// Whether a text of 1 to kMarkedTextMax bytes has the plain shape up to its requirement: no "&" (amp = size), or one
// with bytes on both sides, behind which the requirement part holds no space or one (at space) with
// bytes on both sides. marks hold no bit past the text's end, as MarkText gives them.
inline bool PlainRequirementCut(Mask ampMarks, Mask spaceMarks, std::size_t size,
                                std::size_t& amp, std::size_t& space) noexcept {
    return size > 0 && PlainCutToEnd(ampMarks, 0, size, amp) &&
           (amp == size || PlainCutToEnd(spaceMarks, amp + 1, size, space));
}

}  // namespace brimsel
