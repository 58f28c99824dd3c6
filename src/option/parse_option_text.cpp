// ParseOptionText: the requirement first, then the state word, then name and version.
#include "option/parse_option_text.h"

#include "entry/brimsel.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

int ParseOptionText(OptionRecord& record, std::string_view text) {
    const auto parts = SplitText(text, "&").Leading<2>();
    ReadRequirement(parts, record.requiredName, record.requiredVersion);

    record.isOn = 0;
    const std::string_view mainPart = parts.at(0, "the text holds only \"&\"");
    const auto mainPieces = SplitText(mainPart, "=").Leading<2>();
    if (mainPieces.count <= 1) {
        record.state = "ON";
        record.isOn = 1;
    } else {
        record.state = mainPieces.at(1);
        if (record.state == "ON") record.isOn = 1;
    }

    const std::string_view head = mainPieces.at(0, "the main part holds only \"=\"");
    const auto headPieces = SplitText(head, "-").Leading<2>();
    const std::string_view name = headPieces.at(0, "the head holds only \"-\"");
    if (headPieces.count == 1) {
        record.name = name;
        record.version = "0";
        return 0;
    }
    if (name.empty() || headPieces.at(1).empty()) return RESULT_INVALID;
    record.name = name;
    record.version = headPieces.at(1);
    return 0;
}

}  // namespace brimsel
