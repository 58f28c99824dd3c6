// ReadRequirement: the requirement part that OPTION and ADD-IN texts share.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/read_tokens.h"
#include "text/split_text.h"

namespace brimsel {

// From the second "&" part: two words give name and version, one word the version only.
template <class Cut>
void ReadRequirement(const LeadingPieces<2>& parts, std::string_view& requiredName,
                     std::string_view& requiredVersion, const Cut& cut) {
    if (parts.count <= 1) {
        requiredName = "";
        requiredVersion = "0";
        return;
    }
    ReadTokens(parts.at(1), requiredName, requiredVersion, "the requirement part holds only spaces", cut);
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
