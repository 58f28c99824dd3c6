// ParseOptionText: reads an OPTION version text into an OptionRecord.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "entry/brimsel.h"
#include "option/option_record.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

// Returns 0, or RESULT_INVALID for a malformed head; other malformed texts raise std::out_of_range.
int ParseOptionText(OptionRecord& record, std::string_view text);

// The marks of "&", " ", "=" and "-" in a text of at most kMarkedTextMax bytes.
using OptionMarks = std::array<std::uint64_t, 4>;

// As ParseOptionText, for a short text whose marks were made already.
int ReadOptionMarked(OptionRecord& record, std::string_view text, const OptionMarks& marks);

// The rules, the requirement first, then the state word, then name and version; cut gives the first
// two pieces of a piece of the text at a delimiter, as SplitText does (SplitCut is the reference).
template <class Cut>
int ReadOptionText(OptionRecord& record, std::string_view text, const Cut& cut) {
    const auto parts = cut(text, '&');
    ReadRequirement(parts, record.requiredName, record.requiredVersion, cut);

    record.isOn = 0;
    const std::string_view mainPart = parts.at(0, "the text holds only \"&\"");
    const auto mainPieces = cut(mainPart, '=');
    if (mainPieces.count <= 1) {
        record.state = "ON";
        record.isOn = 1;
    } else {
        record.state = mainPieces.at(1);
        if (record.state == "ON") record.isOn = 1;
    }

    const std::string_view head = mainPieces.at(0, "the main part holds only \"=\"");
    const auto headPieces = cut(head, '-');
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
