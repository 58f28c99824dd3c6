// The field rules every kind reads alike: a part's first two tokens as a pair, and the requirement part.
#pragma once

#include <string_view>

#include "text/split_text.h"

namespace brimsel {

// The texts that the rules give a field the text does not supply: objects of their own, so that a trace
// tells them from the bytes of a text.
inline constexpr char kZeroText[] = "0";
inline constexpr char kOnText[] = "ON";
inline constexpr char kEmptyText[] = "";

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
    requiredName = kEmptyText;
    requiredVersion = kZeroText;
    return true;
}

// The words of the requirement part among the "&" parts, cut by SplitText.
inline LeadingPieces<2> RequirementWords(const LeadingPieces<2>& parts) noexcept {
    return parts.count >= 2 ? FirstTwo(parts.piece[1], ' ') : LeadingPieces<2>{};
}

}  // namespace brimsel
