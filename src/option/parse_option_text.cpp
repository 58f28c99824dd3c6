// ParseOptionText: the rules over the pieces that SplitText cuts.
#include "option/parse_option_text.h"

namespace brimsel {

ParseStatus ParseOptionText(OptionRecord& record, std::string_view text) noexcept {
    const auto parts = FirstTwo(text, '&');
    const auto mainPieces = parts.count >= 1 ? FirstTwo(parts.piece[0], '=') : LeadingPieces<2>{};
    const auto headPieces = mainPieces.count >= 1 ? FirstTwo(mainPieces.piece[0], '-') : LeadingPieces<2>{};
    return AssignOption(record, parts, RequirementWords(parts), mainPieces, headPieces);
}

}  // namespace brimsel
