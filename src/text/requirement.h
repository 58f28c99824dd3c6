// ReadRequirement: the requirement part that OPTION and ADD-IN texts share.
#pragma once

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

}  // namespace brimsel
