// ParseSystemText: the rules over the pieces that SplitText cuts.
#include "system/parse_system_text.h"

namespace brimsel {

ParseStatus ParseSystemText(SystemRecord& record, std::string_view text) noexcept {
    const auto parts = FirstTwo(text, '&');
    const auto mainTokens = parts.count >= 1 ? FirstTwo(parts.piece[0], ' ') : LeadingPieces<2>{};
    return AssignSystem(record, parts, mainTokens, RequirementWords(parts));
}

}  // namespace brimsel
