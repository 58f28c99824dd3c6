// ReadRequirement: the requirement part that OPTION and ADD-IN texts share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/plain_cut.h"
#include "text/read_tokens.h"
#include "text/split_text.h"

namespace brimsel {

// From the second "&" part: two words give name and version, one word the version only, none false.
template <class Cut>
[[nodiscard]] bool ReadRequirement(const LeadingPieces<2>& parts, std::string_view& requiredName,
                                   std::string_view& requiredVersion, const Cut& cut) noexcept {
    if (parts.count <= 1) {
        requiredName = "";
        requiredVersion = "0";
        return true;
    }
    return ReadTokens(parts.piece[1], requiredName, requiredVersion, cut);
}

// Whether a text of 1 to 64 bytes has the plain shape up to its requirement: no "&" (amp = size), or one
// with bytes on both sides, behind which the requirement part holds no space or one (at space) with
// bytes on both sides. marks hold no bit past the text's end, as MarkText gives them.
inline bool PlainRequirementCut(std::uint64_t ampMarks, std::uint64_t spaceMarks, std::size_t size,
                                std::size_t& amp, std::size_t& space) noexcept {
    return size > 0 && PlainCutToEnd(ampMarks, 0, size, amp) &&
           (amp == size || PlainCutToEnd(spaceMarks, amp + 1, size, space));
}

// The plain shape: no "&" in the text (amp == text.size()), or a requirement part behind the one "&"
// with no space in it or one (at space) with bytes on both sides.
inline void ReadPlainRequirement(std::string_view text, std::size_t amp, std::size_t space,
                                 std::string_view& requiredName, std::string_view& requiredVersion) noexcept {
    if (amp == text.size()) {
        requiredName = "";
        requiredVersion = "0";
        return;
    }
    ReadPlainTokens(text, amp + 1, space, text.size(), requiredName, requiredVersion);
}

}  // namespace brimsel
