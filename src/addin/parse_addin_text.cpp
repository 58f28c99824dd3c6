// ParseAddinText: the requirement first, then name and version cut at "-".
#include "addin/parse_addin_text.h"

#include "entry/brimsel.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

int ParseAddinText(AddinRecord& record, std::string_view text) {
    const auto parts = SplitText(text, "&").Leading<2>();
    ReadRequirement(parts, record.requiredName, record.requiredVersion);

    const auto headPieces = SplitText(parts.at(0, "the text holds only \"&\""), "-").Leading<2>();
    record.name = "";
    record.version = "";
    if (headPieces.count <= 1) {
        record.version = "0";
        return 0;
    }
    if (headPieces.at(0).empty() || headPieces.at(1).empty()) return RESULT_INVALID;
    record.name = headPieces.at(0);
    record.version = headPieces.at(1);
    return 0;
}

}  // namespace brimsel
