// ParseAddinText: the rules over the pieces that SplitText cuts.
#include "addin/parse_addin_text.h"

namespace brimsel {

ParseStatus ParseAddinText(AddinRecord& record, std::string_view text) noexcept {
    const auto parts = FirstTwo(text, '&');
    const auto headPieces = parts.count >= 1 ? FirstTwo(parts.piece[0], '-') : LeadingPieces<2>{};
    return AssignAddin(record, parts, RequirementWords(parts), headPieces);
}

}  // namespace brimsel
