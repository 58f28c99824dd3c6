// ParseAddinText: reads an ADD-IN version text into an AddinRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addin/addin_record.h"
#include "shared/parse_status.h"
#include "text/plain_cut.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

// kRead, or how the text is malformed (kEmptyPiece for an empty name or version piece).
ParseStatus ParseAddinText(AddinRecord& record, std::string_view text);

// The marks of "&", " " and "-" in a text of at most kMarkedTextMax bytes.
using AddinMarks = std::array<std::uint64_t, 3>;

// The full rules over the marks of a short text.
ParseStatus ReadAddinByRules(AddinRecord& record, std::string_view text, const AddinMarks& marks);

// As ParseAddinText, for a short text whose marks were made already. Inlined, as the walk reads every
// entry with it: the common shape is read straight off the marks, every other one by the full rules.
[[gnu::always_inline]] inline ParseStatus ReadAddinMarked(AddinRecord& record, std::string_view text,
                                                  const AddinMarks& marks) {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t dash = 0;
    if (PlainRequirementCut(marks[0], marks[1], size, amp, space) &&
        PlainCut(marks[2], amp, dash)) [[likely]] {
        ReadPlainRequirement(text, amp, space, record.requiredName, record.requiredVersion);
        if (dash == amp) {
            record.name = "";
            record.version = "0";
        } else {
            record.name = Piece(text, 0, dash);
            record.version = Piece(text, dash + 1, amp);
        }
        return ParseStatus::kRead;
    }
    return ReadAddinByRules(record, text, marks);
}

// The rules, the requirement first, then name and version cut at "-"; cut gives the first two
// pieces of a piece of the text at a delimiter, as SplitText does (SplitCut is the reference).
template <class Cut>
ParseStatus ReadAddinText(AddinRecord& record, std::string_view text, const Cut& cut) noexcept {
    const auto parts = cut(text, '&');
    if (!ReadRequirement(parts, record.requiredName, record.requiredVersion, cut))
        return ParseStatus::kRequirementOnlySpaces;

    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    const auto headPieces = cut(parts.piece[0], '-');
    record.name = "";
    record.version = "";
    if (headPieces.count <= 1) {
        record.version = "0";
        return ParseStatus::kRead;
    }
    if (headPieces.piece[0].empty() || headPieces.piece[1].empty()) return ParseStatus::kEmptyPiece;
    record.name = headPieces.piece[0];
    record.version = headPieces.piece[1];
    return ParseStatus::kRead;
}

}  // namespace brimsel
