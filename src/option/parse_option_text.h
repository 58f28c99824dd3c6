// ParseOptionText: reads an OPTION version text into an OptionRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entry/brimsel.h"
#include "option/option_record.h"
#include "text/plain_cut.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

// Returns 0, or RESULT_INVALID for a malformed head; other malformed texts raise std::out_of_range.
int ParseOptionText(OptionRecord& record, std::string_view text);

// The marks of "&", " ", "=" and "-" in a text of at most kMarkedTextMax bytes.
using OptionMarks = std::array<std::uint64_t, 4>;

// The full rules over the marks of a short text.
int ReadOptionByRules(OptionRecord& record, std::string_view text, const OptionMarks& marks);

// As ParseOptionText, for a short text whose marks were made already. Inlined, as the walk reads every
// entry with it: the common shape is read straight off the marks, every other one by the full rules.
[[gnu::always_inline]] inline int ReadOptionMarked(OptionRecord& record, std::string_view text,
                                                   const OptionMarks& marks) {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t equals = 0;
    std::size_t dash = 0;
    if (PlainRequirementCut(marks[0], marks[1], size, amp, space) &&
        PlainCut(marks[2], amp, equals) && PlainCut(marks[3], equals, dash)) [[likely]] {
        ReadPlainRequirement(text, amp, space, record.requiredName, record.requiredVersion);
        if (equals == amp) {
            record.state = "ON";
            record.isOn = 1;
        } else {
            record.state = Piece(text, equals + 1, amp);
            record.isOn = record.state == "ON" ? 1 : 0;
        }
        record.name = Piece(text, 0, dash);
        record.version = dash == equals ? std::string_view("0") : Piece(text, dash + 1, equals);
        return 0;
    }
    return ReadOptionByRules(record, text, marks);
}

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
