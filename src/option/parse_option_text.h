// ParseOptionText: reads an OPTION version text into an OptionRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "option/option_record.h"
#include "shared/parse_status.h"
#include "text/plain_cut.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

// kRead, or how the text is malformed (kEmptyPiece for an empty name or version piece).
ParseStatus ParseOptionText(OptionRecord& record, std::string_view text);

// The marks of "&", " ", "=" and "-" in a text of at most kMarkedTextMax bytes.
using OptionMarks = std::array<std::uint64_t, 4>;

// The full rules over the marks of a short text.
ParseStatus ReadOptionByRules(OptionRecord& record, std::string_view text, const OptionMarks& marks);

// As ParseOptionText, for a short text whose marks were made already. Inlined, as the walk reads every
// entry with it: the common shape is read straight off the marks, every other one by the full rules.
[[gnu::always_inline]] inline ParseStatus ReadOptionMarked(OptionRecord& record, std::string_view text,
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
        return ParseStatus::kRead;
    }
    return ReadOptionByRules(record, text, marks);
}

// The rules, the requirement first, then the state word, then name and version; cut gives the first
// two pieces of a piece of the text at a delimiter, as SplitText does (SplitCut is the reference).
template <class Cut>
ParseStatus ReadOptionText(OptionRecord& record, std::string_view text, const Cut& cut) noexcept {
    const auto parts = cut(text, '&');
    if (!ReadRequirement(parts, record.requiredName, record.requiredVersion, cut))
        return ParseStatus::kRequirementOnlySpaces;

    record.isOn = 0;
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    const auto mainPieces = cut(parts.piece[0], '=');
    if (mainPieces.count <= 1) {
        record.state = "ON";
        record.isOn = 1;
    } else {
        record.state = mainPieces.piece[1];
        if (record.state == "ON") record.isOn = 1;
    }

    if (mainPieces.count == 0) return ParseStatus::kMainOnlyEquals;
    const auto headPieces = cut(mainPieces.piece[0], '-');
    if (headPieces.count == 0) return ParseStatus::kHeadOnlyDashes;
    const std::string_view name = headPieces.piece[0];
    if (headPieces.count == 1) {
        record.name = name;
        record.version = "0";
        return ParseStatus::kRead;
    }
    if (name.empty() || headPieces.piece[1].empty()) return ParseStatus::kEmptyPiece;
    record.name = name;
    record.version = headPieces.piece[1];
    return ParseStatus::kRead;
}

}  // namespace brimsel
