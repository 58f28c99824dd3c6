// ParseOptionText: reads an OPTION version text into an OptionRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "option/option_record.h"
#include "shared/parse_status.h"
#include "text/fields.h"
#include "text/mask.h"
#include "text/plain_cut.h"
#include "text/split_text.h"

namespace brimsel {

// The rules, over the "&" parts, the requirement's words, the "=" pieces of the main part and the "-"
// pieces of the head: the requirement first, then the state word, then name and version.
constexpr ParseStatus AssignOption(OptionRecord& record, const LeadingPieces<2>& parts, const LeadingPieces<2>& words,
                                   const LeadingPieces<2>& mainPieces, const LeadingPieces<2>& headPieces) noexcept {
    if (!AssignRequirement(parts.count >= 2, words, record.requiredName, record.requiredVersion))
        return ParseStatus::kRequirementOnlySpaces;
    record.isOn = 0;
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    if (mainPieces.count <= 1) {
        record.state = "ON";
        record.isOn = 1;
    } else {
        record.state = mainPieces.piece[1];
        if (record.state == "ON") record.isOn = 1;
    }
    if (mainPieces.count == 0) return ParseStatus::kMainOnlyEquals;
    if (headPieces.count == 0) return ParseStatus::kHeadOnlyDashes;
    record.name = headPieces.piece[0];
    if (headPieces.count == 1) {
        record.version = "0";
        return ParseStatus::kRead;
    }
    if (headPieces.piece[0].empty() || headPieces.piece[1].empty()) return ParseStatus::kEmptyPiece;
    record.version = headPieces.piece[1];
    return ParseStatus::kRead;
}

// A text of any length, cut by SplitText; kRead, or how the text is malformed (kEmptyPiece for an empty
// name or version piece).
ParseStatus ParseOptionText(OptionRecord& record, std::string_view text) noexcept;

// The marks of "&", " ", "=" and "-" in a text of at most kWindowBytes bytes.
using OptionMarks = std::array<Mask, 4>;

// As ParseOptionText; for a short text whose marks were made already (marks not null), the plain shape
// (each level cut at no delimiter, or at one with bytes on both sides) is cut straight off the marks.
[[gnu::always_inline]] inline ParseStatus ReadOption(OptionRecord& record, std::string_view text,
                                                     const OptionMarks* marks) noexcept {
    if (marks == nullptr) return ParseOptionText(record, text);
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t equals = 0;
    std::size_t dash = 0;
    if (PlainRequirementCut((*marks)[0], (*marks)[1], size, amp, space) && PlainCut((*marks)[2], amp, equals) &&
        PlainCut((*marks)[3], equals, dash)) [[likely]]
        return AssignOption(record, PlainPieces(text, 0, amp, size),
                            amp == size ? LeadingPieces<2>{} : PlainPieces(text, amp + 1, space, size),
                            PlainPieces(text, 0, equals, amp), PlainPieces(text, 0, dash, equals));
    return ParseOptionText(record, text);
}

}  // namespace brimsel
